/*
 * Carries a contact dialog from its template to its end. The first data exchange subclasses the
 * template's controls into vectors of wrappers, and from then on the skin loading, the drawing and
 * the lookups by id work on those vectors. OnInitDialog then gives the window its pixel size and
 * centres it, and the placing helpers reckon from the same m_cx and m_cy. Clicks go to OnButton
 * before the base class sees them. A dialog started with Open belongs to itself and is deleted in
 * PostNcDestroy.
 */
#include "IM/Main/FriendDialogBase.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Skin/HideCaretEdit.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
const int kHeadSize = 46;
// Head numbers run from 1 to this count. SetHead turns a number into a bitmap id with kHeadBase +
// 4 * number, so head 1 is 703 and head 62 is 947.
const int kHeadCount = 62;
const UINT kHeadBase = 699;
const int kButtonGap = 8;
const int kButtonRight = 20;
const int kButtonBottom = 14;
const int kShownFieldChars = 32;

// A class name of more than 31 characters comes back cut, and a failed call leaves the text empty,
// which matches none of the classes TakeControls looks for.
std::wstring ClassOf(HWND hWnd)
{
    wchar_t sz[32] = {};
    ::GetClassNameW(hWnd, sz, 32);
    return sz;
}

bool IsTextStatic(HWND hWnd)
{
    const LONG type = ::GetWindowLongW(hWnd, GWL_STYLE) & SS_TYPEMASK;
    // The static types are values under a mask, not single bits, so they are compared whole.
    // Icons, bitmaps, frames and owner-drawn statics fail the test and keep their plain window.
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP;
}

// Wrappers whose window is already gone have a null m_hWnd and are passed over. The pointer
// returned stays owned by the vector, so callers must not delete it.
template <class TControl>
TControl* WithID(const std::vector<std::unique_ptr<TControl>>& controls, UINT nID)
{
    for (const auto& pControl : controls) {
        if (pControl->m_hWnd && static_cast<UINT>(::GetDlgCtrlID(pControl->m_hWnd)) == nID)
            return pControl.get();
    }
    return nullptr;
}

// A text push button; the head image is a bitmap button and stays plain.
bool IsTextPushButton(HWND hWnd)
{
    const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    // The type mask keeps check boxes, radio buttons and group boxes out. BS_BITMAP lies outside
    // that mask and needs its own test on the full style.
    return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && !(style & BS_BITMAP);
}

// A copy of the bitmap scaled to the head button.
HBITMAP ScaledHead(HBITMAP hSource)
{
    BITMAP bm = {};
    if (!::GetObjectW(hSource, sizeof(bm), &bm))
        return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hOut = AfxCreateScreenBitmap(kHeadSize, kHeadSize);
    HDC hFrom = ::CreateCompatibleDC(hScreen);
    HDC hTo = ::CreateCompatibleDC(hScreen);
    // The old bitmaps are kept to be selected back before the DCs go: a bitmap still selected into
    // a DC cannot be deleted, and SetHead deletes the source right after this call.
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

// A null pointer gives empty text without reaching the converter.
std::wstring OemToWide(const char* psz, size_t nField)
{
    return psz ? appFieldToWide(psz, nField, CP_OEMCP) : std::wstring();
}

// The registration has to come before the window is created, because a dialog template that names
// an unknown control class normally fails to open. The caption is copied, so the caller's pointer
// need not live on.
CFriendDialogBase::CFriendDialogBase(UINT nIDTemplate, int cx, int cy, const wchar_t* pszCaption, int nTitleButtons)
    : CSkinDialog(nIDTemplate, nullptr, nTitleButtons), m_cx(cx), m_cy(cy), m_caption(pszCaption)
{
    // The templates name the library's combo box by its window class.
    CFreeUIHelper::RegisterWindowClass(L"FreeComboBox");
}

CFriendDialogBase::~CFriendDialogBase() = default;

void CFriendDialogBase::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    // MFC calls this again on each UpdateData; without the flag a later call would subclass the
    // same windows a second time.
    if (!m_bControlsTaken)
        TakeControls();
}

void CFriendDialogBase::TakeControls()
{
    m_bControlsTaken = true;
    // The handles are gathered before any window is touched, so the walk does not depend on what
    // subclassing does to the sibling chain.
    std::vector<HWND> children;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        children.push_back(hChild);
    for (HWND hChild : children) {
        const std::wstring cls = ClassOf(hChild);
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && IsTextStatic(hChild)) {
            // The wrappers live on the heap because MFC keeps their addresses along with the
            // window handles; when a vector grows, only the unique_ptrs move.
            m_statics.push_back(std::make_unique<CFreeUIStatic>());
            m_statics.back()->SubclassWindow(hChild);
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0 && IsTextPushButton(hChild)) {
            m_buttons.push_back(std::make_unique<CFreeUIButton>());
            m_buttons.back()->SubclassWindow(hChild);
        } else if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
            const bool bReadOnly = (::GetWindowLongW(hChild, GWL_STYLE) & ES_READONLY) != 0;
            if (!bReadOnly) {
                m_edits.push_back(std::make_unique<CSkinEdit>());
                m_edits.back()->SubclassWindow(hChild);
                continue;
            }
            // Text to read shows no caret on a white ground; it comes from
            // 32-byte fields, which never grow wider than 32 CJK characters.
            auto pShown = std::make_unique<CHideCaretEdit>();
            pShown->SubclassWindow(hChild);
            pShown->SetLimitChars(kShownFieldChars);
            m_edits.push_back(std::move(pShown));
        } else if (cls == L"FreeComboBox") {
            m_combos.push_back(std::make_unique<CFreeComboBox>());
            m_combos.back()->SubclassWindow(hChild);
        }
    }
}

void CFriendDialogBase::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Before TakeControls has run the vector is empty and only the base class loads its images.
    for (const auto& pButton : m_buttons) {
        StyleMsgBoxButtons({pButton.get()});
        LoadMsgBoxButtonImages({pButton.get()});
    }
}

void CFriendDialogBase::OnDrawClient()
{
    // The handle is read anew at each drawing, so the children get the current frame bitmap even
    // if it was replaced since the last one. It is only lent: m_bmpFrame remains the owner.
    const HBITMAP hBack = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (const auto& pButton : m_buttons)
        LendMsgBoxButtonsBack({pButton.get()}, hBack);
    for (const auto& pStatic : m_statics)
        pStatic->SetBackBitmap(hBack);
    CSkinDialog::OnDrawClient();
}

CFreeUIButton* CFriendDialogBase::GetButton(UINT nID) const
{
    return WithID(m_buttons, nID);
}

CFreeComboBox* CFriendDialogBase::GetCombo(UINT nID) const
{
    return WithID(m_combos, nID);
}

void CFriendDialogBase::PlaceButtons(UINT nLeft, UINT nRight)
{
    // In a dialog of 300 by 200 the right button lands at x = 300 - 72 - 20 = 208, y = 200 - 24 -
    // 14 = 162, and the left one at x = 300 - 144 - 8 - 20 = 128 in the same row.
    PlaceButton(nRight);
    Place(nLeft, m_cx - 2 * BUTTON_WIDTH - kButtonGap - kButtonRight, m_cy - BUTTON_HEIGHT - kButtonBottom, BUTTON_WIDTH,
          BUTTON_HEIGHT);
}

void CFriendDialogBase::PlaceButton(UINT nID)
{
    Place(nID, m_cx - BUTTON_WIDTH - kButtonRight, m_cy - BUTTON_HEIGHT - kButtonBottom, BUTTON_WIDTH, BUTTON_HEIGHT);
}

BOOL CFriendDialogBase::Open()
{
    // The object must have been made with new, since this flag makes PostNcDestroy delete it.
    // Without Open the flag keeps its default false and the object stays with its creator.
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
    // Centring uses the window's current size, so it has to follow the resize above.
    CenterWindow();
    return TRUE;
}

void CFriendDialogBase::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // This stays the last step, as no member may be touched after the delete.
    if (m_bModeless)
        delete this;
}

BOOL CFriendDialogBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, the same high word a menu command carries; the control handle in lParam
    // tells the two apart. What OnButton does not handle goes on to the base class.
    if (HIWORD(wParam) == BN_CLICKED && lParam && OnButton(LOWORD(wParam)))
        return TRUE;
    return CSkinDialog::OnCommand(wParam, lParam);
}

std::wstring CFriendDialogBase::GetText(UINT nID) const
{
    HWND hCtrl = ::GetDlgItem(m_hWnd, nID);
    const int n = hCtrl ? ::GetWindowTextLengthW(hCtrl) : 0;
    // One character more than the text, because GetWindowTextW also writes the NUL, which the
    // resize below cuts off again. A missing control gives empty text.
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
    // The third state of a three-state box counts as not checked.
    return ::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED;
}

void CFriendDialogBase::SetChecked(UINT nID, bool bChecked)
{
    ::CheckDlgButton(m_hWnd, nID, bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void CFriendDialogBase::Place(UINT nID, int x, int y, int cx, int cy)
{
    // An id the template lacks is passed over. The FALSE leaves out the repaint, so a caller that
    // moves a visible control has to redraw it.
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
    CFreeComboBox* pCombo = GetCombo(nID);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pCombo || !pRelation)
        return;
    pCombo->ResetContent();
    int nSelect = 0;
    for (const auto& g : pRelation->GetFriendGroups()) {
        if (!filter(g.first))
            continue;
        const int nIndex = pCombo->AddString(OemToWide(g.second.m_name, sizeof(g.second.m_name)).c_str());
        // The id is stored at the index AddString returned, so the entry and its group stay paired
        // wherever the combo put the entry.
        pCombo->SetItemData(nIndex, g.first);
        if (g.first == wSelect)
            nSelect = nIndex;
    }
    // An empty list gets -1, which GetSelectedGroup then reports as no selection. If wSelect was
    // filtered out, nSelect is still 0, the first entry.
    pCombo->SetCurSel(pCombo->GetCount() ? nSelect : -1);
}

bool CFriendDialogBase::GetSelectedGroup(UINT nID, uint16_t& wGroupID) const
{
    CFreeComboBox* pCombo = GetCombo(nID);
    const int nSel = pCombo ? pCombo->GetCurSel() : -1;
    // On false wGroupID is left as the caller had it.
    if (nSel < 0)
        return false;
    wGroupID = static_cast<uint16_t>(pCombo->GetItemData(nSel));
    return true;
}

void CFriendDialogBase::SetHead(uint32_t dwUserID, uint32_t dwHeadNumber)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // The number stored for a known user wins over the one passed in, which serves only for users
    // the model lacks.
    if (CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr)
        dwHeadNumber = pUser->m_headNumber;
    if (dwHeadNumber < 1 || dwHeadNumber > kHeadCount)
        dwHeadNumber = 1;
    // This finds the library only if it is already loaded in the process. Without it, or without
    // the bitmap, the head shown so far remains.
    HMODULE hHeads = ::GetModuleHandleW(L"Headpack.dll");
    HBITMAP hSource = hHeads ? static_cast<HBITMAP>(::LoadImageW(hHeads, MAKEINTRESOURCEW(kHeadBase + 4 * dwHeadNumber), IMAGE_BITMAP,
                                                                 0, 0, LR_CREATEDIBSECTION))
                             : nullptr;
    if (!hSource)
        return;
    m_bmpHead.DeleteObject();
    // The dialog keeps the scaled copy in m_bmpHead, because a button does not take over a bitmap
    // set with BM_SETIMAGE.
    m_bmpHead.Attach(ScaledHead(hSource));
    ::DeleteObject(hSource);
    ::SendDlgItemMessageW(m_hWnd, IDC_FRIEND_HEAD, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bmpHead.GetSafeHandle()));
}
