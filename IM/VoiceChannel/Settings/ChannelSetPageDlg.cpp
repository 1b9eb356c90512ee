/*
 * Gives the settings pages their change tracking, balloon tips and short access to controls by id.
 * A control's change notice sets m_bChanged and is passed on to the parent window. After a page
 * has filled its own controls, DropOwnNotices takes the notices still queued away, so they do not
 * count as the user's changes.
 */
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

#include "FreeUI/FreeUIMessages.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

BEGIN_MESSAGE_MAP(CChannelSetPageDlg, CWhitePageDlg)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnValueChanged)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CChannelSetPageDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(&rcClient, BackColour());
    // A nonzero answer tells Windows the background is done, so it is not erased again with the
    // class brush.
    return TRUE;
}

std::wstring CChannelSetPageDlg::TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

LRESULT CChannelSetPageDlg::OnValueChanged(WPARAM, LPARAM)
{
    m_bChanged = true;
    // Sent and not posted, so the parent has dealt with the change before this returns.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_CHANNELSET_PAGE_CHANGED, 0, 0);
    return 0;
}

void CChannelSetPageDlg::DropOwnNotices()
{
    MSG msg;
    // Takes out posted notices for this page until none is left; one that was already handled
    // keeps its mark in m_bChanged. The page must have its window, because with a null handle
    // PeekMessage would take such notices from the whole thread.
    while (::PeekMessageW(&msg, m_hWnd, WM_FREEUI_VALUECHANGED, WM_FREEUI_VALUECHANGED, PM_REMOVE)) {
    }
}

void CChannelSetPageDlg::ShowTip(UINT nControl, const std::wstring& text)
{
    m_strLastTip = text;
    CWnd* pTarget = GetDlgItem(static_cast<int>(nControl));
    // An unknown control id puts the balloon at the page itself. The text follows afterwards, when
    // the balloon has its window.
    m_bubble.ShowBubbleTips(pTarget ? pTarget : this, false);
    if (m_bubble.GetSafeHwnd())
        m_bubble.SetWindowText(text.c_str());
}

bool CChannelSetPageDlg::Refused(const ChannelSettings::stRefusal& refusal)
{
    if (refusal)
        ShowTip(refusal.nControl, refusal.text);
    return static_cast<bool>(refusal);
}

bool CChannelSetPageDlg::IsChecked(UINT nID) const
{
    return IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED;
}

void CChannelSetPageDlg::Check(UINT nID, bool bChecked)
{
    CheckDlgButton(static_cast<int>(nID), bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void CChannelSetPageDlg::Enable(UINT nID, bool bEnabled)
{
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
        pWnd->EnableWindow(bEnabled);
}

void CChannelSetPageDlg::SetText(UINT nID, const std::wstring& text)
{
    SetDlgItemText(static_cast<int>(nID), text.c_str());
}

std::wstring CChannelSetPageDlg::Text(UINT nID) const
{
    const CWnd* pWnd = GetDlgItem(static_cast<int>(nID));
    return pWnd ? TextOf(*pWnd) : std::wstring();
}

const SubChannel* CChannelSetPageDlg::SubChannelToSave(uint16_t wID)
{
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    if (!pModel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return nullptr;
    }
    // Looked up by id at each save, so a sub-channel removed meanwhile gives null. The pointer
    // belongs to the model and is not for keeping.
    return pModel->FindSubChannel(wID);
}

bool CChannelSetPageDlg::IsCurrentChannel(const CVoiceChannel& model)
{
    const CMainVoiceChannel* pCurrent = CMainVoiceChannel::GetSingleton();
    if (!pCurrent) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    // Compares ids and not addresses, so two model objects of one channel count as the same.
    return pCurrent->GetChannelID() == model.GetChannelID();
}
