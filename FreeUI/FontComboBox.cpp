/*
 * Fills a combo with the TrueType faces the system lists for its DC and draws an item in the face
 * it names. Creation and SelectFontName both post the fill message, so the work happens later in
 * OnFillFonts, which empties the list, enumerates through EnumFace into AddFace and then selects
 * the saved face. An item finds its font record by the index in its item data, so items and
 * records must be emptied together.
 */
#include "FreeUI/FontComboBox.h"

IMPLEMENT_DYNAMIC(CFontComboBox, CFreeComboBox)

BEGIN_MESSAGE_MAP(CFontComboBox, CFreeComboBox)
    ON_WM_CREATE()
    ON_MESSAGE(WM_FREEUI_FILLFONTS, OnFillFonts)
END_MESSAGE_MAP()

namespace {
// The private-use companions of the system face: glyph stores, not faces
// to write in.
bool IsPrivateUseFace(const wchar_t* pszFace)
{
    return wcsncmp(pszFace, L"宋体-PUA", LF_FACESIZE) == 0 || wcsncmp(pszFace, L"@宋体-PUA", LF_FACESIZE) == 0;
}
} // namespace

CFontComboBox::CFontComboBox()
    : m_crSelBack(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_crSelText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crBack(::GetSysColor(COLOR_WINDOW)),
      m_strFaceName(L"宋体")
{
}

int CFontComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFreeComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_bNoFill)
        PostMessage(WM_FREEUI_FILLFONTS);
    return 0;
}

void CFontComboBox::SelectFontName(LPCWSTR lpszName)
{
    // DrawItem paints nothing while this flag is set, so asking for a face also turns the drawing
    // on.
    m_bNoFill = FALSE;
    m_strFaceName = lpszName ? lpszName : L"";
    PostMessage(WM_FREEUI_FILLFONTS);
}

int CALLBACK CFontComboBox::EnumFace(const LOGFONTW* pLogFont, const TEXTMETRICW*, DWORD dwType, LPARAM lParam)
{
    reinterpret_cast<CFontComboBox*>(lParam)->AddFace(*pLogFont, dwType);
    // Nonzero keeps the enumeration going.
    return 1;
}

void CFontComboBox::AddFace(const LOGFONTW& logFont, DWORD dwType)
{
    if (dwType != TRUETYPE_FONTTYPE || IsPrivateUseFace(logFont.lfFaceName))
        return;
    // The index returned is the item's place after any sorting, so the data below lands on the new
    // item.
    int nItem = AddString(logFont.lfFaceName);
    if (nItem < 0)
        return;
    // An index, not a pointer: the vector grows while the faces come in.
    SetItemData(nItem, m_vecFonts.size());
    m_vecFonts.push_back(logFont);
}

LRESULT CFontComboBox::OnFillFonts(WPARAM, LPARAM)
{
    ResetContent();
    m_vecFonts.clear();
    {
        CClientDC dc(this);
        ::EnumFontsW(dc.GetSafeHdc(), nullptr, reinterpret_cast<FONTENUMPROCW>(&CFontComboBox::EnumFace),
                     reinterpret_cast<LPARAM>(this));
    }
    int nSelect = -1;
    for (int i = 0; i < GetCount(); ++i) {
        // Without a match nSelect stays -1, and SetCurSel then clears the selection and the text.
        if (m_vecItems[i].strText.CompareNoCase(m_strFaceName) == 0) {
            nSelect = i;
            break;
        }
    }
    SetCurSel(nSelect);
    m_bFilled = TRUE;
    return 0;
}

void CFontComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_bNoFill)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // Painted before the index checks, so a call without a valid item still gets its background.
    pDC->FillSolidRect(&lpDrawItemStruct->rcItem, bSelected ? m_crSelBack : m_crBack);
    pDC->SetTextColor(bSelected ? m_crSelText : m_crText);
    int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    if (nItem < 0 || nItem >= GetCount())
        return;
    size_t nFont = static_cast<size_t>(lpDrawItemStruct->itemData);
    if (nFont >= m_vecFonts.size())
        return;
    LOGFONTW logFont = m_vecFonts[nFont];
    // CreatePointFontIndirect reads the height in tenths of a point; a zero width leaves the
    // proportions to the font mapper.
    logFont.lfHeight = 90;
    logFont.lfWidth = 0;
    CFont font;
    font.CreatePointFontIndirect(&logFont, pDC);
    CFont* pOld = pDC->SelectObject(&font);
    CRect rc(lpDrawItemStruct->rcItem);
    pDC->DrawText(m_vecItems[nItem].strText, &rc, DT_SINGLELINE | DT_VCENTER);
    if (pOld)
        pDC->SelectObject(pOld);
}
