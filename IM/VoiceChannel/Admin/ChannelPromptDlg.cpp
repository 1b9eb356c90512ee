/*
 * Gives small skinned dialogs their shared layout, icon, button look and label painting. A derived
 * dialog registers its buttons with AddPushButton before OnInitDialog, because PlaceWindow,
 * LoadSkinImage and OnDrawClient work through that list. PlaceWindow must come before the button
 * placers, which measure the client area it has just sized. The list holds bare pointers, so the
 * buttons must live as long as the dialog, as members of it do.
 */
#include "IM/VoiceChannel/Admin/ChannelPromptDlg.h"

#include "FreeUI/SkinEdit.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Skin/AppResources.h"

namespace {
const int kIconSize = 40;
} // namespace

IMPLEMENT_DYNAMIC(CChannelPromptDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CChannelPromptDlg, CSkinDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CChannelPromptDlg::CChannelPromptDlg(UINT nIDTemplate, CWnd* pParent, int nTitleButton)
    : CSkinDialog(nIDTemplate, pParent, nTitleButton)
{
}

CChannelPromptDlg::~CChannelPromptDlg() = default;

std::wstring CChannelPromptDlg::TakeSecretText(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    std::wstring result(static_cast<LPCWSTR>(text));
    // Only the CString's buffer is cleared here; the returned string still holds the password and
    // is the caller's to wipe.
    if (const int nLength = text.GetLength())
        ::SecureZeroMemory(text.GetBuffer(nLength), nLength * sizeof(wchar_t));
    return result;
}

void CChannelPromptDlg::PlaceWindow(const wchar_t* pszCaption, int cx, int cy)
{
    m_bResizable = false;
    SetCaptionText(pszCaption);
    for (CFreeUIButton* pButton : m_buttons) {
        pButton->SetTextPos(20, 5);
        pButton->SetTransparentColor(RGB(250, 0, 0), TRUE);
    }
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());
}

void CChannelPromptDlg::SetIcon(UINT nIconID, CPoint ptIcon)
{
    m_nIconID = nIconID;
    m_ptIcon = ptIcon;
    m_icon.Load(g_AppResources.hPixbank, nIconID);
    // An icon set before the window exists is drawn by its first paint, so no repaint is asked
    // for.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// With a client height of 150, a bottom margin of 40 and a button of 24, the top is 150 - 24 - 8 =
// 118, which leaves 8 pixels above and below the button within the margin.
int CChannelPromptDlg::ButtonTop(int cy) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    return rcClient.Height() - cy - (m_nBottomMargin - cy) / 2;
}

void CChannelPromptDlg::PlaceButtonsRight(std::initializer_list<CFreeUIButton*> buttons)
{
    if (buttons.size() == 0)
        return;
    CRect rcClient, rc;
    GetClientRect(&rcClient);
    (*buttons.begin())->GetWindowRect(&rc);
    const int nTop = ButtonTop(rc.Height());
    int x = rcClient.Width() - m_nRightMargin - 15;
    // Runs from the last button to the first. In a client 315 wide with no right margin, two
    // buttons of 70 land at x = 230 and x = 150. The first button's height sets the top for the
    // whole row.
    for (auto it = buttons.end(); it != buttons.begin();) {
        CFreeUIButton* pButton = *--it;
        pButton->GetWindowRect(&rc);
        x -= rc.Width();
        pButton->MoveWindow(x, nTop, rc.Width(), rc.Height());
        x -= 10;
    }
    Invalidate(FALSE);
}

void CChannelPromptDlg::CentreButton(CFreeUIButton& button)
{
    CRect rcClient, rc;
    GetClientRect(&rcClient);
    button.GetWindowRect(&rc);
    button.MoveWindow((rcClient.Width() - rc.Width()) / 2, ButtonTop(rc.Height()), rc.Width(), rc.Height());
}

void CChannelPromptDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : m_buttons)
        if (pButton->GetSafeHwnd())
            LoadPushButtonImages(*pButton);
}

void CChannelPromptDlg::OnDrawClient()
{
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), m_ptIcon.x, m_ptIcon.y, m_icon.GetHandle(), kIconSize, kIconSize, 0, nullptr,
                     DI_NORMAL);
    for (CFreeUIButton* pButton : m_buttons)
        pButton->SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

HBRUSH CChannelPromptDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Read-only and disabled edit boxes also ask for their colour as CTLCOLOR_STATIC; the class
    // test leaves them to the base class.
    if (nCtlColor == CTLCOLOR_STATIC && !pWnd->IsKindOf(RUNTIME_CLASS(CEdit))) {
        if (HBRUSH hBrush = FrameBrushFor(pDC, pWnd))
            return hBrush;
    }
    return CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

