#pragma once
// The file-transfer tab of the private chat's right pane: a column of task
// panels (FileTaskDlg.h) in the order they were added, scrolled a whole
// panel at a time with the library's own scroll bar. The page owns its
// panels; removing one, or the page's window going, destroys the panel,
// which cancels its task. UI thread only.
#include "FreeUI/FreeScrollWnd.h"
#include "FreeUI/wyTabWnd.h"

#include <cstdint>
#include <vector>

class CFileTaskDlg;
class CRecvFileTaskDlg;
class CSendFileTaskDlg;

class CTransFileDlg : public CFreeScrollWnd, public IChildTabWnd {
public:
    CTransFileDlg();
    ~CTransFileDlg() override;
    CTransFileDlg(const CTransFileDlg&) = delete;
    CTransFileDlg& operator=(const CTransFileDlg&) = delete;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);

    // IChildTabWnd: the rectangle comes in the tab window's coordinates.
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

    // A new panel for the task at the end of the column; null when it
    // could not be made (reported).
    CSendFileTaskDlg* AddSendFileTaskDlg(uint32_t dwTaskID);
    CRecvFileTaskDlg* AddRecvFileTaskDlg(uint32_t dwTaskID);
    CSendFileTaskDlg* FindSendFileTaskDlg(uint32_t dwTaskID) const;
    CRecvFileTaskDlg* FindRecvFileTaskDlg(uint32_t dwTaskID) const;
    void RemoveSendFileTaskDlg(uint32_t dwTaskID);
    void RemoveRecvFileTaskDlg(uint32_t dwTaskID);
    // Destroys every panel (each cancels its task) and starts the column
    // again at its first row.
    void RemoveAllTaskDlgs();
    // The scroll state from the view and the panels, then the panels
    // placed: centred across, stacked from the first visible row while the
    // column is taller than the view.
    void ReLayOut();

    int GetTaskCount() const { return static_cast<int>(m_all.size()); }
    // The scroll state, for the pane and its tests.
    int GetFirstVisibleRow() const { return m_nFirstRow; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetScrollOffset() const { return m_nOffset; }
    bool IsBarShown() const { return m_bBarShown; }
    const std::vector<CFileTaskDlg*>& GetPanels() const { return m_all; }

protected:
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    template <class T>
    T* AddPanel(uint32_t dwTaskID, std::vector<T*>& list, const char* pszBroken);
    template <class T>
    void RemovePanel(uint32_t dwTaskID, std::vector<T*>& list);
    int ViewHeight();
    // The largest offset: the column and the remainder less the view.
    int OffsetLimit();
    void LineUp();
    bool LineDown();
    void ScrollToBottom();
    void PlacePanels();

    std::vector<CSendFileTaskDlg*> m_send;
    std::vector<CRecvFileTaskDlg*> m_recv;
    std::vector<CFileTaskDlg*> m_all;
    int m_nFirstRow = 1;
    int m_nRowHeight = 0;
    bool m_bBarShown = false;
    int m_nTotal = 0;
    int m_nOffset = 0;
    int m_nThumbMoved = 0;
    int m_nLastThumb = 0;
    int m_nRemainder = 0;
};
