/*
 * Base behaviour of the settings pages: loading, change tracking, background painting and
 * recolouring. Creation leads through OnInitDialog to LoadData, which calls InitData with change
 * notices muted until a posted message unmutes them. After that a control's notice reaches the
 * settings window's SetModified. The balloon at the top shows a text beside a control.
 */
#include "IM/Setting/SettingPage.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingIds.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CSettingPage, CDialog)

namespace {
const COLORREF kPageBack = RGB(255, 255, 255);
const COLORREF kSeparator = RGB(200, 233, 242);
const int kMaxSeparators = 8;
// Posted behind the notices of a load: the page takes changes again.
const UINT WM_SETTING_PAGE_LOADED = WM_APP + 38;
} // namespace

void CSettingBalloon::Show(CWnd* pControl, const std::wstring& text)
{
    m_text = text;
    m_tip.ShowBubbleTips(pControl, false);
    // The text is set after ShowBubbleTips, and only if the tip has a window by then.
    if (m_tip.GetSafeHwnd())
        m_tip.SetWindowText(m_text.c_str());
}

void CSettingBalloon::Hide()
{
    if (m_tip.GetSafeHwnd())
        m_tip.ShowWindow(SW_HIDE);
}

BEGIN_MESSAGE_MAP(CSettingPage, CDialog)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnValueChanged)
    ON_MESSAGE(WM_SETTING_PAGE_LOADED, OnLoaded)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSettingPage::CSettingPage(UINT nIDTemplate) : CDialog(nIDTemplate), m_nIDTemplate(nIDTemplate) {}

CSettingPage::~CSettingPage()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSettingPage::CreatePage(CWnd* pParent)
{
    return Create(m_nIDTemplate, pParent);
}

BOOL CSettingPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadData();
    return TRUE;
}

void CSettingPage::LoadData()
{
    m_bLoading = true;
    InitData();
    // Posted messages are taken in order, so notices posted by InitData are handled while the flag
    // is still set. Clearing it here directly would count them as the user's changes.
    PostMessage(WM_SETTING_PAGE_LOADED);
}

LRESULT CSettingPage::OnLoaded(WPARAM, LPARAM)
{
    m_bLoading = false;
    return 0;
}

// Cancelling in a page closes the whole settings window; the base version would end only this
// page's dialog.
void CSettingPage::OnCancel()
{
    // Posted: closing deletes this page with the window.
    if (CSettingDlg* pFrame = CSettingDlg::GetInstance())
        pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTING_CANCEL, BN_CLICKED), 0);
}

void CSettingPage::TakeScheme(const CColourChange& change)
{
    if (!GetSafeHwnd())
        return;
    ColourSkinnedChildren(*this, change);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CSettingPage::NotifyModified()
{
    if (CSettingDlg* pFrame = CSettingDlg::GetInstance())
        pFrame->SetModified();
}

LRESULT CSettingPage::OnValueChanged(WPARAM, LPARAM)
{
    if (!m_bLoading)
        NotifyModified();
    return 0;
}

BOOL CSettingPage::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(kPageBack));
    UINT titles[kMaxSeparators] = {};
    int nCount = kMaxSeparators;
    GetSeparatorTitles(titles, nCount);
    CPen pen(PS_SOLID, 1, CFreeUIHelper::ColorizeColor(kSeparator));
    CPen* pOld = pDC->SelectObject(&pen);
    // nCount goes in as the array's capacity and may be changed by the call, so the loop also
    // checks the capacity before reading an id.
    for (int i = 0; i < nCount && i < kMaxSeparators; ++i) {
        CWnd* pTitle = GetDlgItem(titles[i]);
        if (!pTitle)
            continue;
        CRect rcTitle;
        pTitle->GetWindowRect(&rcTitle);
        ScreenToClient(&rcTitle);
        const int y = rcTitle.CenterPoint().y;
        // The line runs from the title to the right margin at the title's mid-height: a title
        // ending at x 80 on a page 400 wide gets a line from 84 to 385.
        pDC->MoveTo(rcTitle.right + 4, y);
        pDC->LineTo(rc.right - 15, y);
    }
    // The pen must leave the device context before its destructor deletes it.
    pDC->SelectObject(pOld);
    return TRUE;
}

HBRUSH CSettingPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The page is plain white behind its labels, so they paint it themselves.
    const COLORREF crBack = CFreeUIHelper::ColorizeColor(kPageBack);
    // Windows uses the returned brush after this handler ends, so it is a member, and it is remade
    // only when the scheme gives another colour.
    if (!m_brBack.GetSafeHandle() || m_crBrush != crBack) {
        m_brBack.DeleteObject();
        m_brBack.CreateSolidBrush(crBack);
        m_crBrush = crBack;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(crBack);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

void CSettingPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd* pParent = GetParent();
    // Pressing on the bare page drags the parent window, unless that is maximized.
    if (pParent && !pParent->IsZoomed()) {
        DragWindowWithPointer(pParent->m_hWnd);
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

