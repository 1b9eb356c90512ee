// The flock command helper, the flock category of the command bus and the
// flock chat window's commands after a real logon against the scripted
// server: the reply callbacks on the driven clock, the receive modes on the
// wire and in the kind flags, every sub-id's effect on a recording flock
// window and the notices, and the window's menus and member commands with
// the records they send.
#include "FakeChatWindows.h"
#include "IM/Flock/Invite/CreateFlockDlg.h"
#include "IM/Flock/Invite/CreateFlockSuccDlg.h"
#include "IM/Flock/Chat/FlockChatMainDlg.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Flock/Invite/InviteFriendToFlockDlg.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Flock/Bus/AppCommandParser_Flock.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LatestGroup.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/UserPaths.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "MainWindowTestBase.h"
#include "Support/MessagePump.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/TimeCounter.h"
// After the contact panel's headers, whose trees name some ids alike.
#include "IM/Flock/FlockIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace fakechat;

// Ids for the fixture's flock: SetUp puts the own user, kCreator, kAdmin, kAdmin2 and kMember into
// kFlock, five members in all. kOtherFlock is created with a name but no members, and kFriend
// belongs to nothing until a test adds him.
const uint32_t kFlock = 20001;
const uint32_t kOtherFlock = 20002;
const uint32_t kCreator = 10001;
const uint32_t kAdmin = 10002;
const uint32_t kMember = 10003;
const uint32_t kAdmin2 = 10004;
const uint32_t kFriend = 10005;

// Milliseconds the clock reports. It is a global that outlives a test, so SetUp puts it back to
// 100000; a test moves time only by adding to it.
uint32_t g_now = 100000;
uint32_t DrivenClock()
{
    return g_now;
}

// Copies the object's memory as it lies, so T must be a plain record without pointers or owning
// members. The result is the full sizeof length; tests of short records cut it with substr.
template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

// Reads four bytes at an offset that need not be aligned, such as 6 behind the record header,
// hence memcpy. Nothing checks the range: the record must hold at least at + 4 bytes.
uint32_t Dword(const std::string& record, size_t at)
{
    uint32_t value = 0;
    memcpy(&value, record.data() + at, sizeof(value));
    return value;
}

// A flock window that records what the category and the helper ask of it.
class CRecordingFlock : public CFakeFlock {
public:
    explicit CRecordingFlock(uint32_t dwID) : CFakeFlock(dwID) {}
    void Close(int nFlag) override
    {
        // Recorded before the window goes, so that a close reads as "close 1" followed by
        // "destroyed".
        Record(L"close " + std::to_wstring(nFlag), m_dwID);
        DestroyWindow();
    }
    bool AddUserToList(uint32_t dwUserID) override
    {
        Record(L"list add " + std::to_wstring(dwUserID), m_dwID);
        // False for the one id set in m_dwRefused, which lets a test see that a member the list
        // refuses gets no "joined" line. The initial 0 refuses none of the ids used here.
        return dwUserID != m_dwRefused;
    }
    void RemoveUserFromList(uint32_t dwUserID) override { Record(L"list remove " + std::to_wstring(dwUserID), m_dwID); }
    void FillUserList() override { Record(L"list fill", m_dwID); }
    void RefreshUserList() override { Record(L"list refresh", m_dwID); }
    void LoadUserList(int nMode) override { Record(L"list load " + std::to_wstring(nMode), m_dwID); }
    void AddUser(uint32_t dwUserID, bool bInvited, uint32_t dwOperatorID) override
    {
        // The operator is printed in both wordings, so "himself 10001" shows which id was passed
        // along even when it plays no part in the text.
        Record(L"joined " + std::to_wstring(dwUserID) + (bInvited ? L" invited by " : L" himself ") + std::to_wstring(dwOperatorID), m_dwID);
    }
    void RemoveUser(uint32_t dwUserID, bool bRemoved, uint32_t dwOperatorID) override
    {
        Record(L"left " + std::to_wstring(dwUserID) + (bRemoved ? L" removed by " : L" himself ") + std::to_wstring(dwOperatorID), m_dwID);
    }
    void OnUserChange(uint32_t dwUserID, int nKind) override
    {
        Record(L"role " + std::to_wstring(dwUserID) + L" " + std::to_wstring(nKind), m_dwID);
    }
    void SetEnableSendPic(uint32_t dwOperatorID, bool bAllowed) override
    {
        Record(std::wstring(bAllowed ? L"pictures allowed by " : L"pictures forbidden by ") + std::to_wstring(dwOperatorID), m_dwID);
    }
    void ShowReceiveModeChange(bool bLine, const std::wstring& notice) override
    {
        // The brackets tell a line with empty text, "mode line []", from a change that shows no
        // line at all.
        Record(bLine ? L"mode line [" + notice + L"]" : L"mode no line", m_dwID);
    }
    void ShowUserMenu(uint32_t dwUserID, bool bCardEditable) override
    {
        Record(L"menu " + std::to_wstring(dwUserID) + (bCardEditable ? L" card" : L" no card"), m_dwID);
    }
    // Widens byte by byte, which is right for ASCII text only.
    void SetAnnouncement(const char* pszText) override { Record(L"announcement " + std::wstring(pszText, pszText + strlen(pszText)), m_dwID); }
    void SetTodayPictureCount(uint32_t dwCount) override { Record(L"pictures today " + std::to_wstring(dwCount), m_dwID); }
    uint32_t m_dwRefused = 0;
};

// The notices the category opens.
class CRecordedNotices : public IFlockBusNotices {
public:
    void ShowSysMsg(const CSystemMessageManager::SystemMessage& msg, uint8_t byKind) override
    {
        // The two vectors grow together: m_sysKinds[i] is the kind of m_sysMsgs[i].
        m_sysMsgs.push_back(msg);
        m_sysKinds.push_back(byKind);
    }
    void ShowInfoNotice(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID, const std::wstring& caption) override
    {
        // All four arguments are joined into one string, text|kind|flock|caption, so one
        // comparison covers the whole notice.
        m_notices.push_back(text + L"|" + std::to_wstring(dwKind) + L"|" + std::to_wstring(dwFlockID) + L"|" + caption);
    }
    void ShowBox(const std::wstring& text, CWnd*) override { m_boxes.push_back(text); }

    std::vector<CSystemMessageManager::SystemMessage> m_sysMsgs;
    std::vector<uint8_t> m_sysKinds;
    std::vector<std::wstring> m_notices;
    std::vector<std::wstring> m_boxes;
};

// RecordReply is a free function without a context argument, so what it records has to live in
// static storage. It survives from test to test and is cleared in SetUp.
std::vector<std::pair<uint32_t, uint32_t>>& Replies()
{
    static std::vector<std::pair<uint32_t, uint32_t>> replies;
    return replies;
}

void RecordReply(uint32_t dwArg1, uint32_t dwArg2)
{
    Replies().emplace_back(dwArg1, dwArg2);
}

// Builds the singletons the helper, the chat manager and the bus rely on, on top of the logged-on
// main window. Windows, notices and replies are recorded, while records to the server still go out
// over the real connection code.
class FlockCommands : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so it has to be asked for here
        // before the code below uses what the base should have built.
        if (HasFatalFailure())
            return;
        Calls().clear();
        Replies().clear();
        g_now = 100000;
        // The source is set before a counter is created. m_pClock stays null when a counter exists
        // already, and TearDown then leaves that one alone.
        CTimeCounter::SetClockSource(DrivenClock);
        if (!CTimeCounter::GetSingleton())
            m_pClock = Singleton<CTimeCounter>::NewInstance();
        if (!CIMInfoNotifyQueue::GetSingleton())
            Singleton<CIMInfoNotifyQueue>::NewInstance();
        // User files go below the test's own directory. The two levels are made one after the
        // other, since CreateDirectoryW creates only the last part of a path.
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        if (!CIMTimeManager::GetSingleton())
            m_pTime = Singleton<CIMTimeManager>::NewInstance();
        CIMTimeManager::GetSingleton()->SetServerTime(1900000000);
        // A failure here leaves SetUp with m_pHelper and m_pChats still null, which is why
        // TearDown asks for m_pChats before using it.
        ASSERT_TRUE(g_historyDB.Open(Narrow(m_dir.File(L"IM.db")).c_str()));
        m_pHelper = Singleton<CFlockCmdHelper>::NewInstance();
        m_pChats = Singleton<CChatManager>::NewInstance();
        CRelationManager& relations = *CRelationManager::GetSingleton();
        relations.AddFlock(kFlock, Narrow(L"Vorna玩家群").c_str());
        // The own user starts as an ordinary member with mask 0; a test that needs creator or
        // administrator rights calls SetRole first. State 6 is the online state the menu tests set
        // as well, as against 1 for offline.
        relations.AddUserToFlock(kFlock, kOwnID, 0, "", false)->m_state = 6;
        relations.AddUserToFlock(kFlock, kCreator, FLOCKMASK_CREATOR, "", false)->m_state = 6;
        relations.AddUserToFlock(kFlock, kAdmin, FLOCKMASK_ADMIN, "", false)->m_state = 6;
        relations.AddUserToFlock(kFlock, kAdmin2, FLOCKMASK_ADMIN, "", false)->m_state = 6;
        relations.AddUserToFlock(kFlock, kMember, 0, "", false)->m_state = 6;
        relations.AddFlock(kOtherFlock, "other");
    }
    void TearDown() override
    {
        // Must come before m_windows.clear(): the manager knows the fake windows by bare pointer
        // only, so they have to be closed while the objects still exist.
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        m_windows.clear();
        Singleton<CChatManager>::RemoveInstance();
        Singleton<CFlockCmdHelper>::RemoveInstance();
        g_historyDB.Close();
        // Only instances this fixture made are removed; one that existed before SetUp is left for
        // its owner.
        if (m_pTime)
            Singleton<CIMTimeManager>::RemoveInstance();
        if (m_pClock)
            Singleton<CTimeCounter>::RemoveInstance();
        // Restores the default source once the objects that were running on the driven clock are
        // gone.
        CTimeCounter::SetClockSource(nullptr);
        CMainWindowTestBase::TearDown();
    }
    // Dereferences without a check, so it may be used only while kFlock is in the model. The
    // leaving test, which deletes the flock, works with ids alone after that.
    CFlock& Flock() { return *CRelationManager::GetSingleton()->GetFlock(kFlock); }
    void SetRole(uint32_t dwUserID, uint32_t dwMask) { Flock().SetUserMask(dwUserID, dwMask); }
    // Opens a recording window and registers it as the chat of kFlock. The object belongs to
    // m_windows and lives until TearDown, even after Close destroyed its window, so the returned
    // reference holds for the whole test.
    CRecordingFlock& OpenFake()
    {
        CRecordingFlock* pDlg = new CRecordingFlock(kFlock);
        m_windows.emplace_back(pDlg);
        m_pChats->AddFlockChatDlg(kFlock, pDlg);
        // Shown without being activated, so the test does not take the focus.
        pDlg->ShowWindow(SW_SHOWNA);
        return *pDlg;
    }
    // A record of category 6 the bus hands on with its length.
    bool Raise(unsigned nSubId, const std::string& record, LPARAM lParam = 0)
    {
        // The event only points at the record's bytes. Both live just for this call, which is
        // enough because Parse is called directly and has returned before they go.
        stAppEventRecord event;
        event.pData = record.data();
        event.nLen = record.size();
        return m_bus.Parse(nSubId, reinterpret_cast<WPARAM>(&event), lParam);
    }
    // For events that carry bare numbers instead of a record. A literal 0 as second argument also
    // lands here, since an integer conversion is preferred to building a string from a null
    // pointer.
    bool Raise(unsigned nSubId, WPARAM wParam, LPARAM lParam) { return m_bus.Parse(nSubId, wParam, lParam); }
    // Keeps the records of one command pair, so that unrelated traffic sent in the meantime does
    // not disturb the counts. Records need at least two bytes.
    static std::vector<std::string> Only(const std::vector<std::string>& records, uint8_t cmd, uint8_t para)
    {
        std::vector<std::string> kept;
        for (const std::string& record : records) {
            // The casts matter for values above 127: with a signed char, 223 would be read as -33
            // and never match.
            if (static_cast<uint8_t>(record[0]) == cmd && static_cast<uint8_t>(record[1]) == para)
                kept.push_back(record);
        }
        return kept;
    }

    // Picks the success dialogs out of the common list by their dynamic type. The dialog manager
    // must exist, since its pointer is used unchecked.
    static std::vector<CCreateFlockSuccDlg*> SuccessDialogs()
    {
        std::vector<CCreateFlockSuccDlg*> found;
        for (CSkinDialog* p : CCommonDlgManager::GetSingleton()->GetDialogList()) {
            if (auto* pSucc = dynamic_cast<CCreateFlockSuccDlg*>(p))
                found.push_back(pSucc);
        }
        return found;
    }

    CChatManager* m_pChats = nullptr;
    CFlockCmdHelper* m_pHelper = nullptr;
    CTimeCounter* m_pClock = nullptr;
    CIMTimeManager* m_pTime = nullptr;
    // Declared before m_bus because members are constructed in this order and m_bus is handed a
    // reference to it.
    CRecordedNotices m_notices;
    CAppCommandParser_Flock m_bus{m_notices};
    // Owns the fake windows. The plain pointers above own nothing: their objects are created and
    // removed through Singleton.
    std::vector<std::unique_ptr<CWnd>> m_windows;
};

// -- reply callbacks ----------------------------------------------------------------------------

TEST_F(FlockCommands, ReplyCallbacksKeepSixPerKeyAndRunTheOldestOfTheFlock)
{
    // Seven callbacks go in with arguments 1 to 7 and six fit, so 1 is pushed out and 2 to 7
    // remain. The seventh pop finds an empty queue and runs nothing. The clock stands still, so
    // age plays no part.
    CFlockCmdHelper& helper = *m_pHelper;
    for (uint32_t i = 1; i <= 7; ++i)
        helper.PushReplyCallBack(5, RecordReply, kFlock, i, 0);
    EXPECT_EQ(6u, helper.GetReplyCount(5));
    for (int i = 0; i < 7; ++i)
        helper.PopReplyCallBack(5, kFlock);
    ASSERT_EQ(6u, Replies().size());
    EXPECT_EQ(2u, Replies().front().first) << "the first record was dropped, never run";
    EXPECT_EQ(7u, Replies().back().first);

    // A head of another flock no longer holds back a later match, and stays.
    Replies().clear();
    // Key 6 now holds one entry of kOtherFlock and two of kFlock. The pop passes over the first,
    // runs the entry with 2 and 22, and leaves the other two queued.
    helper.PushReplyCallBack(6, RecordReply, kOtherFlock, 1, 11);
    helper.PushReplyCallBack(6, RecordReply, kFlock, 2, 22);
    helper.PushReplyCallBack(6, RecordReply, kFlock, 3, 33);
    helper.PopReplyCallBack(6, kFlock);
    ASSERT_EQ(1u, Replies().size());
    EXPECT_EQ(std::make_pair(2u, 22u), Replies()[0]);
    EXPECT_EQ(2u, helper.GetReplyCount(6));

    // A key never pushed, and a flock with nothing queued, do nothing.
    helper.PopReplyCallBack(9, kFlock);
    // Key 5 was emptied by the pops above, so this covers a key that has been used but holds
    // nothing.
    helper.PopReplyCallBack(5, kOtherFlock);
    EXPECT_EQ(1u, Replies().size());
    EXPECT_EQ(0u, helper.GetReplyCount(9));
}

TEST_F(FlockCommands, ReplyCallbacksOutlivingThirtySecondsAreDroppedUnrun)
{
    CFlockCmdHelper& helper = *m_pHelper;
    // Pushed at 100000. The second follows at 129999, when the first is 29999 ms old.
    helper.PushReplyCallBack(6, RecordReply, kFlock, 1, 0);
    g_now += CFlockCmdHelper::kReplyLifeMs - 1;
    helper.PushReplyCallBack(6, RecordReply, kFlock, 2, 0);
    // No entry belongs to this flock, so the pop can only drop expired ones, and there are none
    // yet.
    helper.PopReplyCallBack(6, kOtherFlock);
    EXPECT_EQ(2u, helper.GetReplyCount(6)) << "29.999 s is not yet lost";
    // At 130000 the first entry has reached the full life and is dropped, while the second is 1 ms
    // old and runs.
    g_now += 1;
    helper.PopReplyCallBack(6, kFlock);
    ASSERT_EQ(1u, Replies().size());
    EXPECT_EQ(2u, Replies()[0].first) << "the lost one went unrun, the newer one ran";
    EXPECT_EQ(0u, helper.GetReplyCount(6));
}

// -- receive modes ------------------------------------------------------------------------------

TEST_F(FlockCommands, AReceiveModeChangeSendsOne6Slash45AndKeepsTheFlagBits)
{
    // One change and its result. A null pszCall marks the case where flags, wire and window must
    // all stay as they were.
    struct Case {
        const char* name;
        uint32_t dwFlagsBefore;
        void (*pfnMode)(uint32_t);
        uint32_t dwFlagsAfter;  // 0: nothing changes and nothing is sent
        const wchar_t* pszCall;
    };
    // The low four bits hold the mode: 1 notify, 2 no notice, 4 shield, 8 block. The bits from
    // 0x10 up to 0x8000 are kept and those above are dropped: 0x70031 loses 0x70000, keeps 0x30
    // and trades 1 for 2, giving 0x32. From no mode at all (0x10) the window's line is empty, and
    // going back to notify shows no line.
    const Case kCases[] = {
        {"same mode", 0x12, CFlockCmdHelper::FlockMsgRecvNotNotify, 0, nullptr},
        {"notify to no notice", 0x70031, CFlockCmdHelper::FlockMsgRecvNotNotify, 0x0032,
         L"mode line [ 您设置此群来消息但不提示。]"},
        {"no notice to shield", 0x2, CFlockCmdHelper::FlockMsgShiled, 0x4, L"mode line [ 您设置此群来消息不提示，但显示消息数目。]"},
        {"notify to block", 0x1, CFlockCmdHelper::FlockMsgBlockEverything, 0x8, L"mode line [ 您设置此群来消息完全不接收。]"},
        {"none to block", 0x10, CFlockCmdHelper::FlockMsgBlockEverything, 0x18, L"mode line []"},
        {"block to notify", 0xFFFF8, CFlockCmdHelper::FlockMsgRecvAndNotify, 0xFFF1, L"mode no line"},
    };
    OpenFake();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Set directly, so that each case starts from its own flags and not from what the previous
        // one left in the same flock.
        Flock().m_msgSetting = c.dwFlagsBefore;
        Calls().clear();
        const std::vector<std::string> sent = Only(SentDuring([&] { c.pfnMode(kFlock); }), 6, 45);
        if (!c.pszCall) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(c.dwFlagsBefore, Flock().m_msgSetting);
            EXPECT_TRUE(Calls().empty());
            continue;
        }
        ASSERT_EQ(1u, sent.size());
        // Guards the two reads below: the flock id takes bytes 6 to 9 and the mode byte is number
        // 10.
        ASSERT_GE(sent[0].size(), 11u);
        EXPECT_EQ(kFlock, Dword(sent[0], 6));
        EXPECT_EQ(5, sent[0][10]) << "kept on this client only";
        EXPECT_EQ(c.dwFlagsAfter, Flock().m_msgSetting);
        ASSERT_EQ(1u, Calls().size());
        // The recorder puts the window's id behind each call, so this also proves that the right
        // flock's window was told.
        EXPECT_EQ(std::wstring(c.pszCall) + L" " + std::to_wstring(kFlock), Calls()[0]);
    }
}

TEST_F(FlockCommands, AReceiveModeOfAFlockTheModelLacksChangesNothing)
{
    // 99999 is not in the relation manager, so there are no flags to change and no 6/45 is sent.
    const std::vector<std::string> sent = Only(SentDuring([] { CFlockCmdHelper::FlockMsgShiled(99999); }), 6, 45);
    EXPECT_TRUE(sent.empty());
    // The helper does not create what the model lacks: adding an unknown flock yields null.
    EXPECT_EQ(nullptr, m_pHelper->AddFlock(99999, "ghost"));
}

// -- the command bus -----------------------------------------------------------------------------

TEST_F(FlockCommands, CreateResultsShowTheirNoticesAndOnlyAnAcceptedOneAwaitsItsData)
{
    // The success dialogs are looked up through this manager, so it has to exist before the first
    // event and is removed once the last dialog is gone.
    CCommonDlgManager::NewInstance();
    stGroupMainDataGroupUserCmd mainData;
    mainData.dwFlockID = kFlock;
    // Complete main data, but no creation is under way. The event counts as handled, yet it must
    // open no success dialog, which is checked further down.
    EXPECT_TRUE(Raise(FLOCKEVT_MAIN_DATA, Bytes(mainData)));
    EXPECT_FALSE(m_bus.IsCreating());
    // 1 and 7 open the create dialog, 8 nothing.
    for (uint8_t byResult : {1, 7, 8}) {
        // The result travels as a bare number in wParam.
        Raise(FLOCKEVT_CREATE_RESULT, byResult, 0);
        CCreateFlockDlg* pCreate = CCreateFlockDlg::GetInstance();
        EXPECT_EQ(byResult != 8, pCreate != nullptr) << int(byResult);
        if (pCreate)
            pCreate->DestroyWindow();
    }
    EXPECT_TRUE(m_notices.m_notices.empty());
    EXPECT_EQ(0u, SuccessDialogs().size()) << "main data of no creation";
    // The kind of the notice is not the result's number: result 2 gives kind 3, 3 gives 2, 5 gives
    // 4 and 6 gives 5. The flock is 0 each time, as none was created.
    Raise(FLOCKEVT_CREATE_RESULT, 2, 0);
    Raise(FLOCKEVT_CREATE_RESULT, 3, 0);
    Raise(FLOCKEVT_CREATE_RESULT, 5, 0);
    Raise(FLOCKEVT_CREATE_RESULT, 6, 0);
    const std::vector<std::wstring> expected = {
        L"您所创建的群数目已达上限。|3|0|Vorna提示",
        L"您没有创建群的权限|2|0|创建群失败",
        L"服务内部错误！|4|0|创建群失败",
        L"您的积分不够！|5|0|创建群失败",
    };
    EXPECT_EQ(expected, m_notices.m_notices);
    // Result 4 alone puts the bus into the creating state; the next main data opens the dialog and
    // ends that state.
    Raise(FLOCKEVT_CREATE_RESULT, 4, 0);
    EXPECT_TRUE(m_bus.IsCreating());
    // The model knows this flock under another name, so "made" in the edit field proves that the
    // dialog takes the name from the record.
    appCopyText(mainData.szName, "made");
    Raise(FLOCKEVT_MAIN_DATA, Bytes(mainData));
    EXPECT_FALSE(m_bus.IsCreating());
    const std::vector<CCreateFlockSuccDlg*> shown = SuccessDialogs();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(kFlock, shown[0]->m_dwFlockID);
    CString name;
    shown[0]->m_edtName.GetWindowText(name);
    EXPECT_EQ(L"made", std::wstring(name));
    shown[0]->DestroyWindow();
    Singleton<CCommonDlgManager>::RemoveInstance();
}

TEST_F(FlockCommands, AJoinRuleReachesTheInviteDialogOnlyWhileItWaits)
{
    CInviteFriendToFlockDlg* pInvite = CInviteFriendToFlockDlg::ShowFor(kFlock);
    ASSERT_TRUE(pInvite);
    // A row put in by hand gives the dialog someone to invite, without going through a contact
    // list.
    pInvite->m_list.AddRow(10077, L"x(10077)", 0);
    stReturnFlockVerifyTypeGroupUserCmd rule;
    rule.dwFlockID = kFlock;
    rule.byRule = 3;
    // The rule arrives before the dialog asked for it: no invitation goes out and the dialog stays
    // open.
    EXPECT_TRUE(Only(SentDuring([&] { Raise(FLOCKEVT_JOIN_RULE, Bytes(rule)); }), 6, 13).empty()) << "not waiting";
    EXPECT_TRUE(pInvite->IsWindowVisible());
    // OK does not invite yet. It asks the server for the flock's join rule with 6/9 and leaves the
    // dialog waiting for the answer.
    const std::vector<std::string> asked = Only(SentDuring([&] { pInvite->SendMessage(WM_COMMAND, IDC_INVITE_OK, 0); }), 6, 9);
    ASSERT_EQ(1u, asked.size());
    // Eight bytes are too few for the record. The event still counts as handled, but the dialog
    // goes on waiting.
    EXPECT_TRUE(Raise(FLOCKEVT_JOIN_RULE, std::string(Bytes(rule)).substr(0, 8)));
    EXPECT_TRUE(pInvite->IsWaiting()) << "a short record reaches nobody";
    // The whole record ends the wait: one 6/13 goes out with the invited user at offset 14, and
    // the dialog hides.
    const std::vector<std::string> invited = Only(SentDuring([&] { Raise(FLOCKEVT_JOIN_RULE, Bytes(rule)); }), 6, 13);
    ASSERT_EQ(1u, invited.size());
    EXPECT_EQ(10077u, Dword(invited[0], 14));
    EXPECT_FALSE(pInvite->IsWindowVisible());
    delete CInviteFriendToFlockDlg::s_tSingleDialog;
}

TEST_F(FlockCommands, MemberEventsReachTheWindowAndShortRecordsChangeNothing)
{
    // The window's list will refuse kFriend, which matters for the members added below.
    OpenFake().m_dwRefused = kFriend;
    stMemberLeftGroupUserCmd removed;
    removed.dwFlockID = kFlock;
    removed.dwUserID = kMember;
    removed.dwOperatorID = kAdmin;
    const std::string removedRecord = Bytes(removed);
    // One byte short of the full record is already enough to be ignored, though the event is
    // reported as handled.
    EXPECT_TRUE(Raise(FLOCKEVT_MEMBER_REMOVED, removedRecord.substr(0, removedRecord.size() - 1)));
    EXPECT_TRUE(Calls().empty());
    Raise(FLOCKEVT_MEMBER_REMOVED, removedRecord);
    // Leaving carries flock and user as plain numbers, unlike the removal with its record, and has
    // no operator: the window is given 0.
    Raise(FLOCKEVT_MEMBER_LEFT, kFlock, kAdmin2);

    // Five entries claimed, two carried: only those two are read.
    stMembersAddedGroupUserCmd added;
    added.dwFlockID = kFlock;
    added.dwCount = 5;
    // The first byte of byRest tells how the members came: 0 is by invitation, 1 by themselves.
    // The operator's id follows at offset 1, unaligned, and is therefore copied with memcpy.
    added.byRest[0] = 0;
    const uint32_t dwOperator = kCreator;
    memcpy(added.byRest + 1, &dwOperator, sizeof(dwOperator));
    std::string addedRecord = Bytes(added);
    for (uint32_t dwUserID : {kFriend, 10009u}) {
        stMemberAddedEntry entry = {};
        entry.dwUserID = dwUserID;
        addedRecord += Bytes(entry);
    }
    // The 20 zero bytes behind the two entries must not turn into a third member, although the
    // count claims five. kFriend is tried and refused, so only 10009 gets a "joined" line.
    Raise(FLOCKEVT_MEMBERS_ADDED, addedRecord + std::string(20, '\0'));
    // Cut to 22 bytes the record adds nobody; the next expected call already belongs to the
    // following event.
    Raise(FLOCKEVT_MEMBERS_ADDED, addedRecord.substr(0, 22));
    added.byRest[0] = 1;
    // The bytes 0b 27 00 00 are 0x270B, user 9995. The explicit length 4 is needed because the
    // literal contains zeros. The count still says five, and the single entry carried is taken.
    Raise(FLOCKEVT_MEMBERS_ADDED, Bytes(added) + std::string(sizeof(stMemberAddedEntry), '\0').replace(0, 4, "\x0b\x27\0\0", 4));

    // A transfer reports kind 1 for the new creator. The demotion and the rights change below both
    // report kind 2.
    Raise(FLOCKEVT_TRANSFERRED, kFlock, kAdmin);
    Raise(FLOCKEVT_MEMBER_DEMOTED, kFlock, kMember);
    stMemberRoleGroupUserCmd role;
    role.dwFlockID = kFlock;
    role.dwUserID = kMember;
    role.dwMask = 2;
    Raise(FLOCKEVT_RIGHTS_CHANGED, Bytes(role));
    // The numbers 5 and 6 leave no trace in the calls: states only refresh the list, a member list
    // fills it anew, and a changed member id loads it again with mode 0.
    Raise(FLOCKEVT_MEMBER_STATES, kFlock, 5);
    Raise(FLOCKEVT_MEMBER_LIST, kFlock, 6);
    Raise(FLOCKEVT_MEMBER_ID_CHANGED, kFlock, 0);
    Raise(FLOCKEVT_MEMBER_CHANGED, kFlock, kMember);

    const std::wstring f = L" " + std::to_wstring(kFlock);
    const std::vector<std::wstring> expected = {
        L"list remove 10003" + f, L"left 10003 removed by 10002" + f,
        L"list remove 10004" + f, L"left 10004 himself 0" + f,
        L"list add 10005" + f, L"list add 10009" + f, L"joined 10009 invited by 10001" + f,
        L"list add 9995" + f, L"joined 9995 himself 10001" + f,
        L"role 10002 1" + f, L"role 10003 2" + f, L"role 10003 2" + f,
        L"list refresh" + f, L"list fill" + f, L"list load 0" + f, L"flock member 10003" + f,
    };
    // One comparison of the whole sequence pins the order too: the list is changed before the line
    // about the member is shown.
    EXPECT_EQ(expected, Calls());
    EXPECT_TRUE(m_notices.m_boxes.empty()) << "only the creator is told of rights changes";
}

TEST_F(FlockCommands, TheCreatorIsToldOfRightsChangesOfOthers)
{
    SetRole(kOwnID, FLOCKMASK_CREATOR);
    // The former creator is lowered as well, so that the flock does not have two while the bus
    // looks up who the own user is.
    SetRole(kCreator, 0);
    stMemberRoleGroupUserCmd role;
    role.dwFlockID = kFlock;
    role.dwUserID = kMember;
    role.dwMask = 2;
    Raise(FLOCKEVT_RIGHTS_CHANGED, Bytes(role));
    // The same member again with mask 0, which is read as losing the administrator role.
    role.dwMask = 0;
    Raise(FLOCKEVT_RIGHTS_CHANGED, Bytes(role));
    // A change of the creator's own rights opens no box, so two texts are expected from three
    // events.
    role.dwUserID = kOwnID;
    Raise(FLOCKEVT_RIGHTS_CHANGED, Bytes(role));
    const std::vector<std::wstring> expected = {L"10003(10003)已升级为本群管理员！", L"10003(10003)已被取消管理员身份！"};
    EXPECT_EQ(expected, m_notices.m_boxes);
}

TEST_F(FlockCommands, LeavingOrBeingRemovedTakesTheWholeFlockAway)
{
    CRelationManager& relations = *CRelationManager::GetSingleton();
    // Leaves a trace of the flock in the recent list and in the notify queue, beside the open
    // window, so that each can be seen to vanish.
    relations.AddToLatest(LATEST_KIND_FLOCK, kFlock);
    CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_FLOCK, 0, kFlock));
    OpenFake();
    stMemberLeftGroupUserCmd removed;
    removed.dwFlockID = kFlock;
    removed.dwUserID = kOwnID;
    removed.dwOperatorID = kAdmin;
    Raise(FLOCKEVT_MEMBER_REMOVED, Bytes(removed));
    const std::wstring f = L" " + std::to_wstring(kFlock);
    // Being removed closes the window outright; no "list remove" or "left" line precedes it, as
    // there is for another member.
    EXPECT_EQ((std::vector<std::wstring>{L"close 1" + f, L"destroyed" + f}), Calls());
    EXPECT_EQ(nullptr, m_pChats->FindFlockChatDlg(kFlock));
    stIMInfoNotifyItem item;
    EXPECT_FALSE(CIMInfoNotifyQueue::GetSingleton()->GetNotify(false, IMNOTIFY_FLOCK, kFlock, item));
    // Removing the entry returns false when it is not there, which makes the call a test for its
    // absence.
    EXPECT_FALSE(relations.RemoveFromLatest(LATEST_KIND_FLOCK, kFlock)) << "the recent entry is gone already";

    // Leaving tells the user, with the flock's name or, gone, its id twice.
    Calls().clear();
    // The first window was closed by the removal, so a new one is needed to see that leaving
    // closes it too.
    OpenFake();
    Raise(FLOCKEVT_MEMBER_LEFT, kFlock, kOwnID);
    // The bus took the windows and entries away but left the flock in the model, as the first
    // message's name shows. It is deleted by hand here to reach the message for an unknown flock.
    relations.DeleteFlock(kFlock);
    Raise(FLOCKEVT_MEMBER_LEFT, kFlock, kOwnID);
    ASSERT_EQ(2u, m_notices.m_sysMsgs.size());
    EXPECT_EQ(Narrow(L"您已成功退出群：Vorna玩家群(20001)。"), m_notices.m_sysMsgs[0].text);
    EXPECT_EQ(Narrow(L"您已成功退出群：20001(20001)。"), m_notices.m_sysMsgs[1].text);
    EXPECT_EQ((std::vector<uint8_t>{6, 6}), m_notices.m_sysKinds);
    EXPECT_EQ(L"close 1" + f, Calls().front());
}

TEST_F(FlockCommands, TheOwnDismissalNoticeCarriesTheFlockAndItsName)
{
    Raise(FLOCKEVT_OWN_DISMISSAL, kFlock, 0);
    // 20009 is not in the model, so no name can be found for it.
    Raise(FLOCKEVT_OWN_DISMISSAL, kOtherFlock + 7, 0);
    ASSERT_EQ(2u, m_notices.m_sysMsgs.size());
    EXPECT_EQ((std::vector<uint8_t>{10, 10}), m_notices.m_sysKinds);
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& payload = m_notices.m_sysMsgs[i].payload;
        // The payload is the flock's id in 4 bytes, a length byte of 33 and a name field of 33
        // bytes, 38 in all. The name starts at offset 5 and ends at its first zero.
        ASSERT_EQ(4u + 1 + 33, payload.size());
        EXPECT_EQ(33, payload[4]);
        EXPECT_EQ(kOwnID, m_notices.m_sysMsgs[i].sourceId);
    }
    const std::vector<uint8_t>& named = m_notices.m_sysMsgs[0].payload;
    EXPECT_EQ(kFlock, Dword(std::string(named.begin(), named.end()), 0));
    EXPECT_EQ(Narrow(L"Vorna玩家群"), std::string(reinterpret_cast<const char*>(named.data() + 5)));
    EXPECT_EQ("20009", std::string(reinterpret_cast<const char*>(m_notices.m_sysMsgs[1].payload.data() + 5)))
        << "a flock without a name is named by its id";
}

TEST_F(FlockCommands, TheServersReceiveModeIsTakenOnlyWhereItChangesSomething)
{
    struct Case {
        const char* name;
        uint32_t dwBefore;
        LPARAM mode;
        uint32_t dwAfter;
    };
    // The event's mode 3 stands for flag 0x4 and 4 for 0x8, while 0 is unknown. Unknown falls back
    // to notify only where no mode is set: 0x70010 becomes 0x11, and 0x14 stays. A mode already
    // set leaves the flags untouched, even the high bits of 0x70014; a real change turns 0x11 into
    // 0x18.
    const Case kCases[] = {
        {"unknown mode on a flock without one", 0x70010, 0, 0x0011},
        {"unknown mode on a flock with one", 0x14, 0, 0x14},
        {"the mode it has", 0x70014, 3, 0x70014},
        {"another mode", 0x11, 4, 0x18},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Flock().m_msgSetting = c.dwBefore;
        // Queued for each case, since a pop uses it up; this shows that the callback runs even
        // where the flags do not change.
        m_pHelper->PushReplyCallBack(6, RecordReply, kFlock, 1, 0);
        Replies().clear();
        // Returns false in all four cases, unlike the record events above that are checked for
        // true.
        EXPECT_FALSE(Raise(FLOCKEVT_RECEIVE_MODE, kFlock, c.mode));
        EXPECT_EQ(c.dwAfter, Flock().m_msgSetting);
        EXPECT_EQ(1u, Replies().size()) << "the reply's callback runs";
    }
}

TEST_F(FlockCommands, FlockDataPicturesAndMenusReachTheOpenWindow)
{
    OpenFake();
    stFlockInfoGroupUserCmd info;
    info.dwFlockID = kFlock;
    strcpy(info.szName, "renamed");
    strcpy(info.szAnnouncement, "hello all");
    info.dwMemberLimit = 150;
    // Cut to 300 bytes the record is too short, and neither announcement nor title is touched.
    Raise(FLOCKEVT_FLOCK_DATA, Bytes(info).substr(0, 300));
    EXPECT_TRUE(Calls().empty()) << "a short record reaches no window";
    // The parser renamed the flock before it raised the event
    // (GroupUserParserTest); the bus only shows the record.
    Raise(FLOCKEVT_FLOCK_DATA, Bytes(info));
    // The record says 150, but the limit in the model stays at the 200 a new flock starts with.
    EXPECT_EQ(200u, Flock().m_memberLimit) << "the bus changes no model";

    stFlockPictureCountGroupUserCmd count;
    count.dwFlockID = kFlock;
    count.wCount = 12;
    Raise(FLOCKEVT_PICTURE_COUNT, Bytes(count));
    stRequestFlockUserInfoGroupUserCmd menu;
    menu.dwFlockID = kFlock;
    menu.dwUserID = kMember;
    Raise(FLOCKEVT_MEMBER_MENU, Bytes(menu));
    // With both reserved bytes at 0 the menu has an editable card. byReserved2 set takes that
    // away, and byReserved1 set as well suppresses the menu, so three records give two menus.
    menu.byReserved2 = 1;
    Raise(FLOCKEVT_MEMBER_MENU, Bytes(menu));
    menu.byReserved1 = 1;
    Raise(FLOCKEVT_MEMBER_MENU, Bytes(menu));
    // A null event pointer is ignored here, and likewise for the pictures event below.
    Raise(FLOCKEVT_MEMBER_MENU, 0, 0);
    stFlockFlagGroupUserCmd flag;
    flag.dwFlockID = kFlock;
    // dwValue carries the id of the one who changed the setting, and byFlag whether pictures are
    // allowed.
    flag.dwValue = kAdmin;
    flag.byFlag = 1;
    Raise(FLOCKEVT_PICTURES_ALLOWED, Bytes(flag));
    flag.byFlag = 0;
    Raise(FLOCKEVT_PICTURES_ALLOWED, Bytes(flag));
    Raise(FLOCKEVT_PICTURES_ALLOWED, 0, 0);
    // A sub-id that does nothing still counts as handled.
    EXPECT_TRUE(Raise(30, 0, 0));

    const std::wstring f = L" " + std::to_wstring(kFlock);
    const std::vector<std::wstring> expected = {
        L"announcement hello all" + f, L"flock title" + f, L"pictures today 12" + f,
        L"menu 10003 card" + f, L"menu 10003 no card" + f,
        L"pictures allowed by 10002" + f, L"pictures forbidden by 10002" + f,
    };
    EXPECT_EQ(expected, Calls());
}

TEST_F(FlockCommands, AddedAndDismissedFlocksPassThroughTheHelper)
{
    // The flock has to be in the model first, since the helper's AddFlock gives null for one it
    // does not find. The event then replaces the name "x".
    CRelationManager::GetSingleton()->AddFlock(30003, "x");
    char szName[33] = {};
    strcpy(szName, "new flock");
    // The name is passed as a pointer in lParam and must stay valid until Raise returns.
    Raise(FLOCKEVT_FLOCK_ADDED, 30003, reinterpret_cast<LPARAM>(szName));
    EXPECT_STREQ("new flock", CRelationManager::GetSingleton()->GetFlock(30003)->m_name);
    OpenFake();
    std::vector<uint32_t> gone;
    // The listener writes into a local vector, so it has to be taken off again before the test
    // ends; TearDown still closes windows while the helper exists.
    m_pHelper->SetFlockGoneListener([&](uint32_t dwFlockID) { gone.push_back(dwFlockID); });
    Raise(FLOCKEVT_DISMISSED, kFlock, 0);
    EXPECT_EQ(nullptr, m_pChats->FindFlockChatDlg(kFlock));
    EXPECT_EQ((std::vector<uint32_t>{kFlock}), gone) << "the windows out of the helper's reach are told";
    m_pHelper->SetFlockGoneListener(nullptr);
    // Only the flock comes from the event; the text, kind 6 and the caption are supplied by the
    // bus.
    Raise(FLOCKEVT_INFO_NOTICE, kFlock, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"管理员人数已达上限！|6|20001|设置群权限失败"}), m_notices.m_notices);
}

// -- the window's commands -----------------------------------------------------------------------

class FlockWindowCommands : public FlockCommands {
protected:
    void SetUp() override
    {
        FlockCommands::SetUp();
        // A fatal failure in the base fixture leaves m_pChats possibly null, and the code below
        // uses it unchecked.
        if (HasFatalFailure())
            return;
        if (!CCommonDlgManager::GetSingleton())
            CCommonDlgManager::NewInstance();
        // Created before the window opens and removed only after it has closed, so that it is
        // there for the window's whole life.
        m_pFlockHeads = Singleton<CFlockHeadImageManager>::NewInstance();
        // From here on the manager builds the real chat window itself, where the tests above
        // registered a fake.
        m_pChats->SetFlockChatMaker(CFlockChatMainDlg::Make);
        ASSERT_TRUE(m_pChats->OpenFlockChatDlg(kFlock));
        m_pChat = dynamic_cast<CFlockChatMainDlg*>(m_pChats->FindFlockChatDlg(kFlock));
        ASSERT_NE(nullptr, m_pChat);
        // Lets the messages posted while opening run out, so that they do not fall into what a
        // test measures.
        PumpPending(AfxPreTranslateMessage);
        // A real popup menu would run its own message loop and hold up the test, so the menu's
        // description is recorded instead.
        m_pChat->m_showMenu = [this](const stFlockMemberMenu& menu, CWnd*) { m_menus.push_back(menu); };
    }
    void TearDown() override
    {
        // The real window goes before the head image manager. The base closes all chats again,
        // which then finds none left.
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        if (m_pFlockHeads)
            Singleton<CFlockHeadImageManager>::RemoveInstance();
        FlockCommands::TearDown();
    }
    // Sent exactly as a menu choice arrives: notification code 0 and no control handle.
    void Command(UINT nID) { m_pChat->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0); }
    // The first message names the member the menu is about and the second acts on him. SendMessage
    // returns only when the window is done, so the order holds.
    void MemberCommand(uint32_t dwUserID, UINT nID)
    {
        m_pChat->SendMessage(CFlockChatMainDlg::WM_MEMBER_MENU, kFlock, dwUserID);
        Command(nID);
    }
    // All the text in the chat record, which is where the window writes its own information lines.
    std::wstring RecordView()
    {
        CString text;
        m_pChat->m_left.m_richChat.GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }
    bool Shows(const std::wstring& part) { return RecordView().find(part) != std::wstring::npos; }

    CFlockChatMainDlg* m_pChat = nullptr;
    CFlockHeadImageManager* m_pFlockHeads = nullptr;
    std::vector<stFlockMemberMenu> m_menus;
};

TEST_F(FlockWindowCommands, QuitAndDismissGoOutOnlyAfterTheirQuestions)
{
    struct Case {
        UINT nID;
        uint8_t para;
        const wchar_t* pszQuestion;
    };
    for (const Case& c : {Case{ID_FLOCK_QUIT, 21, L"真的要退出该群吗？"}, Case{ID_FLOCK_DISMISS, 31, L"真的要解散该群吗？"}}) {
        CMessageBoxAnswerer answers;
        // The first question is answered with Cancel and must send nothing; the second, with OK,
        // sends the one record.
        answers.Then(IDCANCEL).Then(IDOK);
        EXPECT_TRUE(Only(SentDuring([&] { Command(c.nID); }), 6, c.para).empty());
        const std::vector<std::string> sent = Only(SentDuring([&] { Command(c.nID); }), 6, c.para);
        ASSERT_EQ(1u, sent.size());
        ASSERT_GE(sent[0].size(), 10u);
        EXPECT_EQ(kFlock, Dword(sent[0], 6));
        const std::vector<stShownBox> shown = answers.Shown();
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(c.pszQuestion, shown[0].text);
        EXPECT_EQ(L"Vorna提示", shown[0].caption);
    }
}

TEST_F(FlockWindowCommands, AddingAFriendSends5Slash10ButNeverForTheUserHimself)
{
    const std::vector<std::string> sent = Only(SentDuring([&] { MemberCommand(kMember, ID_FLOCK_ADD_FRIEND); }), 5, 10);
    ASSERT_EQ(1u, sent.size());
    ASSERT_GE(sent[0].size(), 14u);
    EXPECT_EQ(kMember, Dword(sent[0], 6));
    EXPECT_EQ(0u, Dword(sent[0], 10));
    // The member is forgotten once the command has run, so a later command cannot hit him by
    // accident.
    EXPECT_EQ(0u, m_pChat->GetMenuUserID()) << "reset after the command";

    CMessageBoxAnswerer answers;
    answers.Always(IDOK);
    // For the own id the window shows a box and sends no 5/10.
    EXPECT_TRUE(Only(SentDuring([&] { MemberCommand(kOwnID, ID_FLOCK_ADD_FRIEND); }), 5, 10).empty());
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"不能添加自己为好友。", answers.Shown()[0].text);
}

TEST_F(FlockWindowCommands, TheChannelInvitationNamesTheFlockOnlyForAStranger)
{
    EXPECT_TRUE(Only(SentDuring([&] { MemberCommand(kMember, ID_FLOCK_INVITE_TO_CHANNEL); }), 13, 223).empty())
        << "outside a voice channel nothing goes out";
    // kFriend is both a friend and a member of the flock, kMember only a member. That difference
    // decides whether the invitation names the flock.
    CRelationManager::GetSingleton()->AddUserToFriendGroup(1, kFriend);
    CRelationManager::GetSingleton()->AddUserToFlock(kFlock, kFriend, 0, "", false);
    std::unique_ptr<CMainVoiceChannel> pChannel(Singleton<CMainVoiceChannel>::NewInstance());
    // A number that fills both halves: the low dword 2 is expected at offset 6 and the high dword
    // 1 at offset 10.
    pChannel->m_hall.qwChannelID = 0x100000002ull;
    strcpy(pChannel->m_hall.szName, Narrow(L"欢乐频道").c_str());
    struct Case {
        uint32_t dwUserID;
        uint8_t byThroughFlock;
        uint32_t dwFlockField;
    };
    for (const Case& c : {Case{kFriend, 0, 0}, Case{kMember, 1, kFlock}}) {
        const std::vector<std::string> sent = Only(SentDuring([&] { MemberCommand(c.dwUserID, ID_FLOCK_INVITE_TO_CHANNEL); }), 13, 223);
        ASSERT_EQ(1u, sent.size());
        // The last field read is the flock id at offset 65, which ends at byte 69. Before it come
        // the inviter at 14, the invited user at 18, the name from 22 and the through-flock byte
        // at 64.
        ASSERT_GE(sent[0].size(), 69u);
        EXPECT_EQ(2u, Dword(sent[0], 6));
        EXPECT_EQ(1u, Dword(sent[0], 10));
        EXPECT_EQ(kOwnID, Dword(sent[0], 14));
        EXPECT_EQ(c.dwUserID, Dword(sent[0], 18));
        EXPECT_EQ(Narrow(L"欢乐频道"), std::string(sent[0].data() + 22));
        EXPECT_EQ(0, sent[0][63]);
        EXPECT_EQ(c.byThroughFlock, sent[0][64]);
        EXPECT_EQ(c.dwFlockField, Dword(sent[0], 65));
    }
}

TEST_F(FlockWindowCommands, TheSettingsMenuFollowsTheRoleAndGreysOffline)
{
    struct Case {
        uint32_t dwOwnMask;
        UINT nMenu;
        std::set<UINT> grayed;
    };
    // Each role has a menu of its own. The sets list the entries greyed while offline; online,
    // nothing is grey.
    const Case kCases[] = {
        {FLOCKMASK_CREATOR, IDR_FLOCK_CREATOR_SETTING_MENU, {32898, 32994, 32945, 33006, 33005}},
        {FLOCKMASK_ADMIN, IDR_FLOCK_ADMIN_SETTING_MENU, {32898, 32994, 32945, 32995}},
        {0, IDR_FLOCK_MEMBER_SETTING_MENU, {32898, 32994, 32995}},
    };
    for (const Case& c : kCases) {
        SetRole(kOwnID, c.dwOwnMask);
        m_menus.clear();
        // Opened once online and once offline, so m_menus[0] and m_menus[1] differ by that state
        // alone.
        Me().m_state = 6;
        m_pChat->ShowSettingMenu();
        Me().m_state = 1;
        m_pChat->ShowSettingMenu();
        ASSERT_EQ(2u, m_menus.size());
        EXPECT_EQ(c.nMenu, m_menus[0].nMenu);
        EXPECT_TRUE(m_menus[0].grayed.empty());
        EXPECT_EQ(c.nMenu, m_menus[1].nMenu);
        EXPECT_EQ(c.grayed, m_menus[1].grayed);
        // The settings menu concerns the own user, so his id is the one kept for the command that
        // follows.
        EXPECT_EQ(kOwnID, m_pChat->GetMenuUserID());
    }
}

TEST_F(FlockWindowCommands, TheReceiveModeMenuMarksTheModeAndThePictures)
{
    // Shield mode marks position 3 with no second mark. With 0x10 alone no mode is set and the
    // position is 0, but the refused pictures give the second mark 6.
    Flock().m_msgSetting = 0x4;
    m_pChat->ShowReceiveModeMenu();
    Flock().m_msgSetting = 0x10;
    m_pChat->ShowReceiveModeMenu();
    ASSERT_EQ(2u, m_menus.size());
    EXPECT_EQ(static_cast<UINT>(IDR_FLOCK_RECV_MODE_MENU), m_menus[0].nMenu);
    EXPECT_EQ(3, m_menus[0].nShieldPosition);
    EXPECT_EQ(0, m_menus[0].nSecondMark);
    EXPECT_EQ(0, m_menus[1].nShieldPosition);
    EXPECT_EQ(6, m_menus[1].nSecondMark);

    // The menu's entries change the mode through the helper.
    Flock().m_msgSetting = 0x1;
    const std::vector<std::string> sent = Only(SentDuring([&] { Command(ID_FLOCK_MODE_BLOCK); }), 6, 45);
    EXPECT_EQ(1u, sent.size());
    EXPECT_EQ(8u, Flock().m_msgSetting);
    EXPECT_TRUE(Shows(L" 您设置此群来消息完全不接收。"));
}

TEST_F(FlockWindowCommands, RemovalRefusesTheCreatorAndAnAdministratorToAnAdministrator)
{
    // As an administrator the own user may remove ordinary members only; the creator and a fellow
    // administrator each get a refusal of their own.
    SetRole(kOwnID, FLOCKMASK_ADMIN);
    CMessageBoxAnswerer answers;
    answers.Always(IDOK);
    MemberCommand(kCreator, ID_FLOCK_REMOVE_MEMBER);
    MemberCommand(kAdmin2, ID_FLOCK_REMOVE_MEMBER);
    const std::vector<stShownBox> shown = answers.Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(L"您不能移除群主。", shown[0].text);
    EXPECT_EQ(L"您不能移除管理员！", shown[1].text);
    // Both refusals are over and the window is usable again, which gives the disabled state
    // checked below its meaning.
    EXPECT_TRUE(m_pChat->IsWindowEnabled());

    // The question of an ordinary member's removal waits over the window.
    MemberCommand(kMember, ID_FLOCK_REMOVE_MEMBER);
    EXPECT_FALSE(m_pChat->IsWindowEnabled());
}

TEST_F(FlockWindowCommands, RefusingPicturesTwiceReceivesThemAgain)
{
    // Refusing sets 0x10 and drops the bits above 0xFFFF, so 0x70001 becomes 0x11. The second
    // command clears the bit and leaves 0x1, with the mode unchanged throughout.
    Flock().m_msgSetting = 0x70001;
    Command(ID_FLOCK_REFUSE_PICTURES);
    EXPECT_EQ(0x11u, Flock().m_msgSetting);
    EXPECT_TRUE(Shows(L" 您设置不接收此群图片。"));
    EXPECT_FALSE(m_pChat->m_left.m_richChat.m_bAllowImage);
    Command(ID_FLOCK_REFUSE_PICTURES);
    EXPECT_EQ(0x1u, Flock().m_msgSetting);
    EXPECT_TRUE(Shows(L" 您设置接收此群图片。"));
    EXPECT_TRUE(m_pChat->m_left.m_richChat.m_bAllowImage);
    // Counts every place where the text occurs, since Shows could not tell one line from two.
    const auto count = [&](const std::wstring& part) {
        const std::wstring view = RecordView();
        size_t n = 0;
        for (size_t at = view.find(part); at != std::wstring::npos; at = view.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(1u, count(L" 您设置不接收此群图片。")) << "the window's own switch tells it once";

    // The groups tree's and the recent tab's switch reach the open window too.
    EXPECT_TRUE(CFlockCmdHelper::ToggleRefusePictures(kFlock));
    EXPECT_EQ(2u, count(L" 您设置不接收此群图片。"));
    EXPECT_FALSE(m_pChat->m_left.m_richChat.m_bAllowImage);
}

TEST_F(FlockWindowCommands, OfflineCommandsOnlyTellTheUser)
{
    // Each of the three commands writes a line of its own into the chat record, and no invitation
    // leaves.
    Me().m_state = 1;
    const std::vector<std::string> sent = SentDuring([&] {
        Command(ID_FLOCK_INVITE);
        Command(ID_FLOCK_SETTING);
        Command(ID_FLOCK_REPORT);
    });
    EXPECT_TRUE(Only(sent, 6, 13).empty());
    EXPECT_TRUE(Shows(L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。"));
    EXPECT_TRUE(Shows(L" 您目前处于离线状态，无法查看或修改群设置，请上线后再次尝试。"));
    EXPECT_TRUE(Shows(L" 您目前处于离线状态，无法举报他人，请上线后再次尝试。"));
}

TEST_F(FlockWindowCommands, AFullFlockRefusesInvitationsWithItsLimit)
{
    // SetUp put exactly five members into the flock, so a limit of 5 makes it full.
    Flock().m_memberLimit = 5;
    CMessageBoxAnswerer answers;
    answers.Always(IDOK);
    Command(ID_FLOCK_INVITE);
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"群人数已满5人，无法继续邀请用户加入群。", answers.Shown()[0].text);
}

TEST_F(FlockWindowCommands, AFlockWithRoomOpensTheInviteDialog)
{
    // Five members against the initial limit of 200 leave room, so the dialog opens without a
    // question.
    Command(ID_FLOCK_INVITE);
    CInviteFriendToFlockDlg* pInvite = CInviteFriendToFlockDlg::s_tSingleDialog;
    ASSERT_TRUE(pInvite);
    EXPECT_TRUE(pInvite->IsWindowVisible());
    EXPECT_EQ(kFlock, pInvite->GetFlockID());
    delete pInvite;
}

TEST_F(FlockWindowCommands, TheLeftPanesToggleSwitchesTheModeThroughTheHelper)
{
    // The toggle turns notify (1) into no notice (2). The record, the flag, the button's image and
    // the line in the chat must all follow from one click.
    Flock().m_msgSetting = 0x1;
    const std::vector<std::string> sent = Only(SentDuring([&] { m_pChat->m_left.OnClickedShieldMsgBar(); }), 6, 45);
    EXPECT_EQ(1u, sent.size());
    EXPECT_EQ(2u, Flock().m_msgSetting);
    EXPECT_EQ(CFlockChatLeftDlg::IMAGE_NO_NOTICE, m_pChat->m_left.GetShieldImage());
    EXPECT_TRUE(Shows(L" 您设置此群来消息但不提示。"));
}
} // namespace
