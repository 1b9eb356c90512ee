// The quick-reply dialog (one open at a time, the stored slots, an empty
// or a full list) and the report dialog over a real keyed history
// database: the reported accounts, the evidence rows from the newest
// history page and the unwritten messages, the submit rule and what
// submitting says, under a virtual display.
#include "FreeUI/FreeUIHelper.h"
#include "IM/ChatBase/AddQuickReplyDlg.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/ChatBase/VornaPoliceDlg.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/StringConv.h"

#include "DrivenDialog.h"
#include "HistoryDBTestSupport.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// The three ids have to differ: Say picks the receiver by comparing the sender with kOwnID, and
// the tests expect oneself to be missing from the target lists. The digits of kPeerID are also
// spelled out in an expected target text, so a new value has to be entered there too.
const uint32_t kOwnID = 50005;
const uint32_t kPeerID = 10001;
const uint32_t kFlockID = 20002;

std::wstring TextOf(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return static_cast<const wchar_t*>(text);
}

// Replies, nicknames and message bodies are held as char strings, so tests put text in and build
// expected values through the same conversion the rest of the program calls, without naming a code
// page.
std::string Ansi(const std::wstring& text)
{
    return appWideToAnsi(text);
}

// A logged-on user with skinned dialogs and his history.
class ChatDialogs : public CHistoryTest {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    // The base fixture comes first because the user path root is pointed at its folder, which
    // keeps the user's files inside the test. m_pSelf is a plain pointer to the singleton; the
    // fixture does not own it, and TearDown removes the instance.
    void SetUp() override
    {
        CHistoryTest::SetUp();
        SetUserPathRoot(m_dir.Path());
        CCommonDlgManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        m_pSelf = CMainCharacter::NewInstance();
        m_pSelf->m_id = kOwnID;
        m_pSelf->m_state = 6;
    }
    // Undoes SetUp in roughly reverse order. A test that stopped early may leave the quick-reply
    // dialog open, and GetOpen would then hand it to the next test, so it is destroyed first,
    // while the character and the dialog manager still exist. After RemoveInstance m_pSelf, and
    // with it Replies(), must not be used.
    void TearDown() override
    {
        if (CAddQuickReplyDlg* pOpen = CAddQuickReplyDlg::GetOpen())
            pOpen->DestroyWindow();
        CMainCharacter::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
        SetUserPathRoot(std::wstring());
        CHistoryTest::TearDown();
    }
    // Returns the live settings and not a copy: tests prepare the count, the chosen reply and the
    // slots through it, then read back what the dialog wrote.
    stSysAutoReplySetInfo& Replies() { return m_pSelf->m_sysSet.autoReplySet; }
    // Types into the open dialog and presses OK.
    void AddReply(const std::wstring& text)
    {
        // A failed assertion here returns from AddReply alone, and the calling test runs on. The
        // OK command is sent, not posted, so the dialog has handled it, message box included, by
        // the time SendMessage returns; the pump afterwards takes care of messages that were
        // queued meanwhile.
        CAddQuickReplyDlg* pDialog = CAddQuickReplyDlg::GetOpen();
        ASSERT_NE(nullptr, pDialog);
        pDialog->m_edtText.SetWindowText(text.c_str());
        pDialog->SendMessage(WM_COMMAND, IDOK, 0);
        PumpPending();
    }

    std::unique_ptr<CTestLogon> m_logon;
    CMainCharacter* m_pSelf = nullptr;
};

TEST_F(ChatDialogs, QuickReplyOpensOnceAndComesForward)
{
    EXPECT_EQ(1, OpenAddQuickReplyDlg());
    CAddQuickReplyDlg* pDialog = CAddQuickReplyDlg::GetOpen();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_TRUE(pDialog->IsWindowVisible());
    EXPECT_EQ(std::wstring(L"快捷回复（最多50个汉字）"), TextOf(*pDialog));
    CRect rc;
    pDialog->GetWindowRect(&rc);
    EXPECT_EQ(CSize(290, 178), rc.Size());
    // Minimising first makes the second call prove more than visibility: it has to restore the
    // window, which merely showing it or setting the focus would not do.
    pDialog->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(pDialog->IsIconic());

    EXPECT_EQ(1, OpenAddQuickReplyDlg());
    EXPECT_EQ(pDialog, CAddQuickReplyDlg::GetOpen()) << "no second dialog";
    EXPECT_FALSE(pDialog->IsIconic());
    EXPECT_TRUE(pDialog->IsWindowVisible());
    pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(nullptr, CAddQuickReplyDlg::GetOpen());
    EXPECT_EQ(0u, Replies().dwQuickReplyCount);
}

TEST_F(ChatDialogs, QuickReplyFillsTheNextSlot)
{
    CMessageBoxAnswerer boxes;
    // A message box runs its own loop and would block the test, so the answerer has to be in place
    // before the first AddReply. It also records text and caption, and its count runs on through
    // the whole test.
    boxes.Always(IDOK);
    OpenAddQuickReplyDlg();
    AddReply(L"");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(std::wstring(L"添加的内容不能为空。"), boxes.Shown()[0].text);
    EXPECT_EQ(std::wstring(L"Vorna提示"), boxes.Shown()[0].caption);
    ASSERT_NE(nullptr, CAddQuickReplyDlg::GetOpen()) << "an empty text keeps the dialog";
    EXPECT_EQ(0u, Replies().dwQuickReplyCount);

    // One character over the limit: 101 single-byte letters go in and 100 are expected in the
    // slot, without a message box and with the dialog closed.
    AddReply(std::wstring(101, L'a'));
    EXPECT_EQ(nullptr, CAddQuickReplyDlg::GetOpen());
    EXPECT_EQ(1u, Replies().dwQuickReplyCount);
    EXPECT_EQ(1u, Replies().dwQuickReplyChosen) << "the first reply becomes the current one";
    EXPECT_EQ(std::string(100, 'a'), std::string(Replies().szQuickReply[0])) << "cut to 100 bytes";

    // A text cut within a double-byte character loses the whole character.
    Replies().dwQuickReplyChosen = 0;
    // The count is also the index of the next free slot, so 3 sends the new text to
    // szQuickReply[3]. The chosen reply is counted from 1, with 0 for none; starting from 0 it is
    // expected to become 1, the first of the list and not the one just added.
    Replies().dwQuickReplyCount = 3;
    OpenAddQuickReplyDlg();
    // One letter and 50 double-byte characters make 101 bytes. A cut at 100 would keep half of the
    // last character, so 49 of them remain and the slot holds 99 bytes.
    AddReply(L"a" + std::wstring(50, L'好'));
    EXPECT_EQ(4u, Replies().dwQuickReplyCount);
    EXPECT_EQ(1u, Replies().dwQuickReplyChosen);
    EXPECT_EQ(Ansi(L"a" + std::wstring(49, L'好')), std::string(Replies().szQuickReply[3]));
    Replies().dwQuickReplyChosen = 2;
    OpenAddQuickReplyDlg();
    AddReply(L"稍后回复");
    EXPECT_EQ(2u, Replies().dwQuickReplyChosen) << "a current reply stays";
    EXPECT_EQ(Ansi(L"稍后回复"), std::string(Replies().szQuickReply[4]));
    // Still the single box from the empty text: the three replies that were stored brought up
    // none.
    EXPECT_EQ(1u, boxes.Shown().size());
}

TEST_F(ChatDialogs, QuickReplyWithAFullListStoresNothing)
{
    Replies().dwQuickReplyCount = REPLY_TEXT_COUNT;
    Replies().dwQuickReplyChosen = 4;
    for (int i = 0; i < REPLY_TEXT_COUNT; ++i)
        snprintf(Replies().szQuickReply[i], REPLY_TEXT_SIZE, "r%d", i);
    // Taken after the slots are filled and before the dialog opens. Comparing the whole struct
    // also catches a write beyond the last slot that lands in a neighbouring member, which a look
    // at the ten replies would miss.
    const stSysAutoReplySetInfo before = Replies();
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    OpenAddQuickReplyDlg();
    AddReply(L"第十一条");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(std::wstring(L"快捷回复已满，最多只能保存10条。"), boxes.Shown()[0].text);
    EXPECT_EQ(0, memcmp(&before, &Replies(), sizeof(before))) << "nothing stored, nothing past the list";
    // A full list closes the dialog, unlike an empty text, which leaves it open for another try.
    EXPECT_EQ(nullptr, CAddQuickReplyDlg::GetOpen());
}

// The function passed to the constructor runs while DoModal has the dialog open, so controls are
// read and clicked inside it and the result and the picture are checked afterwards. An assertion
// that fails inside it leaves that function, not the test.
typedef CDrivenDialog<CVornaPoliceDlg> CDrivenPolice;

// The shown evidence rows' labels, top down.
std::vector<std::wstring> Rows(CVornaPoliceDlg& d)
{
    // IsWindowVisible also looks at the parent windows, so this gives rows just while the dialog
    // is on the screen. Unused check boxes exist but stay hidden, and are skipped.
    std::vector<std::wstring> rows;
    for (CSkinCheckBox& box : d.m_chkEvidence) {
        if (box.IsWindowVisible())
            rows.push_back(TextOf(box));
    }
    return rows;
}

std::vector<std::wstring> Targets(CVornaPoliceDlg& d)
{
    std::vector<std::wstring> targets;
    for (int i = 0; i < d.m_cboTarget.GetCount(); ++i) {
        CString text;
        d.m_cboTarget.GetLBText(i, text);
        targets.push_back(static_cast<const wchar_t*>(text));
    }
    return targets;
}

// BM_CLICK acts like a mouse click: it toggles the box and notifies the dialog, which then updates
// the OK button. A second Tick of the same reason takes it back.
void Tick(CVornaPoliceDlg& d, int nReason)
{
    d.m_chkReasons[nReason].SendMessage(BM_CLICK);
}

void ChooseTarget(CVornaPoliceDlg& d, int nIndex)
{
    // SetCurSel changes the selection without telling the parent, so the notification a user's
    // choice would cause is sent by hand; without it the evidence rows would stay those of the
    // former target.
    d.m_cboTarget.SetCurSel(nIndex);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POLICE_TARGET, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.m_cboTarget.m_hWnd));
}

class Report : public ChatDialogs {
protected:
    void SetUp() override
    {
        ChatDialogs::SetUp();
        CIMUser& peer = AddUser(kPeerID);
        strcpy(peer.m_nickName, Ansi(L"小王").c_str());
        LoadMsgIndexInfo(kPeerID, MSGKIND_USER);
    }
    // A message of the peer's conversation; stored ones reach the file.
    void Say(uint32_t dwFrom, const std::wstring& body, bool bStored)
    {
        // The receiver is the other side of the private chat. The running step gives each message
        // its own number in the order of the calls.
        const uint32_t dwTo = dwFrom == kOwnID ? kPeerID : kOwnID;
        Relation().GetUser(kPeerID)->m_msgIndex.AddMsg(ChatMessage(dwFrom, dwTo, Ansi(body), m_nStep++));
        // The flush names a conversation, not a message, so tests put their unwritten messages
        // after the last stored one.
        if (bStored)
            FlushMsgCacheToLocalDB(kPeerID, MSGKIND_USER);
    }
    int m_nStep = 0;
};

TEST_F(Report, EvidenceRowsFromThePeersRecentMessages)
{
    const std::wstring longText(40, L'长');
    // Of the 55 stored messages this one falls on the older page. The peer has four more on the
    // newest page and three unwritten ones, seven candidates for six rows, so this early text and
    // the seventh message must both be missing. The user's own message among them must not take a
    // row either.
    Say(kPeerID, L"很早的一条", true);
    for (int i = 0; i < 49; ++i)
        Say(kOwnID, L"填满第一页", true);
    Say(kPeerID, L"你好【/12】朋友", true);
    Say(kPeerID, L"看看【i0123456789abcdef0123456789abcdef.img?5】", true);
    Say(kOwnID, L"我说的话", true);
    Say(kPeerID, L"去www.vorna.example/x|y看", true);
    Say(kPeerID, longText, true);
    Say(kPeerID, L"普通的话", false);
    Say(kPeerID, L"第六条", false);
    Say(kPeerID, L"第七条", false);
    Commit();
    uint32_t dwPages = 0;
    GetLocalMsgCount(kPeerID, MSGKIND_USER, dwPages);
    ASSERT_EQ(2u, dwPages) << "the first message lies on the older page";

    CDrivenPolice dialog([&](CDrivenPolice& d) {
        const std::vector<std::wstring> rows = Rows(d);
        ASSERT_EQ(6u, rows.size());
        EXPECT_EQ(std::wstring(L"表情"), rows[0]);
        EXPECT_EQ(std::wstring(L"图片"), rows[1]);
        EXPECT_EQ(std::wstring(), rows[2]) << "a link";
        ASSERT_FALSE(rows[3].empty());
        EXPECT_EQ(L'…', rows[3].back());
        // The label without its ellipsis has to be the beginning of the message, so text is cut at
        // the end and not in the middle.
        EXPECT_EQ(0u, longText.find(rows[3].substr(0, rows[3].size() - 1)));
        EXPECT_EQ(std::wstring(L"普通的话"), rows[4]);
        EXPECT_EQ(std::wstring(L"第六条"), rows[5]);
        CRect rc;
        d.m_chkEvidence[3].GetWindowRect(&rc);
        d.ScreenToClient(&rc);
        // The check box picture and a gap of 4 pixels stand before the label. The label is
        // measured with the dialog's default font, because another font selected in the DC would
        // give a different width.
        const int nBox = CFreeUIHelper::GetBitmapSize(&d.m_chkEvidence[3].m_bmpState[0]).cx + 4;
        CClientDC dc(&d);
        CFont* pOld = dc.SelectObject(g_pDefaultFont);
        const int nLabel = dc.GetTextExtent(rows[3].c_str(), static_cast<int>(rows[3].size())).cx;
        dc.SelectObject(pOld);
        EXPECT_LT(std::abs(nLabel - 350), 10) << "cut near 350 pixels, its ellipsis counted";
        // Rows lie 21 pixels apart: the first starts at y 174, so the fourth starts at 174 + 3 *
        // 21 = 237, and it is 16 high.
        EXPECT_EQ(CRect(25, 237, 25 + nBox + 350, 253), rc);
        EXPECT_LT(rc.right, 398) << "the row ends inside the evidence frame, its label whole";
        d.m_chkEvidence[0].GetWindowRect(&rc);
        d.ScreenToClient(&rc);
        EXPECT_EQ(CPoint(25, 174), rc.TopLeft());

        EXPECT_EQ((std::vector<std::wstring>{L"小王(10001)"}), Targets(d));
        EXPECT_FALSE(d.m_cboTarget.IsWindowEnabled()) << "a private chat reports its peer only";
        EXPECT_FALSE(d.m_btnOK.IsWindowEnabled());
        d.m_edtDescription.SetWindowText(L"骗我的钱");
        d.m_chkEvidence[0].SendMessage(BM_CLICK);
        EXPECT_FALSE(d.m_btnOK.IsWindowEnabled()) << "evidence and words are no reason";
        Tick(d, 2);
        EXPECT_TRUE(d.m_btnOK.IsWindowEnabled());
        Tick(d, 2);
        EXPECT_FALSE(d.m_btnOK.IsWindowEnabled());
    }, nullptr, CVornaPoliceDlg::KIND_USER, kPeerID);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(415, dialog.m_shot.Width());
    EXPECT_EQ(380, dialog.m_shot.Height());
    EXPECT_TRUE(MatchesReference(dialog.m_shot, L"VornaPolice", {8, 60}));
}

TEST_F(Report, FlockListsEveryMemberButOneself)
{
    Relation().AddFlock(kFlockID, "flock");
    LoadMsgIndexInfo(kFlockID, MSGKIND_FLOCK);
    // The own id goes in first, so leaving oneself out moves the others up: target 0 has to be
    // member 31. A list that kept the own id would show four entries.
    for (uint32_t dwID : {kOwnID, 31u, 32u, 33u}) {
        CIMUser* pUser = Relation().AddUserToFlock(kFlockID, dwID, 0, "", false);
        snprintf(pUser->m_nickName, sizeof(pUser->m_nickName), "m%u", dwID);
    }
    CFlock* pFlock = Relation().GetFlock(kFlockID);
    pFlock->m_msgIndex.AddMsg(ChatMessage(31, kFlockID, Ansi(L"三十一说"), 1));
    pFlock->m_msgIndex.AddMsg(ChatMessage(32, kFlockID, Ansi(L"三十二说"), 2));
    pFlock->m_msgIndex.AddMsg(ChatMessage(31, kFlockID, Ansi(L"三十一又说"), 3));
    FlushMsgCacheToLocalDB(kFlockID, MSGKIND_FLOCK);
    Commit();

    CDrivenPolice dialog([&](CDrivenPolice& d) {
        const std::vector<std::wstring> targets = Targets(d);
        ASSERT_EQ(3u, targets.size());
        EXPECT_EQ(std::wstring(L"(31)"), targets[0].substr(targets[0].size() - 4));
        EXPECT_EQ(std::wstring(L"(32)"), targets[1].substr(targets[1].size() - 4));
        EXPECT_EQ(std::wstring(L"(33)"), targets[2].substr(targets[2].size() - 4));
        EXPECT_TRUE(d.m_cboTarget.IsWindowEnabled());
        EXPECT_EQ(0, d.m_cboTarget.GetCurSel());
        // The first target is selected from the start, so its evidence is there before any choice.
        // Messages 1 and 3 are by member 31 and keep their order; message 2 by another member is
        // left out.
        EXPECT_EQ((std::vector<std::wstring>{L"三十一说", L"三十一又说"}), Rows(d));
        ChooseTarget(d, 1);
        EXPECT_EQ((std::vector<std::wstring>{L"三十二说"}), Rows(d));
        ChooseTarget(d, 2);
        EXPECT_TRUE(Rows(d).empty());
    }, nullptr, CVornaPoliceDlg::KIND_FLOCK, kFlockID);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

TEST_F(Report, DiscussionGroupListsItsMembersByTheirNames)
{
    const uint32_t kGroupID = 30003;
    Relation().AddDiscussGroup(kGroupID, "talk");
    LoadMsgIndexInfo(kGroupID, MSGKIND_DISCUSSGROUP);
    for (uint32_t dwID : {41u, kOwnID, 42u}) {
        CIMUser* pUser = Relation().AddUserToDiscussGroup(dwID, kGroupID);
        snprintf(pUser->m_nickName, sizeof(pUser->m_nickName), "n%u", dwID);
    }
    CDiscussGroup* pGroup = Relation().GetDiscussGroup(kGroupID);
    // No flush follows in this test, so the rows can come just from the messages in memory. Member
    // 42 speaks first, yet the rows shown at the start belong to 41, the first target.
    pGroup->m_msgIndex.AddMsg(ChatMessage(42, kGroupID, Ansi(L"四十二说"), 1));
    pGroup->m_msgIndex.AddMsg(ChatMessage(41, kGroupID, Ansi(L"四十一说"), 2));

    CDrivenPolice dialog([&](CDrivenPolice& d) {
        EXPECT_EQ((std::vector<std::wstring>{L"n41(41)", L"n42(42)"}), Targets(d));
        EXPECT_EQ((std::vector<std::wstring>{L"四十一说"}), Rows(d)) << "unwritten messages count too";
        ChooseTarget(d, 1);
        EXPECT_EQ((std::vector<std::wstring>{L"四十二说"}), Rows(d));
    }, nullptr, CVornaPoliceDlg::KIND_DISCUSS, kGroupID);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

TEST_F(Report, SubmitSaysWhatBecameOfTheReport)
{
    struct Case {
        uint16_t wState;
        const wchar_t* pszText;
    };
    const Case kCases[] = {
        {IMSTATE_OFFLINE, L"您目前处于离线状态，请上线后再次尝试。"},
        {IMSTATE_ONLINE, L"举报网站正在维护中。"},
    };
    for (const Case& c : kCases) {
        // The state is set before the dialog is made, and the answerer is new for each case, so
        // the count of one box covers this submission alone. Both cases end with IDOK: being
        // offline changes the text, not the closing.
        m_pSelf->m_state = c.wState;
        CMessageBoxAnswerer boxes;
        boxes.Always(IDOK);
        CDrivenPolice dialog([](CDrivenPolice& d) {
            Tick(d, 0);
            // Posted, not sent, so the command is handled after this function has returned to the
            // modal loop. A reason is ticked before it because the OK button needs one.
            d.PostMessage(WM_COMMAND, IDOK, 0);
        }, nullptr, CVornaPoliceDlg::KIND_USER, kPeerID);
        EXPECT_EQ(IDOK, dialog.DoModal());
        ASSERT_EQ(1u, boxes.Shown().size()) << c.wState;
        EXPECT_EQ(std::wstring(c.pszText), boxes.Shown()[0].text);
        EXPECT_EQ(std::wstring(L"Vorna提示"), boxes.Shown()[0].caption);
    }
}

TEST_F(Report, LinkAndPlaceholder)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CDrivenPolice dialog([&](CDrivenPolice& d) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POLICE_LINK, BN_CLICKED), reinterpret_cast<LPARAM>(d.m_lnkHelp.m_hWnd));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(std::wstring(L"举报网站正在维护中。"), boxes.Shown()[0].text);

        // The placeholder is ordinary text in the edit, told apart by its grey colour. Focus
        // removes it and turns the colour black; losing focus with an empty edit puts it back, and
        // a typed description survives the same step.
        EXPECT_EQ(std::wstring(CVornaPoliceDlg::kPlaceholder), TextOf(d.m_edtDescription));
        EXPECT_EQ(RGB(127, 127, 127), d.m_edtDescription.m_crText);
        d.m_edtDescription.SetFocus();
        EXPECT_EQ(std::wstring(), TextOf(d.m_edtDescription));
        EXPECT_EQ(RGB(0, 0, 0), d.m_edtDescription.m_crText);
        d.m_btnCancel.SetFocus();
        EXPECT_EQ(std::wstring(CVornaPoliceDlg::kPlaceholder), TextOf(d.m_edtDescription));
        d.m_edtDescription.SetFocus();
        d.m_edtDescription.SetWindowText(L"他骗人");
        d.m_btnCancel.SetFocus();
        EXPECT_EQ(std::wstring(L"他骗人"), TextOf(d.m_edtDescription)) << "a description stays";
    }, nullptr, CVornaPoliceDlg::KIND_USER, kPeerID);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

} // namespace
