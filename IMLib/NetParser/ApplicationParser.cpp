/*
 * Maps the para of an application command to an event sub-id and raises that event on the command
 * bus, with the record and its length. The mapping is a constant table, and a para without a row
 * raises nothing.
 */
#include "IMLib/NetParser/ApplicationParser.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEvents_Application.h"
#include "IMLib/NetParser/ChatParserSteps.h"

namespace {
struct stParaRoute {
    uint8_t byPara;
    enApplicationEvent nSubId;
};

const stParaRoute kRoutes[] = {
    {2, APPEVT_DICE_LAUNCH_OK},     {3, APPEVT_DICE_INVITE},       {6, APPEVT_DICE_ROLL_LIST},
    {7, APPEVT_DICE_PRIZE_LIST},    {9, APPEVT_DICE_RESULT},       {10, APPEVT_DICE_STOP},
    {13, APPEVT_DICE_HISTORY_LIST}, {14, APPEVT_DICE_WINNER_LIST}, {15, APPEVT_DICE_JOIN_OK},
    {16, APPEVT_DICE_END},          {17, APPEVT_DICE_ANNOUNCE},
};

// Null for a para without a row: 9 gives APPEVT_DICE_RESULT, 4 gives null.
const stParaRoute* RouteOf(uint8_t byPara)
{
    for (const stParaRoute& route : kRoutes) {
        if (route.byPara == byPara)
            return &route;
    }
    return nullptr;
}
} // namespace

bool CApplicationParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    // The length test must come before para is read, since a shorter record may not contain it.
    if (!pCmd || nLen < sizeof(stNullUserCmd))
        return false;
    const stParaRoute* pRoute = RouteOf(pCmd->para);
    if (!pRoute)
        return false;
    RaiseParserEvent(APPCMD_APPLICATION, pRoute->nSubId, reinterpret_cast<WPARAM>(pCmd), static_cast<LPARAM>(nLen));
    return true;
}
