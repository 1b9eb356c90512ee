// A skinned dialog on the screen: frame from the generated skins, caption
// buttons, statics and buttons, driven through messages. Pictures of the
// plain, the recoloured and the after-logon dialog match their references
// in tests/FreeUI/ref.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIDialog.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/LinkButton.h"
#include "FreeUI/LinkStatic.h"

#include "FreeUITestSupport.h"
#include "SkinnedDialogTestIds.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/PointerDrag.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const COLORREF kClient = RGB(241, 247, 252);

CSkinModules& Skins()
{
    return TestSkins();
}

// What is queued now, through the framework's pre-translation.
void Pump()
{
    PumpPending(AfxPreTranslateMessage);
}

// A dialog that skins itself the way the client's dialog base does before
// logon (or, with bVeneer, after it), and records what reaches it.
class CTestSkinDialog : public CFreeUIDialog {
public:
    CTestSkinDialog(int nButtons, bool bVeneer = false, BOOL bColorize = TRUE)
        : CFreeUIDialog(IDD_SKIN_TEST, nullptr, bColorize, nButtons), m_bVeneer(bVeneer)
    {
    }

    CFreeUIStatic m_label;
    CLinkStatic m_link;
    CLinkButton m_linkButton;
    CFreeUIButton m_ok, m_cancel, m_disabled;

    std::vector<WPARAM> m_sysCommands;
    std::vector<std::pair<UINT, UINT>> m_notices;
    std::vector<LPARAM> m_linkClicks;
    std::vector<UINT> m_commands;

protected:
    BOOL OnInitDialog() override
    {
        CFreeUIDialog::OnInitDialog();
        const CRect none(0, 0, 0, 0);
        if (m_nTitleButton & ExitButton)
            m_btnClose.Create(L"", WS_CHILD | WS_VISIBLE, none, this, 1004);
        if (m_nTitleButton & MaximizeButton)
            m_btnMax.Create(L"", WS_CHILD | WS_VISIBLE, none, this, 1005);
        if (m_nTitleButton & MinimizeButton)
            m_btnMin.Create(L"", WS_CHILD | WS_VISIBLE, none, this, 1003);
        m_stcCaption.Create(L"Vorna 皮肤对话框", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, CRect(26, 8, 180, 28), this, 1127);
        m_stcCaption.m_pFont = g_pDefaultFont;
        LoadSkin();
        // Sized after the skin is in, and laid out once more at that size,
        // as a skin reload does.
        SetWindowPos(nullptr, 120, 120, 420, 260, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rc;
        GetClientRect(&rc);
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
        // No focus yet: the dialog stays inactive until a test clicks into it.
        return FALSE;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        CFreeUIDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_SKIN_LABEL, m_label);
        DDX_Control(pDX, IDC_SKIN_LINKSTATIC, m_link);
        DDX_Control(pDX, IDC_SKIN_LINKBUTTON, m_linkButton);
        DDX_Control(pDX, IDOK, m_ok);
        DDX_Control(pDX, IDCANCEL, m_cancel);
        DDX_Control(pDX, IDC_SKIN_DISABLED, m_disabled);
    }

    void LoadSkin()
    {
        HMODULE h = m_bVeneer ? Skins().hVeneer : Skins().hPanelset;
        const UINT kPanelset[9] = {137, 138, 139, 134, 135, 136, 131, 132, 133};
        const UINT kVeneer[9] = {164, 165, 166, 161, 162, 163, 158, 159, 160};
        const UINT* ids = m_bVeneer ? kVeneer : kPanelset;
        SetTopLeftImage(h, ids[0], 3);
        SetTopImage(h, ids[1], 3);
        SetTopRightImage(h, ids[2], 3);
        SetLeftImage(h, ids[3], 3);
        SetCenterImage(h, ids[4], 3);
        SetRightImage(h, ids[5], 3);
        SetBottomLeftImage(h, ids[6], 3);
        SetBottomImage(h, ids[7], 3);
        SetBottomRightImage(h, ids[8], 3);
        if (m_bVeneer) {
            bool bOnly = m_nTitleButton == ExitButton;
            SetCloseButton(h, bOnly ? 196 : 199, bOnly ? 197 : 200, bOnly ? 195 : 198, bOnly ? 196 : 198, -29, 1, 0);
            if (m_nTitleButton & MaximizeButton)
                SetMaxButton(h, -57, 1);
            if (m_nTitleButton & MinimizeButton)
                SetMinButton(h, 208, 209, 207, 208, -85, 1, FREEUI_KEY_COLOR);
        } else {
            SetCloseButton(h, 172, 173, 171, 172, -32, 0, FREEUI_KEY_COLOR);
            if (m_nTitleButton & MinimizeButton)
                SetMinButton(h, 175, 176, 174, 175, -62, 0, FREEUI_KEY_COLOR);
        }
        m_stcCaption.m_crText = RGB(10, 52, 74);

        UINT pushIds[4] = {129, 130, 128, 127};
        if (m_bVeneer) {
            pushIds[0] = 333;
            pushIds[1] = 335;
            pushIds[2] = 334;
            pushIds[3] = 336;
        }
        for (CFreeUIButton* p : {&m_ok, &m_cancel, &m_disabled}) {
            p->SetImageID(h, pushIds[0], pushIds[1], pushIds[2], pushIds[3], TRUE);
            p->RecalcContentPos();
        }
        m_label.m_crBack = kClient;
        m_label.m_bHoverNotify = true;
        m_link.m_crBack = kClient;
        m_link.SetLinkText(L"点击这里注册或者找回密码");
        m_link.SetLinkItem(2, 11, 2);
        m_link.SetLinkItem(6, 12, 2);
        m_linkButton.m_crBack = kClient;
        m_linkButton.SizeToText();
    }

    afx_msg void OnSysCommand(UINT nID, LPARAM) { m_sysCommands.push_back(nID); }
    afx_msg void OnNotice(UINT nID, NMHDR* pNMHDR, LRESULT*) { m_notices.emplace_back(nID, pNMHDR->code); }
    afx_msg LRESULT OnLinkClicked(WPARAM, LPARAM lParam)
    {
        m_linkClicks.push_back(lParam);
        return 0;
    }
    afx_msg void OnCommandRange(UINT nID) { m_commands.push_back(nID); }
    void OnOK() override { m_commands.push_back(IDOK); }
    void OnCancel() override { m_commands.push_back(IDCANCEL); }
    DECLARE_MESSAGE_MAP()

    bool m_bVeneer;
};

BEGIN_MESSAGE_MAP(CTestSkinDialog, CFreeUIDialog)
    ON_WM_SYSCOMMAND()
    ON_NOTIFY_RANGE(FREEUI_NM_MOUSEENTER, 1, 2000, OnNotice)
    ON_NOTIFY_RANGE(FREEUI_NM_MOUSELEAVE, 1, 2000, OnNotice)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClicked)
    ON_COMMAND_RANGE(1003, 1005, OnCommandRange)
END_MESSAGE_MAP()

class SkinnedDialog : public ::testing::Test {
protected:
    void Create(int nButtons, bool bVeneer = false, BOOL bColorize = TRUE)
    {
        Skins();
        m_dlg.reset(new CTestSkinDialog(nButtons, bVeneer, bColorize));
        ASSERT_TRUE(m_dlg->Create(IDD_SKIN_TEST));
        m_dlg->ShowWindow(SW_SHOWNOACTIVATE);
        m_dlg->UpdateWindow();
        Pump();
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->m_hWnd)
            m_dlg->DestroyWindow();
        m_dlg.reset();
        ::SetCursorPos(1270, 1010);
        // A test's scheme manager is gone: give the shared pairs back their
        // plain colours for the next test.
        CFreeUIHelper::RecolorizeSkinBitmaps();
    }
    CRect WindowRect() const
    {
        CRect rc;
        m_dlg->GetWindowRect(&rc);
        return rc;
    }
    // The screen point of a control's client centre.
    static CPoint CentreOf(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc.CenterPoint();
    }
    // A fresh picture of the dialog, as it is now on the screen.
    CPixelBuffer Shot()
    {
        m_dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        return CaptureWindow(m_dlg->m_hWnd);
    }
    std::unique_ptr<CTestSkinDialog> m_dlg;
};

// The rectangle of a child in the dialog's window coordinates.
CRect RectIn(CWnd& parent, CWnd& child)
{
    CRect rcParent, rc;
    parent.GetWindowRect(&rcParent);
    child.GetWindowRect(&rc);
    rc.OffsetRect(-rcParent.left, -rcParent.top);
    return rc;
}

} // namespace

TEST_F(SkinnedDialog, FramePaintsFromTheSkinAndRecolours)
{
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton);
    const CPixelBuffer plain = Shot();
    EXPECT_TRUE(MatchesReference(plain, L"SkinnedDialog_plain"));

    // The caption strip is the top part stretched across; the client the centre part.
    COLORREF crCaption = plain.Pixel(200, 14);
    HMODULE hPanelset = Skins().hPanelset;
    HBITMAP hTop = ::LoadBitmapW(hPanelset, MAKEINTRESOURCEW(138));
    EXPECT_EQ(Rgb(PixelOf(hTop, 5, 14)), Rgb(crCaption));
    EXPECT_EQ(Rgb(kClient), Rgb(plain.Pixel(300, 150)));
    // Caption buttons are drawn with their key colour left out.
    CRect rcClose = RectIn(*m_dlg, m_dlg->m_btnClose);
    EXPECT_EQ(0, plain.CountColour(rcClose, FREEUI_KEY_COLOR));
    EXPECT_EQ(Rgb(crCaption), Rgb(plain.Pixel(rcClose.left + 1, rcClose.top + 14))) << "the frame shows through";
    CRect rcOk = RectIn(*m_dlg, m_dlg->m_ok);
    EXPECT_EQ(0, plain.CountColour(rcOk, FREEUI_KEY_COLOR));

    // A scheme change: the manager's record, the shared pairs, then the
    // dialog and its children, as the palette does.
    CTestColorizeManager manager;
    manager.m_param.byHue = 20;
    manager.m_param.bySaturation = 200;
    manager.m_param.fAmount = 0.7f;
    manager.UpdateColorizeTable();
    CFreeUIHelper::RecolorizeSkinBitmaps();
    EXPECT_TRUE(m_dlg->SetColorize(20, 200, 0.7f));
    EXPECT_TRUE(m_dlg->SetChildrenColorize(20, 200, 0.7f));
    m_dlg->Repaint();
    const CPixelBuffer recoloured = Shot();
    EXPECT_TRUE(MatchesReference(recoloured, L"SkinnedDialog_recoloured"));

    EXPECT_EQ(Rgb(CFreeUIHelper::ColorizeColor(crCaption)), Rgb(recoloured.Pixel(200, 14)));
    EXPECT_NE(Rgb(crCaption), Rgb(recoloured.Pixel(200, 14)));
    COLORREF crKeyNow = CFreeUIHelper::ColorizeColor(FREEUI_KEY_COLOR);
    EXPECT_EQ(0, recoloured.CountColour(rcOk, crKeyNow)) << "the recoloured key colour is left out";
    EXPECT_EQ(0, recoloured.CountColour(rcOk, FREEUI_KEY_COLOR));
    EXPECT_EQ(0, recoloured.CountColour(rcClose, crKeyNow));
    EXPECT_NE(Rgb(plain.Pixel(rcOk.left + 10, rcOk.top + 3)), Rgb(recoloured.Pixel(rcOk.left + 10, rcOk.top + 3)))
        << "push buttons follow the scheme";

    // Region: the corners are cut.
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, m_dlg->GetWindowRgn(rgn));
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_FALSE(rgn.PtInRegion(419, 259));
    EXPECT_TRUE(rgn.PtInRegion(3, 1));
    EXPECT_TRUE(rgn.PtInRegion(200, 130));

    ::DeleteObject(hTop);
}

// The dialog's own visitor: a child marked to keep its colours is passed
// by, a skinned child beside it takes the change.
TEST_F(SkinnedDialog, KeptChildStaysPlainWhileSkinnedChildTakesTheChange)
{
    Create(CFreeUIDialog::ExitButton);
    m_dlg->KeepColours(m_dlg->m_cancel);
    const CPixelBuffer plain = Shot();
    const CRect rcOk = RectIn(*m_dlg, m_dlg->m_ok);
    const CRect rcCancel = RectIn(*m_dlg, m_dlg->m_cancel);

    CTestColorizeManager manager;
    manager.m_param.byHue = 20;
    manager.m_param.bySaturation = 200;
    manager.m_param.fAmount = 0.7f;
    manager.UpdateColorizeTable();
    EXPECT_TRUE(m_dlg->SetChildrenColorize(20, 200, 0.7f));
    const CPixelBuffer after = Shot();

    const CPoint okFace(rcOk.left + 10, rcOk.top + 3);
    const CPoint cancelFace(rcCancel.left + 10, rcCancel.top + 3);
    EXPECT_NE(Rgb(plain.Pixel(okFace.x, okFace.y)), Rgb(after.Pixel(okFace.x, okFace.y))) << "the skinned child is recoloured";
    EXPECT_EQ(Rgb(plain.Pixel(cancelFace.x, cancelFace.y)), Rgb(after.Pixel(cancelFace.x, cancelFace.y))) << "the kept child stays plain";
}

TEST_F(SkinnedDialog, SkinAfterLogonWithAllCaptionButtons)
{
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton | CFreeUIDialog::MaximizeButton, true);
    const CPixelBuffer shot = Shot();
    EXPECT_TRUE(MatchesReference(shot, L"SkinnedDialog_veneer"));
    // Right-anchored from the skin positions: close -29, maximise -57, minimise -85.
    CRect rcClose = RectIn(*m_dlg, m_dlg->m_btnClose);
    CRect rcMax = RectIn(*m_dlg, m_dlg->m_btnMax);
    CRect rcMin = RectIn(*m_dlg, m_dlg->m_btnMin);
    EXPECT_EQ(CRect(420 - 29, 1, 420 - 29 + 27, 21), rcClose);
    EXPECT_EQ(420 - 57, rcMax.left);
    EXPECT_EQ(420 - 85, rcMin.left);
    // The skin's close button uses black as its key colour.
    EXPECT_EQ(0, shot.CountColour(rcClose, RGB(0, 0, 0)));
    // The resize grip is drawn into the bottom-right corner.
    HBITMAP hGrip = CFreeUIHelper::s_DialogImage.hCopy;
    EXPECT_EQ(Rgb(PixelOf(hGrip, 9, 9)), Rgb(shot.Pixel(420 - 12 + 9, 260 - 12 + 9)));
}

TEST_F(SkinnedDialog, BorderHitTestsAndTheirSystemCommands)
{
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton);
    CRect rc = WindowRect();
    struct Case {
        int dx, dy;  // from the window's left and top (negative: from right, bottom)
        LRESULT hit;
        WPARAM command;
    };
    const Case kCases[] = {
        {10, 10, HTTOPLEFT, 0xF004},   {11, 2, HTTOP, 0xF003},          {-1, 10, HTTOPRIGHT, 0xF005},
        {2, 50, HTLEFT, 0xF001},       {-3, 50, HTRIGHT, 0xF002},       {10, -10, HTBOTTOMLEFT, 0xF007},
        {200, -2, HTBOTTOM, 0xF006},   {-5, -5, HTBOTTOMRIGHT, 0xF008}, {200, 14, HTCLIENT, 0},
        {4, 50, HTCLIENT, 0},
    };
    for (const Case& c : kCases) {
        int x = c.dx >= 0 ? rc.left + c.dx : rc.right + c.dx;
        int y = c.dy >= 0 ? rc.top + c.dy : rc.bottom + c.dy;
        EXPECT_EQ(c.hit, m_dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y))) << c.dx << "," << c.dy;
        m_dlg->m_sysCommands.clear();
        m_dlg->SendMessage(WM_NCLBUTTONDOWN, c.hit, MAKELPARAM(x, y));
        if (c.command)
            EXPECT_EQ(std::vector<WPARAM>{c.command}, m_dlg->m_sysCommands) << c.dx << "," << c.dy;
        else
            EXPECT_TRUE(m_dlg->m_sysCommands.empty());
    }
    // A press anywhere in the client area, with the button held, drags the
    // window by its caption; one handled after its release does not.
    m_dlg->m_sysCommands.clear();
    DragWithPointer(m_dlg->m_hWnd, {200, 14}, {0, 0});
    EXPECT_EQ(std::vector<WPARAM>{SC_MOVE | HTCAPTION}, m_dlg->m_sysCommands);
    m_dlg->m_sysCommands.clear();
    EXPECT_TRUE(LatePressLetsTheQuitThrough(m_dlg->m_hWnd, {200, 14}));
    EXPECT_TRUE(m_dlg->m_sysCommands.empty());

    // The caption buttons are windows of their own over the frame.
    CPoint ptClose = CentreOf(m_dlg->m_btnClose);
    m_dlg->ScreenToClient(&ptClose);
    EXPECT_EQ(&m_dlg->m_btnClose, m_dlg->ChildWindowFromPoint(ptClose));
    m_dlg->m_btnClose.SendMessage(BM_CLICK);
    Pump();
    EXPECT_EQ(std::vector<UINT>{1004}, m_dlg->m_commands);

    // A fixed-size dialog has no border.
    m_dlg->m_bResizable = false;
    EXPECT_EQ(HTCLIENT, m_dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 1, rc.top + 1)));
}

TEST_F(SkinnedDialog, SizeChangesKeepButtonsRightAnchored)
{
    Create(CFreeUIDialog::ExitButton | CFreeUIDialog::MinimizeButton);
    EXPECT_EQ(420 - 32, RectIn(*m_dlg, m_dlg->m_btnClose).left);
    // Without a maximise button the minimise button sits left of close,
    // whatever its own negative x.
    EXPECT_EQ(420 - 32 - 30, RectIn(*m_dlg, m_dlg->m_btnMin).left);
    m_dlg->m_nMinX = -200;
    m_dlg->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(500 - 32, RectIn(*m_dlg, m_dlg->m_btnClose).left);
    EXPECT_EQ(500 - 32 - 30, RectIn(*m_dlg, m_dlg->m_btnMin).left);

    // A zero size rebuilds nothing.
    HGDIOBJ hFrame = m_dlg->m_bmpFrame.GetSafeHandle();
    m_dlg->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(hFrame, m_dlg->m_bmpFrame.GetSafeHandle());
    EXPECT_EQ(500, CFreeUIHelper::GetBitmapSize(&m_dlg->m_bmpFrame).cx);

    // Maximised with an odd leftover: one pixel wider, equal margins.
    int cxFull = ::GetSystemMetrics(SM_CXFULLSCREEN);
    int cx = cxFull - 101, cy = 300;
    m_dlg->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(cx, cy));
    CRect rc = WindowRect();
    EXPECT_EQ(50, rc.left);
    EXPECT_EQ(cx + 1, rc.Width());
}

TEST_F(SkinnedDialog, ButtonStatesThroughMessages)
{
    Create(CFreeUIDialog::ExitButton);
    CFreeUIButton& ok = m_dlg->m_ok;
    ok.m_bHoverNotify = true;
    EXPECT_EQ(CFreeUIButton::STATE_NORMAL, ok.m_nState);
    EXPECT_EQ(CSize(62, 24), CRect(RectIn(*m_dlg, ok)).Size()) << "resized to its pictures";
    const CPixelBuffer normal = Shot();
    CRect rcOk = RectIn(*m_dlg, ok);

    // Hover: the cursor over the button and a mouse move.
    CPoint pt = CentreOf(ok);
    ::SetCursorPos(pt.x, pt.y);
    ok.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(CFreeUIButton::STATE_HOVER, ok.m_nState);
    EXPECT_TRUE(ok.m_bHovered);
    ASSERT_EQ(1u, m_dlg->m_notices.size());
    EXPECT_EQ(std::make_pair(static_cast<UINT>(IDOK), static_cast<UINT>(FREEUI_NM_MOUSEENTER)), m_dlg->m_notices[0]);
    const CPixelBuffer hover = CaptureWindow(m_dlg->m_hWnd);
    EXPECT_NE(Rgb(normal.Pixel(rcOk.left + 36, rcOk.top + 4)), Rgb(hover.Pixel(rcOk.left + 36, rcOk.top + 4)))
        << "the hover picture is on the screen";

    // Leaving: the timer puts the normal look back.
    ::SetCursorPos(1270, 1010);
    ok.SendMessage(WM_MOUSELEAVE);
    ok.SendMessage(WM_TIMER, CFreeUIButton::TIMER_HOVER);
    EXPECT_EQ(CFreeUIButton::STATE_NORMAL, ok.m_nState);
    EXPECT_FALSE(ok.m_bHovered);
    EXPECT_EQ(static_cast<UINT>(FREEUI_NM_MOUSELEAVE), m_dlg->m_notices.back().second);

    // Without reset on leave the hover look stays.
    ok.m_bResetOnLeave = false;
    ::SetCursorPos(pt.x, pt.y);
    ok.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    ::SetCursorPos(1270, 1010);
    ok.SendMessage(WM_TIMER, CFreeUIButton::TIMER_HOVER);
    EXPECT_EQ(CFreeUIButton::STATE_HOVER, ok.m_nState);
    ok.m_bResetOnLeave = true;
    ok.SetButtonState(CFreeUIButton::STATE_NORMAL);
    EXPECT_FALSE(ok.m_bHovered);

    // Pressed while the left button is down, clicked when it comes up.
    ok.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(CFreeUIButton::STATE_PRESSED, ok.m_nState);
    ok.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(std::vector<UINT>{IDOK}, m_dlg->m_commands);

    // Disabled from the template, and by EnableWindow.
    EXPECT_EQ(CFreeUIButton::STATE_DISABLED, m_dlg->m_disabled.m_nState);
    EXPECT_FALSE(m_dlg->m_disabled.m_bEnabled);
    m_dlg->m_cancel.EnableWindow(FALSE);
    m_dlg->m_cancel.UpdateWindow();
    EXPECT_FALSE(m_dlg->m_cancel.m_bEnabled);
    EXPECT_EQ(CFreeUIButton::STATE_DISABLED, m_dlg->m_cancel.m_nState);
    // A disabled button takes no hover.
    ::SetCursorPos(CentreOf(m_dlg->m_cancel).x, CentreOf(m_dlg->m_cancel).y);
    m_dlg->m_cancel.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(m_dlg->m_cancel.m_bHovered);
}

TEST_F(SkinnedDialog, StaticsTellTheirParent)
{
    Create(CFreeUIDialog::ExitButton);
    // The label: enter and leave notices.
    CPoint pt = CentreOf(m_dlg->m_label);
    ::SetCursorPos(pt.x, pt.y);
    m_dlg->m_label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    m_dlg->m_label.SendMessage(WM_MOUSELEAVE);
    ASSERT_EQ(2u, m_dlg->m_notices.size());
    EXPECT_EQ(std::make_pair(static_cast<UINT>(IDC_SKIN_LABEL), static_cast<UINT>(FREEUI_NM_MOUSEENTER)), m_dlg->m_notices[0]);
    EXPECT_EQ(static_cast<UINT>(FREEUI_NM_MOUSELEAVE), m_dlg->m_notices[1].second);

    // The link static: a click on an item posts its id; the gap posts nothing.
    const auto& items = m_dlg->m_link.m_vecItems;
    ASSERT_EQ(2u, items.size());
    EXPECT_GT(items[1].rect.left, items[0].rect.right);
    POINT inFirst = {(items[0].rect.left + items[0].rect.right) / 2, 4};
    POINT inGap = {(items[0].rect.right + items[1].rect.left) / 2, 4};
    POINT inSecond = {items[1].rect.left + 1, 4};
    m_dlg->m_link.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(inFirst.x, inFirst.y));
    m_dlg->m_link.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(inGap.x, inGap.y));
    m_dlg->m_link.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(inSecond.x, inSecond.y));
    Pump();
    EXPECT_EQ((std::vector<LPARAM>{11, 12}), m_dlg->m_linkClicks);
    m_dlg->m_link.SetLinkText(L"没有链接");
    m_dlg->m_link.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(inFirst.x, inFirst.y));
    Pump();
    EXPECT_EQ(2u, m_dlg->m_linkClicks.size());

    // The link button turns hot under the cursor and back when it leaves.
    CLinkButton& link = m_dlg->m_linkButton;
    CRect rcLink;
    link.GetClientRect(&rcLink);
    CString caption;
    link.GetWindowText(caption);
    CClientDC dc(&link);
    CFont* pOld = dc.SelectObject(g_pDefaultFont);
    CSize sizeText = dc.GetTextExtent(caption);
    dc.SelectObject(pOld);
    EXPECT_EQ(CSize(sizeText.cx + 6, sizeText.cy + 3), rcLink.Size());
    pt = CentreOf(link);
    ::SetCursorPos(pt.x, pt.y);
    link.SendMessage(WM_TIMER, CLinkButton::TIMER_HOT);
    EXPECT_TRUE(link.m_bHot);
    EXPECT_TRUE(CLinkButton::s_bHotLink);
    ::SetCursorPos(1270, 1010);
    link.SendMessage(WM_TIMER, CLinkButton::TIMER_HOT);
    EXPECT_FALSE(link.m_bHot);
    EXPECT_FALSE(CLinkButton::s_bHotLink);
}

TEST_F(SkinnedDialog, ColourisingSwitchedOff)
{
    Create(CFreeUIDialog::ExitButton, false, FALSE);
    EXPECT_FALSE(m_dlg->SetColorize(1, 2, 0.5f));
    EXPECT_FALSE(m_dlg->SetBright(10, 0));
    EXPECT_FALSE(m_dlg->m_btnClose.m_bColorizeEnabled);
    EXPECT_FALSE(m_dlg->m_btnClose.SetColorize(1, 2, 0.5f));
    // Its pictures stay plain, so its key colour does too.
    CTestColorizeManager manager;
    manager.m_param.byHue = 100;
    manager.m_param.bySaturation = 150;
    manager.m_param.fAmount = 1.0f;
    m_dlg->m_btnClose.SetTransparentColor(FREEUI_KEY_COLOR, TRUE);
    EXPECT_EQ(FREEUI_KEY_COLOR, m_dlg->m_btnClose.m_crTransparentColorized);
}

TEST_F(SkinnedDialog, CloseButtonKeepsItsHoverAndPressedColours)
{
    Create(CFreeUIDialog::ExitButton);
    CFreeUIButton& close = m_dlg->m_btnClose;
    EXPECT_EQ(CFreeUIButton::STATE_HOVER | CFreeUIButton::STATE_PRESSED, close.m_nNoColorizeMask);
    COLORREF crHover = PixelOf(close.m_bmpState[1], 14, 10);
    EXPECT_TRUE(close.SetColorize(90, 240, 1.0f));
    EXPECT_EQ(Rgb(crHover), Rgb(PixelOf(close.m_bmpState[1], 14, 10)));
    EXPECT_EQ(Rgb(PixelOf(close.m_bmpStatePlain[1], 14, 10)), Rgb(PixelOf(close.m_bmpState[1], 14, 10)));
}

namespace {
// What a button paints, on a bitmap of its own size.
HBITMAP PaintOf(CFreeUIButton& button)
{
    CRect rc;
    button.GetClientRect(&rc);
    CClientDC screen(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(screen, rc.Width(), rc.Height());
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    HGDIOBJ hOld = ::SelectObject(dc, hBitmap);
    button.DrawButton(&dc);
    ::SelectObject(dc, hOld);
    return hBitmap;
}
} // namespace

TEST_F(SkinnedDialog, PressedCaptionIsBlackWhateverTheTextColour)
{
    Create(CFreeUIDialog::ExitButton);
    CFreeUIButton& ok = m_dlg->m_ok;
    ok.m_crText = RGB(255, 0, 255);
    CRect rc;
    ok.GetClientRect(&rc);
    ok.m_nState = CFreeUIButton::STATE_NORMAL;
    HBITMAP hNormal = PaintOf(ok);
    ok.m_nState = CFreeUIButton::STATE_PRESSED;
    HBITMAP hPressed = PaintOf(ok);
    EXPECT_GT(CountColour(hNormal, rc, RGB(255, 0, 255)), 0);
    EXPECT_EQ(0, CountColour(hPressed, rc, RGB(255, 0, 255)));
    EXPECT_GT(CountColour(hPressed, rc, RGB(0, 0, 0)), 0);
    ::DeleteObject(hNormal);
    ::DeleteObject(hPressed);
}

TEST_F(SkinnedDialog, UnrecolouredStatesUseThePlainKeyColour)
{
    Create(CFreeUIDialog::ExitButton);
    CTestColorizeManager manager;
    manager.m_param.byHue = 150;
    manager.m_param.bySaturation = 220;
    manager.m_param.fAmount = 1.0f;
    manager.UpdateColorizeTable();
    CFreeUIHelper::RecolorizeSkinBitmaps();
    CFreeUIButton& ok = m_dlg->m_ok;
    ok.m_nNoColorizeMask = CFreeUIButton::STATE_HOVER;
    ok.LoadColorizeParam();
    ok.UpdateColorize();
    EXPECT_EQ(CFreeUIHelper::ColorizeColor(FREEUI_KEY_COLOR), ok.m_crTransparentColorized);
    EXPECT_NE(FREEUI_KEY_COLOR, ok.m_crTransparentColorized);
    CRect rc;
    ok.GetClientRect(&rc);
    for (int state : {CFreeUIButton::STATE_NORMAL, CFreeUIButton::STATE_HOVER}) {
        ok.m_nState = state;
        HBITMAP h = PaintOf(ok);
        EXPECT_EQ(0, CountColour(h, rc, FREEUI_KEY_COLOR)) << "state " << state;
        EXPECT_EQ(0, CountColour(h, rc, ok.m_crTransparentColorized)) << "state " << state;
        ::DeleteObject(h);
    }
    // The hover copy kept the plain picture.
    // The hover copy kept the plain picture; the normal one took the tint
    // (checked on the border, which has colour to tint).
    EXPECT_EQ(Rgb(PixelOf(ok.m_bmpStatePlain[1], 0, 12)), Rgb(PixelOf(ok.m_bmpState[1], 0, 12)));
    EXPECT_NE(Rgb(PixelOf(ok.m_bmpStatePlain[0], 0, 12)), Rgb(PixelOf(ok.m_bmpState[0], 0, 12)));
}
