/*
 * Ignores the event's arguments and reports it as handled.
 */
#include "IMLib/AppCommand/AppCommandParser.h"

bool CNothingAppCommandParser::Parse(unsigned, WPARAM, LPARAM)
{
    return true;
}
