#pragma once
// Category 1 of the command bus: the progress of a logon, a refused logon
// and the account being logged on elsewhere. A completed logon (step 5)
// starts the user's session: the skin, the presence, the frame's timers,
// the delayed commands and the instance slot. The logon's windows (wait,
// failure, kicked) answer the rest as they come with the logon dialogs.
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/AppCommand/AppEvents_Logon.h"

#include <string>

class CAppCommandParser_Logon : public CAppCommandParser {
public:
    enum { STEP_BEGIN = 0, STEP_DONE = 5 };

    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    static const stAppEventRow<CAppCommandParser_Logon> s_rows[];

    void OnLogonStep(unsigned nStep);
    void OnLogonDone();
    void ShowMainWindow();
    void ShowFailDialog(unsigned nReason, const std::wstring& reason);
    void OnLogonFail(unsigned nReason);
    void OnKicked();
};
