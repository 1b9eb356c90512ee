#pragma once
// How the worker reports to the update window: posted messages only, so
// the worker never waits for the window.
#include <windows.h>

// Window messages of the update window.
const UINT WM_RENEWER_FINISHED = WM_USER + 100;        // 1124: wParam 1 failed, 0 done
const UINT WM_RENEWER_PROGRESS = WM_USER + 102;        // 1126: one progress item is queued
const UINT WM_RENEWER_VERSION_BEGIN = WM_USER + 200;   // 1224: wParam the version name (8-bit)
const UINT WM_RENEWER_VERSION_TEXT = WM_USER + 201;    // 1225: wParam a text line (8-bit)
const UINT WM_RENEWER_VERSION_END = WM_USER + 202;     // 1226: wParam the version name; ignored
const UINT WM_RENEWER_VERSION_SHOW = WM_USER + 203;    // 1227: show the whole history

class IRenewerEventHandler {
public:
    virtual void Finished(bool bOk) = 0;
    virtual void Progress() = 0;

protected:
    ~IRenewerEventHandler() = default;
};

// Posts the two reports to a window; does nothing before it has one.
class CMyRenewerEventHandler : public IRenewerEventHandler {
public:
    void SetWindow(HWND hWnd) { m_hWnd = hWnd; }
    void Finished(bool bOk) override;
    void Progress() override;

private:
    HWND volatile m_hWnd = nullptr;
};
