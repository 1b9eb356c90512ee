// The four pages of the flock settings window, each in a small host window
// of the test, connected to the scripted server: the flock data and its
// rights, the own card, the member list with its refusals and records, the
// receive mode, join rule and pictures as the page applies them, and the
// pages against their reference pictures.
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"
#include "IM/Flock/Settings/FlockBaseSetDlg.h"
#include "IM/Flock/Settings/FlockCardSetDlg.h"
#include "IM/Flock/Settings/FlockMemberManageDlg.h"
#include "IM/Flock/Settings/FlockMsgNotifySetDlg.h"
#include "IM/Flock/Settings/FlockSetIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Managers/ChatManager.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/DataList/DataList.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "FakeChatWindows.h"
#include "FindPageTestKit.h"
#include "FlockSettingTestKit.h"
#include "SentRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using findtest::Text;

// The expected order of the rows depends on these ids together with the roles, cards and states
// that SetUp gives them, so a changed id also changes cell texts, message texts and the sex that
// Add derives from it.
const uint32_t kOwn = 70001;
const uint32_t kFlock = 30001;
const uint32_t kCreator = 70010;
const uint32_t kAdmin = 70011;
const uint32_t kAdmin2 = 70012;
const uint32_t kMember = 70013;
const uint32_t kMember2 = 70014;

// Gives the bytes of a record after its first six, because the tests hand the command pair to
// SentCmd separately. The raw memory is copied, so a field left unset in an expected record is
// compared as well. The type must be a plain record longer than six bytes; a shorter one would
// make the length wrap round.
template <class T>
std::string Body(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record) + 6, sizeof(record) - 6);
}

bool IsReadOnly(const CWnd& edit)
{
    // The read-only state of an edit box is a window style bit that changes at run time, so the
    // style is read afresh on each call and not remembered.
    return (edit.GetStyle() & ES_READONLY) != 0;
}

// A flock window that records what the message page tells it.
class CPictureFlock : public fakechat::CFakeFlock {
public:
    explicit CPictureFlock(uint32_t dwID) : CFakeFlock(dwID) {}
    // Record joins the text and the id, so the test finds entries such as "refuse pictures 30001"
    // in fakechat::Calls().
    void ShowRefusePictures(bool bRefuse) override { fakechat::Record(bRefuse ? L"refuse pictures" : L"take pictures", m_dwID); }
};
} // namespace

// Common ground of the page tests: a flock of six members, a visible host window, and ownership of
// the pages and chat windows a test opens. The derived fixtures add only helpers for one kind of
// page, so a change to the members in SetUp reaches the expected orders and counts of the member
// tests too.
class FlockSettingPages : public CFlockWindowFixture {
protected:
    FlockSettingPages() : CFlockWindowFixture(kOwn, kFlock) {}

    void SetUp() override
    {
        CFlockWindowFixture::SetUp();
        // A fatal assertion in the base class's SetUp only leaves that function, so it has to be
        // asked for here before the relations and the flock are used.
        if (HasFatalFailure())
            return;
        // The recorded calls are shared between tests; entries left by an earlier one would spoil
        // the exact comparison of the list.
        fakechat::Calls().clear();
        // The last argument is the presence state. As the sorting test shows, 6 is online, 7 busy,
        // 4 away, 2 invisible and 1 offline. The mix puts members into different sort groups from
        // the start.
        Add(kOwn, 0, L"", 6);
        Add(kCreator, FLOCKMASK_CREATOR, L"老大", 6);
        Add(kAdmin, FLOCKMASK_ADMIN, L"阿管", 4);
        Add(kAdmin2, FLOCKMASK_ADMIN, L"", 1);
        Add(kMember, 0, L"小明", 6);
        Add(kMember2, 0, L"小红", 7);
        // The host must be visible, because IsWindowVisible on a control is false as soon as one
        // of its parents is hidden. Its size equals the one Open gives the pages.
        ASSERT_TRUE(m_host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 382, 362), nullptr, 0));
    }
    // Runs even when SetUp failed half-way, hence the check of m_pChats. The order matters: pages
    // go before their host window, and the chat manager closes its windows before m_windows
    // deletes the objects it was given as plain pointers.
    void TearDown() override
    {
        m_pages.clear();
        if (m_pChats)
            m_pChats->CloseAllChatDlg();
        m_windows.clear();
        m_host.DestroyWindow();
        // The opener set by the invitation test captures a local vector by reference, so it must
        // not outlive that test.
        FlockNoticeOpeners().openInvite = nullptr;
        CFlockWindowFixture::TearDown();
    }

    // Puts a member into the flock with role, card name and state; an empty card name also passes
    // false as the last argument. The sex comes from the id, for example 70001 % 3 = 2, so that it
    // is the same on every run. The role test uses this again to bring back a member it removed.
    void Add(uint32_t dwID, uint32_t dwMask, const wchar_t* pszCard, uint16_t wState)
    {
        CIMUser* pUser = m_pRelations->AddUserToFlock(kFlock, dwID, dwMask, appWideToAnsi(pszCard, CP_OEMCP).c_str(), *pszCard != 0);
        pUser->m_state = wState;
        pUser->m_info.bySex = static_cast<uint8_t>(dwID % 3);
    }
    // Replaces the whole mask of the own user. Tests call it before the page is opened or filled,
    // since the rights shown are worked out from the mask at those moments. It leaves kCreator's
    // mask alone, so the member tests clear that one themselves when the own user is to be the
    // creator.
    void SetOwnRole(uint32_t dwMask) { Flock().SetUserMask(kOwn, dwMask); }

    // Creates a page in the host and returns a reference that stays valid until TearDown, because
    // m_pages owns the object and growing the vector moves only the pointers. Calling it again
    // adds a further page over the earlier ones, which is how the loops over cases get a fresh
    // page each time.
    template <class TPage>
    TPage& Open()
    {
        TPage* pPage = new TPage;
        m_pages.emplace_back(pPage);
        // The id must be set before Create, because the dialog's initialisation runs inside that
        // call and reads the flock's data by it.
        pPage->m_dwFlockID = kFlock;
        EXPECT_TRUE(pPage->Create(TPage::IDD, &m_host));
        pPage->MoveWindow(0, 0, 382, 362);
        pPage->ShowWindow(SW_SHOW);
        PumpPending();
        // Opening the page may already have raised the mark. It is cleared after the pending
        // messages are handled, so that a test sees only changes made after this call.
        pPage->m_bModified = false;
        return *pPage;
    }
    // Registers a chat window with the chat manager while m_windows keeps the ownership, so the
    // manager has to let go of it first, as TearDown makes it do.
    CPictureFlock& OpenChat()
    {
        CPictureFlock* pDlg = new CPictureFlock(kFlock);
        m_windows.emplace_back(pDlg);
        m_pChats->AddFlockChatDlg(kFlock, pDlg);
        return *pDlg;
    }
    // Captures the host with everything in it. Messages are handled before the forced repaint, so
    // that late layout changes are in the picture, and again after it, for whatever the painting
    // itself posted.
    CPixelBuffer Shot()
    {
        PumpPending();
        m_host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(m_host.m_hWnd);
    }

    CWnd m_host;
    std::vector<std::unique_ptr<CDialog>> m_pages;
    std::vector<std::unique_ptr<CWnd>> m_windows;
};

// -- the basic data page ---------------------------------------------------------------------------

namespace {
// Builds the flock data as it arrives from the server, with fixed texts and a variable kind,
// sub-kind and limit.
stFlockInfoGroupUserCmd Received(uint16_t wKind, uint16_t wSubKind, uint32_t dwLimit)
{
    stFlockInfoGroupUserCmd info;
    info.dwFlockID = kFlock;
    appCopyText(info.szName, appWideToAnsi(L"Vorna玩家群", CP_OEMCP).c_str());
    // Chosen above the largest signed 32-bit number: 3000000000 - 4294967296 = -1294967296, the
    // text the creator box is expected to show.
    info.dwCreatorID = 3000000000u;
    info.wKind = wKind;
    info.wSubKind = wSubKind;
    appCopyText(info.szAnnouncement, appWideToAnsi(L"周六晚上八点开黑", CP_OEMCP).c_str());
    appCopyText(info.szIntro, "for players");
    info.dwMemberLimit = dwLimit;
    return info;
}

// What the page sends for the received data unchanged.
stFlockInfoGroupUserCmd Sent(uint16_t wKind, uint16_t wSubKind, uint32_t dwLimit)
{
    stFlockInfoGroupUserCmd cmd = Received(wKind, wSubKind, dwLimit);
    // The page does not send the creator back, so this field is zero although the received data
    // had one.
    cmd.dwCreatorID = 0;
    return cmd;
}
} // namespace

TEST_F(FlockSettingPages, BaseDataShowsTheReceivedDataAndSendsItBack)
{
    SetOwnRole(FLOCKMASK_CREATOR);
    CFlockBaseSetDlg& page = Open<CFlockBaseSetDlg>();
    // Cleared to prove that the page takes the flock's id from the data it receives, and not just
    // from what Open has set.
    page.m_dwFlockID = 0;
    const stFlockInfoGroupUserCmd info = Received(7, 11, 150);
    page.UpdateBaseDlgInfo(&info);
    PumpPending();
    EXPECT_FALSE(page.m_bModified) << "what the data filled in is no change";
    EXPECT_EQ(kFlock, page.m_dwFlockID);
    EXPECT_EQ(L"Vorna玩家群", Text(page.m_edtName));
    EXPECT_EQ(L"-1294967296", Text(page.m_edtCreator)) << "shown signed";
    EXPECT_EQ(std::to_wstring(kFlock), Text(page.m_edtNumber));
    EXPECT_EQ(L"周六晚上八点开黑", Text(page.m_edtAnnouncement));
    // The limits stand in the box in the order 50, 100, 150, 200, so 150 is entry 2. The sub-kind
    // is read from the item data instead, as that holds its number.
    EXPECT_EQ(2, page.m_cmbLimit.GetCurSel());
    EXPECT_EQ(0, page.m_cmbKind.GetCurSel());
    EXPECT_EQ(11u, page.m_cmbSubKind.GetItemData(page.m_cmbSubKind.GetCurSel()));
    EXPECT_TRUE(page.m_cmbSubKind.IsWindowVisible());

    ExpectSentRecords(m_server, [&] { EXPECT_TRUE(page.SaveBaseInfo()); }, {SentCmd(6, 28, Body(Sent(7, 11, 150)))},
                      "the data as received");

    // Trailing blanks of the name travel; a changed limit and sub-kind go.
    page.m_edtName.SetWindowText(L"新群名 ");
    // Entry 0 is the limit 50, and entry 1 of kind 7's sub-kinds is number 12; both come back in
    // the expected record below.
    page.m_cmbLimit.SetCurSel(0);
    page.m_cmbSubKind.SetCurSel(1);
    stFlockInfoGroupUserCmd changed = Sent(7, 12, 50);
    // Body compares the whole name field including what follows the terminator, so the bytes of
    // the longer earlier name have to go before the new one is written.
    memset(changed.szName, 0, sizeof(changed.szName));
    appCopyText(changed.szName, appWideToAnsi(L"新群名 ", CP_OEMCP).c_str());
    ExpectSentRecords(m_server, [&] { EXPECT_TRUE(page.SaveBaseInfo()); }, {SentCmd(6, 28, Body(changed))}, "changed");
}

// Checks three levels of rights: the creator may edit everything, an administrator everything but
// the name, and others nothing. SaveBaseInfo returns true even where it sends nothing, so false is
// left for refused input.
TEST_F(FlockSettingPages, BaseDataRightsFollowTheOwnRole)
{
    struct Case {
        const char* name;
        int nMask;  // -1: the flock is unknown
        bool bNameEditable;
        bool bTextsEditable;
        bool bSends;
    };
    const Case kCases[] = {
        {"creator", FLOCKMASK_CREATOR, true, true, true},
        {"administrator", FLOCKMASK_ADMIN, false, true, true},
        {"member", 0, false, false, false},
        {"unknown flock", -1, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetOwnRole(c.nMask < 0 ? 0 : static_cast<uint32_t>(c.nMask));
        CFlockBaseSetDlg& page = Open<CFlockBaseSetDlg>();
        stFlockInfoGroupUserCmd info = Received(7, 11, 100);
        // The page adopts the id from the data, so this makes it a page of a flock the model does
        // not know. It must then behave as for an ordinary member.
        if (c.nMask < 0)
            info.dwFlockID = 99999;
        page.UpdateBaseDlgInfo(&info);
        EXPECT_EQ(!c.bNameEditable, IsReadOnly(page.m_edtName));
        EXPECT_EQ(!c.bTextsEditable, IsReadOnly(page.m_edtAnnouncement));
        EXPECT_EQ(!c.bTextsEditable, IsReadOnly(page.m_edtIntro));
        for (CFreeComboBox* pCombo : {&page.m_cmbLimit, &page.m_cmbKind, &page.m_cmbSubKind})
            EXPECT_EQ(c.bTextsEditable, pCombo->IsWindowEnabled() != FALSE);
        std::vector<std::string> expected;
        // Only the command pair is compared here, since this test is about whether a record goes
        // out; the contents are compared in the tests around it.
        if (c.bSends)
            expected.push_back(SentKind(6, 28));
        ExpectSentRecords(m_server, [&] { EXPECT_TRUE(page.SaveBaseInfo()); }, expected, c.name);
    }
}

TEST_F(FlockSettingPages, BaseDataKindsAndTheirSubKinds)
{
    SetOwnRole(FLOCKMASK_ADMIN);
    CFlockBaseSetDlg& page = Open<CFlockBaseSetDlg>();
    // A kind without sub-kinds hides the box and sends its own default.
    const stFlockInfoGroupUserCmd plain = Received(9, 0, 200);
    page.UpdateBaseDlgInfo(&plain);
    EXPECT_EQ(1, page.m_cmbKind.GetCurSel());
    EXPECT_FALSE(page.m_cmbSubKind.IsWindowVisible());
    // Sub-kind 0 was received, but 30 is sent: with no box to choose from, the page puts in the
    // kind's own number.
    ExpectSentRecords(m_server, [&] { EXPECT_TRUE(page.SaveBaseInfo()); }, {SentCmd(6, 28, Body(Sent(9, 30, 200)))},
                      "the plain kind's default");

    // Grouped sub-kinds: every group's items in order under its heading.
    const stFlockInfoGroupUserCmd grouped = Received(4, 43, 200);
    // Kind 4 has three sub-kinds under two headings. Number 43 ends up as entry 2, so the
    // numbering of the entries runs on across the groups.
    page.UpdateBaseDlgInfo(&grouped);
    ASSERT_EQ(3, page.m_cmbSubKind.GetCount());
    EXPECT_EQ(2, page.m_cmbSubKind.GetCurSel());
    ASSERT_EQ(2u, page.m_groupList.GetCategories().size());
    EXPECT_TRUE(page.m_cmbSubKind.IsWindowVisible());
    PumpPending();
    CString chosen;
    page.m_cmbSubKind.GetLBText(2, chosen);
    EXPECT_EQ(std::wstring(chosen), Text(page.m_cmbSubKind.m_edit)) << "the box shows its choice";

    // Choosing another kind in the box selects that kind's default.
    page.m_cmbKind.SetCurSel(0);
    // SetCurSel does not notify the parent window, so the message a user's choice would cause is
    // sent by hand. Without it the sub-kinds of the old kind would remain.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FLOCKBASE_KIND, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page.m_cmbKind.m_hWnd));
    ASSERT_EQ(2, page.m_cmbSubKind.GetCount());
    // The default need not be the first entry: kind 7 offers 11 and 12, and 12 is selected.
    EXPECT_EQ(12u, page.m_cmbSubKind.GetItemData(page.m_cmbSubKind.GetCurSel()));
}

// The checks run in the order name, then kind and sub-kind, and each refusal returns false and
// sends nothing. A name of blanks counts as empty, although trailing blanks of a real name are
// kept.
TEST_F(FlockSettingPages, BaseDataRefusesAnEmptyNameAndAMissingKind)
{
    SetOwnRole(FLOCKMASK_CREATOR);
    CFlockBaseSetDlg& page = Open<CFlockBaseSetDlg>();
    const stFlockInfoGroupUserCmd info = Received(7, 11, 100);
    page.UpdateBaseDlgInfo(&info);

    page.m_edtName.SetWindowText(L"  ");
    {
        CMessageBoxAnswerer answers;
        // The answer is queued before the action, because the message box is modal and
        // SaveBaseInfo does not return until it is closed.
        answers.Then(IDOK);
        ExpectSentRecords(m_server, [&] { EXPECT_FALSE(page.SaveBaseInfo()); }, {}, "a blank name");
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ(L"请填写群的名称！", answers.Shown()[0].text);
        EXPECT_EQ(L"Vorna提示", answers.Shown()[0].caption);
    }
    EXPECT_EQ(page.m_edtName.m_hWnd, ::GetFocus());

    // A valid name is needed first; otherwise the name check would refuse again and the selection
    // would never be looked at.
    page.m_edtName.SetWindowText(L"群");
    page.m_cmbSubKind.SetCurSel(-1);
    ExpectSentRecords(m_server, [&] { EXPECT_FALSE(page.SaveBaseInfo()); }, {}, "no sub-kind");
    EXPECT_EQ(L"请选择正确的类型", Text(page.m_balloon));
    EXPECT_TRUE(page.m_balloon.IsWindowVisible());

    // The same text is expected once more, so the balloon is hidden to make sure the next refusal
    // really shows it again.
    page.m_balloon.ShowWindow(SW_HIDE);
    page.m_cmbKind.SetCurSel(-1);
    ExpectSentRecords(m_server, [&] { EXPECT_FALSE(page.SaveBaseInfo()); }, {}, "no kind");
    EXPECT_EQ(L"请选择正确的类型", Text(page.m_balloon));
    EXPECT_TRUE(page.m_balloon.IsWindowVisible());
}

// Each limit has to select its entry and be sent back from it. Two odd cases follow: a limit that
// is not in the list, and no selection at all.
TEST_F(FlockSettingPages, BaseDataMemberLimitsBothWays)
{
    SetOwnRole(FLOCKMASK_CREATOR);
    CFlockBaseSetDlg& page = Open<CFlockBaseSetDlg>();
    const uint32_t kLimits[] = {50, 100, 150, 200};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kLimits[i]);
        const stFlockInfoGroupUserCmd info = Received(7, 11, kLimits[i]);
        page.UpdateBaseDlgInfo(&info);
        EXPECT_EQ(i, page.m_cmbLimit.GetCurSel());
        ExpectSentRecords(m_server, [&] { page.SaveBaseInfo(); }, {SentCmd(6, 28, Body(Sent(7, 11, kLimits[i])))}, "limit");
    }
    // The reports add up over the test run, so the test compares with the count taken before. The
    // unknown limit 77 must add exactly one and leave the selection at entry 3, which the last
    // round of the loop set with 200.
    const size_t nBefore = AssertionReports("0");
    const stFlockInfoGroupUserCmd odd = Received(7, 11, 77);
    page.UpdateBaseDlgInfo(&odd);
    EXPECT_EQ(nBefore + 1, AssertionReports("0"));
    EXPECT_EQ(3, page.m_cmbLimit.GetCurSel()) << "the box keeps what it showed";

    // With nothing selected the page falls back to 200; the 77 received last is not sent back.
    page.m_cmbLimit.SetCurSel(-1);
    ExpectSentRecords(m_server, [&] { page.SaveBaseInfo(); }, {SentCmd(6, 28, Body(Sent(7, 11, 200)))}, "no selection");
}

// -- the card page ---------------------------------------------------------------------------------

TEST_F(FlockSettingPages, CardSendsTheCardAndTheNameItShows)
{
    stFlockUser& own = *Flock().GetMember(kOwn);
    appCopyText(own.szCardName, appWideToAnsi(L"晨风", CP_OEMCP).c_str());
    own.SetCard("13800000000", "a@b.cn", "note");
    // The value 0x4 is bit 2, the one TestUserFlagBit2 asks for below. Set, it means that the card
    // may be edited, and the box appears checked.
    own.dwFlagBits = 0x4;
    CFlockCardSetDlg& page = Open<CFlockCardSetDlg>();
    EXPECT_EQ(L"晨风", Text(page.m_edtName));
    EXPECT_EQ(L"13800000000", Text(page.m_edtPhone));
    EXPECT_EQ(L"a@b.cn", Text(page.m_edtMail));
    EXPECT_EQ(L"note", Text(page.m_edtNote));
    EXPECT_EQ(BST_CHECKED, page.m_chkEditable.GetCheck());
    // A change in the model followed by UpdateCardInfo rewrites the boxes, which must not count as
    // the user's change, while the SetWindowText on the phone box further down must.
    appCopyText(own.szCardName, "card");
    page.UpdateCardInfo();
    PumpPending();
    EXPECT_FALSE(page.m_bModified) << "what the card filled in is no change";
    page.m_edtPhone.SetWindowText(L"13800000001");
    PumpPending();
    EXPECT_TRUE(page.m_bModified) << "the user's change";
    page.m_edtPhone.SetWindowText(L"13800000000");

    struct Case {
        const char* name;
        const wchar_t* pszName;
        bool bEditable;
        const char* pszSent;
        uint8_t byMarker;
    };
    // Kept in a variable of its own because the case table stores only the pointer from c_str(),
    // which has to stay valid through the loop.
    const std::string kNamed = appWideToAnsi(L"小风", CP_OEMCP);
    // With a name entered, that name is sent with marker 1. With the box empty, "tester" takes its
    // place in both records, with marker 2.
    const Case kCases[] = {
        {"a name, editable", L"小风", true, kNamed.c_str(), 1},
        {"no name, fixed", L"", false, "tester", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        page.m_edtName.SetWindowText(c.pszName);
        page.m_edtPhone.SetWindowText(L"010-1234");
        page.m_edtMail.SetWindowText(L"me@vorna.cn");
        page.m_edtNote.SetWindowText(L"备注");
        page.m_chkEditable.SetCheck(c.bEditable ? BST_CHECKED : BST_UNCHECKED);
        stSetFlockCardGroupUserCmd card;
        card.dwFlockID = kFlock;
        appCopyText(card.szCardName, c.pszSent);
        appCopyText(card.szCardPhone, "010-1234");
        appCopyText(card.szCardMail, "me@vorna.cn");
        appCopyText(card.szCardNote, appWideToAnsi(L"备注", CP_OEMCP).c_str());
        // The record states the opposite of the check box: a checked "editable" gives 0, an
        // unchecked one 1.
        card.byFixedCard = c.bEditable ? 0 : 1;
        stCardNameGroupUserCmd shown;
        shown.dwFlockID = kFlock;
        shown.dwUserID = kOwn;
        appCopyText(shown.szCardName, c.pszSent);
        shown.byCardNameShown = c.byMarker;
        // The order counts: first the full card (52), then the name to be shown (37). Both carry
        // the same name, and the expectations after this look for it in the local member too.
        ExpectSentRecords(m_server, [&] { EXPECT_TRUE(page.SaveCard()); }, {SentCmd(6, 52, Body(card)), SentCmd(6, 37, Body(shown))},
                          c.name);
        EXPECT_STREQ(c.pszSent, own.szCardName);
        EXPECT_STREQ("010-1234", own.GetCardPhone());
        EXPECT_EQ(c.bEditable, Flock().TestUserFlagBit2(kOwn));
    }

    // A page of a flock the model lost sends nothing.
    page.m_dwFlockID = 99999;
    ExpectSentRecords(m_server, [&] { EXPECT_TRUE(page.SaveCard()); }, {}, "unknown flock");
}

// -- the member page -------------------------------------------------------------------------------

namespace {
// Reduces the boxes shown so far to their texts in order, so one comparison checks both the
// wording and the number of boxes.
std::vector<std::wstring> Texts(const CMessageBoxAnswerer& answers)
{
    std::vector<std::wstring> texts;
    for (const stShownBox& box : answers.Shown())
        texts.push_back(box.text);
    return texts;
}
} // namespace

class FlockMemberPage : public FlockSettingPages {
protected:
    CFlockMemberManageDlg& OpenAs(uint32_t dwMask)
    {
        SetOwnRole(dwMask);
        return Open<CFlockMemberManageDlg>();
    }
    // Selects one member, or nobody when the id is 0, and then applies the rights by hand, because
    // the selection is made by code and not by a click. The member must have a row, as the result
    // of FindUserRow is passed on unchecked.
    static void Select(CFlockMemberManageDlg& page, uint32_t dwUserID)
    {
        page.m_list.ClearSelVec();
        if (dwUserID)
            page.m_list.PushSelCell(page.m_list.FindUserRow(dwUserID));
        page.InitPowerSetting();
    }
    // Reads the user ids from top to bottom; the list answers a request for column 0 with the id
    // of the row's user.
    static std::vector<uint32_t> Order(CFlockMemberManageList& list)
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < list.GetItemCount(); ++i)
            ids.push_back(static_cast<uint32_t>(list.GetItemData(i, 0)));
        return ids;
    }
    // Builds the form used in the messages, for example 阿管(70011).
    static std::wstring Name(uint32_t dwUserID, const wchar_t* pszName)
    {
        return std::wstring(pszName) + L"(" + std::to_wstring(dwUserID) + L")";
    }
};

TEST_F(FlockMemberPage, ListsEveryMemberWithItsCells)
{
    CFlockMemberManageDlg& page = OpenAs(0);
    CFlockMemberManageList& list = page.m_list;
    ASSERT_EQ(6, list.GetItemCount());
    const int nRow = list.FindUserRow(kMember);
    EXPECT_EQ(L"70013", std::wstring(list.GetItemText(nRow, 1)));
    EXPECT_EQ(L"小明", std::wstring(list.GetItemText(nRow, 2)));
    EXPECT_EQ(L"70012", std::wstring(list.GetItemText(list.FindUserRow(kAdmin2), 2))) << "no name: the id";
    // The list's own GetItemData turns column 0 into the column that holds the id, while the base
    // class reads the column as given. Code that goes through the base class therefore has to ask
    // for column 2.
    EXPECT_EQ(kMember, static_cast<uint32_t>(list.GetItemData(nRow, 0))) << "the data word lives in column 2";
    EXPECT_EQ(kMember, static_cast<uint32_t>(list.CFreeFlexListCtrl::GetItemData(nRow, 2)));
    // Adding is repeatable: a listed member gives true without a second row, and an id that is not
    // in the flock gives false.
    EXPECT_TRUE(list.AddUser(kMember, true)) << "a listed member stays once";
    EXPECT_EQ(6, list.GetItemCount());
    EXPECT_FALSE(list.AddUser(4242, true));
}

TEST_F(FlockMemberPage, SortsByPresenceThenRoleOwnUserNameAndID)
{
    CFlockMemberManageDlg& page = OpenAs(0);
    // Online: creator, own (ordinary), 小明; busy 小红; away 阿管; offline 70012.
    EXPECT_EQ((std::vector<uint32_t>{kCreator, kOwn, kMember, kMember2, kAdmin, kAdmin2}), Order(page.m_list));

    struct Case {
        const char* name;
        uint16_t wOwnState;
        uint16_t wMember2State;
        std::vector<uint32_t> order;
    };
    // In the second case 小红 is invisible and drops below 70012, who is offline but an
    // administrator. In the third the own user is absent and loses his lead, so he stands between
    // the administrator 70012 and 小红 by name alone.
    const Case kCases[] = {
        // The own invisible state counts as online, another's does not.
        {"own invisible", 2, 7, {kCreator, kOwn, kMember, kMember2, kAdmin, kAdmin2}},
        {"another invisible", 6, 2, {kCreator, kOwn, kMember, kAdmin, kAdmin2, kMember2}},
        // Among the absent: role, then name, without the own-user rule.
        {"own offline", 1, 1, {kCreator, kMember, kAdmin, kAdmin2, kOwn, kMember2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both states are set in every case, since they stay in the model and would otherwise
        // carry over. The list does not follow them by itself here; it is rebuilt by the call
        // below.
        m_pMe->m_state = c.wOwnState;
        Flock().GetUser(kMember2)->m_state = c.wMember2State;
        ASSERT_TRUE(page.m_list.InternalAddFlockUser());
        EXPECT_EQ(c.order, Order(page.m_list));
    }
    // The compare function looks both ids up in the flock. An id it cannot find must lead to one
    // report and a fixed result instead of access through a null pointer. The two items are never
    // put in the list, so the test owns them.
    const size_t nBefore = AssertionReports("pFirstUser && pSecondUser");
    std::unique_ptr<CFreeFlexBaseItem> pKnown(page.m_list.CreateItem(CFreeFlexBaseItem::KIND_TEXT));
    pKnown->m_dwData = kMember;
    std::unique_ptr<CFreeFlexBaseItem> pStranger(page.m_list.CreateItem(CFreeFlexBaseItem::KIND_TEXT));
    pStranger->m_dwData = 4242;
    EXPECT_EQ(-1, CFlockMemberManageList::S_ListCompare(pKnown.get(), pStranger.get(), &page.m_list));
    EXPECT_EQ(nBefore + 1, AssertionReports("pFirstUser && pSecondUser"));
}

TEST_F(FlockMemberPage, ButtonsFollowTheRoleAndTheSelection)
{
    struct Case {
        const char* name;
        uint32_t dwOwnMask;
        uint32_t dwSelected;
        bool bShown;
        bool bRemove;
        bool bMiddle;
        const wchar_t* pszMiddle;
        int nPower;
    };
    // Power is 0 for a member, 1 for an administrator and 2 for the creator. An administrator sees
    // all the buttons but can never use the middle one. A creator who selects himself can neither
    // remove nor dismiss, though the text already reads 取消管理员.
    const Case kCases[] = {
        {"member", 0, kMember, false, false, false, L"设置管理员", 0},
        {"administrator, a member", FLOCKMASK_ADMIN, kMember, true, true, false, L"设置管理员", 1},
        {"administrator, no selection", FLOCKMASK_ADMIN, 0, true, false, false, L"设置管理员", 1},
        {"creator, a member", FLOCKMASK_CREATOR, kMember, true, true, true, L"设置管理员", 2},
        {"creator, an administrator", FLOCKMASK_CREATOR, kAdmin, true, true, true, L"取消管理员", 2},
        {"creator, himself", FLOCKMASK_CREATOR, kOwn, true, false, false, L"取消管理员", 2},
        {"creator, no selection", FLOCKMASK_CREATOR, 0, true, false, false, L"设置管理员", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The flock is to have one creator, so kCreator gives up the role while the own user holds
        // it, and gets it back at the end of the round.
        if (c.dwOwnMask == FLOCKMASK_CREATOR)
            Flock().SetUserMask(kCreator, 0);
        CFlockMemberManageDlg& page = OpenAs(c.dwOwnMask);
        Select(page, c.dwSelected);
        EXPECT_EQ(c.bShown, page.m_btnRemove.IsWindowVisible() != FALSE);
        EXPECT_EQ(c.bShown, page.m_btnAdmin.IsWindowVisible() != FALSE);
        EXPECT_EQ(c.bShown, page.m_btnInvite.IsWindowVisible() != FALSE);
        // For an ordinary member the buttons are hidden, so whether they are enabled is not
        // compared; the middle button's text is checked in any case.
        if (c.bShown) {
            EXPECT_EQ(c.bRemove, page.m_btnRemove.IsWindowEnabled() != FALSE);
            EXPECT_EQ(c.bMiddle, page.m_btnAdmin.IsWindowEnabled() != FALSE);
            EXPECT_TRUE(page.m_btnInvite.IsWindowEnabled());
        }
        EXPECT_EQ(c.pszMiddle, std::wstring(page.m_btnAdmin.m_strText));
        EXPECT_EQ(c.nPower, page.m_nPower);
        Flock().SetUserMask(kCreator, FLOCKMASK_CREATOR);
    }
}

TEST_F(FlockMemberPage, AChangedMemberIsShownAndTheRightsFollow)
{
    Flock().SetUserMask(kCreator, 0);
    CFlockMemberManageDlg& page = OpenAs(FLOCKMASK_CREATOR);
    Select(page, kMember);
    EXPECT_EQ(L"设置管理员", std::wstring(page.m_btnAdmin.m_strText));
    // The model is changed first and the page told afterwards, because UpdateFlockUser shows what
    // the member holds by then. The selection must survive the update, and the button's text must
    // follow the new role without a click.
    Flock().SetUserMask(kMember, FLOCKMASK_ADMIN);
    Flock().SetUserName(kMember, appWideToAnsi(L"新管", CP_OEMCP).c_str());
    page.UpdateFlockUser(Flock().GetMember(kMember));
    const int nRow = page.m_list.FindUserRow(kMember);
    EXPECT_EQ(L"新管", std::wstring(page.m_list.GetItemText(nRow, 2)));
    EXPECT_EQ(kMember, page.m_list.GetSelectedUser());
    EXPECT_EQ(L"取消管理员", std::wstring(page.m_btnAdmin.m_strText));

    // A member the page did not list yet gets his row.
    Add(70020, 0, L"新人", 6);
    page.UpdateFlockUser(Flock().GetMember(70020));
    EXPECT_GE(page.m_list.FindUserRow(70020), 0);
    EXPECT_EQ(7, page.m_list.GetItemCount());
}

TEST_F(FlockMemberPage, AClickOnARowAppliesTheRightsAgain)
{
    Flock().SetUserMask(kCreator, 0);
    CFlockMemberManageDlg& page = OpenAs(FLOCKMASK_CREATOR);
    EXPECT_EQ(L"设置管理员", std::wstring(page.m_btnAdmin.m_strText));
    const int nRow = page.m_list.FindUserRow(kAdmin);
    int y = 0;
    // Looks for the row's upper edge at x = 60 instead of relying on a row height. The bound of
    // 400 lies beyond the page's 362 pixels and ends the search if the row is out of view. Two
    // more pixels then put the click clearly inside the row.
    while (y < 400 && page.m_list.ItemFromPoint(CPoint(60, y)) != nRow)
        ++y;
    const LPARAM at = MAKELPARAM(60, y + 2);
    page.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    page.m_list.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(kAdmin, page.m_list.GetSelectedUser());
    EXPECT_EQ(L"取消管理员", std::wstring(page.m_btnAdmin.m_strText));
    EXPECT_TRUE(page.m_btnRemove.IsWindowEnabled());
}

// Each refusal shows one box and sends nothing. The handler is called directly, so its own checks
// are tested and not just the state of the button.
TEST_F(FlockMemberPage, RemovalRefusalsAndTheRecordAfterOK)
{
    struct Case {
        const char* name;
        uint32_t dwOwnMask;
        uint32_t dwSelected;
        bool bLeaves;  // the member leaves the flock after the selection
        std::wstring text;
    };
    // The case in which 小红 leaves comes last, because she is not added to the flock again.
    const Case kCases[] = {
        {"the creator", FLOCKMASK_ADMIN, kCreator, false, L"不能删除群主。"},
        {"oneself", FLOCKMASK_ADMIN, kOwn, false, L"不能删除您自己。"},
        {"an administrator by an administrator", FLOCKMASK_ADMIN, kAdmin, false, L"您的权限不能删除管理员。"},
        {"no longer a member", FLOCKMASK_ADMIN, kMember2, true, L"该用户已不是群成员，请重新打开成员管理界面。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CFlockMemberManageDlg& page = OpenAs(c.dwOwnMask);
        Select(page, c.dwSelected);
        if (c.bLeaves)
            m_pRelations->DelUserFromFlock(c.dwSelected, kFlock);
        CMessageBoxAnswerer answers;
        answers.Then(IDOK);
        ExpectSentRecords(m_server, [&] { page.OnRemoveMember(); }, {}, c.name);
        EXPECT_EQ(std::vector<std::wstring>{c.text}, Texts(answers));
    }

    // The creator removes an administrator: asked, sent only after OK, and
    // said at once; the row stays until the server reports it.
    Flock().SetUserMask(kCreator, 0);
    CFlockMemberManageDlg& page = OpenAs(FLOCKMASK_CREATOR);
    Select(page, kAdmin);
    {
        CMessageBoxAnswerer answers;
        answers.Then(IDCANCEL);
        ExpectSentRecords(m_server, [&] { page.OnRemoveMember(); }, {}, "cancelled");
        EXPECT_EQ(std::vector<std::wstring>{L"是否真的删除成员" + Name(kAdmin, L"阿管") + L"？"}, Texts(answers));
    }
    stRemoveFlockUserGroupUserCmd removal;
    removal.dwFlockID = kFlock;
    removal.dwUserID = kAdmin;
    CMessageBoxAnswerer answers;
    // Two answers are needed, one for the question and one for the notice that follows the
    // sending. The role change further down shows only the question.
    answers.Then(IDOK).Then(IDOK);
    ExpectSentRecords(m_server, [&] { page.OnRemoveMember(); }, {SentCmd(6, 19, Body(removal))}, "confirmed");
    EXPECT_EQ((std::vector<std::wstring>{L"是否真的删除成员" + Name(kAdmin, L"阿管") + L"？", Name(kAdmin, L"阿管") + L"已被移出本群！"}),
              Texts(answers));
    EXPECT_GE(page.m_list.FindUserRow(kAdmin), 0);
}

TEST_F(FlockMemberPage, RoleRefusalsAndTheRecordsAfterOK)
{
    struct Case {
        const char* name;
        uint32_t dwOwnMask;
        uint32_t dwSelected;
        bool bLeaves;
        std::wstring text;
    };
    // The button's text comes from the selection: the creator sees
    // "取消管理员" over a manager, an administrator always "设置管理员".
    const Case kCases[] = {
        {"oneself promoted", FLOCKMASK_ADMIN, kOwn, false, L"不能提升自己为管理员！"},
        {"the creator promoted", FLOCKMASK_ADMIN, kCreator, false, L"不能提升群主为管理员！"},
        {"an administrator promoted", FLOCKMASK_ADMIN, kAdmin, false, L"阿管(70011)已是本群管理员！"},
        {"a leaver promoted", FLOCKMASK_ADMIN, kMember, true, L"该用户已不是群成员，请重新打开成员管理界面。"},
        {"a leaver dismissed", FLOCKMASK_CREATOR, kAdmin, true, L"该用户已不是群成员，请重新打开成员管理界面。"},
        {"the creator dismissed", FLOCKMASK_CREATOR, kOwn, false, L"该用户不是管理员！"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.dwOwnMask == FLOCKMASK_CREATOR)
            Flock().SetUserMask(kCreator, 0);
        CFlockMemberManageDlg& page = OpenAs(c.dwOwnMask);
        Select(page, c.dwSelected);
        if (c.bLeaves)
            m_pRelations->DelUserFromFlock(c.dwSelected, kFlock);
        CMessageBoxAnswerer answers;
        answers.Then(IDOK);
        ExpectSentRecords(m_server, [&] { page.OnSetAdmin(); }, {}, c.name);
        EXPECT_EQ(std::vector<std::wstring>{c.text}, Texts(answers));
        // Puts the leaver back with the role, card and state from SetUp, as later cases and the
        // changes at the end need him again.
        if (c.bLeaves && c.dwSelected == kAdmin)
            Add(kAdmin, FLOCKMASK_ADMIN, L"阿管", 4);
        else if (c.bLeaves)
            Add(kMember, 0, L"小明", 6);
        Flock().SetUserMask(kCreator, FLOCKMASK_CREATOR);
    }

    Flock().SetUserMask(kCreator, 0);
    CFlockMemberManageDlg& page = OpenAs(FLOCKMASK_CREATOR);
    struct Change {
        uint32_t dwUserID;
        uint32_t dwMask;
        std::wstring question;
    };
    // The mask is the role asked for, so 0 means dismissal. Cancelling is tried first and must
    // leave everything as it was; the same selection is then confirmed.
    const Change kChanges[] = {
        {kMember, FLOCKMASK_ADMIN, L"是否真的提升" + Name(kMember, L"小明") + L"为管理员？"},
        {kAdmin, 0, L"是否真的取消" + Name(kAdmin, L"阿管") + L"的管理员身份？"},
    };
    for (const Change& change : kChanges) {
        Select(page, change.dwUserID);
        {
            CMessageBoxAnswerer answers;
            answers.Then(IDCANCEL);
            ExpectSentRecords(m_server, [&] { page.OnSetAdmin(); }, {}, "cancelled");
            EXPECT_EQ(std::vector<std::wstring>{change.question}, Texts(answers));
        }
        stSetFlockUserMaskGroupUserCmd role;
        role.dwFlockID = kFlock;
        role.dwUserID = change.dwUserID;
        role.dwMask = change.dwMask;
        CMessageBoxAnswerer answers;
        answers.Then(IDOK);
        ExpectSentRecords(m_server, [&] { page.OnSetAdmin(); }, {SentCmd(6, 29, Body(role))}, "confirmed");
        // The old role is expected on purpose: after asking to promote 小明 his mask is still 0, and
        // after asking to dismiss 阿管 it is still FLOCKMASK_ADMIN.
        EXPECT_EQ(Flock().GetUserMask(change.dwUserID), change.dwMask == 0 ? static_cast<uint32_t>(FLOCKMASK_ADMIN) : 0u)
            << "the role changes when the server says so";
    }
}

TEST_F(FlockMemberPage, InvitingOpensTheInviteDialogUnlessTheFlockIsFull)
{
    std::vector<uint32_t> opened;
    FlockNoticeOpeners().openInvite = [&](uint32_t dwFlockID) { opened.push_back(dwFlockID); };
    CFlockMemberManageDlg& page = OpenAs(FLOCKMASK_ADMIN);
    // Sent as a command message, so that the way from the button to the handler is tested too; the
    // later calls go to the handler directly.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FLOCKMEMBER_INVITE, STN_CLICKED), 0);
    EXPECT_EQ(std::vector<uint32_t>{kFlock}, opened);

    // SetUp put six members into the flock, so a limit of 6 makes it exactly full.
    Flock().m_memberLimit = 6;
    {
        CMessageBoxAnswerer answers;
        answers.Then(IDOK);
        page.OnInviteMembers();
        EXPECT_EQ(std::vector<std::wstring>{L"群人数已满6人，无法继续邀请用户加入群。"}, Texts(answers));
    }
    // The flock is still full at this point, yet only the offline text is expected: the own state
    // is checked before the number of members.
    m_pMe->m_state = 1;
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    page.OnInviteMembers();
    EXPECT_EQ(std::vector<std::wstring>{L" 您目前处于离线状态，无法发起邀请，请上线后再次尝试。"}, Texts(answers));
    EXPECT_EQ(1u, opened.size());
}

// -- the message and join settings page --------------------------------------------------------------

class FlockMessagePage : public FlockSettingPages {
protected:
    // Opens the page in the order its data arrives: the local flags must be in the flock before
    // the page is created, the join rule and the server's receive mode come afterwards. A server
    // mode of 5 means that none is kept there.
    CFlockMsgNotifySetDlg& OpenAs(uint32_t dwMask, uint32_t dwLocalFlags, uint8_t byServerMode, uint8_t byRule)
    {
        SetOwnRole(dwMask);
        Flock().m_msgSetting = dwLocalFlags;
        CFlockMsgNotifySetDlg& page = Open<CFlockMsgNotifySetDlg>();
        page.UpdateAddWay(byRule);
        page.UpdateMsgNotifyDlg(byServerMode);
        return page;
    }
    // Radio button i stands for mode i + 1. SetCheck does not clear the other buttons of the
    // group, so each is set explicitly.
    static void Choose(CFlockMsgNotifySetDlg& page, int nMode)
    {
        for (int i = 0; i < 4; ++i)
            page.m_radModes[i].SetCheck(i + 1 == nMode ? BST_CHECKED : BST_UNCHECKED);
    }
    static std::string Mode(uint8_t byMode)
    {
        stSetFlockReceiveModeGroupUserCmd cmd;
        cmd.dwFlockID = kFlock;
        cmd.byMode = byMode;
        return SentCmd(6, 45, Body(cmd));
    }
};

TEST_F(FlockMessagePage, ReceiveModeDecisions)
{
    struct Case {
        const char* name;
        uint8_t byServerMode;  // 5: the server keeps none
        int nChosen;
        bool bKeep;
        std::vector<std::string> sent;
        uint32_t dwFlagsAfter;
    };
    // The flags hold one bit for the mode, 1 << (mode - 1), and 0x10 for refusing pictures. From
    // 0x11, choosing mode 3 gives 0x04 | 0x10 = 0x14. A new mode first clears the server's with 5
    // and then sends the mode itself if it is to be kept there. Without a new mode, only a change
    // of the box sends something.
    const Case kCases[] = {
        {"a new mode, box unchecked", 5, 3, false, {Mode(5)}, 0x14},
        {"a new mode, box checked", 5, 3, true, {Mode(5), Mode(3)}, 0x14},
        {"the box checked alone", 5, 1, true, {Mode(1)}, 0x11},
        {"unchecking alone", 1, 1, false, {Mode(5)}, 0x11},
        {"nothing changed, kept", 1, 1, true, {}, 0x11},
        {"nothing changed, local", 5, 1, false, {}, 0x11},
        {"a new mode kept", 1, 4, true, {Mode(5), Mode(4)}, 0x18},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CFlockMsgNotifySetDlg& page = OpenAs(0, 0x11, c.byServerMode, 2);
        EXPECT_EQ(c.byServerMode == 5 ? BST_UNCHECKED : BST_CHECKED, page.m_chkKeepOnServer.GetCheck());
        EXPECT_EQ(BST_CHECKED, page.m_radModes[0].GetCheck()) << "the mode as filled";
        Choose(page, c.nChosen);
        page.m_chkKeepOnServer.SetCheck(c.bKeep ? BST_CHECKED : BST_UNCHECKED);
        ExpectSentRecords(m_server, [&] { page.OnOK(); }, c.sent, c.name);
        EXPECT_EQ(c.dwFlagsAfter, Flock().m_msgSetting);
    }
}

TEST_F(FlockMessagePage, TheServersModeBecomesTheLocalOne)
{
    // The local flags say mode 2 (0x12) and the server says 4, so the server wins: 0x08 replaces
    // 0x02, and the 0x10 for pictures stays.
    CFlockMsgNotifySetDlg& page = OpenAs(0, 0x12, 4, 1);
    EXPECT_EQ(0x18u, Flock().m_msgSetting);
    EXPECT_EQ(BST_CHECKED, page.m_radModes[3].GetCheck());
    EXPECT_EQ(4, page.m_byModeFilled);
    // No mode kept anywhere: the flock still notifies, and the page shows
    // that choice; the filled mode stays, so saving it keeps it here.
    Flock().m_msgSetting = 0x10;
    page.UpdateMsgNotifyDlg(5);
    EXPECT_EQ(BST_CHECKED, page.m_radModes[0].GetCheck());
    EXPECT_EQ(4, page.m_byModeFilled);
    EXPECT_EQ(0, page.m_nKeepOnServerFilled);
    // Mode 1 is shown but the page still compares with the filled mode 4, so saving counts as a
    // new mode: 5 goes to the server, and the local flags become 0x10 | 0x01 = 0x11.
    ExpectSentRecords(m_server, [&] { page.OnOK(); }, {Mode(5)}, "the shown choice saved");
    EXPECT_EQ(0x11u, Flock().m_msgSetting);
}

TEST_F(FlockMessagePage, JoinRuleAndPicturesOnlyForManagers)
{
    struct Case {
        const char* name;
        uint32_t dwMask;
        int nRule;          // the join-rule button chosen, 1 to 3
        bool bAllow;        // "允许该群发图片" checked
        std::vector<std::string> sent;
    };
    stSetFlockVerifyTypeGroupUserCmd rule;
    rule.dwFlockID = kFlock;
    rule.byVerifyType = 3;
    stFlockFlagGroupUserCmd forbid;
    forbid.cmd = 6;
    forbid.para = 96;
    forbid.dwFlockID = kFlock;
    forbid.dwValue = kOwn;
    forbid.byFlag = 0;
    // The member's row changes both settings and still sends nothing, so the page must check the
    // role when saving and not rely on disabled controls. For managers only what differs from the
    // filled values is sent, the rule before the pictures.
    const Case kCases[] = {
        {"member changes both", 0, 3, false, {}},
        {"administrator, unchanged", FLOCKMASK_ADMIN, 2, true, {}},
        {"administrator changes both", FLOCKMASK_ADMIN, 3, false, {SentCmd(6, 39, Body(rule)), SentCmd(6, 96, Body(forbid))}},
        {"creator changes the rule", FLOCKMASK_CREATOR, 3, true, {SentCmd(6, 39, Body(rule))}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case starts with pictures allowed, so that an unchecked box is a real change. The
        // local mode 1 and server mode 5 passed below match what the page shows, which keeps
        // receive-mode records out of the comparison.
        Flock().m_flag = 1;
        CFlockMsgNotifySetDlg& page = OpenAs(c.dwMask, 0x1, 5, 2);
        const bool bManager = c.dwMask != 0;
        EXPECT_EQ(bManager, page.m_radJoinRules[0].IsWindowEnabled() != FALSE);
        EXPECT_EQ(bManager, page.m_chkSendPictures.IsWindowEnabled() != FALSE);
        EXPECT_EQ(BST_CHECKED, page.m_radJoinRules[1].GetCheck());
        EXPECT_EQ(BST_CHECKED, page.m_chkSendPictures.GetCheck());
        for (int i = 0; i < 3; ++i)
            page.m_radJoinRules[i].SetCheck(i + 1 == c.nRule ? BST_CHECKED : BST_UNCHECKED);
        page.m_chkSendPictures.SetCheck(c.bAllow ? BST_CHECKED : BST_UNCHECKED);
        ExpectSentRecords(m_server, [&] { page.OnOK(); }, c.sent, c.name);
    }
}

TEST_F(FlockMessagePage, RefusingPicturesStaysOnThisClient)
{
    // The chat window has to be open before saving, as it is the one that is told about the
    // pictures.
    CPictureFlock& chat = OpenChat();
    CFlockMsgNotifySetDlg& page = OpenAs(0, 0x1, 5, 1);
    EXPECT_EQ(BST_UNCHECKED, page.m_chkRefusePictures.GetCheck());
    page.m_chkRefusePictures.SetCheck(BST_CHECKED);
    ExpectSentRecords(m_server, [&] { page.OnOK(); }, {}, "refused");
    // The bit 0x10 is added to mode 1 (0x01) in the flock's own flags; unchecking the box later
    // takes it off again and tells the window a second time.
    EXPECT_EQ(0x11u, Flock().m_msgSetting);
    EXPECT_EQ(std::vector<std::wstring>{L"refuse pictures " + std::to_wstring(kFlock)}, fakechat::Calls());

    page.m_chkRefusePictures.SetCheck(BST_UNCHECKED);
    ExpectSentRecords(m_server, [&] { page.OnOK(); }, {}, "taken again");
    EXPECT_EQ(0x1u, Flock().m_msgSetting);
    EXPECT_EQ(2u, fakechat::Calls().size());
    (void)chat;

    // The page opens with the flag as the flock keeps it.
    Flock().m_msgSetting = 0x12;
    // Opened without the update calls of OpenAs, so the check box can only have its state from the
    // flags read at opening.
    CFlockMsgNotifySetDlg& again = Open<CFlockMsgNotifySetDlg>();
    EXPECT_EQ(BST_CHECKED, again.m_chkRefusePictures.GetCheck());

    // A flock the model lost: reported, nothing sent.
    again.m_dwFlockID = 99999;
    const size_t nBefore = AssertionReports("pFlock");
    EXPECT_FALSE(again.UpdateEnableSendPic(true));
    ExpectSentRecords(m_server, [&] { again.OnOK(); }, {}, "unknown flock");
    // The direct call and the saving add one report each, so the count must rise by two.
    EXPECT_EQ(nBefore + 2, AssertionReports("pFlock"));
}

// -- pictures ----------------------------------------------------------------------------------------

TEST_F(FlockSettingPages, Pictures)
{
    // One role serves all four pictures; as an administrator the own user sees both enabled and
    // disabled controls.
    SetOwnRole(FLOCKMASK_ADMIN);
    {
        CFlockBaseSetDlg& page = Open<CFlockBaseSetDlg>();
        const stFlockInfoGroupUserCmd info = Received(7, 11, 200);
        page.UpdateBaseDlgInfo(&info);
        EXPECT_TRUE(MatchesReference(Shot(), L"FlockBaseSet", {8, 60}));
        // All pages lie at the same place in the one host, so each window is destroyed before the
        // next picture is taken. The object itself stays in m_pages until TearDown.
        page.DestroyWindow();
    }
    {
        stFlockUser& own = *Flock().GetMember(kOwn);
        // The card is written before the page is opened, because the page fills its boxes while it
        // is created.
        appCopyText(own.szCardName, appWideToAnsi(L"晨风", CP_OEMCP).c_str());
        own.SetCard("13800000000", "chenfeng@vorna.cn", appWideToAnsi(L"周末在线", CP_OEMCP).c_str());
        own.dwFlagBits = 0x4;
        CFlockCardSetDlg& page = Open<CFlockCardSetDlg>();
        EXPECT_TRUE(MatchesReference(Shot(), L"FlockCardSet", {8, 60}));
        page.DestroyWindow();
    }
    {
        CFlockMemberManageDlg& page = Open<CFlockMemberManageDlg>();
        page.m_list.ClearSelVec();
        // A selected row belongs to the picture, and InitPowerSetting then brings the buttons into
        // the state that goes with it.
        page.m_list.PushSelCell(page.m_list.FindUserRow(kMember));
        page.InitPowerSetting();
        EXPECT_TRUE(MatchesReference(Shot(), L"FlockMemberManage", {8, 60}));
        page.DestroyWindow();
    }
    {
        CFlockMsgNotifySetDlg& page = Open<CFlockMsgNotifySetDlg>();
        page.UpdateAddWay(1);
        // The server's mode 2 sets both the radio button and the box for keeping it there, so the
        // picture does not depend on the flock's earlier local mode.
        page.UpdateMsgNotifyDlg(2);
        EXPECT_TRUE(MatchesReference(Shot(), L"FlockMsgNotifySet", {8, 60}));
        page.DestroyWindow();
    }
}
