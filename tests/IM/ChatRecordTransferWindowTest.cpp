// The export and import of chat records over real keyed history databases:
// the ".txt" file byte for byte against its golden files, a cancel deleting
// the file, ".bak" files of a friend, a flock and the system messages
// merged into a fresh history of the same account (and again, adding
// nothing), the files the import refuses, and a cancelled import keeping
// what it merged.
#include "IM/Chat/Records/ChatRecordTransferIds.h"
#include "IM/Chat/Records/ExportChatRecordDlg.h"
#include "IM/Chat/Records/InportChatRecordDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "WySystem/StringConv.h"

#include "DrivenDialog.h"
#include "HistoryDBTestSupport.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint32_t kOwn = 4242;
const uint32_t kFriend = 10001;
// A friend without messages, until the test of the cancelled import gives him one.
const uint32_t kQuiet = 10002;
const uint32_t kFlock = 20002;

// Names and message texts are kept as bytes in the ANSI code page, so Chinese literals pass
// through here first.
std::string Acp(const wchar_t* pszText)
{
    return appWideToAnsi(pszText, CP_ACP);
}

// Binary mode keeps "\r\n" as it is, which a comparison byte for byte needs. A file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The 5,000 bytes of one message: half ASCII, half two-byte characters.
std::string LongBody()
{
    // 2,500 + 1,250 * 2 = 5,000, provided the ANSI code page writes this character in two bytes,
    // as 936 does.
    std::string body(2500, 'x');
    for (int i = 0; i < 1250; ++i)
        body += Acp(L"长");
    return body;
}

// An export that the user cancels as soon as it started.
class CCancelledExport : public CExportChatRecordDlg {
public:
    using CExportChatRecordDlg::CExportChatRecordDlg;
    BOOL OnInitDialog() override
    {
        // The base runs first, since the message needs the cancel button's window. Posting instead
        // of sending delays the click until the initialisation has returned and the dialog handles
        // its messages.
        CExportChatRecordDlg::OnInitDialog();
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_TRANSFER_CANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(m_btnCancel.m_hWnd));
        return TRUE;
    }
};

struct stInportResult {
    // Stays at -1 when the import never reaches its end page, so a timeout cannot pass for a
    // result.
    int nResult = -1;
    std::wstring added;
    std::wstring text;
};

// Collects what a worker posts to it.
class CPostedRecorder : public CWnd {
public:
    struct stPost {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Filled only while the test pumps messages, in the order in which the posts arrive.
    std::vector<stPost> m_posts;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Relies on the four messages having neighbouring numbers, with BEGIN the lowest and END
        // the highest.
        if (message >= CInportRecordTask::WM_INPORT_BEGIN && message <= CInportRecordTask::WM_INPORT_END)
            m_posts.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The user stops the import before its second conversation.
class CStoppedTask : public CInportRecordTask {
public:
    // Uses the task's question whether it is paused as a hook. The answer is always false, so the
    // task never waits; the second question sets the cancel flag, when the first conversation is
    // merged and the second not yet begun. The function is const, hence the mutable counter and
    // the const_cast.
    bool IsPaused() const override
    {
        if (++m_nAsked == 2)
            const_cast<CStoppedTask*>(this)->SetCancelled(true);
        return false;
    }
    mutable int m_nAsked = 0;
};

class ChatRecordTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    // The managers are created under the logon and removed in the reverse order. The account "me"
    // matters later: the import compares it with the account of the file.
    void SetUp() override
    {
        CCommonDlgManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        CMainCharacter* pMe = CMainCharacter::NewInstance();
        pMe->m_id = kOwn;
        snprintf(pMe->m_account, sizeof(pMe->m_account), "me");
        snprintf(pMe->m_nickName, sizeof(pMe->m_nickName), "%s", Acp(L"我").c_str());
    }
    void TearDown() override
    {
        // A history still open is saved first, while the character and the relation manager it is
        // saved from exist. Logout leaves fresh managers behind, which are removed below like the
        // old ones.
        if (g_historyDB.GetDB())
            Logout();
        SetHistorySession(nullptr, nullptr);
        CMainCharacter::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
        SetUserPathRoot(L"");
    }

    CMainCharacter& Me() { return *CMainCharacter::GetSingleton(); }
    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }

    // The user's contacts, then his history in the profile folder.
    void Logon(const CTempDir& profile)
    {
        // The root decides which folder OpenLocalDB uses, so it is set first. The contacts must
        // exist before their message indexes can be loaded, and the indexes need the open
        // database.
        SetUserPathRoot(profile.Path());
        Relation().AddFriendGroup(1, Acp(L"我的好友").c_str());
        strcpy(Relation().AddUserToFriendGroup(1, kFriend)->m_nickName, Acp(L"小明").c_str());
        strcpy(Relation().AddUserToFriendGroup(1, kQuiet)->m_nickName, Acp(L"小红").c_str());
        Relation().AddFlock(kFlock, Acp(L"玩家群").c_str());
        OpenLocalDB(Me());
        LoadMsgIndexInfo(kFriend, MSGKIND_USER);
        LoadMsgIndexInfo(kQuiet, MSGKIND_USER);
        LoadMsgIndexInfo(kFlock, MSGKIND_FLOCK);
    }
    void Logout()
    {
        // Saves before the managers go, as the messages and indexes hang on the contacts. The new
        // managers are empty, so a second Logon with another folder starts with nothing left over
        // from the first.
        SaveAllToLocalDB(Me());
        CRelationManager::RemoveInstance();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
    }
    // Looked up on every call. A reference kept across Logout would point into the removed
    // manager.
    stMsgIndexInfo& FriendIndex() { return Relation().GetUser(kFriend)->m_msgIndex; }

    // Leaves three messages with the friend, one in the flock and two system messages; the import
    // tests expect exactly these counts.
    void SeedHistory()
    {
        CChatMessageManager::stP2PChatMessage greeting = ChatMessage(kFriend, kOwn, Acp(L"你好【/12】世界【i0123456789abcdef0123456789abcdef.img?5】 看 http://a.b/c|d"));
        greeting.senderName = Acp(L"小明");
        FriendIndex().AddMsg(greeting);
        // A line break inside the body, and 61 seconds after the first message, so in another
        // minute.
        CChatMessageManager::stP2PChatMessage lines = ChatMessage(kOwn, kFriend, "line one\nline two", 61);
        lines.senderName = Acp(L"我");
        FriendIndex().AddMsg(lines);
        CChatMessageManager::stP2PChatMessage big = ChatMessage(kFriend, kOwn, LongBody(), 3600);
        big.senderName = Acp(L"小明");
        // Moves the long message to the day after the other two, so the friend's records span two
        // days.
        big.localTime.day = 24;
        FriendIndex().AddMsg(big);
        FlushMsgCacheToLocalDB(kFriend, MSGKIND_USER);
        Relation().GetFlock(kFlock)->m_msgIndex.AddMsg(ChatMessage(kFriend, kFlock, "to the flock", 5));
        FlushMsgCacheToLocalDB(kFlock, MSGKIND_FLOCK);
        for (int i = 0; i < 2; ++i) {
            CSystemMessageManager::SystemMessage notice = MakeSystemMessage(2, "", kQuiet + i);
            notice.localTime = ChatMessage(0, 0, "", 10 * i).localTime;
            SaveSysMsgToLocalDB(notice);
        }
    }

    // Runs the whole export in a modal dialog that closes by itself. It answers IDCANCEL even
    // after a complete export, so the tests judge by the file. The ending of the path picks the
    // format, and the group only matters for the text of a friend's own node.
    static int Export(int nKind, uint32_t dwID, const std::wstring& path, uint16_t wGroup = 0)
    {
        CExportChatRecordDlg dialog(nullptr, nKind, dwID, path.c_str(), wGroup);
        return static_cast<int>(dialog.DoModal());
    }

    // Takes the wizard from a chosen file to its end page and reads the outcome there.
    static stInportResult Inport(const std::wstring& path)
    {
        stInportResult result;
        CDrivenDialog<CInportChatRecordDlg> dialog(
            [&](CDrivenDialog<CInportChatRecordDlg>& d) {
                d.m_choose.SetPath(path);
                d.m_btnStart.SendMessage(BM_CLICK, 0, 0);
                // Waits for both: the end page may already show while the worker is still
                // finishing, and the databases are only to be looked at once it has stopped.
                if (!PumpUntil([&] { return d.GetPage() == CInportChatRecordDlg::PAGE_END && !d.m_progress.m_task.IsRunning(); }))
                    return;
                // Read while the dialog is still open, because the end page's texts belong to its
                // windows.
                result = {d.m_end.GetResult(), d.m_end.AddedText(), d.m_end.ResultText()};
            },
            nullptr);
        // Closing on the end page answers IDOK; the wizard test shows IDCANCEL for closing on the
        // choose page.
        EXPECT_EQ(IDOK, dialog.DoModal());
        return result;
    }

    size_t Stored(uint32_t dwID, uint8_t byKind)
    {
        LocalMsgList all;
        // The result is not looked at: a conversation without a table leaves the list empty and
        // counts as 0.
        LoadAllLocalMsgRecords(dwID, byKind, all);
        return all.size();
    }

    std::unique_ptr<CTestLogon> m_logon;
    // Two profile folders stand for two installations of one account: records exported from the
    // first are imported into the second.
    CTempDir m_first;
    CTempDir m_second;
    CTempDir m_files;
};

TEST_F(ChatRecordTransfer, TextExportsMatchTheirGoldenFiles)
{
    Logon(m_first);
    SeedHistory();
    struct Case {
        const char* name;
        int nKind;
        uint32_t dwID;
        uint16_t wGroup;
        const wchar_t* pszGolden;
    };
    const Case kCases[] = {
        {"all friend groups", CExportChatRecordDlg::NODE_ALL_GROUPS, 0, 0, L"tests/IM/data/ChatRecordsFriends.golden.txt"},
        {"system messages", CExportChatRecordDlg::NODE_SYSTEM_ROOT, 0, 0, L"tests/IM/data/ChatRecordsSystem.golden.txt"},
    };
    for (const Case& c : kCases) {
        // Both cases write to the same name, so the second export also has to replace what the
        // first left there.
        const std::wstring path = m_files.File(L"records.txt");
        EXPECT_EQ(IDCANCEL, Export(c.nKind, c.dwID, path, c.wGroup)) << c.name;
        const std::string written = ReadBytes(path);
        EXPECT_EQ(ReadBytes(SourceFile(c.pszGolden)), written) << c.name;
    }
    const std::string friends = ReadBytes(SourceFile(kCases[0].pszGolden));
    EXPECT_NE(std::string::npos, friends.find(LongBody() + "\r\n\r\n")) << "whole, past 2,047 bytes";
    // A friend's own node writes his section under the group above him; with
    // no group there is nothing to write.
    const std::wstring one = m_files.File(L"one.txt");
    // This friend has no messages, yet the text export still writes the heading of his section.
    Export(CExportChatRecordDlg::NODE_FRIEND, kQuiet, one, 1);
    // The expected bytes are made with code page 936 outright, independent of the system setting.
    EXPECT_NE(std::string::npos, ReadBytes(one).find(appWideToAnsi(L"消息对象：小红", 936)));
    // The text items need the group above the friend, while the items for a ".bak" file below are
    // built without one.
    EXPECT_EQ(0u, CExportChatRecordDlg::BuildTextItems(CExportChatRecordDlg::NODE_FRIEND, kQuiet, 0).size());
    EXPECT_EQ(1u, CExportChatRecordDlg::BuildDbItems(CExportChatRecordDlg::NODE_FRIEND, kQuiet).size());
}

TEST_F(ChatRecordTransfer, ExportsWhileTheHistoryStoresAndACancelDeletesTheFile)
{
    Logon(m_first);
    SeedHistory();
    // The UI connection holds an open transaction with a message in it.
    FriendIndex().AddMsg(ChatMessage(kFriend, kOwn, "pending", 7200));
    FlushMsgCacheToLocalDB(kFriend, MSGKIND_USER);
    const std::wstring text = m_files.File(L"records.txt");
    // The worker reads through a connection of its own, and another connection does not see
    // uncommitted rows. "pending" in the file therefore shows that the open transaction was
    // committed first.
    Export(CExportChatRecordDlg::NODE_FRIEND_GROUP, 1, text);
    EXPECT_NE(std::string::npos, ReadBytes(text).find("pending")) << "committed before the worker read";
    EXPECT_EQ(nullptr, g_exportDB.GetDB()) << "the worker's connection is closed";
    FriendIndex().AddMsg(ChatMessage(kFriend, kOwn, "after", 7300));
    FlushMsgCacheToLocalDB(kFriend, MSGKIND_USER);
    // Three seeded messages, then "pending" and "after".
    EXPECT_EQ(5u, Stored(kFriend, MSGKIND_USER)) << "the history goes on storing";

    // Both formats are cancelled, as each has to delete its own unfinished file.
    for (const wchar_t* pszName : {L"cancelled.txt", L"cancelled.bak"}) {
        const std::wstring path = m_files.File(pszName);
        CCancelledExport dialog(nullptr, CExportChatRecordDlg::NODE_ALL_GROUPS, 0, path.c_str());
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_FALSE(Exists(path)) << Utf8(pszName);
    }
    // An ending that is neither of the two formats gives no file at all.
    const std::wstring other = m_files.File(L"records.doc");
    EXPECT_EQ(IDCANCEL, Export(CExportChatRecordDlg::NODE_ALL_GROUPS, 0, other));
    EXPECT_FALSE(Exists(other));
}

TEST_F(ChatRecordTransfer, BakFilesMergeIntoAFreshHistoryOfTheSameAccount)
{
    Logon(m_first);
    SeedHistory();
    const std::wstring friendFile = m_files.File(L"friend.bak");
    const std::wstring flockFile = m_files.File(L"flock.bak");
    const std::wstring systemFile = m_files.File(L"system.bak");
    Export(CExportChatRecordDlg::NODE_FRIEND, kFriend, friendFile);
    Export(CExportChatRecordDlg::NODE_FLOCK, kFlock, flockFile);
    Export(CExportChatRecordDlg::NODE_SYSTEM_ROOT, 0, systemFile);
    // Closes the first history and drops its contacts before the second folder is opened.
    Logout();

    Logon(m_second);
    // The new history knows the contacts but has no messages, so all later counts come from the
    // files.
    EXPECT_EQ(0u, Stored(kFriend, MSGKIND_USER));
    struct Case {
        const std::wstring& path;
        const wchar_t* pszAdded;
    };
    const Case kCases[] = {{friendFile, L"已导入3条"}, {flockFile, L"已导入1条"}, {systemFile, L"已导入2条"}};
    for (const Case& c : kCases) {
        const stInportResult first = Inport(c.path);
        EXPECT_EQ(CInportRecordTask::RESULT_DONE, first.nResult) << Utf8(c.path);
        EXPECT_EQ(c.pszAdded, first.added) << Utf8(c.path);
        // The same file once more: the records already there are recognised and none is added, and
        // that still counts as a success.
        const stInportResult again = Inport(c.path);
        EXPECT_EQ(CInportRecordTask::RESULT_DONE, again.nResult);
        EXPECT_EQ(L"已导入0条", again.added);
        EXPECT_EQ(L"导入成功。", again.text);
    }
    EXPECT_EQ(3u, Stored(kFriend, MSGKIND_USER)) << "a conversation only in the file is made";
    EXPECT_EQ(1u, Stored(kFlock, MSGKIND_FLOCK));
    // The merged messages hold the keys 0, 1 and 2. The index in memory has to follow the import,
    // or the next message would be numbered from 0 again.
    EXPECT_EQ(3u, FriendIndex().GetNextNumber());
    FriendIndex().AddMsg(ChatMessage(kFriend, kOwn, "next", 9000));
    FlushMsgCacheToLocalDB(kFriend, MSGKIND_USER);
    LocalMsgList all;
    LoadAllLocalMsgRecords(kFriend, MSGKIND_USER, all);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(3u, all.back().key) << "the next message follows the merged ones";
}

TEST_F(ChatRecordTransfer, FilesOfAnotherAccountTextAndEmptyFilesAreRefused)
{
    Logon(m_first);
    SeedHistory();
    const std::wstring text = m_files.File(L"records.txt");
    const std::wstring empty = m_files.File(L"empty.bak");
    const std::wstring mine = m_files.File(L"mine.bak");
    // Exported before the account is renamed, so the files belong to "me".
    Export(CExportChatRecordDlg::NODE_ALL_GROUPS, 0, text);
    Export(CExportChatRecordDlg::NODE_FRIEND, kQuiet, empty);
    Export(CExportChatRecordDlg::NODE_FRIEND, kFriend, mine);
    // From here on the logged-on account differs from the one in the files.
    snprintf(Me().m_account, sizeof(Me().m_account), "somebody");

    struct Case {
        const std::wstring& path;
        int nResult;
        const wchar_t* pszText;
    };
    const std::wstring kMismatch = L"消息记录导入失败，所选文件与Vorna数据不匹配。";
    // One text for two causes: the ".bak" file carries another account, and the ".txt" file is no
    // history database.
    const Case kCases[] = {{mine, CInportRecordTask::RESULT_MISMATCH, kMismatch.c_str()},
                           {text, CInportRecordTask::RESULT_MISMATCH, kMismatch.c_str()}};
    for (const Case& c : kCases) {
        const stInportResult result = Inport(c.path);
        EXPECT_EQ(c.nResult, result.nResult) << Utf8(c.path);
        EXPECT_EQ(c.pszText, result.text) << Utf8(c.path);
        EXPECT_EQ(L"已导入0条", result.added);
    }
    // The right account again, so the absence of messages is all that is special about the next
    // file.
    snprintf(Me().m_account, sizeof(Me().m_account), "me");
    const stInportResult nothing = Inport(empty);
    // Unlike the two above, an export without messages is not refused: the import succeeds and
    // adds nothing.
    EXPECT_EQ(CInportRecordTask::RESULT_DONE, nothing.nResult);
    EXPECT_EQ(L"已导入0条", nothing.added);
    // The connection to the imported file must be closed after an import, not left open on the
    // file.
    EXPECT_EQ(nullptr, g_transferDB.GetDB());
}

TEST_F(ChatRecordTransfer, TheWizardAsksForAFileThatExistsAndStartsAgainEmpty)
{
    Logon(m_first);
    SeedHistory();
    const std::wstring mine = m_files.File(L"mine.bak");
    Export(CExportChatRecordDlg::NODE_FRIEND, kFriend, mine);
    CMessageBoxAnswerer boxes;
    // The message boxes are modal and would block the test, so each is answered with IDOK and
    // recorded for the checks below.
    boxes.Always(IDOK);
    int nPageAfterRefusals = -1;
    // A text that no step sets, so the empty path expected later must really have been read from
    // the page.
    std::wstring pathAgain = L"?";
    bool bStartEnabled = false;
    CDrivenDialog<CInportChatRecordDlg> dialog(
        [&](CDrivenDialog<CInportChatRecordDlg>& d) {
            // First with no path at all, then with a missing file. SendMessage returns after the
            // click is handled, so the two boxes come in this order, and neither click may leave
            // the choose page.
            d.m_btnStart.SendMessage(BM_CLICK, 0, 0);
            d.m_choose.SetPath(m_files.File(L"missing.bak"));
            d.m_btnStart.SendMessage(BM_CLICK, 0, 0);
            nPageAfterRefusals = d.GetPage();
            d.m_choose.SetPath(mine);
            d.m_btnStart.SendMessage(BM_CLICK, 0, 0);
            if (!PumpUntil([&] { return d.GetPage() == CInportChatRecordDlg::PAGE_END && !d.m_progress.m_task.IsRunning(); }))
                return;
            PumpPending();
            CSettledCapture capture;
            if (PumpUntil([&] { return capture.Take(d.m_hWnd); }))
                EXPECT_TRUE(MatchesReference(capture.Shot(), L"InportChatRecordEnd", {40, 200}));
            // On the end page the same button means importing again: it leads back to the choose
            // page, which has to forget the old path.
            d.m_btnStart.SendMessage(BM_CLICK, 0, 0);
            pathAgain = d.m_choose.GetPath();
            bStartEnabled = d.m_btnStart.IsWindowEnabled() != FALSE;
        },
        nullptr);
    EXPECT_EQ(IDCANCEL, dialog.DoModal()) << "cancelled on the choose page";
    EXPECT_EQ(CInportChatRecordDlg::PAGE_CHOOSE, nPageAfterRefusals);
    const std::vector<stShownBox> shown = boxes.Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(L"请选择要导入的文件。", shown[0].text);
    EXPECT_EQ(L"您所选择的文件不存在，请重新选择。", shown[1].text);
    EXPECT_EQ(L"Vorna提示", shown[1].caption);
    EXPECT_EQ(L"", pathAgain) << "再次导入";
    EXPECT_TRUE(bStartEnabled);
}

TEST_F(ChatRecordTransfer, ACancelledImportKeepsWhatItMerged)
{
    Logon(m_first);
    SeedHistory();
    // A second conversation with a message, so that there is something left to cancel before.
    Relation().GetUser(kQuiet)->m_msgIndex.AddMsg(ChatMessage(kQuiet, kOwn, "quiet"));
    FlushMsgCacheToLocalDB(kQuiet, MSGKIND_USER);
    const std::wstring all = m_files.File(L"all.bak");
    Export(CExportChatRecordDlg::NODE_ALL_GROUPS, 0, all);
    Logout();
    Logon(m_second);

    CPostedRecorder window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"import", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CStoppedTask task;
    // Commits what the UI connection still has open before the worker starts to write into the
    // same history.
    g_historyDB.CommitIfDue(true);
    ASSERT_TRUE(task.Start(window.m_hWnd, all, "me", kOwn));
    // END is the last post, so nothing can be missing from the list once it has arrived.
    ASSERT_TRUE(PumpUntil([&] { return !window.m_posts.empty() && window.m_posts.back().nMsg == CInportRecordTask::WM_INPORT_END; }));
    // The END message may arrive before the thread is finished; the databases are checked only
    // after this.
    task.Wait();
    std::vector<UINT> kinds;
    for (const auto& post : window.m_posts)
        kinds.push_back(post.nMsg);
    // One STEP and one INDEX: a second conversation would have posted another pair before END.
    EXPECT_EQ((std::vector<UINT>{CInportRecordTask::WM_INPORT_BEGIN, CInportRecordTask::WM_INPORT_STEP, CInportRecordTask::WM_INPORT_INDEX,
                                 CInportRecordTask::WM_INPORT_END}),
              kinds);
    EXPECT_EQ(static_cast<WPARAM>(CInportRecordTask::RESULT_CANCELLED), window.m_posts.back().wParam);
    EXPECT_EQ(3, window.m_posts[1].lParam) << "the first table merged its three messages";
    EXPECT_EQ(static_cast<LPARAM>(kFriend), static_cast<LPARAM>(window.m_posts[2].wParam));
    // The high word holds 3 and the low word the kind of conversation; wParam names the
    // conversation.
    EXPECT_EQ((3 << 16) | MSGKIND_USER, window.m_posts[2].lParam);
    // Cancelling does not roll back: the finished conversation stays complete.
    EXPECT_EQ(3u, Stored(kFriend, MSGKIND_USER));
    EXPECT_EQ(0u, Stored(kQuiet, MSGKIND_USER)) << "the second was never reached";
    EXPECT_EQ(nullptr, g_transferDB.GetDB());
    window.DestroyWindow();
}

} // namespace
