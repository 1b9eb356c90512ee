/*
 * Copies a plain menu into one whose pop-up entries are owner-drawn, then measures and draws those
 * entries. CopyMenu builds the top level and CopyPopup recurses through the pop-ups, giving each
 * one a CSkinMenu of its own to draw it. The recursion stays on the menu that was asked to copy,
 * so that menu owns every entry record, pop-up object and icon, and must outlive the display of
 * its pop-ups. The native entries hold raw pointers to the records, which MeasureItem and DrawItem
 * read back from the item data.
 */
#include "FreeUI/SkinMenu.h"

#include "FreeUI/FreeUIHelper.h"

namespace {

const int kSeparatorHeight = 10;
// Width of the tinted strip as painted; m_nIconColumnWidth is a separate value, used for measuring
// and for centring the icons.
const int kIconColumn = 25;
// DT_VCENTER takes effect only together with DT_SINGLELINE.
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;

CString TextAt(CMenu* pMenu, UINT nItem, UINT nFlags)
{
    CString text;
    pMenu->GetMenuString(nItem, text, nFlags);
    return text;
}

} // namespace

CSkinMenu::CSkinMenu()
{
    LoadColorizeParam();
    RecolourAll();
    LoadSkinBitmaps();
}

CSkinMenu::~CSkinMenu()
{
    // The base slices are shared handles, so they are released without being deleted.
    for (CBitmap& bitmap : m_bmpBase)
        bitmap.Detach();
    // The pop-ups go with the menu that holds them.
    for (auto& pSub : m_vecSubMenus)
        pSub->Detach();
    m_vecSubMenus.clear();
    // Destroying a menu destroys its attached pop-ups at every depth. The pop-up objects therefore
    // had to give up their handles above, or each handle would be destroyed twice.
    DestroyMenu();
    ClearItemIcons();
}

void CSkinMenu::RecolourAll()
{
    // Computed from m_clrBase each time, so repeated scheme changes do not pile up.
    for (int i = 0; i < 8; ++i)
        m_clr[i] = ColorizeColor(m_clrBase[i]);
}

std::vector<stColorizeCopy> CSkinMenu::ColorizeCopies()
{
    return {{&m_bmpBase[0], &m_bmpColorized[0]}, {&m_bmpBase[1], &m_bmpColorized[1]}, {&m_bmpBase[2], &m_bmpColorized[2]}};
}

BOOL CSkinMenu::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    // When the base class reports FALSE, the drawn colours stay as they are.
    if (!CFreeColorizeCopies::SetShiftRGB(nShiftR, nShiftG, nShiftB))
        return FALSE;
    RecolourAll();
    return TRUE;
}

BOOL CSkinMenu::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (!CFreeColorizeCopies::SetColorize(byHue, bySaturation, fAmount))
        return FALSE;
    RecolourAll();
    return TRUE;
}

BOOL CSkinMenu::SetBright(int nBright, int nContrast)
{
    if (!CFreeColorizeCopies::SetBright(nBright, nContrast))
        return FALSE;
    RecolourAll();
    return TRUE;
}

// Differs from the untinted m_clrBase in entries 5 and 6, the icon column and the separator line.
// Pop-ups are coloured from m_clrBase, so these values stay with this object.
void CSkinMenu::SetDefaultColors()
{
    const COLORREF kDefaults[8] = {0x684421, 0x000000, 0xFFFFFF, 0xFBF8F5, 0xF1D7B3, 0xFAEFE3, 0xFFF4DD, 0xF1D7B3};
    for (int i = 0; i < 8; ++i)
        m_clr[i] = kDefaults[i];
}

void CSkinMenu::LoadSkinBitmaps()
{
    for (int i = 0; i < 3; ++i) {
        // Attach expects an empty object, so a handle from an earlier call is let go first.
        m_bmpBase[i].Detach();
        m_bmpBase[i].Attach(CFreeUIHelper::LaterControlSkins().menuHighlightBitmaps[i].GetSafeHandle());
    }
    // Without a left slice both widths keep their values, and DrawItemText uses its flat
    // highlight.
    if (m_bmpBase[0].GetSafeHandle()) {
        m_nLeftWidth = CFreeUIHelper::GetBitmapSize(&m_bmpBase[0]).cx;
        m_nRightWidth = CFreeUIHelper::GetBitmapSize(&m_bmpBase[2]).cx;
    }
    CreateColorizeBitmaps();
    UpdateColorize();
}

// The result is TRUE even when the resource cannot be loaded; this menu is then left as it was.
BOOL CSkinMenu::LoadMenu(UINT nID)
{
    CMenu source;
    if (!source.LoadMenu(nID))
        return TRUE;
    CopyMenu(&source);
    source.DestroyMenu();
    return TRUE;
}

BOOL CSkinMenu::CopyMenu(CMenu* pSrc)
{
    CreateMenu();
    m_nTotalHeight = 0;
    const int nCount = static_cast<int>(pSrc->GetMenuItemCount());
    for (int i = 0; i < nCount; ++i) {
        UINT nID = pSrc->GetMenuItemID(i);
        // GetMenuItemID gives 0 for a separator and −1 for an entry that opens a pop-up.
        if (nID == 0) {
            AppendMenu(MF_SEPARATOR);
        } else if (nID != static_cast<UINT>(-1)) {
            AppendMenu(MF_STRING, nID, TextAt(pSrc, nID, MF_BYCOMMAND));
        } else {
            // Top-level pop-up entries carry no item record, so they stay
            // plain; only the entries inside are drawn here.
            HMENU hPopup = ::CreatePopupMenu();
            InsertMenu(i, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), TextAt(pSrc, i, MF_BYPOSITION));
            // Counting restarts for each top-level pop-up while all share m_mapIcons, so an icon
            // set for index 1 shows on the first entry of each of them.
            int nCounter = 0;
            CopyPopup(pSrc->GetSubMenu(i), hPopup, nCounter, &m_mapIcons);
        }
    }
    m_nCopiedHeight = m_nTotalHeight;
    return TRUE;
}

// The records are held by unique_ptr, so the address given to the native menu stays valid when the
// vector grows. nTop is the height summed so far: after one command and one separator it is 20 +
// 10 = 30.
stSkinMenuItem* CSkinMenu::NewItem(int nID, const CString& text, int nIndex, std::map<int, HICON>* pIcons)
{
    auto pItem = std::make_unique<stSkinMenuItem>();
    pItem->nID = nID;
    pItem->strText = text;
    pItem->nIndex = nIndex;
    pItem->nTop = m_nTotalHeight;
    pItem->pIcons = pIcons;
    m_vecItems.push_back(std::move(pItem));
    return m_vecItems.back().get();
}

// Fills hDest from pSrc. nCounter runs on through nested pop-ups: for A, a pop-up B holding C and
// D, then E, the indexes are 1, 2, 3, 4 and 5. Separators use up a number too, though their record
// keeps −1.
void CSkinMenu::CopyPopup(CMenu* pSrc, HMENU hDest, int& nCounter, std::map<int, HICON>* pIcons)
{
    auto pSub = std::make_unique<CSkinMenu>();
    // Kept because pSub is empty once it has been moved into the vector.
    CSkinMenu* pDest = pSub.get();
    pSub->m_bShowIcons = TRUE;
    pSub->m_nIconColumnWidth = 20;
    // Entries 6 and 7 keep the defaults of the new object.
    for (int i = 0; i < 6; ++i)
        pSub->m_clrBase[i] = m_clrBase[i];
    pSub->RecolourAll();
    // The pop-up object draws the entries of the destination menu.
    pSub->Attach(hDest);
    m_vecSubMenus.push_back(std::move(pSub));
    LoadColorizeParam();
    CreateColorizeBitmaps();
    UpdateColorize();

    const int nCount = static_cast<int>(pSrc->GetMenuItemCount());
    for (int i = 0; i < nCount; ++i) {
        ++nCounter;
        UINT nID = pSrc->GetMenuItemID(i);
        if (nID == 0) {
            stSkinMenuItem* pItem = NewItem(0, CString(), -1, nullptr);
            pDest->AppendMenu(MF_SEPARATOR);
            // The destination has received exactly i entries before this one, so position i is the
            // separator just appended. With MF_OWNERDRAW the last argument is stored as item data,
            // and the record's nID of 0 is what marks the entry as a separator for drawing.
            pDest->ModifyMenu(i, MF_BYPOSITION | MF_OWNERDRAW, 0, reinterpret_cast<LPCWSTR>(pItem));
            m_nTotalHeight += kSeparatorHeight;
        } else if (nID == static_cast<UINT>(-1)) {
            CString text = TextAt(pSrc, i, MF_BYPOSITION);
            stSkinMenuItem* pItem = NewItem(-1, text, nCounter, pIcons);
            HMENU hPopup = ::CreatePopupMenu();
            pDest->InsertMenu(i, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), text);
            pDest->ModifyMenu(i, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup),
                              reinterpret_cast<LPCWSTR>(pItem));
            // Runs before the next sibling is numbered, which makes the order depth first. The
            // nested heights are added to m_nTotalHeight as well.
            CopyPopup(pSrc->GetSubMenu(i), hPopup, nCounter, pIcons);
            m_nTotalHeight += m_nItemHeight;
        } else {
            stSkinMenuItem* pItem = NewItem(static_cast<int>(nID), TextAt(pSrc, nID, MF_BYCOMMAND), nCounter, pIcons);
            // The source state goes into the record because DrawItem looks there for checked and
            // grayed entries.
            pItem->uFlags = pSrc->GetMenuState(i, MF_BYPOSITION) | MF_OWNERDRAW;
            pDest->AppendMenu(pItem->uFlags, nID, reinterpret_cast<LPCWSTR>(pItem));
            m_nTotalHeight += m_nItemHeight;
        }
    }
}

// Gives the first record with this id across all pop-ups, or null.
stSkinMenuItem* CSkinMenu::FindItem(UINT nID)
{
    for (const auto& pItem : m_vecItems) {
        if (pItem->nID == static_cast<int>(nID))
            return pItem.get();
    }
    return nullptr;
}

void CSkinMenu::SetItemIcon(int nIndex, HINSTANCE hModule, UINT nIconID)
{
    if (m_mapIcons.count(nIndex))
        return;
    // Size 0 without LR_DEFAULTSIZE loads the icon at its own size; DrawItem scales it. The handle
    // is not shared, so ClearItemIcons has to destroy it.
    HICON hIcon = static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(nIconID), IMAGE_ICON, 0, 0, 0));
    // A failed load leaves the index free for a later call.
    if (hIcon)
        m_mapIcons[nIndex] = hIcon;
}

void CSkinMenu::SetItemText(UINT nID, LPCWSTR lpszText)
{
    if (stSkinMenuItem* pItem = FindItem(nID))
        pItem->strText = lpszText;
}

void CSkinMenu::EnableItem(UINT nID, bool bGray)
{
    stSkinMenuItem* pItem = FindItem(nID);
    CMenu* pFirst = GetSubMenu(0);
    if (!pItem || !pFirst)
        return;
    // Both places have to change: the record decides how the entry is drawn, the native menu
    // whether it can be chosen.
    if (bGray) {
        pItem->uFlags |= MF_GRAYED;
        pFirst->EnableMenuItem(nID, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    } else {
        pItem->uFlags &= ~MF_GRAYED;
        pFirst->EnableMenuItem(nID, MF_BYCOMMAND | MF_ENABLED);
    }
}

void CSkinMenu::ClearItemIcons()
{
    for (auto& entry : m_mapIcons)
        ::DestroyIcon(entry.second);
    // The records point to this map, so emptying it keeps DrawItem from finding destroyed icons.
    m_mapIcons.clear();
}

void CSkinMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasure)
{
    const stSkinMenuItem* pItem = reinterpret_cast<const stSkinMenuItem*>(lpMeasure->itemData);
    if (!pItem)
        return;
    if (pItem->nID == 0) {
        lpMeasure->itemHeight = kSeparatorHeight;
        return;
    }
    HWND hMain = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    HDC hDC = ::GetDC(hMain);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(hDC, pItem->strText, pItem->strText.GetLength(), &size);
    ::ReleaseDC(hMain, hDC);
    // In a copied pop-up, a text 60 wide gives 30 + 60 + 20 = 110, and an entry that opens a
    // pop-up 110 − 15 = 95.
    int nWidth = m_nTextMargin + size.cx + m_nIconColumnWidth;
    if (pItem->nID == -1)
        nWidth -= m_nTextMargin / 2;
    lpMeasure->itemWidth = static_cast<UINT>(nWidth);
    lpMeasure->itemHeight = static_cast<UINT>(m_nItemHeight);
}

// Composes the entry in a bitmap with its origin at (0, 0) and copies it to the entry's place in
// one go, so the layers never show separately.
void CSkinMenu::DrawItem(LPDRAWITEMSTRUCT lpDraw)
{
    const stSkinMenuItem* pItem = reinterpret_cast<const stSkinMenuItem*>(lpDraw->itemData);
    if (!pItem)
        return;
    CDC* pTarget = CDC::FromHandle(lpDraw->hDC);
    const CRect rcTarget = lpDraw->rcItem;
    const int w = rcTarget.Width(), h = rcTarget.Height();
    CDC mem;
    mem.CreateCompatibleDC(pTarget);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pTarget, w, h);
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    CFont* pOldFont = mem.SelectObject(g_pDefaultFont);
    const bool bSelected = (lpDraw->itemState & ODS_SELECTED) != 0;
    mem.SetTextColor(bSelected ? m_clr[1] : m_clr[0]);
    mem.FillSolidRect(0, 0, kIconColumn, h, m_clr[5]);
    mem.FillSolidRect(kIconColumn, 0, w - kIconColumn, h, m_clr[3]);
    mem.SetBkMode(TRANSPARENT);
    const CRect rcItem(0, 0, w, h);
    if (pItem->nID == 0) {
        // At the separator height of 10 this is a line one pixel high, five pixels down, beginning
        // just right of the icon column.
        mem.FillSolidRect(26, 5, w - 26, h - 4 - 5, m_clr[6]);
    } else {
        // The selection highlight spans the whole row, so it is drawn first and the checked cell
        // and the icon go on top of it.
        DrawItemText(&mem, bSelected, *pItem, rcItem, CRect(31, 0, w, h));
        if (pItem->uFlags & MF_CHECKED)
            DrawCheckedCell(&mem, h);
        if (m_bShowIcons && pItem->pIcons && pItem->nIndex != -1) {
            // In a row 20 high with an icon column of 20, the icon of 18 lands at x = 3, y = 1.
            auto it = pItem->pIcons->find(pItem->nIndex);
            if (it != pItem->pIcons->end())
                ::DrawIconEx(mem.GetSafeHdc(), (m_nIconColumnWidth - m_nIconWidth) / 2 + 2, (h - m_nIconHeight) / 2, it->second,
                             m_nIconWidth, m_nIconHeight, 0, nullptr, DI_NORMAL);
        }
    }
    pTarget->BitBlt(rcTarget.left, rcTarget.top, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOldFont);
    mem.SelectObject(pOldBitmap);
}

COLORREF CSkinMenu::CheckedFrameColour() const
{
    // Halfway between the text and the highlight frame: clear on the icon
    // column without the weight of the text.
    auto half = [](int a, int b) { return static_cast<BYTE>((a + b) / 2); };
    // With the untinted colours, red is (33 + 179) / 2 = 106, green (68 + 215) / 2 = 141 and blue
    // (104 + 241) / 2 = 172.
    return RGB(half(GetRValue(m_clr[0]), GetRValue(m_clr[4])), half(GetGValue(m_clr[0]), GetGValue(m_clr[4])),
               half(GetBValue(m_clr[0]), GetBValue(m_clr[4])));
}

void CSkinMenu::DrawCheckedCell(CDC* pDC, int h)
{
    // A chosen entry shows its icon in a framed cell, as the system menus
    // frame the icon of a checked entry.
    const int nLeft = (m_nIconColumnWidth - m_nIconWidth) / 2 + 1;
    // One pixel larger than the icon on each side: in a row 20 high the cell is (2, 0)-(22, 20)
    // around an icon at (3, 1)-(21, 19).
    const CRect rcCell(nLeft, (h - m_nIconHeight) / 2 - 1, nLeft + m_nIconWidth + 2, (h + m_nIconHeight) / 2 + 1);
    pDC->FillSolidRect(&rcCell, m_clr[3]);
    const COLORREF crFrame = CheckedFrameColour();
    pDC->Draw3dRect(&rcCell, crFrame, crFrame);
}

void CSkinMenu::DrawItemText(CDC* pDC, bool bSelected, const stSkinMenuItem& item, const CRect& rcItem, CRect rcText)
{
    COLORREF crOld = pDC->GetTextColor();
    // Tested before the selection, so a grayed entry gets no highlight under the pointer.
    if (item.uFlags & (MF_GRAYED | MF_DISABLED)) {
        pDC->SetTextColor(0xC0C0C0);
    } else if (bSelected) {
        // The sliced highlight needs all three tinted parts; if one is missing, a filled and
        // framed rectangle stands in.
        if (m_bmpColorized[0].GetSafeHandle() && m_bmpColorized[1].GetSafeHandle() && m_bmpColorized[2].GetSafeHandle()) {
            CFreeUIHelper::DrawImage(pDC, &m_bmpColorized[0], 0, 0);
            CFreeUIHelper::StretchImage(&m_bmpColorized[1], pDC, m_nLeftWidth, 0, rcItem.Width() - m_nRightWidth, rcItem.Height());
            CFreeUIHelper::DrawImage(pDC, &m_bmpColorized[2], rcItem.Width() - m_nRightWidth, 0);
        } else {
            pDC->FillSolidRect(&rcItem, m_clr[3]);
            pDC->Draw3dRect(&rcItem, m_clr[4], m_clr[4]);
        }
        pDC->SetTextColor(0xFFFFFF);
    }
    pDC->DrawText(item.strText, &rcText, kTextFormat);
    pDC->SetTextColor(crOld);
}
