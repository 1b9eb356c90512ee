#include "IM/Flock/Settings/FlockSetPageDlg.h"

#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"

namespace {
const COLORREF kSeparator = RGB(200, 233, 242);
const UINT kPushNormal = 333, kPushPressed = 334, kPushHover = 335, kPushDisabled = 336;
} // namespace

BEGIN_MESSAGE_MAP(CFlockSetPageDlg, CWhitePageDlg)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnValueChanged)
    ON_MESSAGE(kFillDone, OnFillDone)
END_MESSAGE_MAP()

CFlock* CFlockSetPageDlg::Flock() const
{
    return CFlockCmdHelper::FindFlock(m_dwFlockID);
}

uint32_t CFlockSetPageDlg::OwnID()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? pSelf->m_id : 0;
}

bool CFlockSetPageDlg::IsManager() const
{
    const CFlock* pFlock = Flock();
    const uint32_t dwOwnID = OwnID();
    return pFlock && (pFlock->IsCreator(dwOwnID) || pFlock->IsAdmin(dwOwnID));
}

void CFlockSetPageDlg::Send(const stNullUserCmd& cmd, int nLen)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, nLen);
}

void CFlockSetPageDlg::CreatePushButton(CFreeUIButton& button, CWnd* pParent, UINT nID, const wchar_t* pszText)
{
    button.CreateFromImage(pParent, nID, g_AppResources.hPixbank, kPushNormal, 0, 0, FALSE);
    button.SetWindowText(pszText);
    button.SetTextPos(20, 5);
    button.m_pFont = g_pDefaultFont;
    LoadPushButtonStates(button);
}

void CFlockSetPageDlg::LoadPushButtonStates(CFreeUIButton& button)
{
    if (button.GetSafeHwnd())
        button.SetImageID(g_AppResources.hPixbank, kPushNormal, kPushHover, kPushPressed, kPushDisabled, FALSE);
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

LRESULT CFlockSetPageDlg::OnFillDone(WPARAM, LPARAM)
{
    if (m_nFills > 0)
        --m_nFills;
    return 0;
}
