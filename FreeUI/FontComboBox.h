#pragma once
// A combo box of the installed TrueType faces, filled once the window
// exists (or when a face is asked for) and showing the saved face. Each
// item's data word is the index of its face record in m_vecFonts.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIMessages.h"

class CFontComboBox : public CFreeComboBox {
    DECLARE_DYNAMIC(CFontComboBox)
public:
    CFontComboBox();
    ~CFontComboBox() override = default;

    // Fills the list (again) and selects the face, whatever its case.
    void SelectFontName(LPCWSTR lpszName);
    // An item in its own face, 9 points.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    BOOL m_bNoFill = FALSE;
    COLORREF m_crSelBack;
    COLORREF m_crText;
    COLORREF m_crSelText;
    COLORREF m_crBack;
    BOOL m_bFilled = FALSE;
    CString m_strFaceName;
    std::vector<LOGFONTW> m_vecFonts;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnFillFonts(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // One face from the enumeration: kept when it is exactly TrueType and
    // not a private-use companion face.
    void AddFace(const LOGFONTW& logFont, DWORD dwType);

private:
    static int CALLBACK EnumFace(const LOGFONTW* pLogFont, const TEXTMETRICW* pMetric, DWORD dwType, LPARAM lParam);
};
