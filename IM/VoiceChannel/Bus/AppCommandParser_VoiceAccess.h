#pragma once
// Category 13 of the command bus, entering a channel: the answer to the
// entry request goes to the voice panel, the channel's contents and the
// end of the entry to the channel window and its member tree, and a changed engine value to
// the notices. Every sub-id it handles answers false. UI thread only.
#include "IMLib/AppCommand/AppCommandParser.h"
#include "IMLib/AppCommand/AppEventRows.h"
#include "IMLib/Protocol/VoiceAccessCmd.h"

#include <windows.h>

#include <cstdint>

class CAppCommandParser_VoiceAccess : public CAppCommandParser {
public:
    // The main frame's hourly channel timers, started when an entry is
    // complete.
    static const UINT_PTR kReportTimer = 1341;
    static const UINT_PTR kRefreshTimer = 1343;
    static const UINT kChannelTimerMs = 3600000;
    // The system message of a Vorna-number user's first entry of a run.
    static const uint16_t kFirstEntryMessage = 203;

    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;

private:
    static const stAppEventRow<CAppCommandParser_VoiceAccess> s_rows[];

    void OnEnterChannelReturn(const stEnterReplyCmd& reply);
    void OnMembersCleared();
    void OnRestored();
    void OnEnterChannelDone();
    void OnEnterChannelReady();
    void OnEngineValueChanged();
};
