/*
 * Runs logon and logout against real files and checks what they create, keep, drop or refuse to
 * open. OpenLocalDB() compares the owner stored in IM.db and Face.db and the version keys in
 * config.ini with the current ones, and SaveAllToLocalDB() writes buffered data back and closes
 * both databases. The tests mostly log on, change something, log out and then look at the files
 * through a second connection or at the next logon. All logons of a test share one root folder and
 * one user id, so each finds what the one before it left.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalFileStrategy/Assembly_FaceMap.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/UserPaths.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const uint32_t kUser = 4242;
const uint32_t kPeer = 10001;

// Also true for a folder, since only the presence of attributes is asked for.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Holds one profile root for the whole test and a main character that is replaced at each logon.
// The managers are replaced at each logout, so data seen after another logon was read from the
// files.
class HistoryLifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUserPathRoot(m_root.Path());
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
    }
    void TearDown() override
    {
        // Either database is reason enough to save: the history can stay closed for a logon while
        // the face database is open.
        if (m_pMainChar && (g_historyDB.GetDB() || g_faceDB.GetDB()))
            SaveAllToLocalDB(*m_pMainChar);
        SetHistorySession(nullptr, nullptr);
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
        SetUserPathRoot(L"");
    }

    // A logon of kUser with that account; the previous one is logged out.
    void Logon(const char* pszAccount)
    {
        // Looks at the history only. After a logon that left it closed, the test has to call
        // Logout() itself.
        if (g_historyDB.GetDB())
            Logout();
        m_pMainChar.reset(new CMainCharBase());
        m_pMainChar->m_id = kUser;
        snprintf(m_pMainChar->m_account, sizeof(m_pMainChar->m_account), "%s", pszAccount);
        // The id and the account must be set before this call, which finds the folder by the one
        // and checks the owner with the other.
        OpenLocalDB(*m_pMainChar);
    }
    void Logout()
    {
        SaveAllToLocalDB(*m_pMainChar);
        CRelationManager::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
    }

    // The folder is named after the id, not the account. Two accounts logged on with id 4242
    // therefore meet the same files, which the tests of foreign files rely on.
    std::wstring UserDir() const { return m_root.Path() + L"users\\4242\\"; }
    std::string IMDB() const { return Utf8(UserDir() + L"IM.db"); }
    std::string FaceDB() const { return Utf8(UserDir() + L"Face.db"); }
    std::wstring Version(const wchar_t* pszKey)
    {
        wchar_t sz[64] = {};
        // A key that is absent gives an empty string, which differs from every version the tests
        // expect.
        GetPrivateProfileStringW(L"IMVersion", pszKey, L"", sz, 64, (UserDir() + L"config.ini").c_str());
        return sz;
    }
    Rows Owners(const std::string& path)
    {
        // A connection of its own, so it shows committed data only; the tests read owners after
        // Logout().
        CBareDB file(path);
        return file.Query("SELECT username FROM owner;");
    }
    bool HasTable(const std::string& path, const std::string& table)
    {
        CBareDB file(path);
        return file.Number("SELECT COUNT(*) FROM sqlite_master WHERE name='" + table + "';") == 1;
    }
    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }

    CTempDir m_root;
    std::unique_ptr<CMainCharBase> m_pMainChar;
};

TEST_F(HistoryLifeCycleTest, FirstLogonMakesFoldersFilesOwnersAndVersionKeys)
{
    // The apostrophe shows that the owner is escaped when it is written and still matches when it
    // is compared at the second logon.
    const std::string log = LoggedBy([this] { Logon("o'neil"); });
    EXPECT_TRUE(Exists(UserDir()));
    EXPECT_TRUE(g_historyDB.GetDB() && g_faceDB.GetDB());
    EXPECT_TRUE(g_historyDB.IsBatch());
    EXPECT_TRUE(IsDBCommitTimerRunning());
    // The default settings are in the model, nothing written yet.
    EXPECT_EQ(0x4005Au, m_pMainChar->m_sysSet.hotKeySet.dwNextMessageKey);

    // For each key, the value the logon must leave in config.ini and the line it must log. The
    // lines end in 0 because a new profile has no stored version, and that is reported as version
    // 0.
    struct {
        const wchar_t* key;
        const wchar_t* value;
        const wchar_t* logText;
    } const kVersions[] = {
        {L"SysFaceVerson", L"20091217", L"由于系统表情数据库版本号过期，删除本地数据库，过期版本号为：0\n"},
        {L"SpecialFaceVerson", L"20101013", L"由于特色表情数据库版本号过期，删除本地数据库，过期版本号为：0\n"},
        {L"DBSysFlockMsgVersion", L"20110323", L"群系统消息过期，删除群系统消息：0\n"},
        {L"DBUserInfoVersion", L"20110330", L"本地好友数据过期，删除本地好于数据：0\n"},
    };
    for (const auto& v : kVersions) {
        EXPECT_EQ(v.value, Version(v.key)) << appWideToAnsi(v.key);
        EXPECT_NE(std::string::npos, log.find(appWideToAnsi(v.logText))) << appWideToAnsi(v.key);
    }
    Logout();
    EXPECT_EQ((Rows{{"o'neil"}}), Owners(IMDB()));
    EXPECT_EQ((Rows{{"o'neil"}}), Owners(FaceDB()));
    EXPECT_FALSE(IsDBCommitTimerRunning());
    EXPECT_FALSE(g_historyDB.GetDB() || g_faceDB.GetDB());

    // The same account again keeps both files and writes no version line.
    const std::string again = LoggedBy([this] { Logon("o'neil"); });
    // The searched word is part of all four version lines above, so one search excludes them all.
    EXPECT_EQ(std::string::npos, again.find(appWideToAnsi(L"过期")));
    EXPECT_EQ(std::string::npos, again.find(appWideToAnsi(L"账号更改")));
}

// Prepares something under each version key, sets one key at a time to an old value and checks
// that the next logon resets what belongs to it.
TEST_F(HistoryLifeCycleTest, AChangedVersionDropsOrResetsWhatItCovers)
{
    Logon("me");
    CIMUser* pUser = Relation().AddUserToFriendGroup(1, kPeer);
    snprintf(pUser->m_nickName, sizeof(pUser->m_nickName), "peer");
    // Types 5 and 101 go to SYSMSG_1 and SYSMSG_2. The second table is there to show that the
    // flock version clears only the first.
    for (uint8_t kind = 1; kind <= 2; ++kind) {
        CSystemMessageManager::SystemMessage msg;
        msg.type = kind == 1 ? 5 : 101;
        msg.localTime = ChatMessage(0, 0, "").localTime;
        SaveSysMsgToLocalDB(msg);
    }
    // Swapping the first two entries makes a kept map distinguishable from a reset one: map 2
    // starts with 201 instead of 200, and map 0 with 1 instead of 0.
    int32_t* pMap2 = m_pMainChar->GetFaceMap(2);
    std::swap(pMap2[0], pMap2[1]);
    int32_t* pMap0 = m_pMainChar->GetFaceMap(0);
    std::swap(pMap0[0], pMap0[1]);
    Logout();

    struct Case {
        const wchar_t* key;
        std::function<void()> check;
    };
    // The functions read m_pMainChar when they are called, so they see the object of the current
    // logon and not the one that existed here.
    const Case kCases[] = {
        {L"DBUserInfoVersion", [this] { EXPECT_FALSE(g_historyDB.IsTableExist("USER", nullptr)); }},
        {L"DBSysFlockMsgVersion",
         [this] {
             EXPECT_FALSE(g_historyDB.IsTableExist("SYSMSG_1", nullptr));
             EXPECT_TRUE(g_historyDB.IsTableExist("SYSMSG_2", nullptr));
         }},
        {L"SpecialFaceVerson", [this] { EXPECT_EQ(200, m_pMainChar->GetFaceMap(2)[0]) << "face map 2 in identity order"; }},
        {L"SysFaceVerson", [this] { EXPECT_EQ(0, m_pMainChar->GetFaceMap(0)[0]) << "face map 0 in identity order"; }},
    };
    // Unchanged versions keep everything.
    Logon("me");
    EXPECT_TRUE(g_historyDB.IsTableExist("USER", nullptr));
    EXPECT_TRUE(g_historyDB.IsTableExist("SYSMSG_1", nullptr));
    EXPECT_EQ(201, m_pMainChar->GetFaceMap(2)[0]);
    EXPECT_EQ(1, m_pMainChar->GetFaceMap(0)[0]);
    Logout();
    for (const Case& c : kCases) {
        WritePrivateProfileStringW(L"IMVersion", c.key, L"20000101", (UserDir() + L"config.ini").c_str());
        Logon("me");
        // Has to run before Logout(), which writes the USER table again and would hide that it was
        // dropped.
        c.check();
        EXPECT_NE(L"20000101", Version(c.key));
        Logout();
    }
    // The profiles dropped with USER were written again at logout.
    EXPECT_TRUE(HasTable(IMDB(), "USER"));
}

// The same id with another account name: both files are made anew, and the contact saved for the
// first account must not show up for the second.
TEST_F(HistoryLifeCycleTest, AFileOfAnotherAccountIsReplaced)
{
    Logon("other");
    Relation().AddUserToFriendGroup(1, kPeer);
    Logout();
    const std::string log = LoggedBy([this] { Logon("me"); });
    EXPECT_NE(std::string::npos, log.find(appWideToAnsi(L"由于用户账号更改，删除本地基本信息数据库，最新账号为：me\n")));
    EXPECT_NE(std::string::npos, log.find(appWideToAnsi(L"由于用户账号更改，删除本地表情信息数据库，最新账号为：me\n")));
    EXPECT_NE(std::string::npos, log.find(appWideToAnsi(L"数据库中存储的原始账号：other\n")));
    EXPECT_TRUE(g_historyDB.GetDB() && g_faceDB.GetDB());
    Logout();
    EXPECT_EQ((Rows{{"me"}}), Owners(IMDB()));
    EXPECT_EQ((Rows{{"me"}}), Owners(FaceDB()));
    CBareDB file(IMDB());
    EXPECT_EQ(0, file.Number("SELECT COUNT(*) FROM USER WHERE ID='10001';")) << "nothing of the other account's";
}

TEST_F(HistoryLifeCycleTest, AForeignFileThatCannotBeDeletedIsSetAsideNeverShared)
{
    Logon("other");
    Logout();
    // Windows does not delete a read-only file but lets it be renamed, so this blocks the first
    // way out and leaves the second.
    SetFileAttributesW((UserDir() + L"IM.db").c_str(), FILE_ATTRIBUTE_READONLY);
    Logon("me");
    Logout();
    EXPECT_EQ((Rows{{"me"}}), Owners(IMDB()));
    WIN32_FIND_DATAW found;
    // The end of the new name is not fixed, so the file is found by its beginning.
    HANDLE hFind = FindFirstFileW((UserDir() + L"IM.db.foreign-*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    FindClose(hFind);
    const std::wstring aside = UserDir() + found.cFileName;
    EXPECT_EQ((Rows{{"other"}}), Owners(Utf8(aside)));
    // Lifts the read-only mark again, as the file could not be deleted with it when the folder is
    // cleared.
    SetFileAttributesW(aside.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Held open by someone else it can be neither deleted nor moved: the
    // history then stays closed for this logon.
    Logon("other");
    Logout();
    // Sharing for reading and writing but not for deletion: the file can still be opened, yet
    // deleting or renaming it fails as long as this handle lives.
    HANDLE hHeld = CreateFileW((UserDir() + L"IM.db").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    Logon("me");
    EXPECT_EQ(nullptr, g_historyDB.GetDB());
    // The two databases are handled separately, so the faces remain usable while the history is
    // closed.
    EXPECT_NE(nullptr, g_faceDB.GetDB());
    Logout();
    CloseHandle(hHeld);
    // The owner is unchanged, so the logon as "me" wrote nothing of its own into the held file.
    EXPECT_EQ((Rows{{"other"}}), Owners(IMDB()));
}

TEST_F(HistoryLifeCycleTest, AnAccountThatDoesNotConvertKeepsTheHistory)
{
    Logon("me");
    // Buffered before the index is loaded, and still expected in the file after the logout.
    Relation().AddUserToFriendGroup(1, kPeer)->m_msgIndex.AddMsg(ChatMessage(kPeer, kUser, "kept"));
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    Logout();
    // An empty name and two bytes that form no character. Neither gives an owner to compare with,
    // and that must not be taken for a change of account, which would delete the history.
    const char* const kAccounts[] = {"", "\xFF\xFF"};
    for (const char* pszAccount : kAccounts) {
        Logon(pszAccount);
        EXPECT_TRUE(g_historyDB.GetDB() != nullptr);
        Logout();
        EXPECT_EQ((Rows{{"me"}}), Owners(IMDB()));
        CBareDB file(IMDB());
        EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM USERMSG_10001;"));
    }
}

TEST_F(HistoryLifeCycleTest, LogoutStoresWhatIsBufferedAndTheCommitTimerCommits)
{
    Logon("me");
    CIMUser* pUser = Relation().AddUserToFriendGroup(1, kPeer);
    LoadMsgIndexInfo(kPeer, MSGKIND_USER);
    Relation().AddFlock(20002, "flock");
    LoadMsgIndexInfo(20002, MSGKIND_FLOCK);
    // Only added to the buffers: no save or flush is called, so the rows counted at the end were
    // stored by the logout.
    for (int i = 0; i < 3; ++i)
        pUser->m_msgIndex.AddMsg(ChatMessage(kPeer, kUser, "m" + std::to_string(i), i));
    Relation().GetFlock(20002)->m_msgIndex.AddMsg(ChatMessage(kPeer, 20002, "to the flock"));
    CSystemMessageManager::SystemMessage notice;
    notice.type = 200;
    notice.localTime = ChatMessage(0, 0, "").localTime;
    // Queued in the manager without being saved. Type 200 belongs to SYSMSG_3, where the logout
    // has to put it.
    CSystemMessageManager::GetSingleton()->AddSystemMessage(notice);

    // The timer's forced commit makes a stored row visible to another reader.
    g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false);
    // The table exists so far only in the open transaction of g_historyDB, which another
    // connection cannot see.
    EXPECT_FALSE(HasTable(IMDB(), "probe"));
    CommitLocalDBs();
    EXPECT_TRUE(HasTable(IMDB(), "probe"));

    Logout();
    CBareDB file(IMDB());
    EXPECT_EQ(3, file.Number("SELECT COUNT(*) FROM USERMSG_10001;"));
    EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM FLOCKMSG_20002;"));
    EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM SYSMSG_3;"));
    EXPECT_EQ(1, file.Number("SELECT COUNT(*) FROM USER WHERE ID='10001';"));
    CBareDB faces(FaceDB());
    EXPECT_EQ(6, faces.Number("SELECT COUNT(*) FROM FACEINFO;"));
}

} // namespace
