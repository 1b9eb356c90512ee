/*
 * Dresses a dialog in one of two looks: the skin's values and the veneer bitmaps while a user
 * session has begun, constants and the panelset bitmaps otherwise. OnInitDialog makes the caption
 * buttons and the label, then loads colour, positions and images; ReloadSkin repeats the loading
 * for an open window. Images come last in both, because skinned buttons are placed by the loaded
 * positions and the label's colour is built from the loaded red, green and blue.
 */
#include "IM/Skin/SkinDialog.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMLib/ClientApplication.h"

IMPLEMENT_DYNAMIC(CSkinDialog, CFreeUIDialog)

BEGIN_MESSAGE_MAP(CSkinDialog, CFreeUIDialog)
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(CSkinDialog::IDC_MIN_BUTTON, OnMinimizeButton)
    ON_COMMAND(CSkinDialog::IDC_CLOSE_BUTTON, OnCloseButton)
    ON_COMMAND(CSkinDialog::IDC_MAX_BUTTON, OnMaximizeButton)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {
const int kFillStretch = 3;
const UINT kRestoreIds[4] = {205, 206, 204, 205};
const UINT kMaximizeIds[4] = {202, 203, 201, 202};

// Part bitmaps in part order: top-left, top, top-right, left, centre,
// right, bottom-left, bottom, bottom-right.
const UINT kSkinnedParts[CFreeUIDialog::PartCount] = {164, 165, 166, 161, 162, 163, 158, 159, 160};
const UINT kBuiltInParts[CFreeUIDialog::PartCount] = {137, 138, 139, 134, 135, 136, 131, 132, 133};

int CommonPos(const wchar_t* pszKey)
{
    return CCommonDlgManager::GetCommonDlgSkinPosValue(L"commom", pszKey);
}

// The reference to an array of exactly four keeps a table of another length from compiling.
void SetButtonImages(CFreeUIButton& button, const UINT (&ids)[4])
{
    button.SetImageID(g_AppResources.hVeneer, ids[0], ids[1], ids[2], ids[3], TRUE);
}
} // namespace

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParent, int nTitleButton)
    : CFreeUIDialog(nIDTemplate, pParent, TRUE, nTitleButton)
{
}

CSkinDialog::~CSkinDialog() = default;

// Asked anew at each call, so the answer follows the session; a dialog already open keeps its look
// until its images are loaded again. Without an application object the answer is false.
bool CSkinDialog::IsSkinned()
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    return pApp && pApp->IsUserSessionBegun();
}

void CSkinDialog::LoadPushButtonImages(CFreeUIButton& button)
{
    if (IsSkinned())
        button.SetImageID(g_AppResources.hVeneer, 333, 335, 334, 336, TRUE);
    else
        button.SetImageID(g_AppResources.hPanelset, 129, 130, 128, 127, TRUE);
}

BOOL CSkinDialog::OnInitDialog()
{
    CFreeUIDialog::OnInitDialog();
    SetIcon(g_AppResources.hBigIcon, TRUE);
    SetIcon(g_AppResources.hSmallIcon, FALSE);
    if (m_nTitleButton & ExitButton)
        CreateCaptionButton(m_btnClose, IDC_CLOSE_BUTTON);
    if (m_nTitleButton & MaximizeButton)
        CreateCaptionButton(m_btnMax, IDC_MAX_BUTTON);
    if (m_nTitleButton & MinimizeButton)
        CreateCaptionButton(m_btnMin, IDC_MIN_BUTTON);
    m_stcCaption.Create(L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX, CRect(26, 8, 180, 28), this,
                        IDC_CAPTION_LABEL);
    m_stcCaption.m_pFont = g_pDefaultFont;
    // All three are virtual, so a derived override runs here, before the derived OnInitDialog gets
    // past its call to this one; it must cope with controls that are not made yet.
    LoadSkinColor();
    LoadSkinPos();
    LoadSkinImage();
    return TRUE;
}

void CSkinDialog::SetCaptionText(const wchar_t* pszText)
{
    if (!m_hWnd)
        return;
    m_stcCaption.SetWindowText(pszText);
    SetWindowText(pszText);
}

COLORREF CSkinDialog::PlainFrameColourUnder(CWnd& control)
{
    if (!PlainFrame() || !control.GetSafeHwnd())
        return RGB(255, 255, 255);
    // The control's middle in client coordinates is used as a point in the picture: a control from
    // (100, 40) to (180, 60) reads the pixel at (140, 50).
    CRect rc;
    control.GetWindowRect(&rc);
    ScreenToClient(&rc);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(PlainFrame());
    const COLORREF cr = dc.GetPixel(rc.CenterPoint());
    // The picture is taken out before the DC goes, since a bitmap can be selected into just one DC
    // at a time.
    dc.SelectObject(pOld);
    return cr;
}

void CSkinDialog::CreateCaptionButton(CFreeUIButton& button, UINT nID)
{
    button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID);
}

void CSkinDialog::LoadSkinPos()
{
    if (!IsSkinned()) {
        m_nCloseX = -29, m_nCloseY = 1;
        m_nMaxX = -57, m_nMaxY = 1;
        m_nMinX = -85, m_nMinY = 1;
        // With these margins a client area of 400 by 300 leaves a derived dialog 398 by 238.
        m_nTopMargin = 29, m_nBottomMargin = 33, m_nLeftMargin = 1, m_nRightMargin = 1;
        return;
    }
    m_nCloseX = CommonPos(L"Closebtn_X");
    m_nCloseY = CommonPos(L"Closebtn_Y");
    m_nMaxX = CommonPos(L"Maxbtn_X");
    m_nMaxY = CommonPos(L"Maxbtn_Y");
    m_nMinX = CommonPos(L"Minbtn_X");
    m_nMinY = CommonPos(L"Minbtn_Y");
    m_nTopMargin = CommonPos(L"TopMargin");
    m_nBottomMargin = CommonPos(L"BottomMargin");
    m_nLeftMargin = CommonPos(L"LeftMargin");
    m_nRightMargin = CommonPos(L"RightMargin");
}

void CSkinDialog::LoadSkinColor()
{
    if (!IsSkinned()) {
        m_nTitleRed = 10, m_nTitleGreen = 52, m_nTitleBlue = 74;
        return;
    }
    m_nTitleRed = CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrR");
    m_nTitleGreen = CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrG");
    m_nTitleBlue = CCommonDlgManager::GetColorValue(L"TitleClr", L"TitleTextClrB");
}

void CSkinDialog::LoadSkinImage()
{
    if (IsSkinned())
        LoadSkinnedImages(g_AppResources.hVeneer);
    else
        LoadBuiltInImages(g_AppResources.hPanelset);
    // The colour members must be loaded by now; a change to them reaches the label when this runs
    // again.
    m_stcCaption.m_crText = RGB(m_nTitleRed, m_nTitleGreen, m_nTitleBlue);
    if (m_stcCaption.m_hWnd)
        m_stcCaption.Invalidate(FALSE);
}

void CSkinDialog::LoadSkinnedImages(HMODULE hVeneer)
{
    SetFrameImages(hVeneer, kSkinnedParts, kFillStretch);
    if (m_nTitleButton & ExitButton) {
        // A lone close button has a look of its own.
        if (m_nTitleButton == ExitButton)
            SetCloseButton(hVeneer, 196, 197, 195, 196, m_nCloseX, m_nCloseY, 0);
        else
            SetCloseButton(hVeneer, 199, 200, 198, 198, m_nCloseX, m_nCloseY, 0);
    }
    // The skin can be reloaded while the window is maximised, and the button must then go on
    // offering restore.
    if (m_nTitleButton & MaximizeButton) {
        if (IsZoomed())
            SetButtonImages(m_btnMax, kRestoreIds);
        else
            SetMaxButton(hVeneer, m_nMaxX, m_nMaxY);
    }
    if (m_nTitleButton & MinimizeButton)
        SetMinButton(hVeneer, 208, 209, 207, 208, m_nMinX, m_nMinY, FREEUI_KEY_COLOR);
}

void CSkinDialog::LoadBuiltInImages(HMODULE hPanelset)
{
    SetFrameImages(hPanelset, kBuiltInParts, kFillStretch);
    if (m_nTitleButton & ExitButton)
        SetCloseButton(hPanelset, 172, 173, 171, 172, -32, 0, FREEUI_KEY_COLOR);
    if (m_nTitleButton & MinimizeButton)
        SetMinButton(hPanelset, 175, 176, 174, 175, -62, 0, FREEUI_KEY_COLOR);
}

void CSkinDialog::ReloadSkin()
{
    LoadSkinPos();
    LoadSkinColor();
    LoadSkinImage();
    CRect rc;
    GetClientRect(&rc);
    // A new skin brings no WM_SIZE of its own, so the layout is run by hand with the unchanged
    // client size.
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
    Repaint();
}

void CSkinDialog::OnCloseBtn()
{
    OnCancel();
}

void CSkinDialog::OnMinimizeButton()
{
    ShowWindow(SW_SHOWMINIMIZED);
}

void CSkinDialog::OnCloseButton()
{
    // The command goes through the virtual method, so a derived dialog changes what closing does
    // without a message map entry of its own.
    OnCloseBtn();
}

void CSkinDialog::OnMaximizeButton()
{
    if (!m_bResizable)
        return;
    // The state is read before ShowWindow changes it; the pictures set afterwards show what the
    // next click will do.
    if (IsZoomed()) {
        ShowWindow(SW_SHOWNORMAL);
        SetButtonImages(m_btnMax, kMaximizeIds);
    } else {
        ShowWindow(SW_SHOWMAXIMIZED);
        SetButtonImages(m_btnMax, kRestoreIds);
    }
}

void CSkinDialog::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_nTitleButton & MaximizeButton)
        OnMaximizeButton();
    CFreeUIDialog::OnLButtonDblClk(nFlags, point);
}

void CSkinDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The full-screen metrics leave out the taskbar and a caption, so the frame and the caption
    // height are added back: 1920 by 1017 with a frame of 3 and a caption of 23 gives 1923 by
    // 1043.
    lpMMI->ptMaxSize.x = ::GetSystemMetrics(SM_CXFULLSCREEN) + ::GetSystemMetrics(SM_CXFIXEDFRAME);
    lpMMI->ptMaxSize.y =
        ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYFIXEDFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    lpMMI->ptMinTrackSize.x = m_nMinTrackWidth;
    lpMMI->ptMinTrackSize.y = m_nMinTrackHeight;
    CFreeUIDialog::OnGetMinMaxInfo(lpMMI);
}
