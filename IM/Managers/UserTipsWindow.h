#pragma once
// The single user card of the contact lists as the other areas' member
// lists reach it. The main window's area implements it. UI thread only.
#include "IM/Managers/AreaManager.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class CWnd;

class IUserTipsWindow {
public:
    // Whether the card may be shown now: the main window exists and its
    // palette is not open.
    virtual bool MayShowTips() = 0;
    // Whether the card exists and is visible; bCursorInside also asks that
    // the cursor lies on it.
    virtual bool IsTipsVisible(bool bCursorInside) = 0;
    // Fills the card for a member of the flock (flock 0: a contact of the
    // user's lists) and shows it without
    // activation, its top-left corner at the screen point. isOverOpener
    // keeps it while the pointer is over the opener; onHidden tells the
    // opener it hid itself. False when the member is not known.
    virtual bool ShowFlockMemberTips(CWnd* pOpener, uint32_t dwUserID, uint32_t dwFlockID, POINT ptScreen,
                                     std::function<bool(POINT)> isOverOpener, std::function<void()> onHidden) = 0;
    // Hides the card and its companion windows.
    virtual void HideTips() = 0;
    // The single signature tip with the text, shown without activation 22
    // pixels below the screen point and sized to the text; made hidden on
    // first use.
    virtual void ShowSignTips(const std::wstring& text, POINT ptScreen) = 0;
    virtual void HideSignTips() = 0;
    virtual bool IsSignTipsVisible() = 0;

protected:
    ~IUserTipsWindow() = default;
};

// Implemented in IM/Main/UserTipsWindow.cpp, handed in by the shell.
inline IUserTipsWindow& GetUserTipsWindow()
{
    return CAreaManager<IUserTipsWindow>::Get();
}
