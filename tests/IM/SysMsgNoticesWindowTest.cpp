// System messages and notices turned into windows: which window each
// message type opens, fresh and re-opened from the records viewer, when it
// reaches the history, the answer to the server's flock question, the
// channel invitations, the friend request on the screen, and the notice
// queue opening conversations with their unread messages.
#include "IM/Main/AddUserDlgs.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Shell/SysMsgWindowMaker.h"
#include "IMBaseLib/BackgroundMessageManager.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "Support/LogCapture.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
typedef CSystemMessageManager::SystemMessage SystemMessage;

// kPeer and kFriend become friends in SetUp, kStranger is only put in group 2, and kOwnFlock is
// the flock where kOwn carries the admin mask. 20001 is 0x4E21 and 20002 is 0x4E22, which is how
// the two flocks appear, low byte first, in the expected answers to the flock question.
const uint32_t kOwn = 10001, kPeer = 10002, kFriend = 10003, kStranger = 501, kFlock = 20001, kOwnFlock = 20002,
               kDiscuss = 30001;

// Messages and recorded calls hold narrow text in the OEM code page, so an expected wide literal
// takes the same conversion before it is compared.
std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

// The 64-bit parameter keeps channel ids whole and makes a uint8_t print as a number and not as a
// character; a bool prints as 0 or 1. A negative value would come out as a huge unsigned one.
std::string Num(uint64_t n)
{
    return std::to_string(n);
}

// The assertion cache keeps its last ten reports and dumps them in one log
// line of at most 1,023 bytes: ten short reports first leave room for the
// one a test looks for.
void QuietAssertionCache()
{
    // The count has to match the ten places of the cache: with fewer, an older long report stays
    // in the line and can push the wanted one past the limit.
    for (int i = 0; i < 10; ++i)
        appAssertReleaseReport("-", "", "", 0);
}

// Every system message the history holds.
size_t StoredCount()
{
    // Reads each kind's table from the database again on every call, so the result is what has
    // been written by then. The list is declared inside the loop, which keeps one table's records
    // out of the next table's count.
    size_t n = 0;
    for (uint8_t byTable = 0; byTable < CSystemMessageManager::KIND_COUNT; ++byTable) {
        LocalSysMsgList list;
        LoadAllSysMsgRecords(byTable, list);
        n += list.size();
    }
    return n;
}

// The windows asked for, each with the number of stored messages at the
// moment it opened; boxes answer from a script (OK when it ran out).
class CRecordingWindows : public ISysMsgWindows {
public:
    // One window request: a word for the window followed by its arguments, and the history size
    // taken by Record before the window's method returned.
    struct stCall {
        std::string what;
        size_t nStored;
    };
    std::vector<stCall> calls;
    // Used up from the front, one per box. Tests that show several boxes assign it afresh, so an
    // answer left unused by one case can't reach the next.
    std::vector<int> answers;
    // AskForUpdate returns this and takes nothing from the answers list.
    int nUpdateAnswer = IDOK;

    // The call is recorded before an answer is taken, so a box counts as opened whatever the
    // script says.
    int ShowBox(const std::wstring& text, int nButtonSet, int nIconKind) override
    {
        Record("box " + Oem(text) + " " + Num(nButtonSet) + " " + Num(nIconKind));
        if (answers.empty())
            return IDOK;
        const int n = answers.front();
        answers.erase(answers.begin());
        return n;
    }
    // Answers at once: onAnswer has run by the time this returns, so a test can check what the
    // answer caused right after the call that opened the box. It is recorded as an ordinary box,
    // and the string argument is ignored.
    void AskBox(const std::wstring& text, int nButtonSet, int nIconKind, const std::string&,
                std::function<void(int nAnswer)> onAnswer) override
    {
        onAnswer(ShowBox(text, nButtonSet, nIconKind));
    }
    void ShowSystemText(const std::string& text) override { Record("text " + text); }
    void ShowGroupFull(const SystemMessage& msg) override { Record("full " + Num(msg.type)); }
    void ShowVerifyRefused(const std::string& name, const std::string& reason, uint32_t dwUserID, uint32_t dwValue) override
    {
        Record("refused " + name + " " + reason + " " + Num(dwUserID) + " " + Num(dwValue));
    }
    void ShowBuddyAddedBuddy(uint32_t dwAddedID, uint32_t dwFriendID) override
    {
        Record("buddy " + Num(dwAddedID) + " " + Num(dwFriendID));
    }
    void ShowVerifyAccepted(const std::string& name, uint8_t byResult, uint32_t dwUserID, uint32_t dwHead, uint16_t wValue) override
    {
        Record("accepted " + name + " " + Num(byResult) + " " + Num(dwUserID) + " " + Num(dwHead) + " " + Num(wValue));
    }
    void ShowVerifyRequest(uint32_t dwUserID, uint32_t dwHead, const std::string& name, const std::string& text, bool bMayRefuse,
                           uint16_t wValue) override
    {
        Record("request " + Num(dwUserID) + " " + Num(dwHead) + " " + name + " " + text + " " + Num(bMayRefuse) + " " + Num(wValue));
    }
    void ShowAddedByOther(uint32_t dwUserID, uint32_t dwValue, const std::string& name) override
    {
        Record("added " + Num(dwUserID) + " " + Num(dwValue) + " " + name);
    }
    void ShowFlockDisposeResult(uint32_t dwFlockID, uint32_t dwUserID, int nResult) override
    {
        Record("dispose " + Num(dwFlockID) + " " + Num(dwUserID) + " " + Num(nResult));
    }
    // Only the type and the two numbers are recorded, so the names in a flock message are not
    // checked through this window; the text tests cover them.
    void ShowFlockSysMsg(const SystemMessage& msg, int nFlag, int nKind) override
    {
        Record("flock " + Num(msg.type) + " " + Num(nFlag) + " " + Num(nKind));
    }
    void ShowFlockDisposeAnswer(uint32_t dwFlockID, uint32_t dwUserID, bool bMayAnswer) override
    {
        Record("offer " + Num(dwFlockID) + " " + Num(dwUserID) + " " + Num(bMayAnswer));
    }
    void ShowFlockJoinRequest(const SystemMessage& msg, bool bMayAnswer) override
    {
        Record("join " + Num(msg.type) + " " + Num(bMayAnswer));
    }
    void ShowFlockJoined(uint32_t dwFlockID) override { Record("joined " + Num(dwFlockID)); }
    void ShowChannelTransferRequest(uint32_t dwUserID, const std::string& name, uint64_t qwChannelID, bool bMayAnswer) override
    {
        Record("transfer " + Num(dwUserID) + " " + name + " " + Num(qwChannelID) + " " + Num(bMayAnswer));
    }
    void ShowChannelTransferResult(const SystemMessage& msg) override { Record("transferred " + Num(msg.type)); }
    void ShowChannelUserSettings() override { Record("channel settings"); }
    int AskForUpdate(bool bMustClose) override
    {
        Record("update " + Num(bMustClose));
        return nUpdateAnswer;
    }
    bool StartUpdater() override
    {
        Record("updater");
        return true;
    }

    // Drops the stored counts, so a test can compare the calls with a plain list of strings and
    // look at nStored separately where the order matters.
    std::vector<std::string> What() const
    {
        std::vector<std::string> out;
        for (const stCall& c : calls)
            out.push_back(c.what);
        return out;
    }

private:
    // StoredCount runs here, while the code under test is still inside the window call. That is
    // what tells a message stored before its window from one stored after it. The history database
    // must be open by then, so SetUp opens it before installing these windows.
    void Record(const std::string& what) { calls.push_back({what, StoredCount()}); }
};

// The windows chat manager holds for the conversations of a test: hidden
// until opened, each remembering what it was handed.
std::vector<uint32_t> TakeShown(CChatPendingMsgs& pending, std::vector<std::vector<uint32_t>>& batches)
{
    // Adds one entry for each handover, even an empty one, so the size of batches tells how often
    // a window was asked to show its messages and each entry tells which keys it got.
    batches.push_back(pending.TakePendingMsgs());
    return batches.back();
}

// Joins a real MFC window with the chat interface given as TBase, because the tests check
// visibility and sent window messages as well as interface calls. CWnd stays the first base, as
// MFC requires under multiple inheritance.
template <class TBase>
class CFakeChat : public CWnd, public TBase {
public:
    CWnd* GetChatWnd() override { return this; }
    // The style leaves out WS_VISIBLE, so the window starts hidden and a later IsWindowVisible
    // proves that the code under test showed it.
    bool Make() { return this->CreateEx(0, AfxRegisterWndClass(0), L"Chat", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr) != FALSE; }
    // The handle check covers a window whose Make was not called or failed. The derived part is
    // already gone here, so messages sent during DestroyWindow don't reach a derived OnWndMsg.
    ~CFakeChat() override
    {
        if (this->GetSafeHwnd())
            this->DestroyWindow();
    }
    // Channel invitations in the order they arrived, in the form made by Line, such as "10003
    // 4294967297 Hall".
    std::vector<std::string> lines;

protected:
    void Line(uint32_t dwInviter, uint64_t qwChannel, const std::string& name)
    {
        lines.push_back(Num(dwInviter) + " " + Num(qwChannel) + " " + name);
    }
};

class CFakePrivateChat : public CFakeChat<CPrivateChatDlg2> {
public:
    std::vector<std::vector<uint32_t>> batches;
    bool PushMsg(const stChatMessage&) override { return false; }
    void SendGlimmerMsgToSelf() override {}
    CWnd* GetRecordView() override { return this; }
    void ShowFriendInviteToEnterChannel(uint32_t dwInviter, uint64_t qwChannel, const std::string& name) override
    {
        Line(dwInviter, qwChannel, name);
    }
    // Catches the one message that asks for the pending texts and lets MFC handle the rest, which
    // creation and showing depend on. TRUE marks the message as handled, so no default processing
    // follows.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_CHAT_SHOW_PENDING)
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
        TakeShown(*this, batches);
        return TRUE;
    }
};

// Unlike the other fakes it has no pending batches: unread messages arrive one at a time through
// RecvChatMessage, and their keys are kept in that order.
class CFakeTempChat : public CFakeChat<CTempChatMainDlg> {
public:
    std::vector<uint32_t> received;
    void RecvChatMessage(const stChatMessage& msg) override { received.push_back(msg.key); }
    void ShowInviteToEnterChannel(uint32_t dwInviter, uint64_t qwChannel, const std::string& name) override
    {
        Line(dwInviter, qwChannel, name);
    }
};

class CFakeFlockChat : public CFakeChat<IFlockChatWnd> {
public:
    std::vector<std::vector<uint32_t>> batches;
    // The mode of each member list load, so a test can check both that the list was loaded and
    // that it happened once.
    std::vector<int> loads;
    bool PushMsg(const stChatMessage&) override { return false; }
    void ShowGlimmerMsg() override {}
    void LoadUserList(int nMode) override { loads.push_back(nMode); }
    CWnd* GetRecordView() override { return this; }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_CHAT_SHOW_PENDING)
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
        TakeShown(*this, batches);
        return TRUE;
    }
};

// The members that show notices or close the window do nothing; only the handover of pending
// messages is recorded.
class CFakeDiscussChat : public CFakeChat<IMutliChatWnd> {
public:
    std::vector<std::vector<uint32_t>> batches;
    void AddSysNotice(const std::wstring&, int) override {}
    void OnOnlyOneMember(const std::wstring&) override {}
    void Close(int) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_CHAT_SHOW_PENDING)
            return CWnd::OnWndMsg(message, wParam, lParam, pResult);
        TakeShown(*this, batches);
        return TRUE;
    }
};

// Writes a length byte and then the text, so a text may have at most 255 bytes. It returns the
// payload it was given, which lets calls be chained.
CNoticePayload& Str(CNoticePayload& payload, const std::string& text)
{
    return payload.Value(static_cast<uint8_t>(text.size())).Bytes(text.data(), text.size());
}

// A flock id, nGap bytes of value 1, then two length-prefixed names. The gap stands for the fields
// that differ by type: none for 15, one byte for 12 and 16, six for 14. With a gap of 1 the
// payload has 4 + 1 + 4 + 8 = 17 bytes.
CNoticePayload TwoNames(uint32_t dwFirst, size_t nGap)
{
    CNoticePayload payload;
    payload.Value(dwFirst);
    for (size_t i = 0; i < nGap; ++i)
        payload.Value(uint8_t(1));
    Str(payload, "Amy");
    return Str(payload, "Players");
}

// The common start of the friend messages: 6 + 4 + 33 = 43 bytes, after which each type adds its
// own fields. The length 6 is passed explicitly because the head contains zero bytes, where a C
// string would end.
CNoticePayload RelationRecord()
{
    CNoticePayload payload;
    return payload.Bytes("\x05\x10\0\0\0\0", 6).Value(kStranger).Field("Neo", 33);
}

// The width comes from the argument's type: One(kFlock) gives four bytes and One(uint16_t(1)) two.
// Some cases use this to make a payload that is too short on purpose.
template <class T>
CNoticePayload One(const T& value)
{
    CNoticePayload payload;
    return payload.Value(value);
}

// The 69-byte channel invitation: channel, inviter, invited, name, and
// whether the inviter met the user in a group.
CNoticePayload Invitation(uint32_t dwInviter, uint8_t byMetInGroup)
{
    CNoticePayload payload;
    // The fields add up to 6 + 8 + 4 + 4 + 41 + 1 + 1 + 4 = 69 bytes. The channel id is 2^32 + 1,
    // so code that kept only the low 32 bits would show channel 1 and fail the comparison.
    payload.Bytes("\x0D\xDF\0\0\0\0", 6).Value(uint64_t(4294967297ull)).Value(dwInviter).Value(kOwn).Field("Hall", 41);
    return payload.Value(uint8_t(0)).Value(byMetInGroup).Value(uint32_t(0));
}

// Source and text change places between this function and MakeSystemMessage, and SetData takes the
// size before the pointer.
SystemMessage Message(uint16_t wType, uint32_t dwSource, const std::string& text, const CNoticePayload& payload)
{
    SystemMessage msg = MakeSystemMessage(wType, text, dwSource);
    msg.SetData(payload.Get().size(), payload.Get().data());
    return msg;
}

// The key is not set here. The tests expect 0, 1 and so on in the order messages are added to one
// user's or group's index. The date is fixed, so a run does not depend on the clock.
stChatMessage ChatMessage(uint32_t dwFrom)
{
    stChatMessage msg;
    msg.senderId = dwFrom;
    msg.receiverId = kOwn;
    msg.text = CInfoManageHelper::GetSysMsgHeader() + "hello";
    msg.localTime.year = 2011;
    msg.localTime.month = 3;
    msg.localTime.day = 23;
    return msg;
}

class SysMsgNotices : public CSettingTestFixture {
protected:
    SysMsgNotices() : CSettingTestFixture(kOwn, "tester") {}

    // The base fixture goes first because the rest uses the singletons it prepares. The recording
    // windows are installed last, when the history they count is open and the relations exist.
    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        OpenHistoryDB(L"tester", kOwn);
        m_pChats = Singleton<CChatManager>::NewInstance();
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        pRelations->AddFlock(kFlock, "Players");
        pRelations->AddFlock(kOwnFlock, "Mine");
        stFlockUser me;
        // kOwn needs a user record before he can be a flock member. The admin mask on kOwnFlock
        // alone is what separates the administered cases of the flock question from those using
        // kFlock.
        me.pUser = pRelations->AddUserToFriendGroup(2, kOwn);
        me.dwMask = FLOCKMASK_ADMIN;
        pRelations->GetFlock(kOwnFlock)->AddMember(me);
        pRelations->AddFriend(kPeer, 1, "");
        pRelations->AddFriend(kFriend, 1, "");
        // Gives the stranger a user record without AddFriend; his channel invitation is later
        // expected in a temporary chat and not in a private one.
        pRelations->AddUserToFriendGroup(2, kStranger);
        pRelations->AddDiscussGroup(kDiscuss, "talk");
        m_pOldWindows = CInfoManageHelper::SetWindows(&m_windows);
    }
    // The old windows return first, since m_windows dies with the fixture. Dialogs left open are
    // then destroyed and the queued messages pumped while the chat manager and the history still
    // exist, and only after that are those two taken down.
    void TearDown() override
    {
        CInfoManageHelper::SetWindows(m_pOldWindows);
        for (CSkinDialog* p : CCommonDlgManager::GetSingleton()->GetDialogList())
            p->DestroyWindow();
        PumpPending();
        Singleton<CChatManager>::RemoveInstance();
        CloseHistoryDB();
        CSettingTestFixture::TearDown();
    }

    CRecordingWindows m_windows;
    // What SetWindows returned in SetUp, kept so that TearDown can put it back.
    ISysMsgWindows* m_pOldWindows = nullptr;
    // Borrowed from the singleton; not to be used once TearDown has called RemoveInstance.
    CChatManager* m_pChats = nullptr;
};

// One message with the calls expected when it arrives and when it is opened again. The two lists
// differ where a window offers an answer: "offer 20001 10002 1" becomes "offer 20001 10002 0" on
// re-opening.
struct PopCase {
    const char* name;
    SystemMessage msg;
    std::vector<std::string> live;    // empty: opens nothing and is not stored
    std::vector<std::string> reopen;
};
} // namespace

// Runs each message twice: first as if it had just arrived, then through the records viewer's
// call. The history grows from case to case, so counts are compared with the value read at the
// start of the case.
TEST_F(SysMsgNotices, EachTypeOpensItsWindowAndIsStoredInItsOrder)
{
    const std::string kBox = Oem(L"box ");
    const std::string kQuestion = "Agree?";
    CNoticePayload refused = RelationRecord();
    refused.Value(uint32_t(4)).Value(uint16_t(5)).Bytes("busy!", 5);
    // The 33 bytes really are present, so this message is turned down for the length of its reason
    // and not for missing data.
    CNoticePayload tooLong = RelationRecord();
    tooLong.Value(uint32_t(4)).Value(uint16_t(33)).Bytes(std::string(33, 'x').data(), 33);
    // The second 33-byte field is empty; the result 1, head 3 and value 9 behind it are the
    // numbers expected in "accepted Neo 1 501 3 9".
    CNoticePayload accepted = RelationRecord();
    accepted.Field("", 33).Value(uint8_t(1)).Value(uint32_t(3)).Value(uint16_t(9));
    CNoticePayload request = RelationRecord();
    request.Field("hi", 33).Value(uint32_t(3)).Value(uint16_t(9));
    CNoticePayload addedBy = RelationRecord();
    addedBy.Value(uint32_t(4));
    // The name claims 9 bytes but only 2 follow. The message must open nothing and stay out of the
    // history.
    CNoticePayload shortNames;
    shortNames.Value(kFlock).Value(uint8_t(1)).Value(uint8_t(9)).Bytes("Am", 2);
    CNoticePayload result;
    result.Value(uint8_t(1)).Value(uint64_t(4294967297ull));

    // Re-opening changes the outcome for types 10, 12, 13, 105 and 200 only, where one flag drops
    // from 1 to 0. Missing data is not treated alike: type 2 still opens its window with flock 0,
    // while type 10 opens nothing.
    const PopCase kCases[] = {
        {"1", Message(1, kPeer, "", One(kFlock)), {"dispose 20001 10002 1"}, {"dispose 20001 10002 1"}},
        {"2", Message(2, kPeer, "", CNoticePayload()), {"dispose 0 10002 3"}, {"dispose 0 10002 3"}},
        {"3", Message(3, 0, "", One(kFlock)), {"dispose 20001 0 2"}, {"dispose 20001 0 2"}},
        {"4", Message(4, 0, "", CNoticePayload()), {kBox + Oem(L"对方不在线。") + " 0 4"}, {kBox + Oem(L"对方不在线。") + " 0 4"}},
        {"5", Message(5, 0, "", One(kFlock).Value(uint8_t(1))), {"flock 5 0 7"}, {"flock 5 0 7"}},
        {"6", Message(6, 0, "gone", CNoticePayload()), {"flock 6 0 11"}, {"flock 6 0 11"}},
        {"7", Message(7, 0, "owner", CNoticePayload()), {kBox + "owner 0 4"}, {kBox + "owner 0 4"}},
        {"8", Message(8, 0, "notice", CNoticePayload()), {kBox + "notice 0 4"}, {kBox + "notice 0 4"}},
        {"10", Message(10, kPeer, "", One(kFlock)), {"offer 20001 10002 1"}, {"offer 20001 10002 0"}},
        {"10 without data", Message(10, kPeer, "", CNoticePayload()), {}, {}},
        {"11 a short payload", Message(11, 0, kQuestion, One(uint16_t(1))), {}, {}},
        {"12", Message(12, kPeer, "", TwoNames(kFlock, 1)), {"flock 12 1 1"}, {"flock 12 0 1"}},
        {"12 a name past the end", Message(12, kPeer, "", shortNames), {}, {}},
        {"13", Message(13, kPeer, "applies", CNoticePayload()), {"join 13 1"}, {"join 13 0"}},
        {"14", Message(14, kPeer, "", TwoNames(kFlock, 6)), {"flock 14 1 2"}, {"flock 14 1 2"}},
        {"15", Message(15, kPeer, "", TwoNames(kFlock, 0)), {"flock 15 1 8"}, {"flock 15 1 8"}},
        {"16", Message(16, kPeer, "", TwoNames(kFlock, 1)), {"flock 16 1 4"}, {"flock 16 1 4"}},
        {"17", Message(17, 0, "talk", CNoticePayload()), {kBox + "talk 0 4"}, {kBox + "talk 0 4"}},
        {"18", Message(18, kFlock, "", CNoticePayload()), {"joined 20001"}, {"joined 20001"}},
        {"19", Message(19, kPeer, "", One(uint32_t(1)).Value(kFlock).Value(uint8_t(3)).Bytes("Amy", 3).Value(uint8_t(1)).Bytes("P", 1)),
         {"flock 19 1 5"}, {"flock 19 1 5"}},
        {"20", Message(20, kPeer, "", One(kFlock).Value(uint8_t(1))), {"full 20"}, {"full 20"}},
        {"21", Message(21, kPeer, "agreed", CNoticePayload()), {"flock 21 1 12"}, {"flock 21 1 12"}},
        {"100", Message(100, 0, "", CNoticePayload()), {kBox + Oem(L"身份验证还没加") + " 0 4"}, {kBox + Oem(L"身份验证还没加") + " 0 4"}},
        {"101", Message(101, 0, "text", CNoticePayload()), {}, {}},
        {"102", Message(102, 0, "", refused), {"refused Neo busy! 501 4"}, {"refused Neo busy! 501 4"}},
        {"102 a 33-byte reason", Message(102, 0, "", tooLong), {}, {}},
        {"103", Message(103, kPeer, "", One(kStranger)), {"buddy 501 10002"}, {"buddy 501 10002"}},
        {"104", Message(104, 0, "", accepted), {"accepted Neo 1 501 3 9"}, {"accepted Neo 1 501 3 9"}},
        {"105", Message(105, kStranger, "hi", request), {"request 501 3 Neo hi 1 9"}, {"request 501 3 Neo hi 0 9"}},
        {"106", Message(106, 0, "", addedBy), {"added 501 4 Neo"}, {"added 501 4 Neo"}},
        {"200 keeps the whole channel", Message(200, kStranger, "Neo", One(uint64_t(4294967297ull))), {"transfer 501 Neo 4294967297 1"},
         {"transfer 501 Neo 4294967297 0"}},
        {"201", Message(201, 0, "", result), {"transferred 201"}, {"transferred 201"}},
        {"300", Message(300, 0, "maintenance", CNoticePayload()), {kBox + "maintenance 0 4"}, {kBox + "maintenance 0 4"}},
        {"302", Message(302, 0, "hello", CNoticePayload()), {"text hello"}, {"text hello"}},
        {"999", Message(999, 0, "text", CNoticePayload()), {}, {}},
    };
    for (const PopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        m_windows.calls.clear();
        const size_t nBefore = StoredCount();
        CInfoManageHelper::PopSystemMessage(c.msg);
        EXPECT_EQ(c.live, m_windows.What());
        const bool bStored = !c.live.empty();
        EXPECT_EQ(nBefore + (bStored ? 1 : 0), StoredCount());
        if (bStored) {
            // A box waits for its answer: the message is in the history
            // before it opens; any other window comes first.
            const bool bBox = c.live[0].compare(0, kBox.size(), kBox) == 0;
            // Type 7 opens a box, so with 5 messages stored before it, the box sees 6. Type 302
            // opens a text window, which sees 5, and the sixth is written afterwards.
            EXPECT_EQ(nBefore + (bBox ? 1 : 0), m_windows.calls[0].nStored);
        }

        m_windows.calls.clear();
        // The marker shows that with the last argument true the function opens a window and leaves
        // the text argument alone, even for types that open nothing.
        std::string text = "untouched";
        CInfoManageHelper::GetFullTextOfSysMsg(c.msg, text, true);
        EXPECT_EQ("untouched", text);
        EXPECT_EQ(c.reopen, m_windows.What());
        EXPECT_EQ(nBefore + (bStored ? 1 : 0), StoredCount()) << "re-opening stores nothing";
    }
}

// Payloads without data must leave one assertion report each and send nothing to the server. Only
// the fresh flock question still opens its box.
TEST_F(SysMsgNotices, GuardedTypesReportTheirAssertions)
{
    struct Guard {
        const char* name;
        SystemMessage msg;
        bool bReopen;
        // The asserted expression as it appears in the log; AssertionReports counts its
        // occurrences.
        const char* pszExpr;
        size_t nBoxes;
    };
    const Guard kGuards[] = {
        {"10 live", Message(10, kPeer, "", CNoticePayload()), false, "pMsg->GetDataCount() > 0", 0},
        {"11 live: the box opens, nothing is sent", Message(11, 0, "Agree?", CNoticePayload()), false, "nDataCount > 0", 1},
        {"11 re-opened: no box", Message(11, 0, "Agree?", CNoticePayload()), true, "pMsg->GetDataCount() > 0", 0},
    };
    for (const Guard& g : kGuards) {
        SCOPED_TRACE(g.name);
        m_windows.calls.clear();
        // Comes before nBefore is read, so whatever these ten reports put in the log is already
        // counted and the difference belongs to the message alone.
        QuietAssertionCache();
        const size_t nBefore = AssertionReports(g.pszExpr);
        // The empty list of expected records means that the action may send nothing. This matters
        // for the fresh type 11, whose box is answered OK from the empty script.
        ExpectSentRecords(
            m_server,
            [&] {
                std::string text;
                if (g.bReopen)
                    CInfoManageHelper::GetFullTextOfSysMsg(g.msg, text, true);
                else
                    CInfoManageHelper::PopSystemMessage(g.msg);
            },
            {}, g.name);
        EXPECT_EQ(nBefore + 1, AssertionReports(g.pszExpr));
        EXPECT_EQ(g.nBoxes, m_windows.calls.size());
    }
}

// A fresh question sends yes or no according to the button. Re-opened, Cancel sends nothing, and
// OK still sends yes unless the user administers the flock.
TEST_F(SysMsgNotices, TheFlockQuestionIsAnsweredOnlyWhenFresh)
{
    // The body is the flock id, low byte first, and then 1 for yes or 2 for no. Its length of 5 is
    // given because the id has zero bytes inside.
    const std::string kYes = SentCmd(6, 42, std::string("\x21\x4E\0\0\x01", 5));
    const std::string kOwnYes = SentCmd(6, 42, std::string("\x22\x4E\0\0\x01", 5));
    const std::string kNo = SentCmd(6, 42, std::string("\x21\x4E\0\0\x02", 5));
    const SystemMessage question = Message(11, 0, "Agree?", One(kFlock));
    const SystemMessage ownQuestion = Message(11, 0, "Agree?", One(kOwnFlock));
    struct Case {
        const char* name;
        // A reference, so the two question messages must outlive the table of cases.
        const SystemMessage& msg;
        bool bReopen;
        int nAnswer;
        std::vector<std::string> sent;
    };
    const Case kCases[] = {
        {"live OK", question, false, IDOK, {kYes}},
        {"live Cancel", question, false, IDCANCEL, {kNo}},
        {"re-opened Cancel", question, true, IDCANCEL, {}},
        {"re-opened OK", question, true, IDOK, {kYes}},
        {"re-opened OK, administered", ownQuestion, true, IDOK, {}},
        {"live OK, administered", ownQuestion, false, IDOK, {kOwnYes}},
    };
    for (const Case& c : kCases) {
        // Replaces the script instead of adding to it, so a case that asks nothing leaves no
        // answer behind for the next one.
        m_windows.answers = {c.nAnswer};
        ExpectSentRecords(
            m_server,
            [&] {
                std::string text;
                if (c.bReopen)
                    CInfoManageHelper::GetFullTextOfSysMsg(c.msg, text, true);
                else
                    CInfoManageHelper::PopSystemMessage(c.msg);
            },
            c.sent, c.name);
    }
}

TEST_F(SysMsgNotices, ChannelInvitationsGoToTheInvitersChat)
{
    CFakePrivateChat privateChat;
    CFakeTempChat tempChat;
    ASSERT_TRUE(privateChat.Make());
    ASSERT_TRUE(tempChat.Make());
    // The manager gets pointers to local objects, so both are removed again at the end of the
    // test, before they are destroyed.
    m_pChats->AddPrivateChatDlg(kFriend, &privateChat);
    m_pChats->AddTempChatDlg(kStranger, &tempChat);

    const size_t nBefore = StoredCount();
    // 77777 has no user record and no chat. Nothing is shown, yet the message is stored, unlike
    // the types that open nothing in the table above.
    CInfoManageHelper::PopSystemMessage(Message(202, 0, "come", Invitation(77777, 0)));
    EXPECT_TRUE(m_windows.calls.empty());
    EXPECT_EQ(nBefore + 1, StoredCount()) << "an unknown inviter shows nothing; the message is kept";

    CInfoManageHelper::PopSystemMessage(Message(202, 0, "come", Invitation(kFriend, 0)));
    EXPECT_TRUE(privateChat.IsWindowVisible());
    EXPECT_EQ(std::vector<std::string>{"10003 4294967297 Hall"}, privateChat.lines);
    // The stranger's invitation has the met-in-group byte set and goes to the temporary chat; the
    // friend's has it clear and goes to the private one.
    CInfoManageHelper::PopSystemMessage(Message(202, 0, "come", Invitation(kStranger, 1)));
    EXPECT_TRUE(tempChat.IsWindowVisible());
    EXPECT_EQ(std::vector<std::string>{"501 4294967297 Hall"}, tempChat.lines);
    EXPECT_EQ(nBefore + 3, StoredCount());

    std::string text;
    // Re-opening repeats the line in the chat, giving two for the friend, but the history count
    // stays at three more than at the start.
    CInfoManageHelper::GetFullTextOfSysMsg(Message(202, 0, "come", Invitation(kFriend, 0)), text, true);
    EXPECT_EQ(2u, privateChat.lines.size()) << "re-opened, the line is added again";
    EXPECT_EQ(nBefore + 3, StoredCount());
    m_pChats->RemovePrivateChatDlg(kFriend);
    m_pChats->RemoveTempChatDlg(kStranger);
}

// The box is the first recorded call in both runs. Cancel leaves it the only one, and OK adds the
// settings window as the second.
TEST_F(SysMsgNotices, TheNicknameQuestionOpensTheSettingsOnYesOnly)
{
    const SystemMessage msg = Message(203, 0, "", CNoticePayload());
    m_windows.answers = {IDCANCEL};
    CInfoManageHelper::PopSystemMessage(msg);
    ASSERT_EQ(1u, m_windows.calls.size()) << "否 opens nothing";
    m_windows.calls.clear();
    m_windows.answers = {IDOK};
    CInfoManageHelper::PopSystemMessage(msg);
    ASSERT_EQ(2u, m_windows.calls.size());
    EXPECT_EQ("channel settings", m_windows.calls[1].what);
}

TEST_F(SysMsgNotices, AFreshFriendRequestOpensTheVerifyDialog)
{
    // This test needs the client's real windows, so it replaces the recording ones. TearDown
    // restores the earlier windows and destroys the dialog.
    CInfoManageHelper::SetWindows(&ClientSysMsgWindows());
    CNoticePayload request = RelationRecord();
    request.Field(Oem(L"我是小王"), 33).Value(uint32_t(3)).Value(uint16_t(9));
    // The message's own text is empty, so the text the dialog shows can only have come from the
    // 33-byte field of the payload.
    CInfoManageHelper::PopSystemMessage(Message(105, kStranger, "", request));
    CVerifyInfoDlg* pDlg = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) {
            // FromHandlePermanent returns null for a window MFC has no lasting object for, and the
            // cast of null stays null, so foreign windows are passed over. Enumeration goes on
            // after a match.
            if (auto* pVerify = dynamic_cast<CVerifyInfoDlg*>(CWnd::FromHandlePermanent(hWnd)))
                *reinterpret_cast<CVerifyInfoDlg**>(lParam) = pVerify;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&pDlg));
    ASSERT_NE(nullptr, pDlg) << ReadProcessLog();
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(9, pDlg->m_wRequesterValue);
    EXPECT_EQ(L"我是小王", pDlg->GetText(IDC_FRIEND_VERIFY_TEXT));
    // Painting is forced before the capture, since an invalidated window would otherwise wait for
    // its paint message; the pumping after it lets queued messages finish.
    pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pDlg->m_hWnd), L"SysMsgNotices_verify", {16, 40}));
    EXPECT_EQ(1u, StoredCount());
}

// Three notices for two users need only two clicks: opening a conversation takes all its unread
// messages and clears its other notices from the queue.
TEST_F(SysMsgNotices, TrayClicksOpenTheNewestConversationFirst)
{
    CFakePrivateChat chatA, chatB;
    ASSERT_TRUE(chatA.Make());
    ASSERT_TRUE(chatB.Make());
    m_pChats->AddPrivateChatDlg(kPeer, &chatA);
    m_pChats->AddPrivateChatDlg(kFriend, &chatB);
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton();
    // kPeer gets keys 0 and 1 and kFriend key 0 of his own index. kFriend comes last, so his
    // window must open first.
    for (uint32_t dwFrom : {kPeer, kPeer, kFriend}) {
        pRelations->GetUser(dwFrom)->m_msgIndex.AddMsg(ChatMessage(dwFrom));
        pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_PRIVATE, 0, dwFrom));
    }

    CInfoManageHelper::PopNextNotice();
    EXPECT_TRUE(chatB.IsWindowVisible());
    EXPECT_FALSE(chatA.IsWindowVisible());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0}}), chatB.batches);
    CInfoManageHelper::PopNextNotice();
    EXPECT_TRUE(chatA.IsWindowVisible());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0, 1}}), chatA.batches);
    EXPECT_TRUE(pQueue->IsEmpty());

    // Open windows only come forward.
    CInfoManageHelper::PopPrivateChatMessage(kPeer);
    // A second handover would add another batch, even an empty one; the count of 1 shows that the
    // visible window was not asked again.
    EXPECT_EQ(1u, chatA.batches.size());
    m_pChats->RemovePrivateChatDlg(kPeer);
    m_pChats->RemovePrivateChatDlg(kFriend);
}

// Nine unread messages stay buffered and none is written; with ten, all ten are written and the
// buffer is empty. The window receives every message in both cases.
TEST_F(SysMsgNotices, TenUnreadTemporaryMessagesReachTheHistory)
{
    for (size_t nUnread : {9u, 10u}) {
        SCOPED_TRACE(nUnread);
        CFakeTempChat chat;
        ASSERT_TRUE(chat.Make());
        // Each round has its own user, 609 or 610, so the records of one can't be counted for the
        // other.
        const uint32_t dwUser = static_cast<uint32_t>(600 + nUnread);
        CRelationManager::GetSingleton()->AddUserToFriendGroup(2, dwUser);
        LoadMsgIndexInfo(dwUser, MSGKIND_USER);
        stMsgIndexInfo& index = CRelationManager::GetSingleton()->GetUser(dwUser)->m_msgIndex;
        for (size_t i = 0; i < nUnread; ++i)
            index.AddMsg(ChatMessage(dwUser));
        m_pChats->AddTempChatDlg(dwUser, &chat);
        CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_TEMPCHAT, 0, dwUser));

        CInfoManageHelper::PopNextNotice();
        EXPECT_TRUE(chat.IsWindowVisible());
        EXPECT_EQ(nUnread, chat.received.size());
        LocalMsgList stored;
        LoadAllLocalMsgRecords(dwUser, MSGKIND_USER, stored);
        // For 9 this gives 0 stored and 9 buffered, for 10 it gives 10 stored and 0 buffered;
        // together they always make nUnread.
        const size_t nStored = nUnread > 9 ? nUnread : 0;
        EXPECT_EQ(nUnread - nStored, index.GetBufferedCount());
        EXPECT_EQ(nStored, stored.size());
        // The chat is local to the loop body, so it must leave the manager before the round ends.
        m_pChats->RemoveTempChatDlg(dwUser);
    }
}

TEST_F(SysMsgNotices, AFlockOpensWithItsMembersEvenWithoutUnread)
{
    CFakeFlockChat chat;
    ASSERT_TRUE(chat.Make());
    m_pChats->AddFlockChatDlg(kFlock, &chat);
    CInfoManageHelper::PopFlockMessage(kFlock);
    EXPECT_TRUE(chat.IsWindowVisible());
    EXPECT_EQ(std::vector<int>{1}, chat.loads);
    // One batch with nothing in it: the window is asked to show its messages although there are
    // none.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{}}), chat.batches);

    QuietAssertionCache();
    const size_t nBefore = AssertionReports("pFlock");
    // No flock has this id. The call returns false and reports the failed check once; no window is
    // involved.
    EXPECT_FALSE(CInfoManageHelper::DisplayFlockChatMessage(29999));
    EXPECT_EQ(nBefore + 1, AssertionReports("pFlock"));
    m_pChats->RemoveFlockChatDlg(kFlock);
}

// Both messages come in one batch. The conversation is opened directly and not through the queue,
// but its notice must be gone afterwards all the same.
TEST_F(SysMsgNotices, ADiscussionGroupHandsOverItsUnreadOnce)
{
    CFakeDiscussChat chat;
    ASSERT_TRUE(chat.Make());
    m_pChats->AddMutliChatDlg(kDiscuss, &chat);
    CDiscussGroup* pGroup = CRelationManager::GetSingleton()->GetDiscussGroup(kDiscuss);
    pGroup->m_msgIndex.AddMsg(ChatMessage(kPeer));
    pGroup->m_msgIndex.AddMsg(ChatMessage(kFriend));
    CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_DISCUSSGROUP, 0, kDiscuss));
    CInfoManageHelper::PopDiscussMessage(kDiscuss);
    EXPECT_TRUE(chat.IsWindowVisible());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0, 1}}), chat.batches);
    EXPECT_TRUE(CIMInfoNotifyQueue::GetSingleton()->IsEmpty());
    m_pChats->RemoveMutliChatDlg(kDiscuss);
}

// The question is asked in both rounds and answered OK. With byPostpone at 1 it stops there; with
// 0 the updater starts after it.
TEST_F(SysMsgNotices, TheUpdateNoticeStartsTheUpdaterUnlessPostponed)
{
    for (uint8_t byPostpone : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(byPostpone);
        m_windows.calls.clear();
        // The held background message and its notice are pushed as a pair: the notice leads to the
        // update code, which then looks at the message's kind.
        CBackgroundMessageManager::GetSingleton()->PushMessage(1, 0);
        CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_BACKGROUND, 0, 1));
        m_pMe->m_sysSet.delayUpdateSet.byPostpone = byPostpone;
        CInfoManageHelper::PopNextNotice();
        const std::vector<std::string> expected =
            byPostpone ? std::vector<std::string>{"update 0"} : std::vector<std::string>{"update 0", "updater"};
        EXPECT_EQ(expected, m_windows.What());
    }
    m_windows.calls.clear();
    CBackgroundMessageManager::GetSingleton()->PushMessage(2, 0);
    CInfoManageHelper::PopUpdateNotice();
    EXPECT_TRUE(m_windows.calls.empty()) << "another background kind does nothing";
}

// Each notice takes the oldest held message, whatever its type. The second notice names type 302
// but meets the 999 message, which is used up without a window, so the third notice still reaches
// "third".
TEST_F(SysMsgNotices, ASystemNoticeOpensTheOldestHeldMessage)
{
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    pManager->AddSystemMessage(Message(302, 0, "first", CNoticePayload()));
    pManager->AddSystemMessage(Message(999, 0, "opens nothing", CNoticePayload()));
    pManager->AddSystemMessage(Message(302, 0, "third", CNoticePayload()));
    for (int i = 0; i < 3; ++i)
        CIMInfoNotifyQueue::GetSingleton()->PushNotify(stIMInfoNotifyItem(IMNOTIFY_SYSTEM, 302, kNotifyNoSource));
    for (int i = 0; i < 3; ++i)
        CInfoManageHelper::PopNextNotice();
    EXPECT_EQ((std::vector<std::string>{"text first", "text third"}), m_windows.What());
    EXPECT_TRUE(pManager->GetMessages().empty());
}
