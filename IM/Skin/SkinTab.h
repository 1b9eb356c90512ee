#pragma once
// A strip of tabs drawn from skin bitmaps, each with a text or an icon. A
// click on a tab selects it and posts WM_SKINTAB_CLICKED (lParam the index)
// to the parent; the tab images follow the colour scheme.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <vector>

#define WM_SKINTAB_CLICKED (WM_USER + 601)

class CSkinTab : public CStatic, public CFreeColorizeCopies {
public:
    enum : int { ICON_CENTER_TOP = 2, ICON_LEFT = 4 };

    CSkinTab();
    ~CSkinTab() override;

    // New tabs with empty texts; a selected or hovered tab beyond the new
    // count is dropped.
    void SetTabCount(int nCount);
    int GetTabCount() const { return m_nTabCount; }
    void SetRect(int nIndex, const RECT& rect);
    void SetText(int nIndex, LPCWSTR lpszText);
    CString GetText(int nIndex) const;
    CRect GetTabRect(int nIndex) const;
    void SetSkin(int nIndex, HMODULE hModule, UINT nNormalID, UINT nHoverID, UINT nSelectedID);
    void SetBkImage(HMODULE hModule, UINT nID);
    int GetHoverTab() const { return m_nHoverTab; }

    // The image over the tab rectangle: the caps at their width, the middle stretched.
    void DrawTabImage(CDC* pDC, CBitmap* pBitmap, const RECT& rcTab);

    int m_nIconMode = 1;
    int m_nLeftCapWidth = 0;
    int m_nRightCapWidth = 0;
    // Owned; one per tab.
    std::vector<HICON> m_icons;
    // Not owned; the part under the strip is painted first.
    CBitmap* m_pParentBkBitmap = nullptr;
    COLORREF m_crText = RGB(0, 0, 0);
    bool m_bHoverTextColor = false;
    COLORREF m_crHoverText = RGB(3, 112, 218);
    int m_nSelectedTab = -1;
    // Not owned; the shared default font when null.
    CFont* m_pFont = nullptr;

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    std::vector<stColorizeCopy> ColorizeCopies() override;

    bool IsValidTab(int nIndex) const { return nIndex >= 0 && nIndex < m_nTabCount; }
    int TabAt(CPoint point) const;
    void InvalidateTab(int nIndex);
    void DrawTab(CDC* pDC, int nIndex, CBitmap* pImage);
    void DrawTabText(CDC* pDC, int nIndex);
    void DrawTabIcon(CDC* pDC, int nIndex);
    void FreeIcons();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The drawn (recoloured) copies and the images as loaded, per look.
    struct stTabImages {
        CBitmap normal, normalSrc, hover, hoverSrc, selected, selectedSrc;
    };

    std::vector<CRect> m_rects;
    int m_nTabCount = 0;
    int m_nHoverTab = -1;
    std::vector<std::unique_ptr<stTabImages>> m_images;
    CBitmap m_bmpBack;
    CBitmap m_bmpBackSrc;
    std::vector<CString> m_texts;
};
