#pragma once
// The skinned pop-up menu: a copy of a menu whose pop-up entries are all
// owner-drawn, with a tinted icon column, icons by position index, the
// shared font, a three-slice highlight and colours that follow the colour
// scheme. An entry checked in the source shows its icon in a framed cell.
// Owners track the first pop-up (GetSubMenu(0)).
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <map>
#include <memory>
#include <vector>

// One entry of a copied pop-up. Position indexes count every entry of a
// top-level pop-up and its nested pop-ups depth first, from 1.
struct stSkinMenuItem {
    CString strText;
    // 0 separator, −1 pop-up entry, else the command id.
    int nID = 0;
    int nIndex = -1;
    int nSpare = -1;
    int nTop = 0;
    UINT uFlags = 0;
    std::map<int, HICON>* pIcons = nullptr;
};

class CSkinMenu : public CMenu, public CFreeColorizeCopies {
public:
    CSkinMenu();
    ~CSkinMenu() override;
    CSkinMenu(const CSkinMenu&) = delete;
    CSkinMenu& operator=(const CSkinMenu&) = delete;

    BOOL LoadMenu(UINT nID);
    BOOL CopyMenu(CMenu* pSrc);
    // An index that has an icon keeps it.
    void SetItemIcon(int nIndex, HINSTANCE hModule, UINT nIconID);
    void SetItemText(UINT nID, LPCWSTR lpszText);
    // On the first pop-up only.
    void EnableItem(UINT nID, bool bGray);
    void ClearItemIcons();
    // Straight into the drawn colours; the next Set* recomputes them.
    void SetDefaultColors();
    void LoadSkinBitmaps();
    // The frame of a checked entry's cell.
    COLORREF CheckedFrameColour() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;

    int m_nTextMargin = 30;
    int m_nItemHeight = 20;
    int m_nTotalHeight = -1;
    int m_nIconColumnWidth = 0;
    int m_nCopiedHeight = 0;
    BOOL m_bShowIcons = FALSE;
    CBitmap m_bmpColorized[3];
    // The shared selection slices; never deleted here.
    CBitmap m_bmpBase[3];
    int m_nLeftWidth = 0;
    int m_nRightWidth = 0;
    COLORREF m_clr[8] = {};
    COLORREF m_clrBase[8] = {0x684421, 0x000000, 0xFFFFFF, 0xFBF8F5, 0xF1D7B3, 0xFAE2C4, 0xDCC9B6, 0xF1D7B3};
    int m_nIconWidth = 18;
    int m_nIconHeight = 18;
    std::map<int, HICON> m_mapIcons;
    std::vector<std::unique_ptr<CSkinMenu>> m_vecSubMenus;
    std::vector<std::unique_ptr<stSkinMenuItem>> m_vecItems;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;

private:
    void RecolourAll();
    void CopyPopup(CMenu* pSrc, HMENU hDest, int& nCounter, std::map<int, HICON>* pIcons);
    stSkinMenuItem* NewItem(int nID, const CString& text, int nIndex, std::map<int, HICON>* pIcons);
    stSkinMenuItem* FindItem(UINT nID);
    void DrawCheckedCell(CDC* pDC, int h);
    void DrawItemText(CDC* pDC, bool bSelected, const stSkinMenuItem& item, const CRect& rcItem, CRect rcText);
};
