#pragma once
// The hidden window whose timer makes the tray icon flash: it shows its
// icons in turn, one per period, and owns them.
#include "Platform/Afx/Afx.h"

#include <vector>

class CTrayNotifyIcon;

class CTrayTimerWnd : public CWnd {
public:
    static const UINT kFlashPeriodMs = 300;
    static const UINT_PTR kTimerID = 1;

    CTrayTimerWnd() = default;
    // Stops the timer and destroys the icons.
    ~CTrayTimerWnd() override;
    CTrayTimerWnd(const CTrayTimerWnd&) = delete;
    CTrayTimerWnd& operator=(const CTrayTimerWnd&) = delete;

    // Takes the pair (the second may be null, an empty icon), destroying the
    // icons held before, and starts over with the first.
    void ResetInfo(CTrayNotifyIcon* pTrayIcon, HICON* phIcons);
    // Makes the window and starts the timer; false when the window fails.
    bool Start();

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void DestroyIcons();

    CTrayNotifyIcon* m_pTrayIcon = nullptr;
    std::vector<HICON> m_icons;
    int m_nIndex = 0;
    UINT m_nPeriodMs = kFlashPeriodMs;
};
