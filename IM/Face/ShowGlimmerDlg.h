#pragma once
// The animated-emoticon picker, a pop-up owned by a chat pane. Until the
// magic emoticons come, it makes no window and shows nothing.
#include "Platform/Afx/Afx.h"

#include <cstdint>

class CShowGlimmerDlg {
public:
    struct stTarget {
        uint32_t dwUserID = 0;
        uint32_t dwFlockID = 0;
        uint8_t byFlock = 0;
        uint32_t dwOwnID = 0;
        CWnd* pDisplayWnd = nullptr;
    };
    enum { WIDTH = 420, HEIGHT = 261 };

    BOOL Create(CWnd* /*pOwner*/, const stTarget& target)
    {
        m_target = target;
        return FALSE;
    }
    void NavigatePickerPage() {}
    void ShowAt(CPoint /*pt*/) {}
    HWND GetSafeHwnd() const { return nullptr; }

    stTarget m_target;
};
