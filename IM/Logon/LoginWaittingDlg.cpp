/*
 * Shows progress while a logon runs and passes the user's cancel or close on to the main frame as
 * posted messages. ShowWaitDlg makes or reuses the one instance; OnInitDialog builds the controls
 * and animations before it sizes the window, so that OnSize can place them. CloseLoginWaittingDlg
 * stops the animations first and then destroys the window, after which the object deletes itself.
 */
#include "IM/Logon/LoginWaittingDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Face/AnimationManager.h"
#include "IM/Logon/LogonFrame.h"
#include "IM/Logon/LogonIds.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CLoginWaittingDlg, CFreeUIDialog)

BEGIN_MESSAGE_MAP(CLoginWaittingDlg, CFreeUIDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_WAIT_CANCEL, OnCancelLogon)
    ON_COMMAND(IDC_LOGON_CLOSE_BUTTON, OnCloseClient)
    ON_COMMAND(IDC_LOGON_MIN_BUTTON, OnMinimize)
END_MESSAGE_MAP()

namespace {
const int kAnimationWidth = 172;
const int kAnimationTop = 20;
const int kAnimationBottom = 195;
// The picture is centred on this line, the cancel button 40 below it.
const int kPictureY = 266;
const UINT kPictureID = 0xFFFE;
const int kCancelWidth = 62;
const int kCancelHeight = 24;

HWND MainFrameWindow()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    return pApp ? pApp->GetMainFrame() : nullptr;
}

void PostToFrame(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Without an application object or a main frame the message is dropped.
    if (HWND hFrame = MainFrameWindow())
        ::PostMessageW(hFrame, nMsg, wParam, lParam);
}
} // namespace

CLoginWaittingDlg::CLoginWaittingDlg() : CFreeUIDialog(IDD_LOGIN_WAITTING, nullptr, FALSE, ExitButton | MinimizeButton) {}

CLoginWaittingDlg::~CLoginWaittingDlg() = default;

void CLoginWaittingDlg::PostNcDestroy()
{
    // The object lives on the heap and ends with its window, so no pointer to it may be used after
    // DestroyWindow.
    delete this;
}

CLoginWaittingDlg* CLoginWaittingDlg::ShowWaitDlg()
{
    CLoginWaittingDlg* pWait = GetSingleton();
    if (!pWait) {
        pWait = new CLoginWaittingDlg;
        if (!pWait->Create(IDD_LOGIN_WAITTING, nullptr)) {
            delete pWait;
            return nullptr;
        }
    }
    pWait->ShowWindow(SW_SHOW);
    pWait->SetForegroundWindow();
    return pWait;
}

BOOL CLoginWaittingDlg::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    DressLogonFrame(*this);
    m_fontCaption.CreateFont(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
    m_stcCaption.m_pFont = &m_fontCaption;
    m_btnCancel.Create(L"取消", WS_CHILD | WS_VISIBLE, CRect(0, 0, kCancelWidth, kCancelHeight), this, IDC_WAIT_CANCEL);
    m_btnCancel.SetImageID(g_AppResources.hPanelset, 129, 130, 128, 127, FALSE);
    // The frames must be added here before StartAniWnd runs further down.
    StartAnimations();
    PlaceWindow();
    SetForegroundWindow();
    ShowWindow(SW_SHOW);
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton())
        pAnimations->StartAniWnd(m_hWnd);
    PostToFrame(WM_MAINFRAME_TRAY_ANIMATE, 0, 0);
    return TRUE;
}

void CLoginWaittingDlg::StartAnimations()
{
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton()) {
        const CRect rcEmpty(0, 0, 0, 0);
        // The ring is entered with an empty rectangle, given its frames 192 to 199 at 100 ms each,
        // and only then moved to its place.
        pAnimations->AddAniWnd(m_hWnd, &rcEmpty, FRAME_MS);
        for (int i = 0; i < FRAME_COUNT; ++i)
            pAnimations->AddImage(m_hWnd, g_AppResources.hPanelset, FIRST_FRAME + i);
        const CRect rc = AnimationRect();
        pAnimations->MoveAniWnd(m_hWnd, &rc);
    }
    m_picture.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPictureID);
    m_picture.ClearBackground();
    m_picture.LoadFromResource(g_AppResources.hPanelset);
    m_picture.Draw();
    CRect rc;
    GetClientRect(&rc);
    // The picture is placed here as well because PlaceWindow does nothing when there is no
    // CSysParameter, and then no resize would follow.
    PlacePicture(rc.Width());
}

bool CLoginWaittingDlg::IsAnimating() const
{
    CAnimationManager* pAnimations = CAnimationManager::GetSingleton();
    const stAniWnd* pAni = pAnimations ? pAnimations->GetAniWnd(m_hWnd) : nullptr;
    return pAni && pAni->bRunning;
}

void CLoginWaittingDlg::PlacePicture(int cx)
{
    // WM_SIZE can arrive before the picture has been created.
    if (!m_picture.GetSafeHwnd())
        return;
    const SIZE size = m_picture.GetPictureSize();
    // The picture keeps its own size. With cx 245 and a picture of 145 by 20 it lands at x 50, y
    // 256.
    m_picture.SetWindowPos(nullptr, (cx - size.cx) / 2, kPictureY - size.cy / 2, size.cx, size.cy,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    // The picture now covers another part of the background, so OnDrawClient has to take a new
    // copy.
    m_bPictureBackDirty = true;
}

void CLoginWaittingDlg::PlaceWindow()
{
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (!pSys)
        return;
    const int cx = std::max<int>(pSys->GetMainPosCX(), kMinWidth);
    const int cy = std::max<int>(pSys->GetMainPosCY(), kMinHeight);
    const int x = pSys->GetMainPosX(), y = pSys->GetMainPosY();
    // A stored corner within 5 pixels of a screen edge, or beyond it, is not used: x 5 fails, x 6
    // passes. The size is applied either way, and the window stays where it was created.
    const bool bInside = x > 5 && x < ::GetSystemMetrics(SM_CXSCREEN) - 5 && y > 5 && y < ::GetSystemMetrics(SM_CYSCREEN) - 5;
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!bInside)
        nFlags |= SWP_NOMOVE;
    SetWindowPos(nullptr, x, y, cx, cy, nFlags);
    WriteCascadedPlace(CRect(CPoint(x, y), CSize(cx, cy)));
}

CRect CLoginWaittingDlg::AnimationRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // A client width of 245 gives x 36, so the ring takes 36 to 208 across.
    const int x = (rc.Width() - kAnimationWidth) / 2;
    return CRect(x, kAnimationTop, x + kAnimationWidth, kAnimationBottom);
}

void CLoginWaittingDlg::OnSize(UINT nType, int cx, int cy)
{
    CFreeUIDialog::OnSize(nType, cx, cy);
    // The first WM_SIZE can come during creation, before OnInitDialog has made the button.
    if (m_btnCancel.GetSafeHwnd())
        m_btnCancel.MoveWindow((cx - kCancelWidth) / 2, kPictureY + 40, kCancelWidth, kCancelHeight);
    PlacePicture(cx);
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton()) {
        const CRect rc = AnimationRect();
        pAnimations->MoveAniWnd(m_hWnd, &rc);
    }
}

void CLoginWaittingDlg::OnDrawClient()
{
    CRect rc;
    GetClientRect(&rc);
    CRect rcText(0, kPictureY - 30, rc.Width(), kPictureY - 10);
    m_MemDC.SetBkMode(TRANSPARENT);
    m_MemDC.SetTextColor(RGB(46, 103, 158));
    // The default font may be missing; the DC then keeps its current font and nothing needs to be
    // put back.
    CFont* pOldFont = g_pDefaultFont ? m_MemDC.SelectObject(g_pDefaultFont) : nullptr;
    m_MemDC.DrawText(L"正在登录...", &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont)
        m_MemDC.SelectObject(pOldFont);
    // The copy is taken after the caption is drawn and before the ring is painted, so no ring
    // frame is caught in the picture's background.
    if (m_bPictureBackDirty && m_picture.GetSafeHwnd()) {
        // The paint buffer is selected into its DC; the picture reads a copy.
        m_bmpPictureBack.DeleteObject();
        // The size is that of the whole client area, so the picture can use its own client
        // position as the offset into the copy.
        m_bmpPictureBack.CreateCompatibleBitmap(&m_MemDC, rc.Width(), rc.Height());
        CDC copy;
        copy.CreateCompatibleDC(&m_MemDC);
        HGDIOBJ hOld = ::SelectObject(copy.GetSafeHdc(), m_bmpPictureBack.GetSafeHandle());
        copy.BitBlt(0, 0, rc.Width(), rc.Height(), &m_MemDC, 0, 0, SRCCOPY);
        ::SelectObject(copy.GetSafeHdc(), hOld);
        m_picture.SetParentBk(static_cast<HBITMAP>(m_bmpPictureBack.GetSafeHandle()));
        m_bPictureBackDirty = false;
    }
    // The ring goes on last, over the finished background.
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton())
        pAnimations->PaintAniWnd(m_hWnd, m_MemDC.GetSafeHdc());
}

void CLoginWaittingDlg::EndWaiting()
{
    if (!GetSafeHwnd())
        return;
    if (CAnimationManager* pAnimations = CAnimationManager::GetSingleton())
        pAnimations->StopAniWnd(m_hWnd);
    m_picture.Stop();
    m_btnCancel.EnableWindow(FALSE);
}

// CloseWindow only minimises the window; it neither destroys nor deletes the dialog. The frame
// does the rest when it receives the posted cancel message.
void CLoginWaittingDlg::OnCancelLogon()
{
    ::CloseWindow(m_hWnd);
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // Outside a running logon a cancel does no more than minimise.
    if (!pMainChar || !pMainChar->m_logonInProgress)
        return;
    // The mark is set before the message is posted, so it already stands when the frame handles
    // the cancel.
    pMainChar->m_logonCancelled = 1;
    PostToFrame(WM_MAINFRAME_LOGON_WAIT_CANCEL, 0, 1);
    PostToFrame(WM_MAINFRAME_TRAY_ANIMATE_STOP, 1, 0);
}

void CLoginWaittingDlg::OnCloseClient()
{
    // PostQuitMessage only queues the quit, so the position is still saved below before the
    // message loop ends.
    PostToFrame(WM_MAINFRAME_TRAY_ANIMATE_STOP, 1, 0);
    ::PostQuitMessage(0);
    if (CSysParameter* pSys = CSysParameter::GetSingleton())
        pSys->SaveMainUIPos();
}

void CLoginWaittingDlg::OnMinimize()
{
    ShowWindow(SW_HIDE);
}

// Enter and Esc must do nothing here: the base handlers call EndDialog, which would hide a
// modeless dialog without destroying it.
void CLoginWaittingDlg::OnOK() {}

void CLoginWaittingDlg::OnCancel() {}

void CloseLoginWaittingDlg()
{
    CLoginWaittingDlg* pWait = CLoginWaittingDlg::GetSingleton();
    if (!pWait || !pWait->GetSafeHwnd())
        return;
    // The animation manager knows the ring by window handle, so it is stopped while that handle is
    // still valid.
    pWait->EndWaiting();
    pWait->DestroyWindow();
}
