// The history key as the client takes it from its setup file at start:
// [Security] HistoryKey keys the databases it opens and makes from then on,
// and without it (or with a malformed one) the built-in key opens every
// database written before.
#include "IMLib/Config/SysParameter.h"

#include "ConfigFolderFixture.h"
#include "HistoryDBTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const char kSetKey[] = "00112233445566778899aabbccddeeff";
const uint32_t kRowID = 7;

class HistoryKeySetting : public ConfigFolderTest {
protected:
    // The client's start-up reading of its settings.
    void Start(const std::string& setup)
    {
        WriteWholeFile(Path(L"imsetup.ini"), setup);
        CSysParameter sys;
        sys.LoadParameter();
    }
    std::string DB(const wchar_t* pszName) const { return Utf8(Path(pszName)); }
    static bool WriteRow(const std::string& path)
    {
        CQuietConn conn;
        return conn.Open(path.c_str()) && conn.CreateTable("T", {{"ID", "INTEGER"}}, "ID") &&
               conn.InsertWithBinds("T", {stBindValue::Integer(kRowID)}) && conn.Close();
    }
    static bool ReadsRow(const std::string& path)
    {
        CQuietConn conn;
        const bool bRow = conn.Open(path.c_str()) && conn.GetCountWhere("T", "ID=7") == 1;
        conn.Close();
        return bRow;
    }

    // Whatever a test sets, the next one starts from the built-in key.
    CScopedDBKey m_restore{GetDefaultDBKey()};
};

TEST_F(HistoryKeySetting, TheSettingsKeyMakesAndOpensTheDatabase)
{
    Start(std::string("[Security]\nHistoryKey=") + kSetKey + "\n");
    ASSERT_TRUE(WriteRow(DB(L"IM.db")));
    EXPECT_TRUE(ReadsRow(DB(L"IM.db")));

    stDBKey setKey = {};
    ASSERT_TRUE(ParseDBKey(kSetKey, setKey));
    {
        CScopedDBKey key(setKey);
        CBareDB file(DB(L"IM.db"));
        EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM T;")) << "written under the setting's key";
    }
    {
        CScopedDBKey key(GetDefaultDBKey());
        bool bOk = true;
        CBareDB builtIn(DB(L"IM.db"));
        builtIn.Query("SELECT COUNT(*) FROM T;", &bOk);
        EXPECT_FALSE(bOk) << "not under the built-in one";
    }

    Start("[Security]\n");
    EXPECT_FALSE(ReadsRow(DB(L"IM.db"))) << "without the setting its database stays closed";
}

TEST_F(HistoryKeySetting, WithoutAGoodSettingTheBuiltInKeyOpensAnExistingDatabase)
{
    ASSERT_TRUE(WriteRow(DB(L"IM.db")));
    const char* const kSetups[] = {"", "[Security]\nHistoryKey=\n", "[Security]\nHistoryKey=0011\n",
                                   "[Security]\nHistoryKey=zz112233445566778899aabbccddeeff\n"};
    for (const char* pszSetup : kSetups) {
        // A run with another key before changes nothing.
        Start(std::string("[Security]\nHistoryKey=") + kSetKey + "\n");
        Start(pszSetup);
        EXPECT_TRUE(ReadsRow(DB(L"IM.db"))) << pszSetup;
    }
}
} // namespace
