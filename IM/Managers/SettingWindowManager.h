#pragma once
// The settings window as the other areas open it. The settings area
// implements it. UI thread only.
#include "IM/Managers/AreaManager.h"

class IChannelUnionPage;

class ISettingWindowManager {
public:
    enum enPage { PAGE_BASE_INFO, PAGE_SYS_BASIC, PAGE_STATE_SET, PAGE_AUTO_REPLY, PAGE_TRANS_FILE };

    // Shows the settings window (made when there is none) at the page and,
    // with bToTop, brings it to the top; nothing when it cannot be made.
    virtual void ShowSettingPage(enPage ePage, bool bToTop) = 0;
    // Destroys the settings window when it has one.
    virtual void CloseSettingWindow() = 0;
    // The open sound page shows the mute-all state; nothing while closed.
    virtual void SetSoundPageMute(bool bMute) = 0;
    // The guild page while the window and the page have their windows;
    // null otherwise.
    virtual IChannelUnionPage* GuildPage() = 0;

protected:
    ~ISettingWindowManager() = default;
};

// Implemented in IM/Setting/SettingWindowManager.cpp, handed in by the shell.
inline ISettingWindowManager& GetSettingWindowManager()
{
    return CAreaManager<ISettingWindowManager>::Get();
}
