#include "IM/Main/FriendDialogBase.h"

#include "IM/Main/FriendDialogIds.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <vector>

namespace {
const int kHeadSize = 46;
const int kHeadCount = 62;
const UINT kHeadBase = 699;

// A copy of the bitmap scaled to the head button.
HBITMAP ScaledHead(HBITMAP hSource)
{
    BITMAP bm = {};
    if (!::GetObjectW(hSource, sizeof(bm), &bm))
        return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hOut = ::CreateCompatibleBitmap(hScreen, kHeadSize, kHeadSize);
    HDC hFrom = ::CreateCompatibleDC(hScreen);
    HDC hTo = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOldFrom = ::SelectObject(hFrom, hSource);
    HGDIOBJ hOldTo = ::SelectObject(hTo, hOut);
    ::SetStretchBltMode(hTo, HALFTONE);
    ::StretchBlt(hTo, 0, 0, kHeadSize, kHeadSize, hFrom, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SelectObject(hFrom, hOldFrom);
    ::SelectObject(hTo, hOldTo);
    ::DeleteDC(hFrom);
    ::DeleteDC(hTo);
    ::ReleaseDC(nullptr, hScreen);
    return hOut;
}
} // namespace

std::wstring OemToWide(const char* psz, size_t nField)
{
    return psz ? appAnsiToWide(std::string(psz, strnlen(psz, nField)), CP_OEMCP) : std::wstring();
}

CFriendDialogBase::CFriendDialogBase(UINT nIDTemplate, int cx, int cy, const wchar_t* pszCaption, int nTitleButtons)
    : CSkinDialog(nIDTemplate, nullptr, nTitleButtons), m_cx(cx), m_cy(cy), m_caption(pszCaption)
{
}

BOOL CFriendDialogBase::Open()
{
    m_bModeless = true;
    if (!Create(m_lpszTemplateName, nullptr)) {
        delete this;
        return FALSE;
    }
    return TRUE;
}

BOOL CFriendDialogBase::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(m_caption.c_str());
    SetWindowPos(nullptr, 0, 0, m_cx, m_cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    return TRUE;
}

void CFriendDialogBase::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    if (m_bModeless)
        delete this;
}

BOOL CFriendDialogBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && lParam && OnButton(LOWORD(wParam)))
        return TRUE;
    return CSkinDialog::OnCommand(wParam, lParam);
}

std::wstring CFriendDialogBase::GetText(UINT nID) const
{
    HWND hCtrl = ::GetDlgItem(m_hWnd, nID);
    const int n = hCtrl ? ::GetWindowTextLengthW(hCtrl) : 0;
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    if (hCtrl)
        ::GetWindowTextW(hCtrl, &text[0], n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

void CFriendDialogBase::SetText(UINT nID, const std::wstring& text)
{
    ::SetDlgItemTextW(m_hWnd, nID, text.c_str());
}

bool CFriendDialogBase::IsChecked(UINT nID) const
{
    return ::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED;
}

void CFriendDialogBase::SetChecked(UINT nID, bool bChecked)
{
    ::CheckDlgButton(m_hWnd, nID, bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void CFriendDialogBase::Place(UINT nID, int x, int y, int cx, int cy)
{
    if (HWND hCtrl = ::GetDlgItem(m_hWnd, nID))
        ::MoveWindow(hCtrl, x, y, cx, cy, FALSE);
}

void CFriendDialogBase::Show(UINT nID, bool bShow)
{
    if (HWND hCtrl = ::GetDlgItem(m_hWnd, nID))
        ::ShowWindow(hCtrl, bShow ? SW_SHOW : SW_HIDE);
}

void CFriendDialogBase::FillGroups(UINT nID, const std::function<bool(uint16_t)>& filter, uint16_t wSelect)
{
    HWND hCombo = ::GetDlgItem(m_hWnd, nID);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!hCombo || !pRelation)
        return;
    ::SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    int nSelect = 0;
    for (const auto& g : pRelation->GetFriendGroups()) {
        if (!filter(g.first))
            continue;
        const std::wstring name = OemToWide(g.second.m_name, sizeof(g.second.m_name));
        const LRESULT nIndex = ::SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        ::SendMessageW(hCombo, CB_SETITEMDATA, nIndex, g.first);
        if (g.first == wSelect)
            nSelect = static_cast<int>(nIndex);
    }
    ::SendMessageW(hCombo, CB_SETCURSEL, nSelect, 0);
}

bool CFriendDialogBase::GetSelectedGroup(UINT nID, uint16_t& wGroupID) const
{
    HWND hCombo = ::GetDlgItem(m_hWnd, nID);
    const LRESULT nSel = hCombo ? ::SendMessageW(hCombo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (nSel == CB_ERR)
        return false;
    wGroupID = static_cast<uint16_t>(::SendMessageW(hCombo, CB_GETITEMDATA, nSel, 0));
    return true;
}

void CFriendDialogBase::SetHead(uint32_t dwUserID, uint32_t dwHeadNumber)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr)
        dwHeadNumber = pUser->m_headNumber;
    if (dwHeadNumber < 1 || dwHeadNumber > kHeadCount)
        dwHeadNumber = 1;
    HMODULE hHeads = ::GetModuleHandleW(L"Headpack.dll");
    HBITMAP hSource = hHeads ? static_cast<HBITMAP>(::LoadImageW(hHeads, MAKEINTRESOURCEW(kHeadBase + 4 * dwHeadNumber), IMAGE_BITMAP,
                                                                 0, 0, LR_CREATEDIBSECTION))
                             : nullptr;
    if (!hSource)
        return;
    m_bmpHead.DeleteObject();
    m_bmpHead.Attach(ScaledHead(hSource));
    ::DeleteObject(hSource);
    ::SendDlgItemMessageW(m_hWnd, IDC_FRIEND_HEAD, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bmpHead.GetSafeHandle()));
}
