// The friend-request, move and remark dialogs on the screen: what each
// offers, the records their buttons send, what they change in the model,
// and pictures of them.
#include "IM/Main/AddUserDlgs.h"
#include "IM/Main/AppCommandParser_Relation.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/Main/FriendRequestRecords.h"
#include "IM/Main/ModifyRemarkDlg.h"
#include "IM/Main/MoveFriendDlg.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// The raw bytes of the records in the order they were sent. It is global because the sink is a
// plain function without a context argument; SetUp empties it, and tests with several cases clear
// it between them.
std::vector<std::string> g_sent;

// Copies exactly n bytes, zeros included, so a record outlives the sender's buffer and can be
// compared by length and content.
void Sink(const void* p, size_t n)
{
    g_sent.emplace_back(static_cast<const char*>(p), n);
}

// The model keeps its names in the OEM code page, so wide literals pass through here before they
// are stored or compared.
std::string Oem(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

// "cat/para" of each record sent.
std::vector<std::string> Kinds()
{
    // A record beginning with the bytes 5 and 26 gives "5/26". The casts keep bytes above 127 from
    // turning negative.
    std::vector<std::string> kinds;
    for (const std::string& r : g_sent)
        kinds.push_back(std::to_string(static_cast<unsigned char>(r[0])) + "/" + std::to_string(static_cast<unsigned char>(r[1])));
    return kinds;
}

// Sends the command a button would send and returns after it was handled. It does not look at
// whether the button is visible. A click that closes a modeless dialog may leave the reference
// stale, so tests save the window handle beforehand.
void Click(CWnd& dlg, UINT nID)
{
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, nID)));
}

void Choose(CWnd& dlg, UINT nRadio)
{
    ::CheckRadioButton(dlg.m_hWnd, IDC_FRIEND_ACCEPT_ADD, IDC_FRIEND_REFUSE, nRadio);
    // CheckRadioButton only moves the mark; the dialog reacts to the click notification, so that
    // is sent as well.
    Click(dlg, nRadio);
}

// Reads the entries in list order, so a position in the result is the index that CB_SETCURSEL
// takes.
std::vector<std::wstring> ComboTexts(CWnd& dlg, UINT nID)
{
    std::vector<std::wstring> texts;
    HWND hCombo = ::GetDlgItem(dlg.m_hWnd, nID);
    const int n = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT does not know the buffer's size, so an entry may have at most 63
        // characters.
        wchar_t sz[64] = {};
        ::SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
        texts.push_back(sz);
    }
    return texts;
}

// IsWindowVisible also requires the parents to be visible, so the dialog must be shown before this
// can be true for a control.
bool IsShown(CWnd& dlg, UINT nID)
{
    return ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, nID)) != FALSE;
}

// The pixels of a bitmap, top row first.
std::vector<uint32_t> Pixels(HBITMAP hBitmap)
{
    // A null handle, or one that is no bitmap, gives an empty result, which callers must tell
    // apart from a real picture.
    BITMAP bm = {};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm))
        return {};
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height makes GetDIBits deliver the top row first. With 32 bits a pixel the rows
    // have no padding, so the vector needs exactly width times height elements.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC hScreen = ::GetDC(nullptr);
    ::GetDIBits(hScreen, hBitmap, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

// The button's four state pictures are the skin's 333, 335, 334 and 336.
void ExpectSkinPictures(CFriendDialogBase& dlg, UINT nID)
{
    SCOPED_TRACE(nID);
    CFreeUIButton* pButton = dlg.GetButton(nID);
    ASSERT_NE(pButton, nullptr);
    const UINT kIDs[4] = {333, 335, 334, 336};
    for (int i = 0; i < 4; ++i) {
        CBitmap skin;
        // The CBitmap owns the loaded picture and frees it at the end of each round.
        skin.Attach(::LoadBitmapW(g_AppResources.hVeneer, MAKEINTRESOURCEW(kIDs[i])));
        const std::vector<uint32_t> expected = Pixels(static_cast<HBITMAP>(skin.GetSafeHandle()));
        // Two pictures that both failed to load would compare equal as empty vectors; this stops
        // that from passing.
        ASSERT_FALSE(expected.empty());
        // Compares pixels and not handles, so the button may hold its own copy of the skin's
        // picture.
        EXPECT_EQ(Pixels(static_cast<HBITMAP>(pButton->m_bmpStatePlain[i].GetSafeHandle())), expected) << i;
    }
    CRect rc;
    pButton->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(CFriendDialogBase::BUTTON_WIDTH, CFriendDialogBase::BUTTON_HEIGHT));
}

// The colour record a control of the dialog follows; null for a control
// that follows none.
const stCOLORIZEPARAM* ColourOf(CWnd& dlg, UINT nID)
{
    // Finds only controls that already have a lasting MFC object. A plain control gives null, both
    // casts then give null, and so does the function. The result points into the control and is
    // valid only while that control lives.
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, nID));
    if (auto* pButton = dynamic_cast<CFreeUIButton*>(pWnd))
        return &pButton->m_colorizeParam;
    auto* pCopies = dynamic_cast<CFreeColorizeCopies*>(pWnd);
    return pCopies ? &pCopies->m_colorizeParam : nullptr;
}

// The user's request dialog when the manager holds one of that kind.
CFriendRequestDlg* OpenRequest(uint32_t dwUserID, int nKind)
{
    // Null when the user has no entry, when the entry is of another kind, or when its dialog is no
    // request dialog.
    const CAddUserDlgManager::stEntry* pEntry = CAddUserDlgManager::GetSingleton()->FindEntry(dwUserID);
    return pEntry && pEntry->nKind == nKind ? dynamic_cast<CFriendRequestDlg*>(pEntry->pDialog) : nullptr;
}

CPixelBuffer Picture(CWnd& dlg)
{
    // Repaints the dialog with its children and pumps messages before the capture. This hides any
    // painting the dialog itself missed, so a check for that must capture before calling it.
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100);
    return CaptureWindow(dlg.m_hWnd);
}

// The move dialog run modally, acting once it is up.
class CDrivenMoveDlg : public CMoveFriendDlg {
public:
    // The function runs inside DoModal, so the source group, the user and the move flag must be
    // set on the object before that call.
    explicit CDrivenMoveDlg(std::function<void(CDrivenMoveDlg&)> act) : CMoveFriendDlg(nullptr), m_act(std::move(act)) {}
    BOOL OnInitDialog() override
    {
        CMoveFriendDlg::OnInitDialog();
        // Posted and not called here, so the function runs from the modal loop, after the
        // initialising has ended.
        PostMessage(WM_APP + 7);
        return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The private message is caught before MFC's message maps; everything else goes to the
        // move dialog unchanged.
        if (message != WM_APP + 7)
            return CMoveFriendDlg::OnWndMsg(message, wParam, lParam, pResult);
        m_act(*this);
        // The flag is still set when the function did not close the dialog. Ending it here keeps
        // DoModal from waiting forever, and so IDCANCEL tells a test that the dialog had stayed
        // open.
        if (m_nFlags & WF_CONTINUEMODAL)
            EndDialog(IDCANCEL);
        return TRUE;
    }
    std::function<void(CDrivenMoveDlg&)> m_act;
};

// Gives each test a small relation model, an online own user with id 1, a friend tree and a sink
// for the records. Groups 1, 2 and 3 hold the friends, the strangers and the black-listed users;
// group 10 is a custom one. Nothing is sent to a server: the records end in g_sent.
class FriendDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sent.clear();
        // TearDown sets the sink back to null, so later tests in the same program do not record
        // here.
        SetRelationRecordSink(&Sink);
        m_pRequests = CAddUserDlgManager::NewInstance();
        m_pRequests->SetDlgMaker(&AddUserDlgMaker());
        m_pRelation = CRelationManager::NewInstance();
        m_pMain = CMainCharacter::NewInstance();
        m_pMain->m_id = 1;
        m_pMain->m_state = 6;
        m_pRelation->AddFriendGroup(10, Oem(L"同学").c_str());
        AddUser(1, 101, "Amy");
        // Amy is in two groups on purpose: moving her from group 1 to group 10 must be refused.
        AddUser(10, 101, "Amy");
        AddUser(1, 102, "Bob");
        AddUser(2, 201, "Sam");
        AddUser(3, 301, "Zoe");
        // The parent is created without the visible style, so the tree exists with a real window
        // but does not appear on the screen.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"TreeParent", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
        ASSERT_TRUE(m_tree.Create(&m_parent, CRect(0, 0, 200, 200), 1, &m_host));
        // Called once the model has its groups and users, which the tree is to show.
        m_tree.InitTree();
    }

    void TearDown() override
    {
        // The tree's window goes before its parent and before the relation model it shows.
        m_tree.DestroyWindow();
        m_parent.DestroyWindow();
        CMainCharacter::RemoveInstance();
        CRelationManager::RemoveInstance();
        CAddUserDlgManager::RemoveInstance();
        SetRelationRecordSink(nullptr);
    }

    // A logged-on session with the built skin. It begins before the own
    // user exists, so it opens none of his files.
    std::unique_ptr<CTestLogon> LogOn()
    {
        CMainCharacter::RemoveInstance();
        auto logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        // The earlier m_pMain died with RemoveInstance, so the pointer is taken anew and the id
        // and state are set again. The caller must keep the returned object for as long as the
        // test needs the skin.
        m_pMain = CMainCharacter::NewInstance();
        m_pMain->m_id = 1;
        m_pMain->m_state = 6;
        return logon;
    }

    void AddUser(uint16_t wGroup, uint32_t dwID, const char* pszNick)
    {
        // The same id may be added to several groups. State 6 makes the user online.
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(wGroup, dwID);
        strncpy(pUser->m_nickName, pszNick, sizeof(pUser->m_nickName) - 1);
        pUser->m_state = 6;
    }

    // Loads the resources in its constructor, while the fixture is being built. It stands before
    // the window members, so they are constructed after the resources are there.
    struct stResources {
        stResources() { LoadAppResources(); }
    } m_resources;
    CAddUserDlgManager* m_pRequests = nullptr;
    CRelationManager* m_pRelation = nullptr;
    CMainCharacter* m_pMain = nullptr;
    CWnd m_parent;
    // The tree is given this object's address, so it is declared first and destroyed after the
    // tree.
    CFriendTreeHost m_host;
    CRichFriendTree m_tree;
};

TEST_F(FriendDialogs, RemarkDialogAsksShowsAndSavesTheFourFields)
{
    strcpy(m_pRelation->GetUser(101)->m_remarkPhone, "139");
    CModifyRemarkDlg::CreateSingleDlg();
    CModifyRemarkDlg* pDlg = CModifyRemarkDlg::GetSingleDlg();
    ASSERT_NE(pDlg, nullptr);
    pDlg->PopRemarkDlg(101);
    // Showing the dialog asks the server for the remark at once, but fills the fields from the
    // model without waiting.
    ASSERT_EQ(Kinds(), std::vector<std::string>{"5/26"});
    EXPECT_EQ(pDlg->GetText(IDC_REMARK_PHONE), L"139");
    EXPECT_TRUE(MatchesReference(Picture(*pDlg), L"FriendDialogs_remark", {16, 40}));

    // Sixteen characters of two bytes each in a Chinese code page make 32 bytes, the longest name
    // whose terminator still falls at index 32.
    pDlg->SetText(IDC_REMARK_NAME, L"同学小王同学小王同学小王同学小王");
    pDlg->SetText(IDC_REMARK_MAIL, L"amy@example.com");
    Click(*pDlg, IDOK);
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"5/26", "5/27"}));
    const CIMUser* pUser = m_pRelation->GetUser(101);
    EXPECT_EQ(std::string(pUser->m_remarkName), Oem(L"同学小王同学小王同学小王同学小王"));
    EXPECT_EQ(pUser->m_remarkName[32], '\0');
    EXPECT_EQ(std::string(pUser->m_remarkMail), "amy@example.com");
    // The name field starts at byte 10 of the record and takes 33 bytes, terminator included.
    EXPECT_EQ(g_sent[1].substr(10, 33), std::string(pUser->m_remarkName, 33));
    // The tree shows the remark; the dialog is gone with its pointer.
    EXPECT_EQ(m_tree.FindUserItem(101, m_tree.FindGroupNode(10))->m_strText, L"同学小王同学小王同学小王同学小王");
    EXPECT_EQ(CModifyRemarkDlg::GetSingleDlg(), nullptr);
}

// The server's answer to the dialog's question may come after the user
// began to type: what he typed stays, the edits he left take the answer.
TEST_F(FriendDialogs, RemarkArrivingLateKeepsWhatTheUserTyped)
{
    CModifyRemarkDlg::CreateSingleDlg();
    CModifyRemarkDlg* pDlg = CModifyRemarkDlg::GetSingleDlg();
    ASSERT_NE(pDlg, nullptr);
    pDlg->PopRemarkDlg(101);
    const HWND hName = ::GetDlgItem(pDlg->m_hWnd, IDC_REMARK_NAME);
    // The characters go to the edit as WM_CHAR, the way typed ones arrive, and not through the
    // dialog's SetText.
    for (const wchar_t* p = L"老王"; *p; ++p)
        ::SendMessageW(hName, WM_CHAR, *p, 1);
    CIMUser* pUser = m_pRelation->GetUser(101);
    // The answer is played by writing the model and refreshing. The name was typed over and must
    // stay; the untouched phone must change from empty to 139.
    strcpy(pUser->m_remarkName, "Amy");
    strcpy(pUser->m_remarkPhone, "139");
    pDlg->RefreshRemarkInfo();
    EXPECT_EQ(pDlg->GetText(IDC_REMARK_NAME), L"老王");
    EXPECT_EQ(pDlg->GetText(IDC_REMARK_PHONE), L"139");

    // Shown again, for another user, it fills anew.
    pDlg->PopRemarkDlg(102);
    // Bob has no remark, so an empty name shows that the text typed for Amy did not carry over.
    EXPECT_EQ(pDlg->GetText(IDC_REMARK_NAME), L"");
    Click(*pDlg, IDCANCEL);
    EXPECT_EQ(CModifyRemarkDlg::GetSingleDlg(), nullptr);
}

TEST_F(FriendDialogs, RemarkSavedOfflineIsDroppedWithTheDialog)
{
    m_pMain->m_state = 1;
    CModifyRemarkDlg::CreateSingleDlg();
    CModifyRemarkDlg* pDlg = CModifyRemarkDlg::GetSingleDlg();
    pDlg->PopRemarkDlg(101);
    pDlg->SetText(IDC_REMARK_NAME, L"x");
    CMessageBoxAnswerer answers;
    // Queued before the click because the box runs inside it.
    answers.Then(IDOK);
    Click(*pDlg, IDOK);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, L"您目前处于离线状态，请上线后再次尝试。");
    // The question 5/26 went out even offline; the saving record 5/27 did not follow, and the
    // model below is unchanged.
    EXPECT_EQ(Kinds(), std::vector<std::string>{"5/26"});
    EXPECT_EQ(m_pRelation->GetUser(101)->m_remarkName[0], '\0');
    EXPECT_EQ(CModifyRemarkDlg::GetSingleDlg(), nullptr);
}

TEST_F(FriendDialogs, MoveDialogOffersTheRightTargets)
{
    // The source group is absent from the targets in each row. From group 1, the flag 0 offers
    // only the custom group, while 1 adds the strangers.
    struct Case {
        uint16_t wSource;
        uint8_t byMove;
        std::vector<std::wstring> targets;
    };
    const Case kCases[] = {
        {1, 0, {L"同学"}},
        {1, 1, {L"陌生人", L"同学"}},
        {10, 1, {L"我的好友", L"陌生人"}},
    };
    for (const Case& c : kCases) {
        // Makes one number of the case for the trace: group 10 with flag 1 shows as 101.
        SCOPED_TRACE(c.wSource * 10 + c.byMove);
        std::vector<std::wstring> sources, targets;
        CDrivenMoveDlg dlg([&](CDrivenMoveDlg& d) {
            // The combo boxes exist only while the dialog is up, so their texts are copied here
            // and compared after DoModal.
            sources = ComboTexts(d, IDC_FRIEND_GROUP);
            targets = ComboTexts(d, IDC_FRIEND_TARGET_GROUP);
        });
        dlg.m_wSourceGroup = c.wSource;
        dlg.m_dwUserID = 101;
        dlg.m_byMove = c.byMove;
        dlg.DoModal();
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(targets, c.targets);
    }
}

TEST_F(FriendDialogs, MoveDialogSendsByTheSourceAndTarget)
{
    struct Case {
        const char* name;
        uint16_t wSource;
        uint32_t dwUser;
        uint8_t byMove;
        // For a move from group 1 the list is the strangers and then the custom group, so index 1
        // is the custom group.
        int nTarget;  // index in the target list
        std::vector<std::string> kinds;
    };
    const Case kCases[] = {
        {"a friend moved to a custom group", 1, 102, 1, 1, {"5/5"}},
        {"a black-listed user to the strangers", 3, 301, 1, 1, {"5/5"}},
        {"a black-listed user to a group asks to add him", 3, 301, 1, 0, {"5/10"}},
        {"a stranger to a group asks to add him", 2, 201, 1, 1, {"5/10"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The records of earlier cases would otherwise be counted in Kinds().
        g_sent.clear();
        CDrivenMoveDlg dlg([&](CDrivenMoveDlg& d) {
            ::SendDlgItemMessageW(d.m_hWnd, IDC_FRIEND_TARGET_GROUP, CB_SETCURSEL, c.nTarget, 0);
            Click(d, IDC_FRIEND_OK);
        });
        dlg.m_wSourceGroup = c.wSource;
        dlg.m_dwUserID = c.dwUser;
        dlg.m_byMove = c.byMove;
        // IDOK can come only from the click, since the driver ends a dialog left open with
        // IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(Kinds(), c.kinds);
    }
    // The cases share one model, so the move of 301 made in the second case is still to be seen
    // after the last.
    EXPECT_NE(m_pRelation->GetUserInGroup(301, 2), nullptr) << "the black-listed user is a stranger now";
}

TEST_F(FriendDialogs, MoveIntoAGroupThatHoldsHimIsRefused)
{
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    CPixelBuffer shot;
    CDrivenMoveDlg dlg([&](CDrivenMoveDlg& d) {
        // The dialog is shown explicitly so that the picture is taken of a visible window.
        d.ShowWindow(SW_SHOW);
        shot = Picture(d);
        Click(d, IDC_FRIEND_OK);
    });
    dlg.m_wSourceGroup = 1;
    dlg.m_dwUserID = 101;
    dlg.m_byMove = 0;
    // The refusal leaves the dialog open, and the driver then ends it with IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, L"Amy已经存在于该分组中！");
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(MatchesReference(shot, L"FriendDialogs_move", {16, 40}));
}

TEST_F(FriendDialogs, VerifyInfoOffersAcceptingAndRefusing)
{
    // User 501 is not in the model, so the dialog also offers to accept and add him.
    auto* pDlg = new CVerifyInfoDlg;
    pDlg->SetVerifyInfo(501, 3, "Neo", Oem(L"我是小王"), true);
    pDlg->m_wRequesterValue = 0x0203;
    ASSERT_TRUE(pDlg->Open());
    pDlg->ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsShown(*pDlg, IDC_FRIEND_ACCEPT_ADD));
    EXPECT_TRUE(pDlg->IsChecked(IDC_FRIEND_ACCEPT_ADD));
    EXPECT_EQ(pDlg->GetText(IDC_FRIEND_VERIFY_TEXT), L"我是小王");
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 285);

    // Lets the first painting finish at the small size, so that the later comparison concerns only
    // what the growth painted.
    pDlg->UpdateWindow();
    PumpFor(100);
    // Chosen twice because growing must depend on the present state: the height goes from 285 to
    // 316, by 31, and must not gain another 31.
    Choose(*pDlg, IDC_FRIEND_REFUSE);
    Choose(*pDlg, IDC_FRIEND_REFUSE);
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 316) << "grows once";
    {
        // The moved buttons are drawn on the grown frame as they come, not
        // black until the pointer passes over them.
        pDlg->UpdateWindow();
        PumpFor(100);
        // The order matters: this picture shows what the dialog painted by itself, and Picture
        // then forces the full redraw to compare with. Taken the other way round, the two would
        // agree even if the moved buttons had never been painted.
        const CPixelBuffer shown = CaptureWindow(pDlg->m_hWnd);
        const CPixelBuffer fresh = Picture(*pDlg);
        CRect rcButtons;
        ::GetWindowRect(::GetDlgItem(pDlg->m_hWnd, IDC_FRIEND_OK), &rcButtons);
        CRect rcCancel;
        ::GetWindowRect(::GetDlgItem(pDlg->m_hWnd, IDC_FRIEND_CANCEL), &rcCancel);
        rcButtons.UnionRect(rcButtons, rcCancel);
        // The button rectangles are in screen coordinates; subtracting the grown window's corner
        // gives positions in the captured pictures.
        rcButtons.OffsetRect(-rc.left, -rc.top);
        int nDiffer = 0;
        for (int y = rcButtons.top; y < rcButtons.bottom; ++y)
            for (int x = rcButtons.left; x < rcButtons.right; ++x)
                nDiffer += shown.At(x, y) != fresh.At(x, y) ? 1 : 0;
        EXPECT_EQ(0, nDiffer);
    }
    EXPECT_TRUE(IsShown(*pDlg, IDC_FRIEND_REFUSE_REASON));
    EXPECT_EQ(pDlg->GetText(IDC_FRIEND_REFUSE_REASON), L"请输入拒绝理由");
    EXPECT_TRUE(MatchesReference(Picture(*pDlg), L"FriendDialogs_verify_refusing", {16, 40}));
    // Accepting takes the extra height away again, and the refusal chosen next is the one that is
    // sent.
    Choose(*pDlg, IDC_FRIEND_ACCEPT);
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 285);
    Choose(*pDlg, IDC_FRIEND_REFUSE);

    // The untouched hint refuses with an empty reason: 13 bytes.
    HWND hDlg = pDlg->m_hWnd;
    // The dialog closes in this call, so only the saved handle is used afterwards.
    Click(*pDlg, IDC_FRIEND_OK);
    EXPECT_FALSE(::IsWindow(hDlg));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].size(), 13u);
    EXPECT_EQ(g_sent[0][1], 20);
}

TEST_F(FriendDialogs, VerifyInfoFromAFriendOnlyAccepts)
{
    auto* pDlg = new CVerifyInfoDlg;
    // Amy is a friend already, so accepting with adding is hidden and plain accepting is checked
    // from the start.
    pDlg->SetVerifyInfo(101, 3, "Amy", "", true);
    pDlg->m_wRequesterValue = 7;
    ASSERT_TRUE(pDlg->Open());
    pDlg->ShowWindow(SW_SHOW);
    EXPECT_FALSE(IsShown(*pDlg, IDC_FRIEND_ACCEPT_ADD));
    EXPECT_TRUE(pDlg->IsChecked(IDC_FRIEND_ACCEPT));
    Click(*pDlg, IDC_FRIEND_OK);
    ASSERT_EQ(g_sent.size(), 1u);
    // The 7 is the requester's value set above; the answer must carry it back. The comparison
    // covers every byte of the record.
    const stVerifyAnswerRelationUserCmd expected = MakeVerifyAccept(101, 7);
    EXPECT_EQ(g_sent[0], std::string(reinterpret_cast<const char*>(&expected), sizeof(expected)));
}

TEST_F(FriendDialogs, AddDialogsSendTheirRequestsOrRefuse)
{
    // The arguments after the name are the head number 3 and the preselected group 10; both come
    // back in the expected record.
    m_pRequests->PopAddUserDlg(102, "Bob", 3, 10);
    CFriendRequestDlg* pAdd = OpenRequest(102, CAddUserDlgManager::KIND_ADD);
    ASSERT_NE(pAdd, nullptr);
    // Only groups that can take a friend are offered: the friends and the custom group, neither
    // the strangers nor the black list.
    EXPECT_EQ(ComboTexts(*pAdd, IDC_FRIEND_GROUP), (std::vector<std::wstring>{L"我的好友", L"同学"}));
    EXPECT_TRUE(MatchesReference(Picture(*pAdd), L"FriendDialogs_add", {16, 40}));

    // Bob is in my friends already.
    ::SendDlgItemMessageW(pAdd->m_hWnd, IDC_FRIEND_GROUP, CB_SETCURSEL, 0, 0);
    CMessageBoxAnswerer answers;
    answers.Then(IDOK);
    // Index 0 is the friends' group, which holds Bob. The refusal sends nothing and leaves the
    // dialog open for the second try.
    Click(*pAdd, IDC_FRIEND_OK);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, L"该用户已经是所在组的成员。");
    EXPECT_TRUE(g_sent.empty());
    ::SendDlgItemMessageW(pAdd->m_hWnd, IDC_FRIEND_GROUP, CB_SETCURSEL, 1, 0);
    pAdd->SetText(IDC_FRIEND_REMARK, L"同学小王");
    Click(*pAdd, IDC_FRIEND_OK);
    // After a request is sent the dialog is gone, and the manager has dropped the entry for its
    // user.
    EXPECT_EQ(m_pRequests->FindEntry(102), nullptr);
    ASSERT_EQ(g_sent.size(), 1u);
    const stAddDirectRelationUserCmd expected = MakeAddDirect(102, "Bob", 10, 3, L"同学小王");
    EXPECT_EQ(g_sent[0], std::string(reinterpret_cast<const char*>(&expected), sizeof(expected)));

    // The verification request's untouched hint sends an empty text.
    g_sent.clear();
    m_pRequests->PopAddUserVerifyDlg(501, "Neo", 3, 0);
    CFriendRequestDlg* pVerify = OpenRequest(501, CAddUserDlgManager::KIND_VERIFY);
    ASSERT_NE(pVerify, nullptr);
    EXPECT_EQ(pVerify->GetText(IDC_FRIEND_VERIFY_TEXT), L"请输入验证信息，例如：我是……");
    Click(*pVerify, IDC_FRIEND_OK);
    ASSERT_EQ(g_sent.size(), 1u);
    // The hint text shown in the edit must not be sent as if the user had written it.
    const stVerifyRequestRelationUserCmd verify = MakeVerifyRequest(501, L"", 1);
    EXPECT_EQ(g_sent[0], std::string(reinterpret_cast<const char*>(&verify), sizeof(verify)));
}

TEST_F(FriendDialogs, RequestsKeepOneDialogPerUserOfTheLatestKind)
{
    m_pRequests->PopAddUserDlg(501, "Neo", 3, 10);
    auto* pAdd = dynamic_cast<CAddUserDlg*>(OpenRequest(501, CAddUserDlgManager::KIND_ADD));
    ASSERT_NE(pAdd, nullptr);
    EXPECT_TRUE(pAdd->IsWindowVisible());
    EXPECT_EQ(pAdd->GetText(IDC_FRIEND_NAME), L"Neo");
    EXPECT_EQ(pAdd->m_dwHeadNumber, 3u);
    EXPECT_EQ(pAdd->m_dwGroupID, 10u);
    // Minimised first, so that the second request has something to restore.
    pAdd->ShowWindow(SW_MINIMIZE);
    m_pRequests->PopAddUserDlg(501, "Neo", 3, 10);
    EXPECT_EQ(OpenRequest(501, CAddUserDlgManager::KIND_ADD), pAdd) << "the same dialog comes forward";
    EXPECT_FALSE(pAdd->IsIconic());
    EXPECT_EQ(m_pRequests->GetCount(), 1u);

    // A request of another kind for him replaces his dialog.
    const HWND hAdd = pAdd->m_hWnd;
    // The add dialog does not survive this call, so its handle was saved before and pAdd is not
    // used again.
    m_pRequests->PopAddUserVerifyDlg(501, "Neo", 3, 10);
    EXPECT_FALSE(::IsWindow(hAdd));
    auto* pVerify = dynamic_cast<CAddUserVerifyDlg*>(OpenRequest(501, CAddUserDlgManager::KIND_VERIFY));
    ASSERT_NE(pVerify, nullptr);
    EXPECT_TRUE(pVerify->IsWindowVisible());
    EXPECT_EQ(pVerify->m_dwGroupID, 10u);
    const HWND hVerify = pVerify->m_hWnd;
    m_pRequests->PopAddUserRefuseDlg(501, "Neo", 7);
    EXPECT_FALSE(::IsWindow(hVerify));
    auto* pRefuse = dynamic_cast<CAddUserRefuseDlg*>(OpenRequest(501, CAddUserDlgManager::KIND_REFUSE));
    ASSERT_NE(pRefuse, nullptr);
    EXPECT_EQ(pRefuse->m_dwHeadNumber, 7u) << "a refusal's value is the head number";
    EXPECT_EQ(pRefuse->GetText(IDC_FRIEND_NAME), L"Neo");
    EXPECT_EQ(m_pRequests->GetCount(), 1u);
    // Confirming a refusal closes the dialog and also frees the user's entry in the manager.
    Click(*pRefuse, IDC_FRIEND_OK);
    EXPECT_EQ(m_pRequests->GetCount(), 0u);
}

TEST_F(FriendDialogs, ARequestDialogClosedByTheUserLeavesTheManager)
{
    // The relation events' own windows, as the 5/11 results reach them.
    CRelationWindows relation;
    // The result number chooses the dialog: 1 adds, 2 asks for verification, 3 tells of a refusal.
    // Each is closed once by a button of its own and once from the caption.
    struct Case {
        const char* name;
        int nResult;
        int nKind;
        UINT nClose;
    };
    const Case kCases[] = {
        {"add, cancelled", 1, CAddUserDlgManager::KIND_ADD, IDC_FRIEND_CANCEL},
        {"add, caption close", 1, CAddUserDlgManager::KIND_ADD, CSkinDialog::IDC_CLOSE_BUTTON},
        {"verify, cancelled", 2, CAddUserDlgManager::KIND_VERIFY, IDC_FRIEND_CANCEL},
        {"verify, caption close", 2, CAddUserDlgManager::KIND_VERIFY, CSkinDialog::IDC_CLOSE_BUTTON},
        {"refused, closed", 3, CAddUserDlgManager::KIND_REFUSE, IDC_FRIEND_OK},
        {"refused, caption close", 3, CAddUserDlgManager::KIND_REFUSE, CSkinDialog::IDC_CLOSE_BUTTON},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        relation.PopAddUserDlg(c.nResult, 501, "Neo", 3, 0);
        CFriendRequestDlg* pDlg = OpenRequest(501, c.nKind);
        ASSERT_NE(pDlg, nullptr);
        const HWND hDlg = pDlg->m_hWnd;
        Click(*pDlg, c.nClose);
        EXPECT_FALSE(::IsWindow(hDlg));
        // An entry left behind would still name a closed dialog the next time a request for this
        // user came.
        EXPECT_EQ(m_pRequests->FindEntry(501), nullptr);
        // Reached only when the check above failed; it removes the window so that the next case is
        // judged alone.
        if (::IsWindow(hDlg)) {
            ::DestroyWindow(hDlg);
        }
    }
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(FriendDialogs, AddedByOtherOffersAddingHimBack)
{
    auto* pDlg = new CAddUserByOtherDlg;
    pDlg->SetUserInfo(501, 3, "Neo");
    ASSERT_TRUE(pDlg->Open());
    // In this dialog the control with the refuse id is the choice that adds him back: it is
    // checked at the start, and confirming it opens the add dialog.
    EXPECT_TRUE(pDlg->IsChecked(IDC_FRIEND_REFUSE));
    Click(*pDlg, IDC_FRIEND_OK);
    auto* pAdd = dynamic_cast<CAddUserDlg*>(OpenRequest(501, CAddUserDlgManager::KIND_ADD));
    ASSERT_NE(pAdd, nullptr);
    // With group 0 no group is named, and the list still begins with the friends' group.
    EXPECT_EQ(pAdd->m_dwGroupID, 0u);
    EXPECT_EQ(ComboTexts(*pAdd, IDC_FRIEND_GROUP).front(), L"我的好友");
    Click(*pAdd, IDC_FRIEND_CANCEL);
}

TEST_F(FriendDialogs, SkinnedDialogsGiveTheirButtonsTheSkinsPicturesAndPassTheColoursOn)
{
    // Must stay in scope to the end of the test, because the skin belongs to this session.
    const auto logon = LogOn();
    struct Case {
        const char* name;
        // Each function opens its own kind of dialog and gives it back as the common base, or null
        // when opening failed.
        std::function<CFriendDialogBase*()> open;
        UINT nOK, nCancel;
        std::vector<UINT> others;  // its edits and combo boxes
        // Null for dialogs whose whole picture is not compared here; their buttons are checked all
        // the same.
        const wchar_t* pszReference;
    };
    const Case kCases[] = {
        {"add",
         [] {
             CAddUserDlgManager::GetSingleton()->PopAddUserDlg(102, "Bob", 3, 10);
             return OpenRequest(102, CAddUserDlgManager::KIND_ADD);
         },
         IDC_FRIEND_OK, IDC_FRIEND_CANCEL, {IDC_FRIEND_GROUP, IDC_FRIEND_REMARK}, L"FriendDialogs_add_skinned"},
        {"verify info",
         [] {
             auto* pDlg = new CVerifyInfoDlg;
             pDlg->SetVerifyInfo(501, 3, "Neo", "hi", true);
             return pDlg->Open() ? pDlg : nullptr;
         },
         IDC_FRIEND_OK, IDC_FRIEND_CANCEL, {IDC_FRIEND_VERIFY_TEXT, IDC_FRIEND_REFUSE_REASON}, nullptr},
        {"remark",
         [] {
             CModifyRemarkDlg::CreateSingleDlg();
             CModifyRemarkDlg::GetSingleDlg()->PopRemarkDlg(101);
             return CModifyRemarkDlg::GetSingleDlg();
         },
         IDOK, IDCANCEL, {IDC_REMARK_NAME, IDC_REMARK_PHONE, IDC_REMARK_MAIL, IDC_REMARK_OTHER}, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CFriendDialogBase* pDlg = c.open();
        ASSERT_NE(pDlg, nullptr);
        // The skin pictures are compared before the colours are shifted, so both checks see the
        // state they are meant for.
        pDlg->ShowWindow(SW_SHOW);
        ExpectSkinPictures(*pDlg, c.nOK);
        ExpectSkinPictures(*pDlg, c.nCancel);
        if (c.pszReference) {
            EXPECT_TRUE(MatchesReference(Picture(*pDlg), c.pszReference, {16, 40}));
        }
        pDlg->SetChildrenShiftRGB(12, -8, 30);
        // The two buttons join the listed edits and combo boxes, so the shift must reach every
        // control named in the case.
        std::vector<UINT> ids = c.others;
        ids.push_back(c.nOK);
        ids.push_back(c.nCancel);
        for (UINT nID : ids) {
            const stCOLORIZEPARAM* pColour = ColourOf(*pDlg, nID);
            // Null means that the control follows no colour record, and the shifts below could not
            // be read.
            ASSERT_NE(pColour, nullptr) << nID;
            EXPECT_EQ(pColour->nShiftR, 12) << nID;
            EXPECT_EQ(pColour->nShiftB, 30) << nID;
        }
        // Cancelling closes the dialog before the next case; the checks after the loop look for a
        // leftover entry or remark dialog.
        Click(*pDlg, c.nCancel);
    }
    EXPECT_EQ(m_pRequests->FindEntry(102), nullptr);
    EXPECT_EQ(CModifyRemarkDlg::GetSingleDlg(), nullptr);
}

TEST_F(FriendDialogs, MoveDialogsButtonsCarryTheSkinsPictures)
{
    const auto logon = LogOn();
    CDrivenMoveDlg dlg([&](CDrivenMoveDlg& d) {
        // A failed assertion inside this helper leaves only the helper, so the function returns
        // normally and the driver still ends the dialog.
        ExpectSkinPictures(d, IDC_FRIEND_OK);
        ExpectSkinPictures(d, IDC_FRIEND_MOVE_CANCEL);
    });
    dlg.m_wSourceGroup = 1;
    dlg.m_dwUserID = 101;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(FriendDialogs, BuddyAddBuddyRefusesFriendsAndMyself)
{
    // The stranger 501 gets one request and no notice. The friend 101 has the button hidden and
    // the own id 1 keeps it, but both end in a notice with nothing sent.
    struct Case {
        uint32_t dwAdded;
        bool bButton;
        const wchar_t* notice;
        size_t nSent;
    };
    const Case kCases[] = {{501, true, nullptr, 1}, {101, false, L"对方已经是您的好友，不需要再添加。", 0},
                           {1, true, L"不能添加自己为好友。", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dwAdded);
        g_sent.clear();
        auto* pDlg = new CBuddyAddBuddyDlg;
        pDlg->SetBuddyInfo(c.dwAdded, 101);
        ASSERT_TRUE(pDlg->Open());
        pDlg->ShowWindow(SW_SHOW);
        EXPECT_EQ(IsShown(*pDlg, IDOK), c.bButton);
        // Created anew in each round, so the first box shown belongs to this case.
        CMessageBoxAnswerer answers;
        if (c.notice)
            answers.Then(IDOK);
        HWND hDlg = pDlg->m_hWnd;
        // The command is sent even where the button is hidden, so the friend's case also checks
        // the refusal behind it.
        Click(*pDlg, IDOK);
        EXPECT_EQ(g_sent.size(), c.nSent);
        if (c.notice) {
            ASSERT_EQ(answers.Shown().size(), 1u);
            EXPECT_EQ(answers.Shown()[0].text, c.notice);
            // A refused request leaves the dialog open, so it is destroyed here; the sent one
            // closes by itself, and the last check holds for both.
            pDlg->DestroyWindow();
        }
        EXPECT_FALSE(::IsWindow(hDlg));
    }
}
} // namespace
