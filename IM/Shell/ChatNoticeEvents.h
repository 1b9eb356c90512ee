#pragma once
// Category 4 of the command bus until the chat windows come: a system
// message that pops up at once opens its window, and a grown notice queue
// shows on the tray icon. Every other event is absorbed, as an empty slot
// would.
#include "IMLib/AppCommand/AppCommandParser.h"

class CChatNoticeEvents : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;
};
