/*
 * Gives the settings pages access to their flock, the sending of commands, the placing and
 * painting of controls, and the modified mark. The mark depends on m_nFills: Fill raises it and
 * OnFillDone lowers it, and change notes arriving in between don't count as the user's.
 */
#include "IM/Flock/Settings/FlockSetPageDlg.h"

#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Skin/SettingSheetDlg.h"
#include "IMBaseLib/Flock.h"

namespace {
const COLORREF kSeparator = RGB(200, 233, 242);
} // namespace

BEGIN_MESSAGE_MAP(CFlockSetPageDlg, CWhitePageDlg)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnValueChanged)
    ON_MESSAGE(kFillDone, OnFillDone)
END_MESSAGE_MAP()

CFlock* CFlockSetPageDlg::Flock() const
{
    // Looked up at each call and not kept; the result is null when the flock is unknown, so
    // callers have to check it.
    return CFlockCmdHelper::FindFlock(m_dwFlockID);
}

bool CFlockSetPageDlg::IsManager() const
{
    const CFlock* pFlock = Flock();
    const uint32_t dwOwnID = im_context::MyID();
    return pFlock && (pFlock->IsCreator(dwOwnID) || pFlock->IsAdmin(dwOwnID));
}

// nLen must be the size of the whole derived command, since the reference shows only its base.
void CFlockSetPageDlg::Send(const stNullUserCmd& cmd, int nLen)
{
    im_context::SendToServer(&cmd, nLen);
}

void CFlockSetPageDlg::CreatePushButton(CFreeUIButton& button, CWnd* pParent, UINT nID, const wchar_t* pszText)
{
    CSettingSheetDlg::CreatePushButton(button, pParent, nID, pszText);
}

void CFlockSetPageDlg::LoadPushButtonStates(CFreeUIButton& button)
{
    CSettingSheetDlg::LoadPushButtonStates(button);
}

std::wstring CFlockSetPageDlg::WindowText(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

void CFlockSetPageDlg::PlaceControls(std::initializer_list<stPlace> places, std::initializer_list<UINT> labels)
{
    for (const stPlace& place : places)
        if (CWnd* pItem = GetDlgItem(place.nID))
            pItem->MoveWindow(place.x, place.y, place.cx, place.cy);
    for (UINT nID : labels)
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
}

void CFlockSetPageDlg::PaintPage(CDC& dc, std::initializer_list<CRect> lines)
{
    CRect rc;
    GetClientRect(&rc);
    // The background goes first; painted later it would cover the lines.
    dc.FillSolidRect(&rc, BackColour());
    const COLORREF crLine = CFreeUIHelper::ColorizeColor(kSeparator);
    for (const CRect& line : lines)
        dc.FillSolidRect(&line, crLine);
}

LRESULT CFlockSetPageDlg::OnValueChanged(WPARAM, LPARAM)
{
    if (m_nFills == 0)
        m_bModified = true;
    return 0;
}

// Two fills in a row raise the count to 2; the first note lowers it to 1, so the second fill's
// changes are still ignored.
LRESULT CFlockSetPageDlg::OnFillDone(WPARAM, LPARAM)
{
    if (m_nFills > 0)
        --m_nFills;
    return 0;
}
