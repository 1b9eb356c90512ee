/*
 * Drives CAutoLoginHelper through its static calls and checks the saved logon list from two sides.
 * Listing reloads the list through the helper, while PlainFile and FirstItem decipher the file
 * apart from it, so the stored form is tested as well as the round trip. WritePlain and
 * WriteWholeFile go the other way and put prepared files in place. The helper keeps its list
 * between calls, so the tests that save load first, and leftovers of an earlier test cannot reach
 * the file.
 */
#include "IMLib/AutoLoginHelper.h"

#include "ConfigFolderFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>

namespace {
const char kOneItemXml[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n"
    "<AutoLogin>\n"
    "    <item account=\"Abc\" password=\"123\" autoLogin=\"true\" tokenType=\"1\" />\n"
    "</AutoLogin>\n";

// The file for kOneItemXml, enciphered by a separate implementation of RC5:
// the form older clients wrote, the token in "password" as it is.
const char kOneItemFileHex[] =
    "198d50ede466d3a289bf9be9f2c22c095c5a0715332d29e7e12d552525273c978f9d90fa43662bbfac8b04eafc8ae2b3"
    "8cdda3e1dac60d5809f80df01aca82857ef3427f8eac9c97663d63434b795e12e3a7746b5a7c7f072c092dfe00b7d5f9"
    "3c10af5ab6815ea229944235dad84797e0303718d996967de33f1d98bafd77a4f79b69334ce5be1b6e19f38f1356d17a"
    "a2fd58f734c7ec744418e11c7acbfee0";

// Gives each test the path of the logon file and both directions of its cipher under kFileKeyHex;
// the last argument of Rc5Ecb enciphers when true.
class SavedLogons : public ConfigFolderTest {
protected:
    std::wstring LoginFile() const { return Path(L"data\\AutoLogin.dat"); }
    std::string PlainFile() const { return Rc5Ecb(ReadWholeFile(LoginFile()), kFileKeyHex, false); }
    void WritePlain(const std::string& xml) const { WriteWholeFile(LoginFile(), Rc5Ecb(xml, kFileKeyHex, true)); }

    // The attributes of the file's first item, deciphered with the key the
    // program carries.
    std::map<std::string, std::string> FirstItem() const
    {
        // Stays empty when the root or its item is missing, so an index then yields an empty text.
        std::map<std::string, std::string> attributes;
        TiXmlDocument doc;
        // c_str() ends the parse at the first zero byte, which leaves the block padding out.
        doc.Parse(PlainFile().c_str());
        const TiXmlElement* pRoot = doc.FirstChildElement("AutoLogin");
        const TiXmlElement* pItem = pRoot ? pRoot->FirstChildElement("item") : nullptr;
        for (const TiXmlAttribute* p = pItem ? pItem->FirstAttribute() : nullptr; p; p = p->Next())
            attributes[p->Name()] = p->Value();
        return attributes;
    }

    // The list as "account:token:flag:type" entries, in file order.
    static std::string Listing()
    {
        // Loading first makes the text show what the file holds, not what the last call left in
        // memory; one item reads like Abc:123:A:1.
        CAutoLoginHelper::LoadLoginFile();
        std::string out;
        for (const stAutoLoginItem& item : CAutoLoginHelper::Items()) {
            out += out.empty() ? "" : " ";
            out += item.strAccount + ":" + item.strPassword + ":" + (item.bAutoLogin ? "A" : "-") + ":" +
                   std::to_string(item.nTokenType);
        }
        return out;
    }
};
} // namespace

TEST_F(SavedLogons, TheTokenIsNotInTheFileTheProgramsKeyOpens)
{
    CAutoLoginHelper::LoadLoginFile();
    // This token lies above 2147483647, so it also shows that the value is handled as unsigned.
    CAutoLoginHelper::SaveLoginFile(true, true, "Abc", 4000000123u, ACCOUNT_VORNA_NUMBER);
    const std::string plain = PlainFile();
    EXPECT_EQ(0u, plain.find("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n<AutoLogin>\n    <item "));
    EXPECT_EQ(std::string::npos, plain.find("4000000123"));
    std::map<std::string, std::string> item = FirstItem();
    EXPECT_EQ("Abc", item["account"]);
    EXPECT_EQ("", item["password"]);
    EXPECT_EQ("true", item["autoLogin"]);
    EXPECT_EQ("1", item["tokenType"]);
    EXPECT_FALSE(item["secret"].empty());
    // The Windows user who saved it reads it back.
    EXPECT_EQ("Abc:4000000123:A:1", Listing());
}

TEST_F(SavedLogons, AnOlderClientsFileIsReadOnceAndWrittenAnew)
{
    // The array's size counts the closing NUL, and the integer division drops it: 2n + 1
    // characters give n bytes.
    const std::string old(reinterpret_cast<const char*>(HexBytes(kOneItemFileHex).data()), sizeof(kOneItemFileHex) / 2);
    WriteWholeFile(LoginFile(), old);
    // This read also rewrites the file: the token leaves the password attribute and goes into
    // secret.
    EXPECT_EQ("Abc:123:A:1", Listing());
    const std::string rewritten = ReadWholeFile(LoginFile());
    EXPECT_NE(old, rewritten);
    std::map<std::string, std::string> item = FirstItem();
    EXPECT_EQ("Abc", item["account"]);
    EXPECT_EQ("", item["password"]) << "the token left the file";
    EXPECT_FALSE(item["secret"].empty());
    EXPECT_EQ(123u, CAutoLoginHelper::GetSavedToken("abc"));
    EXPECT_EQ(rewritten, ReadWholeFile(LoginFile())) << "written once";
}

TEST_F(SavedLogons, EmptyListIsWrittenAsAnEmptyRoot)
{
    CAutoLoginHelper::LoadLoginFile();
    // There is nothing to add or remove, yet the file is written.
    CAutoLoginHelper::SaveLoginFile(false, false, nullptr, 0, ACCOUNT_KESTRIN_PASS);
    std::string expected = "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n<AutoLogin />\n";
    // Rounds up to whole 8-byte blocks, as the cipher needs. This text has 72 bytes, nine blocks,
    // so it stays as it is; 73 would grow to 80.
    expected.resize((expected.size() + 7) / 8 * 8, '\0');
    EXPECT_EQ(expected, PlainFile());
}

TEST_F(SavedLogons, RoundTripKeepsOrderFlagsTypesAndChineseAccounts)
{
    const std::string chinese = "\xD5\xC5\xC8\xFD";  // GBK for a two-character name
    CAutoLoginHelper::LoadLoginFile();
    CAutoLoginHelper::SaveLoginFile(false, true, "first", 4000000000u, ACCOUNT_KESTRIN_PASS);
    CAutoLoginHelper::SaveLoginFile(false, true, chinese.c_str(), 7, ACCOUNT_KESTRIN_PASS);
    CAutoLoginHelper::SaveLoginFile(true, false, "10001", 99, ACCOUNT_VORNA_NUMBER);
    // Characters with a meaning in XML must come back unchanged, so they have to be escaped on
    // writing.
    CAutoLoginHelper::SaveLoginFile(false, true, "a&b<\"c\">", 5, ACCOUNT_KESTRIN_PASS);
    EXPECT_EQ("first:4000000000:-:0 " + chinese + ":7:-:0 10001:99:A:1 a&b<\"c\">:5:-:0", Listing());
    EXPECT_NE(std::string::npos, PlainFile().find("account=\"" + chinese + "\""));
    EXPECT_EQ(4000000000u, CAutoLoginHelper::GetSavedToken("FIRST"));

    std::string account, token;
    int type = -1;
    ASSERT_TRUE(CAutoLoginHelper::GetAutoLoginItem(account, token, type));
    EXPECT_EQ("10001", account);
    EXPECT_EQ("99", token);
    EXPECT_EQ(1, type);
}

TEST_F(SavedLogons, ShortDamagedOrForeignFilesReadAsEmpty)
{
    // Deep enough to exhaust the stack of a parser that recurses per level.
    std::string deep = "<?xml version=\"1.0\" ?><AutoLogin>";
    // The /> inside the quoted value does not close the element, so a depth count that just looks
    // for those characters is misled. 50000 tags of 10 bytes stay under a mebibyte, so size alone
    // cannot explain a refusal.
    for (int i = 0; i < 50000; ++i)
        deep += "<a x=\"/>\">";
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    const std::string valid = Rc5Ecb(kOneItemXml, kFileKeyHex, true);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case kCases[] = {
        {"empty", ""},
        {"seven bytes", valid.substr(0, 7)},
        {"twelve bytes", valid.substr(0, 12)},
        {"cut inside a block", valid.substr(0, valid.size() - 3)},
        {"cut at a block", valid.substr(0, valid.size() - 8)},
        {"garbage", garbage},
        {"plain text", std::string(kOneItemXml) + std::string(2, '\0')},
        {"another key", Rc5Ecb(kOneItemXml, "00112233445566778899aabbccddeeff", true)},
        {"deeply nested", Rc5Ecb(deep, kFileKeyHex, true)},
        {"over a mebibyte", Rc5Ecb(std::string(kOneItemXml) + std::string((1 << 20) + 8, ' '), kFileKeyHex, true)},
        {"items without token", Rc5Ecb("<AutoLogin><item account=\"a\" /><item password=\"1\" /></AutoLogin>",
                                       kFileKeyHex, true)},
    };
    for (const Case& c : kCases) {
        WriteWholeFile(LoginFile(), c.bytes);
        EXPECT_EQ("", Listing()) << c.name;
        EXPECT_EQ(0u, CAutoLoginHelper::GetSavedToken("Abc")) << c.name;
    }
    DeleteFileW(LoginFile().c_str());
    EXPECT_EQ("", Listing());
}

TEST_F(SavedLogons, SaveRules)
{
    // The steps build on one list, so each expected text includes what the steps before it left.
    struct Step {
        bool bAuto, bRemember;
        const char* account;
        uint32_t token;
        const char* expected;
    };
    const Step kSteps[] = {
        {false, true, "Abc", 11, "Abc:11:-:0"},
        {true, true, "abc", 22, "Abc:11:A:0"},           // matched ignoring case, old token kept
        {true, false, "Second", 33, "Abc:11:-:0 Second:33:A:0"},  // auto-logon implies remember
        {false, true, "Third", 0, "Abc:11:-:0 Second:33:A:0"},    // no token: nothing changes
        {false, true, nullptr, 44, "Abc:11:-:0 Second:33:A:0"},   // no account: nothing changes
        {true, true, "ABC", 55, "Abc:11:A:0 Second:33:-:0"},      // only one account logs on automatically
        {false, false, "absent", 66, "Abc:11:A:0 Second:33:-:0"},
        {false, false, "second", 77, "Abc:11:A:0"},               // not remembered: removed
    };
    CAutoLoginHelper::LoadLoginFile();
    for (const Step& s : kSteps) {
        // With the file gone, SaveLoginFile has only the list in memory to work from, and Listing
        // would come back empty if a step did not write. So even the steps that change nothing
        // must write the whole list.
        DeleteFileW(LoginFile().c_str());
        CAutoLoginHelper::SaveLoginFile(s.bAuto, s.bRemember, s.account, s.token, ACCOUNT_KESTRIN_PASS);
        EXPECT_EQ(s.expected, Listing()) << (s.account ? s.account : "(null)") << " " << s.token;
    }
}

TEST_F(SavedLogons, LookupsFollowTheirOwnCaseRules)
{
    WritePlain("<AutoLogin>"
               "<item account=\"Abc\" password=\"12ab\" autoLogin=\"true\" tokenType=\"0\" />"
               "<item account=\"Abd\" password=\"x9\" autoLogin=\"TRUE\" />"
               "</AutoLogin>");
    // IsAutoLogin compares the account exactly, while GetSavedToken ignores case. No load comes
    // before these calls, so the lookups read the file themselves.
    EXPECT_TRUE(CAutoLoginHelper::IsAutoLogin("Abc"));
    EXPECT_FALSE(CAutoLoginHelper::IsAutoLogin("abc"));
    EXPECT_FALSE(CAutoLoginHelper::IsAutoLogin("Abd"));  // only "true" sets the flag
    EXPECT_FALSE(CAutoLoginHelper::IsAutoLogin(nullptr));
    // The token is read up to the first character that is no digit: 12ab gives 12, and x9 gives 0,
    // the same as an account not found.
    EXPECT_EQ(12u, CAutoLoginHelper::GetSavedToken("ABC"));
    EXPECT_EQ(0u, CAutoLoginHelper::GetSavedToken("abd"));
    EXPECT_EQ(0u, CAutoLoginHelper::GetSavedToken(nullptr));

    // A GBK trail byte that looks like a letter is not folded.
    WritePlain("<AutoLogin><item account=\"\x81\x41\" password=\"5\" /></AutoLogin>");
    EXPECT_EQ(5u, CAutoLoginHelper::GetSavedToken("\x81\x41"));
    // Folding byte by byte would take 0x41 and 0x61 for the same letter and return 5 for a
    // different character.
    EXPECT_EQ(0u, CAutoLoginHelper::GetSavedToken("\x81\x61"));
}

TEST_F(SavedLogons, DeleteAndClearWriteOnlyWhenSomethingChanged)
{
    WritePlain("<AutoLogin><item account=\"Abc\" password=\"1\" autoLogin=\"true\" />"
               "<item account=\"Abc\" password=\"2\" /></AutoLogin>");
    EXPECT_EQ("Abc:1:A:0 Abc:2:-:0", Listing()) << "read once, in the new form from here on";
    const std::string before = ReadWholeFile(LoginFile());
    CAutoLoginHelper::DeleteLoginItem("abc");  // exact match only
    EXPECT_EQ(before, ReadWholeFile(LoginFile()));
    CAutoLoginHelper::DeleteLoginItem("Abc");  // the first exact match
    EXPECT_EQ("Abc:2:-:0", Listing());

    const std::string cleared = ReadWholeFile(LoginFile());
    // No item has the flag by now, so there is nothing to clear and the bytes must stay.
    CAutoLoginHelper::ClearAutoLogin();
    EXPECT_EQ(cleared, ReadWholeFile(LoginFile()));

    CAutoLoginHelper::SaveLoginFile(true, true, "Abc", 2, ACCOUNT_KESTRIN_PASS);
    // Clearing takes away the flag alone; account and token remain.
    CAutoLoginHelper::ClearAutoLogin();
    EXPECT_EQ("Abc:2:-:0", Listing());
    std::string account, token;
    int type = 0;
    EXPECT_FALSE(CAutoLoginHelper::GetAutoLoginItem(account, token, type));
}

TEST_F(SavedLogons, FileKeyIsASettingOfTheSetupFile)
{
    // The setting below has the same digits in capitals, so their case must not matter.
    const char kOtherKey[] = "000102030405060708090a0b0c0d0e0f";
    WritePrivateProfileStringW(L"Security", L"DataFileKey", L"000102030405060708090A0B0C0D0E0F",
                               Path(L"imsetup.ini").c_str());
    CAutoLoginHelper::LoadLoginFile();
    CAutoLoginHelper::SaveLoginFile(true, true, "Abc", 123, ACCOUNT_VORNA_NUMBER);
    EXPECT_NE(std::string::npos, Rc5Ecb(ReadWholeFile(LoginFile()), kOtherKey, false).find("<item account=\"Abc\""));
    EXPECT_EQ("Abc:123:A:1", Listing());

    // A malformed setting falls back to the built-in key.
    WritePrivateProfileStringW(L"Security", L"DataFileKey", L"not a key", Path(L"imsetup.ini").c_str());
    // The file is still enciphered with the other key, so the built-in one opens nothing. The
    // changed setting takes effect on the next load.
    EXPECT_EQ("", Listing());
    CAutoLoginHelper::SaveLoginFile(true, true, "Abc", 123, ACCOUNT_VORNA_NUMBER);
    // FirstItem deciphers with the built-in key, which shows that saving fell back to it too.
    EXPECT_EQ("Abc", FirstItem()["account"]);
}
