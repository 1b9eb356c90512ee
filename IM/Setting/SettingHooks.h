#pragma once
// What the settings window needs from windows it does not own. The main
// window implements ISettingMainWindow and registers itself while it has
// its window; without one the settings window skips those steps.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class CSettingDlg;

class ISettingMainWindow {
public:
    // The window the global hot keys are registered on.
    virtual HWND GetHotKeyWindow() = 0;
    virtual void UpdateTrayTip() = 0;
    virtual void UpdateFace() = 0;
    virtual void UpdateNickName() = 0;
    virtual void UpdateSignText() = 0;
    // The presence icons, which depend on the own sex.
    virtual void SetStateImage(uint16_t wState) = 0;
    // Opens the head-image chooser for the settings window; it answers
    // through CSettingDlg::SetSysHeadFace or SetUserDefHeadFile.
    virtual void ShowHeadChooser(CSettingDlg* pSetting) = 0;

protected:
    ~ISettingMainWindow() = default;
};

void SetSettingMainWindow(ISettingMainWindow* pMainWindow);
// Null while no main window is registered.
ISettingMainWindow* GetSettingMainWindow();

// The phrase filter the profile texts pass before they are stored; none
// until the voice subsystem sets its filter.
using ProfilePhraseFilter = std::function<std::wstring(const std::wstring&)>;
void SetProfilePhraseFilter(ProfilePhraseFilter filter);
std::wstring FilterProfileText(const std::wstring& text);
