#pragma once
// The box of waiting messages that opens over the tray icon. The box comes
// with the notice subsystem; until then it holds nothing and shows nothing.
// Made and deleted by the application object. UI thread only.
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

class CMessageHintBoxDlg : public CWnd, public Singleton<CMessageHintBoxDlg> {
public:
    bool HasHintItems() const { return false; }
    void ShowHintBox(CPoint) {}
    void SyncWithNotifyQueue() {}
    // Out of sight when it holds nothing.
    void HideIfEmpty()
    {
        if (GetSafeHwnd() && !HasHintItems())
            ShowWindow(SW_HIDE);
    }
};
