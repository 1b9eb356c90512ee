#pragma once
// The notification area tells an icon when the pointer moves over it, never
// when it leaves. A tray position tracker polls the cursor on a thread of
// its own: StartTrack, called on every move over the icon, stores the
// cursor position and (re)arms the poll; about once a second the worker
// compares the cursor with the stored position and, when it moved away,
// reports a leave. Hover is reported at once from StartTrack.
#include <windows.h>

class CTrayPos {
public:
    // The worker starts with the first StartTrack.
    CTrayPos();
    // Stops the worker and waits for it.
    virtual ~CTrayPos();
    CTrayPos(const CTrayPos&) = delete;
    CTrayPos& operator=(const CTrayPos&) = delete;

    // UI thread: on every mouse move over the icon.
    void StartTrack();
    bool IsTracking();

    // Called on the UI thread by StartTrack.
    virtual void OnMouseHover() {}
    // Called on the worker thread.
    virtual void OnMouseLeave() {}

    // The cursor as the worker reads it; tests put their own in place.
    using PFN_GETCURSORPOS = BOOL(WINAPI*)(LPPOINT);
    static PFN_GETCURSORPOS SetCursorSource(PFN_GETCURSORPOS pfnSource);

    // The pause between two polls.
    static DWORD SetPollInterval(DWORD dwMs);

protected:
    // Ends the worker; a derived tracker calls it first in its destructor,
    // so no report reaches a half-destroyed object.
    void Stop();

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam);
    void Run();

    POINT m_ptCursor = {0, 0};
    HANDLE m_hThread = nullptr;
    HANDLE m_hEvent = nullptr;
    // Manual reset: also cuts the pause between two polls short.
    HANDLE m_hStop = nullptr;
    bool m_bTracking = false;
    CRITICAL_SECTION m_lock;
};

// The tracker of the client's tray icon: reports hover and leave as the
// icon's own callback message (wParam the icon id, lParam WM_MOUSEHOVER or
// WM_MOUSELEAVE) posted to the icon's window, while that window exists.
class CMsgTrayPos : public CTrayPos {
public:
    ~CMsgTrayPos() override;

    void OnMouseHover() override;
    void OnMouseLeave() override;

    HWND m_hNotifyWnd = nullptr;
    UINT m_nIconID = 0;
    UINT m_nCallbackMessage = 0;

private:
    void Report(UINT nMouseMessage);
};
