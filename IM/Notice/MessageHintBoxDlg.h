#pragma once
// The box of waiting notifications that opens over the tray icon while the
// pointer rests on it: the logged-on user's head and name on top, the five
// newest notifications of the queue (newest first), and "忽略当前",
// "忽略全部", "查看全部" at the bottom. A click on an entry opens its window,
// the context menu opens or ignores one entry. "查看全部" opens every
// waiting notification, oldest first, one per tick of the open timer, so
// chat windows come up one after another.
//
// The application object makes and deletes the one instance; its window is
// made on first showing and hidden, never destroyed, until exit. UI thread
// only.
#include "FreeUI/ColorizeParam.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <cstdint>
#include <deque>
#include <vector>

class CIMUser;

// What opening or ignoring a notification does outside the box: the chat,
// system-message and contact-list windows. The box calls these and nothing
// of those windows directly.
class IMessageHintNeighbours {
public:
    // Opens the conversation (kinds 1 to 4) and shows its unread messages.
    virtual void DisplayChatMessage(uint32_t dwKind, uint32_t dwID) = 0;
    // Pops the oldest held system message into the window that belongs to it.
    virtual void PopFirstSystemMessage() = 0;
    // Takes the oldest background message and handles it (a new version:
    // the delayed-update prompt).
    virtual void HandleBackgroundMessage() = 0;
    // Stores a system message the user ignored in the local history.
    virtual void StoreSystemMessage(const CSystemMessageManager::SystemMessage& msg) = 0;
    // Stops the flashing of the contact's, discussion group's or group's
    // item in the contact panel (kinds 1 to 4).
    virtual void RemoveFlashNode(uint32_t dwKind, uint32_t dwID) = 0;
    // The unread count shown for a conversation (kinds 1 to 4).
    virtual int GetUnreadCount(uint32_t dwKind, uint32_t dwID) = 0;

protected:
    ~IMessageHintNeighbours() = default;
};

// The messages of a conversation (kinds 1 to 4 of the notification queue)
// that arrived while no window showed them: those its message index holds
// and the history has not stored yet. 0 for a conversation the model does
// not know.
int UnreadMessageCount(uint32_t dwKind, uint32_t dwID);

class CMessageHintBoxDlg : public CDialog, public Singleton<CMessageHintBoxDlg> {
public:
    enum { IDD = IDD_MESSAGE_HINT_BOX };
    enum { TIMER_HIDE = 1, TIMER_OPEN = 2 };
    enum { CMD_NONE = -1, CMD_IGNORE_CURRENT = 0, CMD_IGNORE_ALL = 1, CMD_VIEW_ALL = 2 };
    static constexpr int kWidth = 222;
    static constexpr UINT kOpenPeriodMs = 500;
    static constexpr UINT kHidePeriodMs = 1500;

    CMessageHintBoxDlg();
    ~CMessageHintBoxDlg() override;

    // Not owned; null puts the client's own neighbours back.
    IMessageHintNeighbours* SetNeighbours(IMessageHintNeighbours* pNeighbours);

    // On a hover report of the tray icon, at the last cursor position over it.
    void ShowHintBox(int x, int y);
    // The entries become the queue's newest (at most 5); true when any.
    bool SyncWithNotifyQueue();
    // Re-reads the entries, resizes at the same anchor, shows or hides.
    void RefreshHintBox();
    // Kinds 1 and 4: takes the contact's newest notification of that kind
    // out of the queue and, when there was one, opens the chat.
    void OpenHintItem(uint32_t dwKind, uint32_t dwID);
    // While the pointer is over the box, its menu is open or an action runs.
    bool IsHintBoxBusy() const;
    // Hides the box unless it is busy (the tray's leave and right click).
    void HideIfNotBusy();
    // The same for the box when it exists.
    static void HideShownIfNotBusy()
    {
        if (CMessageHintBoxDlg* pHint = GetSingleton())
            pHint->HideIfNotBusy();
    }
    static void GetFriendName(const CIMUser* pUser, CString& strName);

    // Which entry (1-based) and which command a client point lies on, -1
    // for none, in a box of nHeight with nEntries entries.
    static void HitTest(CPoint pt, int nHeight, int nEntries, int& nEntry, int& nCommand);
    // The three commands, as a click on them.
    void RunCommand(int nCommand);

    int GetHeightForEntries() const { return 62 + 30 * static_cast<int>(m_entries.size()); }
    const std::vector<stIMInfoNotifyItem>& GetEntries() const { return m_entries; }
    size_t GetPendingOpenCount() const { return m_pendingOpen.size(); }
    CPoint GetAnchor() const { return CPoint(m_nAnchorX, m_nAnchorY); }

    int m_nHoverCommand = CMD_NONE;
    int m_bMouseOver = 0;
    int m_bContextMenu = 0;
    int m_bAction = 0;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    int m_nWidth = kWidth;
    int m_nHeight = 62;
    int m_nHoverItem = -1;
    std::vector<stIMInfoNotifyItem> m_entries;
    std::deque<stIMInfoNotifyItem> m_pendingOpen;
    bool m_bHideTimer = false;
    bool m_bOpenTimer = false;
    // Background, border, text, title text, hover background, hover frame,
    // title bar: as drawn, and as the skin gives them.
    COLORREF m_crDraw[7] = {};
    COLORREF m_crSkin[7] = {};
    stCOLORIZEPARAM m_colorizeParam = {};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnViewMessage();
    afx_msg void OnIgnoreMessage();
    DECLARE_MESSAGE_MAP()

private:
    void ReadSkinColors();
    void RecolourColors();
    void PlaceAtAnchor();
    void ShowWithEntries();
    void HideEmpty();
    // The queue, with the action flag set; null without a queue.
    CIMInfoNotifyQueue* BeginAction();
    // Takes the selected entry's notification out of the queue and
    // refreshes the box; false when it was not there.
    bool TakeSelected(stIMInfoNotifyItem& item);
    void OpenSelected();
    void IgnoreSelected();
    void IgnoreCurrent();
    void IgnoreAll();
    void ViewAll();
    void RunOpenStep(const stIMInfoNotifyItem& item);
    void RunIgnoreStep(const stIMInfoNotifyItem& item);
    void InvalidateItem(int nItem);
    void InvalidateCommand(int nCommand);
    void DrawEntry(CDC& dc, int nIndex, const stIMInfoNotifyItem& item);
    void DrawHeader(CDC& dc);
    void DrawCommands(CDC& dc);
    IMessageHintNeighbours& Neighbours();

    IMessageHintNeighbours* m_pNeighbours = nullptr;
};
