/*
 * Lays out, paints and finally frees a small modeless notice box. A derived dialog calls
 * PlaceWindow from its OnInitDialog, after the base call has attached the buttons that are
 * measured there. Closing goes through DestroyWindow, and PostNcDestroy then deletes the object,
 * so it must live on the heap.
 */
#include "IM/Flock/Notices/FlockNoticeBaseDlg.h"

#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Skin/AppResources.h"

IMPLEMENT_DYNAMIC(CFlockNoticeBaseDlg, CSkinDialog)

namespace {
const int kIconX = 12;
const int kIconY = 45;
const int kIconSize = 40;
const int kButtonGap = 10;
const int kRightGap = 15;
} // namespace

CFlockNoticeBaseDlg::CFlockNoticeBaseDlg(UINT nIDTemplate, CWnd* pParent) : CSkinDialog(nIDTemplate, pParent, ExitButton)
{
}

CFlockNoticeBaseDlg::~CFlockNoticeBaseDlg() = default;

void CFlockNoticeBaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CFlockNoticeBaseDlg::PlaceWindow(int cx, int cy, bool bTwoButtons)
{
    m_bResizable = false;
    SetCaptionText(L"Vorna提示");
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcButton);
    // Centres the button in the strip of m_nBottomMargin at the bottom. With a client height of
    // 150, a margin of 40 and a button 24 high, nY is 150 - 24 - 8 = 118, leaving 8 below it.
    const int nY = rcClient.Height() - rcButton.Height() - (m_nBottomMargin - rcButton.Height()) / 2;
    if (bTwoButtons) {
        // Placed from the right edge: with a client width of 340 and buttons 70 wide, Cancel
        // starts at 255 and OK at 175.
        const int nCancelX = rcClient.Width() - rcButton.Width() - kRightGap;
        m_btnCancel.MoveWindow(nCancelX, nY, rcButton.Width(), rcButton.Height());
        m_btnOK.MoveWindow(nCancelX - kButtonGap - rcButton.Width(), nY, rcButton.Width(), rcButton.Height());
        m_btnCancel.RecalcContentPos();
    } else {
        m_btnCancel.ShowWindow(SW_HIDE);
        m_btnOK.MoveWindow((rcClient.Width() - rcButton.Width()) / 2, nY, rcButton.Width(), rcButton.Height());
    }
    m_btnOK.RecalcContentPos();
}

void CFlockNoticeBaseDlg::SetIcon(UINT nIconID)
{
    m_nIconID = nIconID;
    m_icon.Load(g_AppResources.hPixbank, m_nIconID);
}

void CFlockNoticeBaseDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    StyleMsgBoxButtons({&m_btnOK, &m_btnCancel});
    LoadMsgBoxButtonImages({&m_btnOK, &m_btnCancel});
    // An icon already loaded, for instance by SetIcon, is kept when the skin is loaded again.
    if (!m_icon.GetHandle())
        m_icon.Load(g_AppResources.hPixbank, m_nIconID);
}

void CFlockNoticeBaseDlg::OnDrawClient()
{
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), kIconX, kIconY, m_icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    LendMsgBoxButtonsBack({&m_btnOK, &m_btnCancel}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

void CFlockNoticeBaseDlg::OnOK()
{
    // The MFC default would call EndDialog, which only hides a modeless dialog and would leave the
    // object alive.
    DestroyWindow();
}

void CFlockNoticeBaseDlg::OnCancel()
{
    DestroyWindow();
}

void CFlockNoticeBaseDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // Must stay the last statement, as no member may be touched after it.
    delete this;
}

