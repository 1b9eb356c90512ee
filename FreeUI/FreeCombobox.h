#pragma once
// The library's combo box, written on a plain window rather than the
// system's combo box: a frame and a drop button, a child edit (id 1) for
// the text, its items in a vector, the common CB_ messages, the standard
// CBN_ notifications to its parent in WM_COMMAND, and a pop-up list
// (CSkinDropDownList by default) for the choice. Dialog templates name it
// by the window class "FreeComboBox"; CBS_DROPDOWN makes the text
// editable, any other type read-only. The combo is 20 pixels high.
//
// Notices: opening sends CBN_DROPDOWN; a choice CBN_SELENDOK, CBN_SELCHANGE,
// CBN_CLOSEUP; closing without one CBN_SELENDCANCEL, CBN_CLOSEUP; the edit's
// focus CBN_SETFOCUS and CBN_SELENDCANCEL, CBN_KILLFOCUS; its changes post
// CBN_EDITCHANGE and CBN_EDITUPDATE. A confirmed choice and an edit change
// also post WM_FREEUI_VALUECHANGED. CBN_SELENDOK, CBN_SELENDCANCEL,
// CBN_EDITUPDATE, CBN_CLOSEUP and CBN_DROPDOWN are reflected to the combo,
// so a parent acts on the others and on WM_FREEUI_VALUECHANGED.
#include "FreeUI/ColorizeCopies.h"
#include "Platform/Afx/Afx.h"

#include <memory>
#include <vector>

class CFreeComboBox;
class CSkinDropDownListBase;

struct stComboItem {
    CString strText;
    DWORD_PTR dwData = 0;
    // The row in the drop list's content coordinates, set by its layout.
    RECT rcItem = {0, 0, 0, 0};
    int nHeight = 18;
};

// What CompareItem is asked about two items.
struct stComboCompareItem {
    UINT CtlType;        // ODT_COMBOBOX
    UINT CtlID;
    HWND hwndItem;
    DWORD_PTR itemData1;
    LPCWSTR pszText1;
    DWORD_PTR itemData2;
    LPCWSTR pszText2;
};

// The text part of the combo, its line in the middle of its height.
class CComboEdit : public CEdit {
    DECLARE_DYNAMIC(CComboEdit)
public:
    CComboEdit();
    ~CComboEdit() override = default;

    CFreeComboBox* m_pParent = nullptr;
    CBrush m_brBack;
    // The combo clears it around its own text changes so they are not
    // announced.
    BOOL m_bNotify = TRUE;
    // Where the focus went when the edit last lost it.
    HWND m_hFocusTo = nullptr;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnFontChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool ParentIsEditable();
};

class CFreeComboBox : public CWnd, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(CFreeComboBox)
public:
    enum { EDIT_ID = 1, TIMER_HOVER = 1, COMBO_HEIGHT = 20, ERR_LIMIT = -2 };

    CFreeComboBox();
    ~CFreeComboBox() override;

    using CWnd::CreateEx;
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                void* pContext = nullptr) override;
    BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;

    // Items; indexes are 0-based and a bad one never throws. AddString and
    // InsertString answer ERR_LIMIT beyond m_nMaxCount items or
    // m_nMaxTextLen characters. With CBS_SORT, AddString answers the
    // position the item sorted to.
    int AddString(LPCWSTR lpszText);
    int InsertString(int nIndex, LPCWSTR lpszText);
    // The remaining count, or -1.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_vecItems.size()); }
    int GetCurSel() const { return m_nCurSel; }
    // Puts the item's text into the edit without notices; -1 clears.
    int SetCurSel(int nIndex);
    // The first item containing the text, ignoring case.
    int FindString(LPCWSTR lpszText) const;
    int SelectString(LPCWSTR lpszText);
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwData);
    void SetItemString(int nIndex, LPCWSTR lpszText);
    CRect GetItemRect(int nIndex) const;
    void SetItemRect(int nIndex, const RECT& rect);

    BOOL EnableWindow(BOOL bEnable = TRUE);
    // Takes a list the caller keeps; null goes back to an own CSkinDropDownList.
    void SetDropList(CSkinDropDownListBase* pList);
    void ShowDropList();
    void HideDropList(bool bOk);
    BOOL IsEditable() const;
    void GetBtnRect(LPRECT lpRect);
    void GetEditRect(LPRECT lpRect);

    // Whether the cursor is over the combo.
    virtual BOOL PointInRect();
    // 1 when the first text sorts after the second.
    virtual int CompareItem(const stComboCompareItem& item);
    // State 1 normal, 2 hover, 3 pressed.
    virtual void DrawButton(CDC* pDC, int nState);

    // The shared combo and edit-frame skins as plain bitmaps, recoloured.
    void UseDefaultImages();

    COLORREF m_crBorder = 0;
    COLORREF m_crBorderSrc = 0xFEC17D;
    COLORREF m_crBorderDisabled = 0;
    COLORREF m_crBorderDisabledSrc = 0xFFEDB1;
    // Positions 1 normal, 2 hover, 3 pressed.
    CBitmap m_bmpButton[5];
    // Shared; never deleted here.
    CBitmap m_bmpButtonSrc[5];
    int m_nButtonFillMode[5] = {};
    CBitmap m_bmpHoverTop, m_bmpHoverLeft, m_bmpHoverRight;
    CBitmap m_bmpHoverTopSrc, m_bmpHoverLeftSrc, m_bmpHoverRightSrc;
    CComboEdit m_edit;
    bool m_bHover = false;
    BOOL m_bHoverBitmaps = TRUE;
    std::vector<stComboItem> m_vecItems;
    CSkinDropDownListBase* m_pDropList = nullptr;
    BOOL m_bOwnDropList = TRUE;
    bool m_bDropped = false;
    bool m_bBuildEditOnSubclass = true;
    bool m_bKeyboardFocus = false;
    int m_nCurSel = -1;
    int m_nMaxCount = 1024;
    int m_nMaxTextLen = 1024;
    HCURSOR m_hButtonCursor = nullptr;

protected:
    void PreSubclassWindow() override;
    // The hover-frame and button copies; the frame colours and the list's highlight.
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSelEndOk();
    afx_msg void OnSelEndCancel();
    afx_msg void OnEditUpdateReflect();
    afx_msg void OnCloseUp();
    afx_msg void OnDropDown();
    afx_msg void OnEditKillFocus();
    afx_msg void OnEditSetFocus();
    afx_msg void OnEditChange();
    afx_msg void OnEditUpdate();
    afx_msg LRESULT OnCbAddString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbSetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbGetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbSelectString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbGetCount(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbResetContent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbGetLbText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbGetLbTextLen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbGetTopIndex(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCbSetTopIndex(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateEdit();
    void CreateDropList();
    // Sends (or posts) WM_COMMAND with this combo's id and a CBN_ code to the parent.
    void NotifyParent(UINT nCode);
    void PostNotifyParent(UINT nCode);
    void SetEditText(LPCWSTR lpszText);
    bool IsValidIndex(int nIndex) const;
    bool RefusesText(LPCWSTR lpszText) const;
    void RelayoutOpenList();
    void SortItems(size_t& nTracked);
    CBitmap& ButtonBitmap(int nPosition);
    int ButtonWidth();
    void HoverStep();
    void CloseForLostFocus();

    std::unique_ptr<CSkinDropDownListBase> m_pOwnedList;
};
