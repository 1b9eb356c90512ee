#pragma once
// The skinned tab bar: a row of tabs drawn from three-slice bitmap sets,
// each bound to a page window of the owner. A click slides the new page in
// over the old one and tells the owner; a tab hovered for a second shows
// its description; the active tab can carry a drop-down button. Owners
// create the window with the class "FreeTab", insert the tabs, set the
// height, load the skins, call RecalcLayout and then SetActiveTab(0).
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeControlTip.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <vector>

// Left cap, middle and right cap at the even entries as loaded, each
// followed by its recoloured copy.
using CFreeBitmapSet = std::vector<std::unique_ptr<CBitmap>>;

// Sent to the new page's parent when a click made another tab active
// (lParam: the new index).
#define WM_FREEUI_TAB_ACTIVATED (WM_USER + 1451)
// Sent to the active tab's page when it is clicked again.
#define WM_FREEUI_TAB_RECLICK (WM_USER + 1452)
// Sent to the active page's parent when its drop-down button is pressed.
#define WM_FREEUI_TAB_DROPDOWN (WM_USER + 1453)

class CFreeTab;

enum E_TAB_HIT_TYPE { TAB_HIT_NONE = 0, TAB_HIT_DROPDOWN = 2, TAB_HIT_TAB = 3 };

class CFreeTabItem {
public:
    virtual ~CFreeTabItem() = default;
    virtual void Draw(CDC* pDC, int nIndex, CFreeTab* pTab);
    // Whether the point is on the drop-down button; inside the tab is the
    // caller's concern.
    virtual E_TAB_HIT_TYPE HitTest(const CPoint& pt, CFreeTab* pTab);

    CRect m_rcItem;
    CString m_strCaption;
    CString m_strDescription;
    CWnd* m_pWnd = nullptr;
    int m_nImage = -1;
    int m_nActiveImage = -1;
    int m_nHoverImage = -1;

private:
    void DrawIconAndCaption(CDC* pDC, int nIndex, CFreeTab* pTab);
};

class CFreeTab : public CWnd, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CFreeTab)
public:
    enum { TIMER_SLIDE = 1, TIMER_TIP_SHOW = 2, TIMER_TIP_WATCH = 3 };

    CFreeTab();
    ~CFreeTab() override;

    // Tabs are always appended; nIndex is kept for owners' calls.
    bool InsertTab(CWnd* pWnd, LPCWSTR lpszCaption, int nIndex = -1);
    void SetTabDescption(LPCWSTR lpszText, int nIndex);
    void SetTabImage(int nImage, int nActiveImage, int nHoverImage, int nIndex);
    void SetImageList(CImageList* pList);
    void RecalcLayout();
    // No slide and no message; −1 stands for tab 0. 1, or 0 for an invalid index.
    virtual int SetActiveTab(int nIndex);
    CWnd* GetActiveWnd();
    void GetDropDownRect(RECT* lpRect, int nIndex = -1);
    void GetTabWndRect(RECT* lprcTabWnd);
    int GetTabCount() const { return static_cast<int>(m_vecTabs.size()); }
    CFreeTabItem* GetTab(int nIndex) const;

    void LoadNormalTabBitmaps(HINSTANCE hInst);
    void LoadActiveTabBitmaps(HINSTANCE hInst);
    void LoadHoverTabBitmaps(HINSTANCE hInst);
    void LoadSkinBitmaps(HINSTANCE hInst);
    // Refills entries 0, 2 and 4 of any set (six entries made when it has
    // another count); a failed load leaves its entry empty.
    static void LoadBitmapSet(CFreeBitmapSet& set, HINSTANCE hInst, UINT idLeft, UINT idMiddle, UINT idRight);
    static void CopyBitmapFromOld(CFreeBitmapSet& set);

    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;

    CFreeBitmapSet m_vecNormalBmps;
    CFreeBitmapSet m_vecHoverBmps;
    CFreeBitmapSet m_vecActiveBmps;
    CBitmap m_bmpDropHover, m_bmpDropHoverSrc;
    CBitmap m_bmpDropDown, m_bmpDropDownSrc;
    CFreeControlTip m_tip;
    std::vector<std::unique_ptr<CFreeTabItem>> m_vecTabs;
    std::unique_ptr<CImageList> m_pItemImgsList;
    CImageList* m_pItemImgsSrc = nullptr;
    int m_nAnimFrom = -1, m_nAnimTo = -1;
    int m_nAnimOffset = 0;
    bool m_bAnimating = false;
    int m_nTabHeight = -1;
    int m_nTabWidth = -1;
    int m_nActiveTab = 0;
    int m_nHoverTab = -1;
    int m_nPressTab = -1;
    int m_nTipTab = -1;
    // 0 icon only, 1 caption only, 2 icon and caption.
    int m_nContentMode = 0;
    bool m_bHorizontal = true;
    bool m_bAnimate = true;
    bool m_bDropDownPressed = false;
    bool m_bShowDropDown = true;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    bool IsValid(int nIndex) const { return nIndex >= 0 && nIndex < GetTabCount(); }
    bool CheckActive() const;
    int TabFromPoint(const CPoint& pt) const;
    void InvalidateTab(int nIndex);
    void _TestInvalidateTab(POINT* lpPoint);
    void _GetChildActualPos(CWnd* pChildWnd, RECT* lprcChildWnd);
    void PlacePage(CWnd* pPage, const CRect& rcInBar);
    void _SwitchActiveTab(int nNew, int nOld);
    void StartSlide(int nFrom, int nTo);
    void _DoAnimation();
    void HideTip();
    void ArmTip(int nIndex);
    void _ForceShowTip();
    void RebuildImageList();
};
