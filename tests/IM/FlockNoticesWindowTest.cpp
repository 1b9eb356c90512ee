// The flock notices: the texts of the system-message kinds read from their
// payloads, the answers the buttons send the server, the joined notice's
// link, the plain notice kept unique per flock and kind, and their pictures.
#include "FreeUI/FreeUIMessages.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Notices/FlockAddSucc.h"
#include "IM/Flock/Notices/FlockInforNotifyDlg.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Notices/FlockSysMsgNotifyDlg.h"
#include "IM/Flock/Notices/FlockSysMsgText.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
typedef CSystemMessageManager::SystemMessage SystemMessage;

// kInviter is the source id Message() puts in each notice, hence the "(10002)" in the expected
// texts. Only kOwnFlock is ever registered with the relation manager, so kFlock stands for a flock
// the user is not in.
const uint32_t kOwn = 10001, kInviter = 10002, kFlock = 20001, kOwnFlock = 20002;

std::string U32(uint32_t n)
{
    // Copies the four bytes in memory order, low byte first on Windows: 20001 is 0x4E21 and
    // becomes 21 4E 00 00. The explicit length keeps the zero bytes.
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

std::string B8(uint8_t n)
{
    // The count-and-character constructor keeps a zero byte, which a C string would drop; role and
    // result bytes are often 0.
    return std::string(1, static_cast<char>(n));
}

// A counted text as the server writes it.
std::string Name(const std::wstring& text)
{
    // The length byte counts encoded bytes, not characters: on a double-byte Chinese code page 鲍勃
    // is two characters but gets a count of 4. The count is a single byte, so text must encode to
    // at most 255 bytes.
    const std::string oem = appWideToAnsi(text, CP_OEMCP);
    return B8(static_cast<uint8_t>(oem.size())) + oem;
}

SystemMessage Message(const std::string& payload, const std::wstring& text = L"")
{
    SystemMessage msg;
    msg.sourceId = kInviter;
    msg.text = appWideToAnsi(text, CP_OEMCP);
    // The size is passed along because payloads contain zero bytes and cannot be measured as C
    // strings.
    msg.SetData(payload.size(), payload.data());
    // A fixed time keeps the refusal text and its picture repeatable. The one-digit fields also
    // show the zero padding, as in 09:05:07.
    msg.localTime.year = 2026;
    msg.localTime.month = 3;
    msg.localTime.day = 14;
    msg.localTime.hour = 9;
    msg.localTime.minute = 5;
    msg.localTime.second = 7;
    return msg;
}

// A whole 33-byte name field, NUL-padded.
std::string Padded(const std::wstring& text)
{
    std::string oem = appWideToAnsi(text, CP_OEMCP);
    // Names of up to 32 bytes keep at least one NUL; a longer one would be cut or left
    // unterminated. With B8(33) in front, the count covers the padding too, so the reader has to
    // end the name at the first NUL.
    oem.resize(33, '\0');
    return oem;
}

std::string Two(const std::wstring& a, const std::wstring& b)
{
    return Name(a) + Name(b);
}

// One message and the text it must give. `text` is the message's own text beside the payload: the
// reason in a refusal of kind 2, the whole wording in kinds 3 and 6.
struct TextCase {
    const char* name;
    int nKind;
    std::string payload;
    std::wstring text;
    std::wstring expected;
};

class FlockNotices : public CSettingTestFixture {
protected:
    FlockNotices() : CSettingTestFixture(kOwn, "tester") {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        pRelations->AddFlock(kOwnFlock, "Mine");
        // The "already a member" cases rest on this flock with the test's user in it.
        pRelations->AddUserToFlock(kOwnFlock, kOwn, 0, "", false);
        // Recorders take the place of the real windows, so a test can compare m_opened with
        // strings such as "setting 20001" or "verify 20001 群邀请".
        FlockNoticeOpeners().openSetting = [this](uint32_t dwFlockID) { m_opened.push_back(L"setting " + std::to_wstring(dwFlockID)); };
        FlockNoticeOpeners().openJoinVerify = [this](uint32_t dwFlockID, const std::wstring& title) {
            m_opened.push_back(L"verify " + std::to_wstring(dwFlockID) + L" " + title);
        };
    }
    void TearDown() override
    {
        // Several tests end with their dialogs still open, so whatever is left in the list is
        // closed here.
        for (CSkinDialog* p : CCommonDlgManager::GetSingleton()->GetDialogList())
            p->DestroyWindow();
        // Messages still queued by the closing windows run now, while the recorders and the base
        // fixture are in place.
        PumpPending();
        // The recorders capture this fixture and the openers outlive it, so they are reset before
        // the object goes away.
        FlockNoticeOpeners() = stFlockNoticeOpeners();
        CSettingTestFixture::TearDown();
    }

    CFlockSysMsgNotifyDlg* Open(const SystemMessage& msg, int nKind, bool bLive = true, CWnd* pParent = nullptr)
    {
        auto* pDlg = new CFlockSysMsgNotifyDlg;
        // The message is set before Create, so that what the dialog does on opening already has
        // its content: an accepted application sends its request before Open returns.
        pDlg->SetSysMsg(&msg, bLive, static_cast<uint8_t>(nKind));
        if (!pDlg->Create(IDD_FLOCK_SYSMSG_NOTIFY, pParent ? pParent : CWnd::GetDesktopWindow()))
            return nullptr;
        pDlg->ShowWindow(SW_SHOWNORMAL);
        return pDlg;
    }
    // SendMessage returns only after the handler has run, so records sent by a button exist when
    // Press returns. The dialog may be gone by then.
    void Press(CWnd* pDlg, UINT nID) { pDlg->SendMessage(WM_COMMAND, nID, 0); }
    bool IsOpen(HWND hWnd) { return ::IsWindow(hWnd) != FALSE; }
    CPixelBuffer Shot(CWnd* pDlg)
    {
        PumpPending();
        // Forces the whole window and its children to paint at once, so the capture does not
        // depend on when a paint message would arrive.
        pDlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(pDlg->m_hWnd);
    }

    std::vector<std::wstring> m_opened;
};

// The payload of kind 1: flock id, role byte, inviter's name, flock name. Here role 1 is the
// creator, 2 an administrator and 0 a plain member.
SystemMessage Invitation(uint32_t dwFlockID, uint8_t byRole)
{
    return Message(U32(dwFlockID) + B8(byRole) + Two(L"Alice", L"Players"));
}
} // namespace

TEST(FlockSysMsgText, EachKindReadsItsPayload)
{
    // Without the fixture the test makes its own relation manager. Kind 7 carries no flock name,
    // so Mine is looked up here, while the unregistered kFlock shows its number as name.
    Singleton<CRelationManager>::NewInstance()->AddFlock(kOwnFlock, "Mine");
    const std::wstring kTime = GetTimeString(Message("").GetTime());
    // Pins the format itself; the refusal case builds its expected text from kTime and would
    // otherwise accept any format.
    EXPECT_EQ(L"2026-03-14 09:05:07", kTime);
    const std::string g = U32(kFlock);
    // Role bytes differ by kind: kind 1 has 1 for the creator and 2 for an administrator, kinds 2
    // and 4 have 0 and 1. In kind 2 the result byte comes before the role: 1 accepted, 2 refused,
    // and 3 gives an empty text though the content still counts as filled. In the cut name, 31
    // letters and digits plus a two-byte 群 make 33 bytes; the character is dropped whole, never
    // halved.
    const TextCase kCases[] = {
        {"1 from the creator", 1, g + B8(1) + Two(L"Alice", L"Players"), L"", L"群主Alice(10002)邀请您加入群Players(20001)。"},
        {"1 from an administrator", 1, g + B8(2) + Two(L"Alice", L"Players"), L"", L"管理员Alice(10002)邀请您加入群Players(20001)。"},
        {"1 from a member", 1, g + B8(0) + Two(L"Alice", L"Players"), L"", L"用户Alice(10002)邀请您加入群Players(20001)。"},
        {"2 accepted by the creator", 2, g + U32(0) + B8(1) + B8(0) + Two(L"Bob", L"Players"), L"",
         L"群主Bob(10002)通过了您申请加入群Players(20001)的请求。"},
        {"2 refused by an administrator", 2, g + U32(0) + B8(2) + B8(1) + Two(L"Bob", L"Players"), L"人满了",
         L"管理员Bob(10002)拒绝了您申请加入群Players(20001)的请求。\r\n\r\n拒绝理由：(" + kTime + L")人满了"},
        {"2 another result", 2, g + U32(0) + B8(3) + B8(1) + Two(L"Bob", L"Players"), L"", L""},
        {"3 the question", 3, g, L"确定要移除吗？", L"确定要移除吗？"},
        {"4 by the creator", 4, g + B8(0) + Two(L"Carol", L"Players"), L"", L"您已被群Players(20001)的群主Carol(10002)请出了群。"},
        {"4 by an administrator", 4, g + B8(1) + Two(L"Carol", L"Players"), L"", L"您已被群Players(20001)的管理员Carol(10002)请出了群。"},
        {"5 the flock is the second number", 5, U32(7) + g + Two(L"Dan", L"Players"), L"", L"Dan(10002)退出群Players(20001)。"},
        {"6 the own leaving", 6, g, L"您已退出群。", L"您已退出群。"},
        {"7 given, a known flock", 7, U32(kOwnFlock) + B8(1), L"", L"您已成为群Mine(20002)的管理员。"},
        {"7 taken, an unknown flock shows its id", 7, g + B8(0), L"", L"您已被取消群20001(20001)的管理员身份。"},
        {"8 an invitee refused", 8, g + Two(L"Eve", L"Players"), L"", L"用户Eve(10002)拒绝加入群Players(20001)。"},
        {"9 the dismiss question", 9, g + Name(L"Players"), L"", L"您真的要解散群Players(20001)吗？"},
        {"10 dismissed", 10, g + Name(L"Players"), L"", L"您已成功解散群Players(20001)。"},
        {"11 dismissed by the creator", 11, g + Two(L"Frank", L"Players"), L"", L"群Players(20001)已被群主Frank(10002)解散。"},
        {"12 an invitee joined", 12, g + Two(L"Gina", L"Players"), L"", L"Gina(10002)已经同意加入群Players(20001)。"},
        {"12 as the parser lays 6/97: whole fields after their size", 12,
         g + B8(33) + Padded(L"鲍勃") + B8(33) + Padded(L"Vorna玩家群"), L"", L"鲍勃(10002)已经同意加入群Vorna玩家群(20001)。"},
        {"a name cut to its field on a character boundary", 12,
         g + Name(L"abcdefghijklmnopqrstuvwxyz12345群") + Name(L"P"), L"", L"abcdefghijklmnopqrstuvwxyz12345(10002)已经同意加入群P(20001)。"},
    };
    for (const TextCase& c : kCases) {
        const stFlockMsgContent content = ReadFlockSysMsg(Message(c.payload, c.text), c.nKind);
        EXPECT_TRUE(content.bFilled) << c.name;
        EXPECT_EQ(c.expected, content.PlainText()) << c.name;
        // Only the kind 7 case whose payload starts with kOwnFlock expects 20002; the rest expect
        // 20001. Kind 5 starts with another number, 7, so reading the first four bytes there would
        // give the wrong flock.
        EXPECT_EQ(c.nKind == 5 ? kFlock : c.nKind == 7 && c.payload.substr(0, 4) == U32(kOwnFlock) ? kOwnFlock : kFlock,
                  content.dwFlockID)
            << c.name;
    }
    // The manager is a global instance, so it is removed to keep Mine out of later tests.
    Singleton<CRelationManager>::RemoveInstance();
}

TEST(FlockSysMsgText, LinksIconsAndButtonsByKind)
{
    const stFlockMsgContent invitation = ReadFlockSysMsg(Invitation(kFlock, 1), 1);
    // The sentence splits into plain text, the inviter, plain text, the flock and the closing
    // text, so the links are runs 1 and 3. The assertion stops the test before a shorter list is
    // indexed.
    ASSERT_EQ(5u, invitation.runs.size());
    EXPECT_EQ(stFlockMsgRun::USER_LINK, invitation.runs[1].kind);
    EXPECT_EQ(stFlockMsgRun::FLOCK_LINK, invitation.runs[3].kind);
    EXPECT_EQ(473u, invitation.nIcon);
    EXPECT_TRUE(invitation.bTwoButtons);
    EXPECT_EQ(L"接受", invitation.okText);
    EXPECT_EQ(L"拒绝", invitation.cancelText);
    const stFlockMsgContent dismiss = ReadFlockSysMsg(Message(U32(kFlock) + Name(L"P")), 9);
    EXPECT_EQ(472u, dismiss.nIcon);
    EXPECT_TRUE(dismiss.bTwoButtons);
    EXPECT_EQ(L"取消", dismiss.cancelText);
    const stFlockMsgContent left = ReadFlockSysMsg(Message(U32(1) + U32(kFlock) + Two(L"a", L"b")), 5);
    EXPECT_EQ(473u, left.nIcon);
    EXPECT_FALSE(left.bTwoButtons);
    // The payload is a good invitation, so the kind alone must cause the rejection, just past the
    // upper end and just below the lower one.
    EXPECT_FALSE(ReadFlockSysMsg(Invitation(kFlock, 1), 13).bFilled) << "a kind outside 1 to 12";
    EXPECT_FALSE(ReadFlockSysMsg(Invitation(kFlock, 1), 0).bFilled);
}

// Each payload ends too early at a different field. Two have counts larger than what follows: 40
// with five bytes left, and 7 with six.
TEST(FlockSysMsgText, BrokenPayloadsFillNothing)
{
    const std::string g = U32(kFlock);
    struct Case {
        const char* name;
        int nKind;
        std::string payload;
    };
    const Case kCases[] = {
        {"no flock id", 3, "\x01\x02"},
        {"kind 5 without its second number", 5, g},
        {"an inviter name running past the end", 1, g + B8(1) + B8(40) + "Alice"},
        {"the second name missing", 1, g + B8(1) + Name(L"Alice")},
        {"a flock name one byte short", 12, g + Name(L"Gina") + B8(7) + "Player"},
        {"kind 2 without its result", 2, g + U32(0)},
        {"kind 7 without its byte", 7, g},
        {"kind 9 without a name", 9, g},
    };
    for (const Case& c : kCases) {
        const stFlockMsgContent content = ReadFlockSysMsg(Message(c.payload), c.nKind);
        EXPECT_FALSE(content.bFilled) << c.name;
        // A failure in a later field must not leave runs from the fields already read, or half a
        // sentence would be shown.
        EXPECT_TRUE(content.runs.empty()) << c.name;
    }
}

TEST_F(FlockNotices, AcceptingAnInvitationFollowsTheInvitersRole)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    // The acceptance carries the flock and then the inviter's id twice; the user's own id is not
    // in it.
    const std::string kAccept = SentCmd(6, 16, U32(kFlock) + U32(kInviter) + U32(kInviter));
    struct Case {
        const char* name;
        uint32_t dwFlockID;
        uint8_t byRole;
        std::vector<std::string> sent;
        std::vector<std::wstring> opened;
    };
    // Role 1 or 2 sends the acceptance at once. Role 0 sends nothing and opens the verification
    // dialog instead, and a flock the user is already in does neither. The window closes in all
    // four cases.
    const Case kCases[] = {
        {"from the creator", kFlock, 1, {kAccept}, {}},
        {"from an administrator", kFlock, 2, {kAccept}, {}},
        {"from a member: the verification dialog", kFlock, 0, {}, {L"verify 20001 群邀请"}},
        {"already a member", kOwnFlock, 1, {}, {}},
    };
    for (const Case& c : kCases) {
        m_opened.clear();
        CFlockSysMsgNotifyDlg* pDlg = Open(Invitation(c.dwFlockID, c.byRole), 1);
        ASSERT_TRUE(pDlg) << c.name;
        // The handle is kept because pDlg may no longer be valid after the press, while a handle
        // can still be tested.
        const HWND hWnd = pDlg->m_hWnd;
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); }, c.sent, c.name);
        EXPECT_EQ(c.opened, m_opened) << c.name;
        EXPECT_FALSE(IsOpen(hWnd)) << c.name;
    }

    // The ids 30000 to 30019 leave out kFlock, so the invitation is stopped by the number of
    // flocks and not by membership.
    for (uint32_t i = 0; i < 20; ++i)
        pRelations->AddFlock(30000 + i, "many");
    // Has to exist before the press: the message box opens inside the button's handler and would
    // otherwise wait for a user.
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    CFlockSysMsgNotifyDlg* pDlg = Open(Invitation(kFlock, 1), 1);
    ASSERT_TRUE(pDlg);
    ExpectSentRecords(m_server, [&] { Press(pDlg, IDOK); }, {}, "in 20 flocks");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"群已达上限，请退出一个群再进行申请。", boxes.Shown()[0].text);
}

TEST_F(FlockNotices, RefusingAnInvitationIsSentOnlyWhenLive)
{
    struct Case {
        const char* name;
        uint32_t dwFlockID;
        bool bLive;
        std::vector<std::string> sent;
    };
    // The refusal carries flock, own id and inviter, in that order. It needs both a live message
    // and a flock the user is not in; the other two cases each break one condition.
    const Case kCases[] = {
        {"live", kFlock, true, {SentCmd(6, 17, U32(kFlock) + U32(kOwn) + U32(kInviter))}},
        {"reopened from the message list", kFlock, false, {}},
        {"already a member", kOwnFlock, true, {}},
    };
    for (const Case& c : kCases) {
        CFlockSysMsgNotifyDlg* pDlg = Open(Invitation(c.dwFlockID, 1), 1, c.bLive);
        ASSERT_TRUE(pDlg) << c.name;
        ExpectSentRecords(m_server, [&] { Press(pDlg, IDCANCEL); }, c.sent, c.name);
    }
}

TEST_F(FlockNotices, QuestionsAnswerAndGiveTheirParentBack)
{
    CWnd asker;
    // A popup created without WS_VISIBLE: it serves as a parent that can be disabled and never
    // appears on screen.
    ASSERT_TRUE(asker.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    struct Case {
        const char* name;
        int nKind;
        std::string payload;
        UINT nButton;
        std::vector<std::string> sent;
    };
    // Removing a member sends the message's source id as the member. In the broken question the
    // name count says 9 and no bytes follow, so OK must send nothing, yet the parent still has to
    // be enabled again.
    const Case kCases[] = {
        {"remove the member", 3, U32(kFlock), IDOK, {SentCmd(6, 19, U32(kFlock) + U32(kInviter))}},
        {"dismiss the flock", 9, U32(kFlock) + Name(L"Players"), IDOK, {SentCmd(6, 31, U32(kFlock))}},
        {"dismiss cancelled", 9, U32(kFlock) + Name(L"Players"), IDCANCEL, {}},
        {"a broken question sends nothing", 9, U32(kFlock) + B8(9), IDOK, {}},
    };
    for (const Case& c : kCases) {
        // Disabled anew in each round, since the dialog before has enabled it; otherwise the check
        // below would pass without the dialog doing anything.
        asker.EnableWindow(FALSE);
        CFlockSysMsgNotifyDlg* pDlg = Open(Message(c.payload, L"确定要移除吗？"), c.nKind, true, &asker);
        ASSERT_TRUE(pDlg) << c.name;
        ExpectSentRecords(m_server, [&] { Press(pDlg, c.nButton); }, c.sent, c.name);
        EXPECT_TRUE(asker.IsWindowEnabled()) << c.name;
    }
    asker.DestroyWindow();
}

TEST_F(FlockNotices, AnAcceptedApplicationAsksForTheMembers)
{
    const std::string g = U32(kFlock);
    // Opening the notice is enough to send the request; no button is pressed. The ASSERT inside
    // the lambda leaves only the lambda, not the test.
    ExpectSentRecords(m_server, [&] { ASSERT_TRUE(Open(Message(g + U32(0) + B8(1) + B8(0) + Two(L"Bob", L"P")), 2)); },
                      {SentCmd(6, 7, g + U32(0))}, "accepted");
    ExpectSentRecords(m_server, [&] { ASSERT_TRUE(Open(Message(g + U32(0) + B8(2) + B8(0) + Two(L"Bob", L"P")), 2)); },
                      {}, "refused");
    // The result byte says accepted, but role and names are missing, so the unreadable notice must
    // not trigger the request.
    ExpectSentRecords(m_server, [&] { ASSERT_TRUE(Open(Message(g + U32(0) + B8(1)), 2)); }, {}, "truncated");
}

TEST_F(FlockNotices, LinksOpenTheUserAndTheFlock)
{
    CFlockSysMsgNotifyDlg* pDlg = Open(Invitation(kFlock, 1), 1);
    ASSERT_TRUE(pDlg);
    // Run 3 is the flock link and run 4 the closing plain text, so the two clicks together may
    // record just one opening.
    pDlg->ClickRun(3);
    pDlg->ClickRun(4);
    EXPECT_EQ((std::vector<std::wstring>{L"setting 20001"}), m_opened);
}

TEST_F(FlockNotices, TheJoinedNoticeLinksItsFlock)
{
    auto* pDlg = new CFlockAddSucc;
    ASSERT_TRUE(pDlg->Create(IDD_FLOCK_ADD_SUCC, CWnd::GetDesktopWindow()));
    // Above 2147483647 on purpose: handled as a signed number the id would turn into -1294967295.
    // Its ten digits give the link length checked below.
    pDlg->SetFlockInfo(3000000001u);
    pDlg->ShowWindow(SW_SHOW);
    ASSERT_EQ(1u, pDlg->m_stcLink.m_vecItems.size());
    EXPECT_EQ(8, pDlg->m_stcLink.m_vecItems[0].nStart);
    EXPECT_EQ(10, pDlg->m_stcLink.m_vecItems[0].nLength);
    pDlg->SendMessage(WM_FREEUI_LINKCLICKED, 0, 1);
    EXPECT_EQ((std::vector<std::wstring>{L"setting 3000000001"}), m_opened);
    const CPixelBuffer shot = Shot(pDlg);
    EXPECT_EQ(325, shot.Width());
    EXPECT_TRUE(MatchesReference(shot, L"FlockAddSucc", {8, 40}));
    Press(pDlg, IDOK);
    EXPECT_TRUE(CCommonDlgManager::GetSingleton()->GetDialogList().empty()) << "the object deleted itself";
}

TEST_F(FlockNotices, APlainNoticeIsUniquePerFlockAndKindWhileOpen)
{
    // The list of open notices is static and shared by the whole program, so the test first makes
    // sure no earlier entry is left.
    ASSERT_FALSE(CFlockInforNotifyDlg::IsShowing(0, 1));
    CFlockInforNotifyDlg* pFirst = CFlockInforNotifyDlg::CreateDlg(CWnd::GetDesktopWindow());
    ASSERT_TRUE(pFirst);
    // Mind the order: SetInfomation takes the kind and then the flock, IsShowing the flock and
    // then the kind. This is kind 1 for flock 0.
    pFirst->SetInfomation(L"创建群失败，请稍后再试。", 1, 0);
    pFirst->ShowWindow(SW_SHOW);
    EXPECT_TRUE(CFlockInforNotifyDlg::IsShowing(0, 1)) << "a second one is not shown";
    EXPECT_FALSE(CFlockInforNotifyDlg::IsShowing(0, 2));
    EXPECT_FALSE(CFlockInforNotifyDlg::IsShowing(kFlock, 1));
    // Reports may have been logged before, so the count is taken now and compared after closing.
    // An unchanged count means the closing dialog found its own entry in the list.
    const size_t nReports = AssertionReports("it != m_vecStoredFlockNotify.end()");
    Press(pFirst, IDOK);
    EXPECT_FALSE(CFlockInforNotifyDlg::IsShowing(0, 1)) << "shown again after the first closed";
    EXPECT_EQ(nReports, AssertionReports("it != m_vecStoredFlockNotify.end()"));
    CFlockInforNotifyDlg* pSecond = CFlockInforNotifyDlg::CreateDlg(CWnd::GetDesktopWindow());
    ASSERT_TRUE(pSecond);
    pSecond->SetInfomation(L"创建群失败，请稍后再试。", 1, 0);
    EXPECT_TRUE(CFlockInforNotifyDlg::IsShowing(0, 1));
    // Closing by Cancel must remove the entry just as OK did for the first dialog.
    Press(pSecond, IDCANCEL);
    EXPECT_TRUE(CFlockInforNotifyDlg::m_vecStoredFlockNotify.empty());
}

TEST_F(FlockNotices, Pictures)
{
    const std::string g = U32(kFlock);
    // The name also selects the reference image. The refusal is 190 high instead of 150, as its
    // reason adds lines below the sentence.
    struct Case {
        const wchar_t* name;
        SystemMessage msg;
        int nKind;
        int nHeight;
    };
    const Case kCases[] = {
        {L"FlockSysMsg_invitation", Invitation(kFlock, 2), 1, 150},
        {L"FlockSysMsg_refused", Message(g + U32(0) + B8(2) + B8(0) + Two(L"Bob", L"Players"), L"人数已满"), 2, 190},
        {L"FlockSysMsg_dismiss", Message(g + Name(L"玩家之家")), 9, 150},
    };
    for (const Case& c : kCases) {
        CFlockSysMsgNotifyDlg* pDlg = Open(c.msg, c.nKind);
        ASSERT_TRUE(pDlg);
        const CPixelBuffer shot = Shot(pDlg);
        EXPECT_EQ(340, shot.Width());
        EXPECT_EQ(c.nHeight, shot.Height());
        EXPECT_TRUE(MatchesReference(shot, c.name, {8, 40}));
        // Closed before the next round, so only one notice is open while a picture is taken.
        pDlg->DestroyWindow();
    }
}
