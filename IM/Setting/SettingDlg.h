#pragma once
// The settings window, as the main menu opens it on one of its pages. The
// window comes with the logon and settings subsystem; until then there is
// none to open.
class CSettingDlg {
public:
    virtual ~CSettingDlg() = default;
    // Creates or brings forward the one settings window; null when there
    // is none.
    static CSettingDlg* ShowSettingDlg();
    virtual void ShowSysBaseSetPage() = 0;
    virtual void ShowOnlineStatePage() = 0;
};
