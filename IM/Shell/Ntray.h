#pragma once
// The client's icon in the notification area. It shows the user's presence,
// the connecting animation, and flashes the head of whoever sent a waiting
// message (or a fixed icon for group, system and update notices). Clicks
// open the menus and the main window; the boss key hides it with every
// window. One global instance, given its window by the main frame. UI
// thread only.
#include "IM/Notice/TrayPos.h"
#include "IM/ShellServices/ShellServices.h"
#include "Platform/Afx/Afx.h"

#include <shellapi.h>

#include <cstdint>
#include <memory>

class CTrayTimerWnd;
struct stHideWindowsInfo;

// The shell call behind every change of the icon; tests put a recorder in
// its place. Answers the one it replaces; null puts Shell_NotifyIconW back.
typedef BOOL(WINAPI* PFN_SHELL_NOTIFY_ICON)(DWORD dwMessage, PNOTIFYICONDATAW pData);
PFN_SHELL_NOTIFY_ICON SetShellNotifyIconFunction(PFN_SHELL_NOTIFY_ICON pfnNotify);

class CTrayNotifyIcon : public CObject, public ITrayIcon {
public:
    static const UINT kIconID = 142;
    static const size_t kTooltipChars = 64;

    CTrayNotifyIcon();
    // Removes the icon.
    ~CTrayNotifyIcon() override;
    CTrayNotifyIcon(const CTrayNotifyIcon&) = delete;
    CTrayNotifyIcon& operator=(const CTrayNotifyIcon&) = delete;

    // Adds the icon with pNotifyWnd as the window of its callback messages;
    // the result is whether the shell took it.
    BOOL Create(CWnd* pNotifyWnd, LPCWSTR pszTooltipText, HICON hIcon);
    bool IsCreated() const override { return m_bCreated; }
    bool IsHidden() const { return m_bHidden; }

    // The boss key's pair: out of the tray and back.
    void HideIcon();
    void ShowIcon() override;
    // Out and in again, after the shell restarted ("TaskbarCreated").
    void UpdateShowIcon();
    // For good: when the client ends.
    void RemoveIcon() override;
    void SetTooltip(LPCWSTR pszTooltipText) override;
    // Ends any flashing and shows the icon; it is the icon to go back to.
    void SetStandardIcon(HICON hIcon) override;
    // Flashes between the pair's two icons (the second may be null: an
    // empty icon) every 300 ms; the tray takes over both. False when the
    // flashing window could not be made.
    BOOL SetIcon(HICON* phIcons);
    bool IsFlashing() const { return m_pTimerWnd != nullptr; }
    // The window whose timer flashes the icon; null while it does not flash.
    HWND GetFlashWindow() const;

    // Shows what the newest waiting notice asks for, or the standard icon
    // when nothing waits. Nothing while the boss key hides the icon.
    void TestNotifyQueue() override;

    // The callback message: wParam the icon id, lParam the mouse message.
    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

    // Puts an icon into the tray without changing the standard icon: one
    // phase of the flashing.
    void ShowFrameIcon(HICON hIcon);

    // Cursor positions of the last left press (the single click the main
    // frame's timer 1 completes) and the last move (where the hint box opens).
    CPoint m_ptLastPress;
    CPoint m_ptLastMove;

private:
    BOOL Notify(DWORD dwMessage, UINT uFlags);
    void StopFlashing();
    void OnMouseWithBuddyList(UINT nMouseMsg);
    void OnMouseBeforeLogon(UINT nMouseMsg);
    // Flashes the fixed icon of the library's resource.
    void FlashNoticeIcon(UINT nIconID);
    // Flashes the person's head; false when he is unknown.
    bool FlashHead(uint32_t dwUserID);
    void ShowPrivateNotice(uint32_t dwKind, uint32_t dwUserID, unsigned nQueued);

    NOTIFYICONDATAW m_nid;
    bool m_bCreated = false;
    bool m_bHidden = false;
    std::unique_ptr<CTrayTimerWnd> m_pTimerWnd;
    HICON m_hStandardIcon = nullptr;
    CMsgTrayPos m_trayPos;
};

extern CTrayNotifyIcon g_TrayIcon;

// The boss key: hides every visible top-level window of this process and
// the tray icon, or shows again exactly what it hid.
void ToggleBossKeyHide(stHideWindowsInfo& info);
