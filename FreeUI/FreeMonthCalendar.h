#pragma once
// The library's pop-up month calendar: one month in 42 day cells (Sunday
// first), a bar of year and month buttons with a close button, a weekday
// header and a tip line. Days can be marked; the owner hears of month
// changes and day presses, and the pop-up hides when it loses the focus.
#include "Platform/Afx/Afx.h"

#include <vector>

class CFreeMonthCalendar;

class CMonthCalendarItemBase {
public:
    virtual void Draw(CDC* pDC, CFreeMonthCalendar* pCalendar) = 0;
    virtual void OnClick(CFreeMonthCalendar* pCalendar) = 0;
    virtual CString GetTipText() = 0;

    BOOL m_bIsButton = FALSE;
    CRect m_rcItem;

protected:
    ~CMonthCalendarItemBase() = default;
};

class CMonthCalendarDayItem final : public CMonthCalendarItemBase {
public:
    enum { STATE_NORMAL = 0, STATE_MARKED = 1, STATE_EMPTY = 3 };

    void Draw(CDC* pDC, CFreeMonthCalendar* pCalendar) override;
    void OnClick(CFreeMonthCalendar*) override {}
    // "星期三,2011-7-27".
    CString GetTipText() override;

    CTime m_tmDay;
    int m_nState = STATE_EMPTY;
};

enum E_MonthCalendarBtnType {
    MCBT_PREV_YEAR = 0,
    MCBT_PREV_MONTH,
    MCBT_CAPTION,
    MCBT_NEXT_MONTH,
    MCBT_NEXT_YEAR,
    MCBT_CLOSE,
    MCBT_NONE
};

class CMonthCalendarBtnItem final : public CMonthCalendarItemBase {
public:
    void Draw(CDC* pDC, CFreeMonthCalendar* pCalendar) override;
    void OnClick(CFreeMonthCalendar* pCalendar) override;
    CString GetTipText() override;
    virtual ~CMonthCalendarBtnItem();
    virtual BOOL SetShiftRGB(int, int, int);
    virtual BOOL SetColorize(BYTE, BYTE, float);
    virtual BOOL SetBright(int, int);

    // Takes the handles without owning them; rebuilds the copies.
    void SetImages(CBitmap& pressed, CBitmap& normal, CBitmap& hot);

    E_MonthCalendarBtnType m_nType = MCBT_NONE;
    CBitmap m_bmpNormal, m_bmpHot, m_bmpPressed;
    CBitmap m_bmpNormalSrc, m_bmpHotSrc, m_bmpPressedSrc;

private:
    void RebuildImages();
};

class CFreeMonthCalendar : public CWnd {
    DECLARE_DYNAMIC(CFreeMonthCalendar)
public:
    explicit CFreeMonthCalendar(CWnd* pParent);
    ~CFreeMonthCalendar() override;

    void SetShowMonth(CTime tm);
    void SetMonthDay(CTime tm);
    void SetMarkedDays(std::vector<CTime> days);
    void SetTopBtnImage(E_MonthCalendarBtnType nType, CBitmap& pressed, CBitmap& normal, CBitmap& hot);
    static int GetDaysOfMonth(const CTime& tm);
    // One step of a top button; steps past m_tmMin or m_tmMax do nothing.
    void Step(E_MonthCalendarBtnType nType);
    // The first day cell, else the first button, holding the point.
    CMonthCalendarItemBase* HitTest(CPoint point) const;
    void DrawCalendar(CDC* pDC);

    virtual BOOL SetShiftRGB(int, int, int);
    virtual BOOL SetColorize(BYTE, BYTE, float);
    virtual BOOL SetBright(int, int);

    bool m_bCreated = false;
    HCURSOR m_hHandCursor;
    HCURSOR m_hArrowCursor;
    std::vector<CMonthCalendarDayItem*> m_vecDayItems;
    std::vector<CMonthCalendarBtnItem*> m_vecBtnItems;
    CMonthCalendarItemBase* m_pHotItem = nullptr;
    CMonthCalendarItemBase* m_pPressedItem = nullptr;
    CTime m_tmShow;
    CTime m_tmToday;
    CTime m_tmMin;
    CTime m_tmMax;
    COLORREF m_crBack, m_crBorder, m_crMarkedFill, m_crMarkedFrame, m_crTodayFill, m_crTodayFrame, m_crText, m_crWeekendText;
    COLORREF m_crBackSrc = 0xFCEED9;
    COLORREF m_crBorderSrc = 0xFFD78C;
    COLORREF m_crMarkedFillSrc = 0xFFDBA8;
    COLORREF m_crMarkedFrameSrc = 0xFFDBA8;
    COLORREF m_crTodayFillSrc = 0xFFDBA8;
    COLORREF m_crTodayFrameSrc = 0x985815;
    COLORREF m_crTextSrc = 0x000000;
    COLORREF m_crWeekendTextSrc = 0x8080FF;
    CBitmap m_bmpBk;
    CBitmap m_bmpBkSrc;
    CSize m_szDayCell{25, 18};
    CSize m_szWeekCell{25, 20};
    CRect m_rcTopBar{3, 1, 178, 26};
    CRect m_rcWeekHeader{3, 28, 175, 47};
    CRect m_rcDays{3, 48, 175, 155};
    CRect m_rcTip{3, 157, 178, 177};
    CString m_strTip;
    CWnd* m_pParent;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    void Recolour();
    void InvalidateItem(CMonthCalendarItemBase* pItem);
};
