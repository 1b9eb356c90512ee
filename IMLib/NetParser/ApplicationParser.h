#pragma once
// Category 122: the server's application commands (the dice activity of
// voice channels among them). Each handled para goes, unchanged, to the
// application category of the command bus, whose handlers read the records;
// this parser reads nothing but para.
#include "IMLib/NetParser/NetCommandParser.h"

class CApplicationParser : public CNetCommandParser {
public:
    // A handled para raises its sub-id of the application category with
    // WPARAM the received record and LPARAM its received length, so that the
    // handler can bound its reads; both are valid only during the call. True
    // for a handled para whatever the handler does, false for the others.
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;
};
