#pragma once
// The chat-records viewer: the stored records of one conversation, a page
// of 50 at a time, or the hits of a history search, rendered into the rich
// display, with the page buttons, the page edit, a date box and a calendar
// that jumps to a day. A child dialog that hosts place as a tab page (the
// chat windows' records tab, IChatRecordTab) or as the records manager's
// right pane:
//
//   viewer.Create(pParent);                 // a hidden child of pParent
//   viewer.SetTabRect(&rc, pTabWnd);        // or MoveWindow in the parent
//   viewer.SetInputEdit(&m_inputEdit);      // chat windows only
//   viewer.LoadConversation(TYPE_FRIEND, dwUserID);
//   viewer.LoadSkin();                      // and the colour hooks on change
//
// Loads are coalesced: LoadConversation only notes the conversation, and
// the load timer reads it 100 ms later, once. Alt+S and Alt+C reach the
// top-level window as its send and close shortcuts. UI thread only.
#include "FreeUI/FreeMonthCalendar.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinEdit.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/ChatBase/ChatRecordTab.h"
#include "IM/ChatBase/ChatRecordPages.h"
#include "IM/ChatBase/WebRichShowCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWYIMSendRichEdit;

class CWebChatRecordDlg : public CDialog, public IChatRecordTab {
    DECLARE_DYNAMIC(CWebChatRecordDlg)
public:
    // INDEX_TIMER builds the history's search index a step a tick; a
    // timer's message comes only when no input waits, so the window
    // answers between two steps.
    enum { LOAD_TIMER = 1, LOAD_DELAY = 100, BOTTOM_BAR = 27, INDEX_TIMER = 2, INDEX_TICK = 1 };

    CWebChatRecordDlg();
    ~CWebChatRecordDlg() override;
    CWebChatRecordDlg(const CWebChatRecordDlg&) = delete;
    CWebChatRecordDlg& operator=(const CWebChatRecordDlg&) = delete;

    // The viewer as a child of pParent (dialog 454), not yet visible.
    BOOL Create(CWnd* pParent) override;
    // IChildTabWnd: the rectangle comes in the tab window's coordinates.
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }
    // The host's input box, which a double-clicked record is copied into;
    // null in the records manager. Not owned.
    void SetInputEdit(CWYIMSendRichEdit* pEdit) override { m_pInputEdit = pEdit; }

    // Types of CChatRecordPages 0 to 3; the load follows on the timer.
    void LoadConversation(int nType, uint32_t dwID) override;
    // Scope codes of the history store; shows the hits from the first.
    void Search(int nScope, const std::wstring& keyword, uint32_t dwID);
    // The load itself: the newest page of the conversation, the last
    // record in view. The timer's work and the records manager's refresh.
    void Load();
    bool IsLoadPending() const { return m_bTimerRunning; }
    // The records manager's refresh: the conversation anew from its newest
    // page, or the hits again from the first.
    void Refresh();

    // The display's marked records, after the question.
    void DeleteSelectedRecords();
    // The records of the given indexes of the shown list, after the
    // question "确定要删除选中的聊天记录？"; the page is shown again once.
    void DeleteRecords(const std::vector<int>& indexes);
    // The delete-more question, then what it chose; the load follows.
    void DeleteMore();

    void LoadSkin() override;
    void RefreshSkin();
    // The three colour-scheme changes.
    // The page edit, the date box, the buttons and the calendar take the
    // change, then a repaint.
    void TakeScheme(const CColourChange& change) override;

    // What the display reported of the last right click, for the menu.
    struct stMenuState {
        int nSelected = 0;
        // The display's select state: 1 selected text, 2 a picture, 3 a
        // record, anything else nothing.
        int nSelectState = 0;
        bool bSearch = false;
        // The picture's source; a system face's holds "Smileset.dll".
        std::wstring clicked;
    };
    // The context menu for that state: a frame whose first entry is the
    // pop-up; false when no menu belongs to it.
    static bool BuildContextMenu(CMenu& frame, const stMenuState& state);

    void ShowCalendar();
    // The stored days of the calendar's month and the days of the newest
    // records of the page, marked.
    void MarkShownMonth();
    // A day of the shown month: the page of its first record, in view.
    void OnCalendarDayClick(const CMonthCalendarDayItem* pDay);
    // The picture last right-clicked, saved where the user chooses.
    void SavePicture();
    void AddPictureToFaces();
    // The record last double-clicked: into the input box, or its system
    // message opened again.
    void OnRecordDblClick();

    const CChatRecordPages& GetPages() const { return m_pages; }
    std::wstring GetDateText() const;
    // Pages rendered since creation.
    int GetRenderCount() const { return m_nRenders; }
    // The record last brought into view, -1 for none.
    int GetLocatedRecord() const { return m_nLocated; }
    bool IsPageTipShown() const;
    CFreeMonthCalendar* GetCalendar() const { return m_pCalendar.get(); }
    // The days last handed to the calendar.
    const std::vector<CTime>& GetMarkedDays() const { return m_markedDays; }

    CWebRichShowCtrl m_display;
    CSkinEdit m_edtDate;
    CSkinEdit m_edtPage;
    CFreeUIButton m_btnCalendar;
    CFreeUIButton m_btnFirst;
    CFreeUIButton m_btnPrevious;
    CFreeUIButton m_btnNext;
    CFreeUIButton m_btnLast;
    CFreeUIStatic m_stcPrefix;
    CFreeUIStatic m_stcPageCount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg LRESULT OnDisplayContextMenu(WPARAM, LPARAM);
    afx_msg LRESULT OnDisplayClick(WPARAM, LPARAM);
    afx_msg LRESULT OnDisplayDblClick(WPARAM, LPARAM);
    afx_msg LRESULT OnCalendarChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnCalendarDayClickMessage(WPARAM wParam, LPARAM);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCopy();
    afx_msg void OnDeleteSelected();
    afx_msg void OnDeleteMore();
    afx_msg void OnSavePicture();
    afx_msg void OnAddFace();
    afx_msg void OnCalendarButton();
    // The four page buttons; other controls of the id range are no page
    // button and do nothing.
    afx_msg void OnPageButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void CreateBottomBar();
    void StartLoadTimer();
    // One step of the index build; the timer stops once no step remains.
    void BuildIndexStep();
    // The lists as they are now; nLocate the record to bring into view, -1
    // for the last.
    void Render(int nLocate);
    // A plain item of a bold title line and a separator: a date, or the
    // conversation of the hits below it.
    void AddHeaderItem(const std::wstring& text);
    void RenderRecords();
    void RenderSysRecords();
    void RenderHits();
    void Locate(int nLocate, size_t nCount);
    void UpdatePageControls();
    void LayOut();
    void GoToTypedPage();
    void ShowPageTip();
    void HidePageTip();
    void ShowDateOf(int nRecord);
    void Repaint();
    uint8_t Kind() const { return CChatRecordPages::KindOf(m_pages.GetType()); }
    // The path chosen in the save-file dialog with the filter's extension,
    // after the replace question; empty when the user went no further.
    std::wstring AskSavePath(int& nFilter);
    void SaveFace(const std::wstring& source);
    void SavePictureFile(const std::wstring& path);

    CChatRecordPages m_pages;
    CWYIMSendRichEdit* m_pInputEdit = nullptr;
    bool m_bTimerRunning = false;
    // The history's search index is being built on this window's timer.
    bool m_bBuildingIndex = false;
    int m_nRenders = 0;
    int m_nLocated = -1;
    COLORREF m_crBottom = RGB(225, 246, 255);
    COLORREF m_crLine = RGB(196, 216, 236);
    CBrush m_brBottom;
    CToolTipCtrl m_tips;
    HWND m_hPageTip = nullptr;
    std::unique_ptr<CFreeMonthCalendar> m_pCalendar;
    std::vector<CTime> m_markedDays;
};
