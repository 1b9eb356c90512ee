/*
 * Implements a combo box without the system control: the items live in a vector, the text in a
 * child edit, and the list in a popup that is either owned or supplied by the caller. A press on
 * the button runs ShowDropList or HideDropList, which send the usual CBN_ notices to the parent;
 * some of these are reflected back and handled here. The CB_ messages are answered from the same
 * vector. The selected index, the dropped flag and the edit's notify flag are shared by nearly all
 * these paths, so a change to the items must keep the index on its item.
 */
#include "FreeUI/FreeCombobox.h"

#include "FreeUI/EditLine.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/MemDC.h"
#include "FreeUI/SkinDropDownList.h"
#include "FreeUI/SkinEdit.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <numeric>

namespace {
// COLORREF keeps blue in the high byte, so this is RGB(145, 203, 255), a light blue.
const COLORREF kListHighlight = 0xFFCB91;
const COLORREF kDisabledText = 0x9DA3AC;

void ReportBadIndex(const char* pszFunction)
{
    appAssertReleaseReport("FALSE", pszFunction, __FILE__, __LINE__);
}
} // namespace

// ---------------------------------------------------------------------------
// The edit.

IMPLEMENT_DYNAMIC(CComboEdit, CEdit)

BEGIN_MESSAGE_MAP(CComboEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_MESSAGE(WM_SETFONT, OnFontChanged)
END_MESSAGE_MAP()

CComboEdit::CComboEdit()
{
    // A member, because CtlColor hands its handle to the system, which uses it after the call
    // returns. OnNcPaint fills the bands with it too, so they match the text background.
    m_brBack.CreateSolidBrush(RGB(255, 255, 255));
}

void CComboEdit::OnKillFocus(CWnd* pNewWnd)
{
    // Stored before the base call, which makes the edit send EN_KILLFOCUS: the combo's
    // OnEditKillFocus reads it during that call.
    m_hFocusTo = CWnd::GetSafeHwnd(pNewWnd);
    CEdit::OnKillFocus(pNewWnd);
}

bool CComboEdit::ParentIsEditable()
{
    return m_pParent && m_pParent->IsEditable();
}

BOOL CComboEdit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pParent) {
        appAssertReleaseReport("m_pParent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return CEdit::OnSetCursor(pWnd, nHitTest, message);
    }
    if (ParentIsEditable())
        return CEdit::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pParent->m_hButtonCursor);
    // TRUE ends the cursor handling here, so the edit does not put its text cursor back over a
    // read-only text.
    return TRUE;
}

HBRUSH CComboEdit::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : kDisabledText);
    pDC->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

void CComboEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pParent) {
        appAssertReleaseReport("m_pParent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        CEdit::OnLButtonDown(nFlags, point);
        return;
    }
    if (ParentIsEditable()) {
        CEdit::OnLButtonDown(nFlags, point);
        return;
    }
    // A read-only text is part of the button: the press opens or closes the list.
    MapWindowPoints(m_pParent, &point, 1);
    // The combo tests the point against its own client area, hence the mapping above. The message
    // is sent, so the list has opened or closed when this returns.
    m_pParent->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// Default handling of this message is what raises WM_CONTEXTMENU, so dropping it keeps the edit's
// own menu from opening on a right click.
void CComboEdit::OnRButtonUp(UINT, CPoint)
{
}

void CComboEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
    // After the base call rgrc[0] holds the proposed client rectangle; before it, it holds the
    // window rectangle.
    FreeUICentreEditLine(m_hWnd, lpncsp->rgrc[0]);
}

void CComboEdit::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    // A window DC has its origin at the window's corner, so both rectangles are moved to that
    // origin: the window's to (0, 0), the client's by its offset inside the window.
    rc.OffsetRect(-rc.TopLeft());
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.OffsetRect(FreeUIClientOrigin(m_hWnd));
    // Keeps the fill to the bands; without it the text in the client area would be painted over.
    dc.ExcludeClipRect(&rcClient);
    dc.FillRect(&rc, &m_brBack);
}

LRESULT CComboEdit::OnNcHitTest(CPoint point)
{
    return FreeUIEditLineHitTest(m_hWnd, point, CEdit::OnNcHitTest(point));
}

LRESULT CComboEdit::OnFontChanged(WPARAM wParam, LPARAM lParam)
{
    // The edit must hold the new font first, since the recalculation asks it for its font to
    // measure the line.
    LRESULT nResult = DefWindowProc(WM_SETFONT, wParam, lParam);
    FreeUIRecalcEditLine(m_hWnd);
    return nResult;
}

// ---------------------------------------------------------------------------
// The combo.

IMPLEMENT_DYNAMIC(CFreeComboBox, CWnd)

BEGIN_MESSAGE_MAP(CFreeComboBox, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEWHEEL()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
    ON_CONTROL_REFLECT(CBN_SELENDCANCEL, OnSelEndCancel)
    ON_CONTROL_REFLECT(CBN_EDITUPDATE, OnEditUpdateReflect)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
    ON_EN_KILLFOCUS(CFreeComboBox::EDIT_ID, OnEditKillFocus)
    ON_EN_SETFOCUS(CFreeComboBox::EDIT_ID, OnEditSetFocus)
    ON_EN_CHANGE(CFreeComboBox::EDIT_ID, OnEditChange)
    ON_EN_UPDATE(CFreeComboBox::EDIT_ID, OnEditUpdate)
    ON_MESSAGE(CB_ADDSTRING, OnCbAddString)
    ON_MESSAGE(CB_SETCURSEL, OnCbSetCurSel)
    ON_MESSAGE(CB_GETCURSEL, OnCbGetCurSel)
    ON_MESSAGE(CB_SELECTSTRING, OnCbSelectString)
    ON_MESSAGE(CB_GETCOUNT, OnCbGetCount)
    ON_MESSAGE(CB_RESETCONTENT, OnCbResetContent)
    ON_MESSAGE(CB_GETLBTEXT, OnCbGetLbText)
    ON_MESSAGE(CB_GETLBTEXTLEN, OnCbGetLbTextLen)
    ON_MESSAGE(CB_GETTOPINDEX, OnCbGetTopIndex)
    ON_MESSAGE(CB_SETTOPINDEX, OnCbSetTopIndex)
END_MESSAGE_MAP()

CFreeComboBox::CFreeComboBox()
{
    m_hButtonCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    CFreeUIHelper::RegisterWindowClass(L"FreeComboBox");
    // Makes the owned list, so m_pDropList is set from here on. RecolourColours runs last and
    // tints the border colours and this list's highlight after LoadColorizeParam.
    SetDropList(nullptr);
    LoadColorizeParam();
    UseDefaultImages();
    RecolourColours();
}

CFreeComboBox::~CFreeComboBox()
{
    if (m_hWnd)
        FreeUIInput().KillTimer(m_hWnd, TIMER_HOVER);
    for (CBitmap* pPlain : {&m_bmpHoverTopSrc, &m_bmpHoverLeftSrc, &m_bmpHoverRightSrc})
        pPlain->Detach();
    // These wrap bitmap handles owned by g_DefaultControlSkins. Without the detach the CBitmap
    // destructors would delete images that other combos still draw with.
    for (CBitmap& plain : m_bmpButtonSrc)
        plain.Detach();
}

std::vector<stColorizeCopy> CFreeComboBox::ColorizeCopies()
{
    // Pairs a plain image with the member that takes its coloured copy. The pointers lead into
    // this object, so the vector must not outlive it.
    std::vector<stColorizeCopy> copies = {
        {&m_bmpHoverTopSrc, &m_bmpHoverTop}, {&m_bmpHoverLeftSrc, &m_bmpHoverLeft}, {&m_bmpHoverRightSrc, &m_bmpHoverRight}};
    for (int i = 0; i < 5; ++i)
        copies.push_back({&m_bmpButtonSrc[i], &m_bmpButton[i]});
    return copies;
}

void CFreeComboBox::UseDefaultImages()
{
    if (!m_bColorizeEnabled)
        return;
    FreeUIAttachEditFrame(m_bmpHoverTopSrc, m_bmpHoverLeftSrc, m_bmpHoverRightSrc);
    for (int i = 0; i < 5; ++i) {
        // Attach expects an empty object, and this can run more than once. Detach lets go of the
        // shared handle without deleting it.
        m_bmpButtonSrc[i].Detach();
        m_bmpButtonSrc[i].Attach(g_DefaultControlSkins.comboBitmaps[i].GetSafeHandle());
    }
    CreateColorizeBitmaps();
    UpdateColorize();
    if (CFreeUIHelper::s_ScrollBar.hCopy && m_pDropList)
        m_pDropList->ResetScrollBarImage();
}

void CFreeComboBox::RecolourColours()
{
    // Computed from the untinted source colour, so running this again does not tint a colour
    // twice.
    m_crBorder = ColorizeColor(m_crBorderSrc);
    m_crBorderDisabled = ColorizeColor(m_crBorderDisabledSrc);
    if (m_pDropList)
        m_pDropList->m_crHighlight = ColorizeColor(m_pDropList->m_crHighlightSrc);
}

void CFreeComboBox::SetDropList(CSkinDropDownListBase* pList)
{
    if (pList) {
        // A caller's list replaces the owned one, which is destroyed here; the caller keeps
        // ownership of its own.
        m_pOwnedList.reset();
        m_pDropList = pList;
        m_bOwnDropList = FALSE;
        pList->m_pParent = this;
        return;
    }
    // The caller's list may live on after this, so it must not keep pointing at this combo.
    if (m_pDropList && !m_bOwnDropList)
        m_pDropList->m_pParent = nullptr;
    m_pOwnedList.reset(new CSkinDropDownList);
    m_pDropList = m_pOwnedList.get();
    m_bOwnDropList = TRUE;
    m_pDropList->m_pParent = this;
    m_pDropList->m_crHighlightSrc = kListHighlight;
    m_pDropList->m_crHighlight = ColorizeColor(kListHighlight);
}

// ---------------------------------------------------------------------------
// Creation.

BOOL CFreeComboBox::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID, void* pContext)
{
    // MFC also calls PreSubclassWindow while it creates a window. With the flag cleared, that call
    // builds no edit and OnCreate does it instead.
    m_bBuildEditOnSubclass = false;
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CFreeComboBox::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                             int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    m_bBuildEditOnSubclass = false;
    return CWnd::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, nIDorHMenu, lpParam);
}

void CFreeComboBox::PreSubclassWindow()
{
    // For a control that already exists, as from a dialog template, WM_CREATE has passed before
    // MFC attaches, so OnCreate will not run and the edit must be made here.
    if (m_bBuildEditOnSubclass)
        CreateEdit();
    CWnd::PreSubclassWindow();
}

int CFreeComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_edit.m_hWnd)
        CreateEdit();
    return 0;
}

void CFreeComboBox::CreateEdit()
{
    // The frame paints its whole client area; the edit keeps its own.
    ModifyStyle(WS_VSCROLL, WS_CLIPCHILDREN, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_edit.m_pParent = this;
    m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NOHIDESEL, CRect(0, 0, 0, 0), this, EDIT_ID);
    // The message passes through CComboEdit::OnFontChanged, which centres the line for this font.
    m_edit.SetFont(g_pDefaultFont, TRUE);
    if (!IsEditable())
        m_edit.SetReadOnly(TRUE);
    CRect rc;
    GetWindowRect(&rc);
    // Whatever height the template or the caller gave is replaced. The edit is placed afterwards
    // because GetEditRect works from the client area.
    SetWindowPos(nullptr, 0, 0, rc.Width(), COMBO_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcEdit;
    GetEditRect(&rcEdit);
    m_edit.MoveWindow(&rcEdit);
}

void CFreeComboBox::CreateDropList()
{
    // Called on the first press, not at creation. The empty rectangle does not matter, as
    // ShowDropList positions the list before showing it.
    m_pDropList->CreateEx(WS_EX_TOOLWINDOW, L"FreeDropList", nullptr, WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), this, 0);
    m_pDropList->m_pParent = this;
}

void CFreeComboBox::OnDestroy()
{
    FreeUIInput().KillTimer(m_hWnd, TIMER_HOVER);
    CWnd::OnDestroy();
}

void CFreeComboBox::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Resizing sends another WM_SIZE from inside this call; its height is no longer above
    // COMBO_HEIGHT, so the nesting ends there.
    if (cy > COMBO_HEIGHT)
        SetWindowPos(nullptr, 0, 0, cx, COMBO_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_edit.m_hWnd) {
        CRect rcEdit;
        GetEditRect(&rcEdit);
        m_edit.MoveWindow(&rcEdit);
    }
}

BOOL CFreeComboBox::IsEditable() const
{
    // The low two style bits hold the combo type: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
    // CBS_DROPDOWNLIST 3. Just the 2 counts as editable, and without a window the answer is FALSE.
    return m_hWnd && (GetStyle() & 3) == CBS_DROPDOWN;
}

// ---------------------------------------------------------------------------
// Notices.

void CFreeComboBox::NotifyParent(UINT nCode)
{
    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

// Posted, unlike NotifyParent, so the parent's handler runs after the edit has finished the
// message it is in.
void CFreeComboBox::PostNotifyParent(UINT nCode)
{
    ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

// Comes back by reflection when HideDropList(true) sends CBN_SELENDOK. The value notice is posted,
// while the CBN_SELCHANGE that follows is sent, so the parent normally sees the selection change
// first.
void CFreeComboBox::OnSelEndOk()
{
    ::PostMessageW(::GetParent(m_hWnd), WM_FREEUI_VALUECHANGED, 0, 0);
    m_bDropped = false;
    Invalidate(FALSE);
}

void CFreeComboBox::OnSelEndCancel()
{
    m_bDropped = false;
    Invalidate(FALSE);
}

// Kept from the parent, as the header says; the value notice follows the
// edit's change instead (OnEditChange).
void CFreeComboBox::OnEditUpdateReflect()
{
}

void CFreeComboBox::OnCloseUp()
{
}

void CFreeComboBox::OnDropDown()
{
    if (m_pDropList->m_hWnd)
        m_pDropList->Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Items.

bool CFreeComboBox::IsValidIndex(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount();
}

bool CFreeComboBox::RefusesText(LPCWSTR lpszText) const
{
    int nLength = lpszText ? static_cast<int>(wcslen(lpszText)) : 0;
    // A text of exactly m_nMaxTextLen characters still passes, while a list that already holds
    // m_nMaxCount items takes no more. A null text has length 0.
    return nLength > m_nMaxTextLen || GetCount() >= m_nMaxCount;
}

void CFreeComboBox::RelayoutOpenList()
{
    if (m_bDropped && m_pDropList->m_hWnd)
        m_pDropList->RecalcLayout();
}

int CFreeComboBox::CompareItem(const stComboCompareItem& item)
{
    // Answers 1 when the first text sorts after the second, and 0 for less or equal. The
    // comparison goes by character code, so "Z" comes before "a".
    return wcscmp(item.pszText1, item.pszText2) > 0 ? 1 : 0;
}

void CFreeComboBox::SortItems(size_t& nTracked)
{
    // A stable sort with "sorts after" as the only question: equal texts
    // keep their order, and the selection stays on its item.
    std::vector<size_t> order(m_vecItems.size());
    std::iota(order.begin(), order.end(), size_t{0});
    UINT nID = m_hWnd ? static_cast<UINT>(GetDlgCtrlID()) : 0;
    // Index a goes first when b's item sorts after a's, which is why b is passed as the first
    // item. With "b" at 0 and "a" at 1, the question for (1, 0) is whether "b" sorts after "a"; it
    // does, so 1 goes first. Equal texts answer 0 both ways.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const stComboItem& first = m_vecItems[b];
        const stComboItem& second = m_vecItems[a];
        stComboCompareItem item = {ODT_COMBOBOX, nID, m_hWnd, first.dwData, first.strText.GetString(), second.dwData,
                                   second.strText.GetString()};
        return CompareItem(item) == 1;
    });
    std::vector<stComboItem> sorted;
    sorted.reserve(order.size());
    // The new places are gathered apart, since the loop still compares with the old ones. With "b"
    // and "c" present, "b" selected and "a" just added at 2, the order becomes 2, 0, 1: the
    // tracked item moves to 0 and the selection to 1.
    size_t nTrackedAt = nTracked;
    int nCurSelAt = m_nCurSel;
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(m_vecItems[order[i]]));
        if (order[i] == nTracked)
            nTrackedAt = i;
        if (m_nCurSel >= 0 && order[i] == static_cast<size_t>(m_nCurSel))
            nCurSelAt = static_cast<int>(i);
    }
    m_vecItems.swap(sorted);
    nTracked = nTrackedAt;
    m_nCurSel = nCurSelAt;
}

int CFreeComboBox::AddString(LPCWSTR lpszText)
{
    if (RefusesText(lpszText))
        return ERR_LIMIT;
    stComboItem item;
    item.strText = lpszText ? lpszText : L"";
    m_vecItems.push_back(std::move(item));
    size_t nIndex = m_vecItems.size() - 1;
    // The style can be read only from a window. Items added before there is one stay in the order
    // they came, until a later addition sorts the whole list.
    if (m_hWnd && (GetStyle() & CBS_SORT))
        SortItems(nIndex);
    RelayoutOpenList();
    return static_cast<int>(nIndex);
}

int CFreeComboBox::InsertString(int nIndex, LPCWSTR lpszText)
{
    if (RefusesText(lpszText))
        return ERR_LIMIT;
    // An index of -1 or one past the end appends, and lower values are refused. CBS_SORT is not
    // applied here, so the item stays where it was asked for.
    if (nIndex < -1)
        return -1;
    stComboItem item;
    item.strText = lpszText ? lpszText : L"";
    int nCount = GetCount();
    if (nIndex == -1 || nIndex > nCount)
        nIndex = nCount;
    m_vecItems.insert(m_vecItems.begin() + nIndex, std::move(item));
    // Items from nIndex on have moved up by one: with 2 selected, an insertion at 1 makes it 3. No
    // selection, -1, stays below any valid nIndex.
    if (m_nCurSel >= nIndex)
        ++m_nCurSel;
    RelayoutOpenList();
    return nIndex;
}

int CFreeComboBox::DeleteString(UINT nIndex)
{
    // The index is unsigned, so a -1 from the caller becomes a huge value and is refused here too.
    if (nIndex >= m_vecItems.size())
        return -1;
    m_vecItems.erase(m_vecItems.begin() + nIndex);
    int nDeleted = static_cast<int>(nIndex);
    if (m_nCurSel == nDeleted) {
        SetEditText(L"");
        m_nCurSel = -1;
    } else if (m_nCurSel > nDeleted) {
        --m_nCurSel;
    }
    RelayoutOpenList();
    // The result is the number of items left, not an index.
    return GetCount();
}

void CFreeComboBox::ResetContent()
{
    m_vecItems.clear();
    m_nCurSel = -1;
    SetEditText(L"");
    RelayoutOpenList();
}

void CFreeComboBox::SetEditText(LPCWSTR lpszText)
{
    if (!m_edit.m_hWnd)
        return;
    // The edit sends its update and change notices from inside SetWindowText. With the flag off,
    // OnEditChange and OnEditUpdate do not report a text set by the program as if the user had
    // typed it.
    m_edit.m_bNotify = FALSE;
    m_edit.SetWindowText(lpszText);
    m_edit.m_bNotify = TRUE;
}

int CFreeComboBox::SetCurSel(int nIndex)
{
    if (nIndex == -1) {
        m_nCurSel = -1;
        SetEditText(L"");
        return -1;
    }
    // Also returns -1, but leaves the selection and the text alone, whereas an explicit -1 above
    // clears both.
    if (!IsValidIndex(nIndex))
        return -1;
    m_nCurSel = nIndex;
    SetEditText(m_vecItems[nIndex].strText);
    if (m_hWnd)
        Invalidate(FALSE);
    return nIndex;
}

int CFreeComboBox::FindString(LPCWSTR lpszText) const
{
    CString wanted(lpszText ? lpszText : L"");
    wanted.MakeLower();
    for (int i = 0; i < GetCount(); ++i) {
        CString text = m_vecItems[i].strText;
        // Matches anywhere in the text, so "RIA" finds "Arial"; the CB_SELECTSTRING handler
        // matches the start only. The lower-casing works on a copy and leaves the item as it is.
        if (text.MakeLower().Find(wanted) >= 0)
            return i;
    }
    return -1;
}

int CFreeComboBox::SelectString(LPCWSTR lpszText)
{
    int nIndex = FindString(lpszText);
    // Without a match the current selection and text stay.
    if (nIndex < 0)
        return -1;
    m_nCurSel = nIndex;
    SetEditText(m_vecItems[nIndex].strText);
    if (m_bDropped && m_pDropList->m_hWnd) {
        m_pDropList->RecalcLayout();
        m_pDropList->Invalidate(TRUE);
    }
    if (m_hWnd)
        Invalidate(FALSE);
    return nIndex;
}

void CFreeComboBox::GetLBText(int nIndex, CString& rString) const
{
    if (!IsValidIndex(nIndex)) {
        // rString keeps its old content in this case.
        ReportBadIndex(__PRETTY_FUNCTION__);
        return;
    }
    rString = m_vecItems[nIndex].strText;
}

int CFreeComboBox::GetLBTextLen(int nIndex) const
{
    if (!IsValidIndex(nIndex)) {
        ReportBadIndex(__PRETTY_FUNCTION__);
        return -1;
    }
    return m_vecItems[nIndex].strText.GetLength();
}

DWORD_PTR CFreeComboBox::GetItemData(int nIndex) const
{
    if (!IsValidIndex(nIndex)) {
        ReportBadIndex(__PRETTY_FUNCTION__);
        return 0;
    }
    return m_vecItems[nIndex].dwData;
}

int CFreeComboBox::SetItemData(int nIndex, DWORD_PTR dwData)
{
    if (!IsValidIndex(nIndex)) {
        ReportBadIndex(__PRETTY_FUNCTION__);
        return -1;
    }
    m_vecItems[nIndex].dwData = dwData;
    return 0;
}

void CFreeComboBox::SetItemString(int nIndex, LPCWSTR lpszText)
{
    if (!IsValidIndex(nIndex)) {
        ReportBadIndex(__PRETTY_FUNCTION__);
        return;
    }
    m_vecItems[nIndex].strText = lpszText ? lpszText : L"";
    // The edit holds a copy of the selected text, so it must be refreshed here. The item keeps its
    // place even in a sorted list.
    if (nIndex == m_nCurSel) {
        SetEditText(m_vecItems[nIndex].strText);
        if (m_hWnd)
            Invalidate(FALSE);
    }
}

CRect CFreeComboBox::GetItemRect(int nIndex) const
{
    if (!IsValidIndex(nIndex)) {
        ReportBadIndex(__PRETTY_FUNCTION__);
        return CRect(0, 0, 0, 0);
    }
    return CRect(m_vecItems[nIndex].rcItem);
}

void CFreeComboBox::SetItemRect(int nIndex, const RECT& rect)
{
    if (!IsValidIndex(nIndex)) {
        ReportBadIndex(__PRETTY_FUNCTION__);
        return;
    }
    m_vecItems[nIndex].rcItem = rect;
}

// ---------------------------------------------------------------------------
// The CB_ messages.

LRESULT CFreeComboBox::OnCbAddString(WPARAM, LPARAM lParam)
{
    return AddString(reinterpret_cast<LPCWSTR>(lParam));
}

LRESULT CFreeComboBox::OnCbSetCurSel(WPARAM wParam, LPARAM)
{
    // The cast turns a WPARAM of -1 back into -1, so the message can clear the selection.
    return SetCurSel(static_cast<int>(wParam));
}

LRESULT CFreeComboBox::OnCbGetCurSel(WPARAM, LPARAM)
{
    return m_nCurSel;
}

LRESULT CFreeComboBox::OnCbSelectString(WPARAM wParam, LPARAM lParam)
{
    // As the system's: the first item, after the one in wParam and round
    // to it, whose text starts with the string, ignoring case.
    LPCWSTR pszPrefix = reinterpret_cast<LPCWSTR>(lParam);
    int nCount = GetCount();
    if (!pszPrefix || nCount == 0)
        return CB_ERR;
    int nStart = static_cast<int>(wParam);
    if (nStart < -1 || nStart >= nCount)
        nStart = -1;
    size_t nPrefix = wcslen(pszPrefix);
    for (int k = 1; k <= nCount; ++k) {
        // Starts after nStart and tries it last: with 4 items and nStart 2 the order is 3, 0, 1,
        // 2. With nStart -1 it is 0, 1, 2, 3.
        int i = (nStart + k) % nCount;
        if (_wcsnicmp(m_vecItems[i].strText.GetString(), pszPrefix, nPrefix) == 0)
            return SetCurSel(i);
    }
    return CB_ERR;
}

LRESULT CFreeComboBox::OnCbGetCount(WPARAM, LPARAM)
{
    return GetCount();
}

LRESULT CFreeComboBox::OnCbResetContent(WPARAM, LPARAM)
{
    ResetContent();
    return 1;
}

LRESULT CFreeComboBox::OnCbGetLbText(WPARAM wParam, LPARAM lParam)
{
    int nIndex = static_cast<int>(wParam);
    if (!IsValidIndex(nIndex))
        return CB_ERR;
    const CString& text = m_vecItems[nIndex].strText;
    // The message carries no buffer size: the caller must have room for the text and its
    // terminator. With a null buffer only the length is returned.
    if (LPWSTR pszBuffer = reinterpret_cast<LPWSTR>(lParam))
        wmemcpy(pszBuffer, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    return text.GetLength();
}

LRESULT CFreeComboBox::OnCbGetLbTextLen(WPARAM wParam, LPARAM)
{
    return GetLBTextLen(static_cast<int>(wParam));
}

LRESULT CFreeComboBox::OnCbGetTopIndex(WPARAM, LPARAM)
{
    return m_pDropList->m_nFirstVisible;
}

LRESULT CFreeComboBox::OnCbSetTopIndex(WPARAM wParam, LPARAM)
{
    int nIndex = static_cast<int>(wParam);
    if (!IsValidIndex(nIndex))
        return CB_ERR;
    // Works before the list window exists as well; only the repaint needs the window.
    m_pDropList->ScrollToItem(nIndex);
    if (m_pDropList->m_hWnd)
        m_pDropList->Invalidate(TRUE);
    return 0;
}

// ---------------------------------------------------------------------------
// Geometry and painting.

CBitmap& CFreeComboBox::ButtonBitmap(int nPosition)
{
    // Image 1 stands for the whole set: once its coloured copy exists, the copies serve every
    // state, and otherwise the default images do.
    if (m_bmpButton[1].GetSafeHandle())
        return m_bmpButton[nPosition];
    return g_DefaultControlSkins.comboBitmaps[nPosition];
}

int CFreeComboBox::ButtonWidth()
{
    // Measured on image 1 whatever the state, so the button and the edit do not shift when the
    // state changes.
    return CFreeUIHelper::GetBitmapSize(&ButtonBitmap(1)).cx;
}

void CFreeComboBox::GetBtnRect(LPRECT lpRect)
{
    if (!lpRect) {
        appAssertReleaseReport("lpRect", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    *lpRect = CRect(rc.Width() - ButtonWidth(), rc.top, rc.right, rc.bottom);
}

void CFreeComboBox::GetEditRect(LPRECT lpRect)
{
    if (!lpRect) {
        appAssertReleaseReport("lpRect", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    // Leaves room for the frame. With a 100 by 22 client area and a 20-pixel button this gives (2,
    // 2, 98, 20), then an edit from (3, 3) to (76, 20), 4 pixels short of the button at 80.
    rc.DeflateRect(2, 2);
    *lpRect = CRect(rc.left + 1, rc.top + 1, rc.Width() - ButtonWidth(), rc.bottom);
}

void CFreeComboBox::DrawButton(CDC* pDC, int nState)
{
    // State 1 also serves for a disabled combo and for values other than 2 and 3.
    int nPosition = 1;
    if (IsWindowEnabled() && (nState == 2 || nState == 3))
        nPosition = nState;
    CRect rc;
    GetClientRect(&rc);
    // One pixel in from the edges, so the button does not cover the border.
    CRect rcButton(rc.Width() - ButtonWidth() - 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    CFreeUIHelper::DrawImageInRect(m_nButtonFillMode[nPosition], &ButtonBitmap(nPosition), pDC, rcButton);
}

BOOL CFreeComboBox::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CFreeComboBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, rc);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    bool bEnabled = IsWindowEnabled() != FALSE;
    // A combo without hover images takes this branch as well, enabled or not, and so shows no
    // hover frame.
    if (!bEnabled || !m_bHoverBitmaps || !m_bmpHoverTop.GetSafeHandle())
        mem.Draw3dRect(&rc, m_crBorderDisabled, m_crBorderDisabled);
    else if (m_bHover || m_bDropped)
        FreeUIDrawHoverFrame(&mem, m_bmpHoverTop, m_bmpHoverLeft, m_bmpHoverRight, rc.Width(), rc.Height());
    else
        mem.Draw3dRect(&rc, m_crBorder, m_crBorder);

    // An open list outranks the hover, so the button stays pressed while the list is down. The
    // hover state also needs the left button up.
    int nState = 1;
    if (m_bDropped)
        nState = 3;
    else if (PointInRect() && !FreeUIKeyDown(VK_LBUTTON))
        nState = 2;
    DrawButton(&mem, nState);
    if (bEnabled && m_bKeyboardFocus) {
        CRect rcFocus = rc;
        rcFocus.DeflateRect(1, 1);
        CFreeUIHelper::DrawFocusRect(&mem, &rcFocus, m_crBorder);
    }
}

BOOL CFreeComboBox::PointInRect()
{
    if (!::IsWindow(m_hWnd)) {
        appAssertReleaseReport("::IsWindow(m_hWnd)", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return FALSE;
    }
    return FreeUICursorInWindow(this);
}

BOOL CFreeComboBox::EnableWindow(BOOL bEnable)
{
    // The edit is a window of its own and picks its text colour by its own enabled state.
    m_edit.EnableWindow(bEnable);
    BOOL bWasDisabled = CWnd::EnableWindow(bEnable);
    Invalidate(FALSE);
    return bWasDisabled;
}

// ---------------------------------------------------------------------------
// Hover and the mouse.

BOOL CFreeComboBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A child's WM_SETCURSOR is offered to its parent first, so moves over the edit arrive here as
    // well. The timer then notices the cursor leaving, when no more of these messages come.
    if (message == WM_MOUSEMOVE && PointInRect()) {
        FreeUIInput().SetTimer(m_hWnd, TIMER_HOVER, 10);
        HoverStep();
    }
    CRect rcButton;
    GetBtnRect(&rcButton);
    POINT pt = FreeUICursorInClient(m_hWnd);
    if (rcButton.PtInRect(pt)) {
        ::SetCursor(m_hButtonCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CFreeComboBox::HoverStep()
{
    // An open list holds the capture, so the hover stays off while it is down.
    bool bHover = PointInRect() && !FreeUIKeyDown(VK_LBUTTON) && !::GetCapture();
    // The timer calls this on each tick, so the combo repaints only when the state changes.
    if (bHover == m_bHover)
        return;
    m_bHover = bHover;
    Invalidate(FALSE);
}

void CFreeComboBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_HOVER)
        HoverStep();
    else
        CWnd::OnTimer(nIDEvent);
}

BOOL CFreeComboBox::OnMouseWheel(UINT, short, CPoint)
{
    // Marks the wheel as handled, so the selection stays and the message does not travel on to the
    // parent.
    return TRUE;
}

void CFreeComboBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
    CRect rcPress;
    // In an editable combo only the button opens the list. Otherwise the whole client area does,
    // including presses that CComboEdit passes on.
    if (IsEditable())
        GetBtnRect(&rcPress);
    else
        GetClientRect(&rcPress);
    if (!rcPress.PtInRect(point))
        return;
    {
        CClientDC dc(this);
        // Drawn directly, because an invalidated button would be painted only after the parent's
        // drop-down handler has run.
        DrawButton(&dc, 3);
    }
    if (!m_pDropList->m_hWnd)
        CreateDropList();
    if (m_pDropList->IsWindowVisible())
        HideDropList(false);
    else
        ShowDropList();
}

void CFreeComboBox::ShowDropList()
{
    // Sent before the list is measured, so the parent can still fill it in its handler. Items
    // added there need no layout of their own, as the steps below do it.
    NotifyParent(CBN_DROPDOWN);
    m_bDropped = true;
    CSkinDropDownListBase* pList = m_pDropList;
    pList->m_nTotalHeight = 0;
    // The list opens with the current selection highlighted; -1 stands for none.
    pList->m_nHotItem = m_nCurSel;
    pList->AutoAdjustWindowPos();
    pList->RecalcLayout();
    pList->ScrollToItem(m_nCurSel);
    SetFocus();
    CSkinDropDownListBase::ShowOnTop(*pList);
    pList->Invalidate(TRUE);
    // With the capture the list also gets mouse messages from outside its window. HideDropList and
    // CloseForLostFocus release it.
    pList->SetCapture();
}

// Sends CBN_SELENDOK, CBN_SELCHANGE and CBN_CLOSEUP when bOk is true, else CBN_SELENDCANCEL and
// CBN_CLOSEUP. It does not set m_nCurSel, so a caller that accepts an item must select it first
// for the parent to read the new value.
void CFreeComboBox::HideDropList(bool bOk)
{
    if (bOk)
        NotifyParent(CBN_SELENDOK);
    m_bDropped = false;
    CSkinDropDownListBase* pList = m_pDropList;
    if (pList->m_Tip.m_hWnd && pList->m_Tip.IsWindowVisible())
        pList->m_Tip.ShowWindow(SW_HIDE);
    if (pList->m_hWnd)
        pList->ShowWindow(SW_HIDE);
    SetFocus();
    ::ReleaseCapture();
    NotifyParent(bOk ? CBN_SELCHANGE : CBN_SELENDCANCEL);
    NotifyParent(CBN_CLOSEUP);
    Invalidate(FALSE);
    ::RedrawWindow(::GetParent(m_hWnd), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---------------------------------------------------------------------------
// Focus.

void CFreeComboBox::OnSetFocus(CWnd*)
{
    // The combo passes the focus on, so calling SetFocus on it puts the keyboard in the edit.
    if (m_edit.m_hWnd)
        m_edit.SetFocus();
}

void CFreeComboBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    HWND hNew = CWnd::GetSafeHwnd(pNewWnd);
    // Focus moving between the combo, its edit and its list is no loss and must not close the
    // list.
    bool bOurs = hNew == m_edit.m_hWnd || hNew == m_hWnd || hNew == m_pDropList->m_hWnd;
    if (!bOurs && m_pDropList->m_hWnd && m_pDropList->IsWindowVisible())
        HideDropList(false);
}

// Unlike HideDropList this does not call SetFocus, which would pull the focus back from the window
// that has just taken it. The list window must exist; OnEditKillFocus checks that first.
void CFreeComboBox::CloseForLostFocus()
{
    m_bDropped = false;
    m_pDropList->ShowWindow(SW_HIDE);
    ::ReleaseCapture();
    NotifyParent(CBN_SELENDCANCEL);
    NotifyParent(CBN_CLOSEUP);
    Invalidate(FALSE);
}

void CFreeComboBox::OnEditKillFocus()
{
    m_bKeyboardFocus = false;
    Invalidate(FALSE);
    HWND hNew = m_edit.m_hFocusTo;
    bool bListShown = m_pDropList->m_hWnd && m_pDropList->IsWindowVisible();
    if (!bListShown) {
        // Focus going to the combo itself comes straight back through OnSetFocus, so the parent is
        // not told that it left.
        if (hNew != m_hWnd) {
            NotifyParent(CBN_SELENDCANCEL);
            NotifyParent(CBN_KILLFOCUS);
        }
        return;
    }
    HWND hTip = m_pDropList->m_Tip.m_hWnd;
    // The list's tip counts as part of the combo too, once it has a window.
    if (hNew != m_edit.m_hWnd && hNew != m_hWnd && hNew != m_pDropList->m_hWnd && (!hTip || hNew != hTip))
        CloseForLostFocus();
}

void CFreeComboBox::OnEditSetFocus()
{
    // The focus rectangle is shown only when the keyboard brought the focus; OnEditKillFocus
    // clears it again.
    if (FreeUIFocusByKeyboard()) {
        m_bKeyboardFocus = true;
        Invalidate(FALSE);
    }
    if (::GetFocus() != m_hWnd)
        NotifyParent(CBN_SETFOCUS);
    // A read-only text acts as part of the button, so it shows no caret.
    if (!IsEditable())
        ::HideCaret(m_edit.m_hWnd);
}

// The value notice goes with the change, not with the update: the system
// sends the update of a text set while the box was hidden only when it is
// first shown, long after its owner set it.
void CFreeComboBox::OnEditChange()
{
    if (!m_edit.m_bNotify)
        return;
    PostNotifyParent(CBN_EDITCHANGE);
    ::PostMessageW(::GetParent(m_hWnd), WM_FREEUI_VALUECHANGED, 0, 0);
}

void CFreeComboBox::OnEditUpdate()
{
    if (m_edit.m_bNotify)
        PostNotifyParent(CBN_EDITUPDATE);
    // Outside the notify check, so an open list is also repainted when the program sets the text.
    if (m_bDropped && m_pDropList->m_hWnd)
        m_pDropList->Invalidate(TRUE);
}
