#pragma once
// Category 8 of the command bus until the flock windows come: a flock the
// model gained or lost reaches the contact panel's groups page (its item,
// the hint rows or the tree) and the groups tab's counter, and the flock
// chat window's events go to OnFlockChatEvent. Every other event is
// absorbed, as an empty slot would.
#include "IMLib/AppCommand/AppCommandParser.h"

class CFlockTreeEvents : public CAppCommandParser {
public:
    bool Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam) override;
};
