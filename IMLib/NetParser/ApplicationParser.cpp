#include "IMLib/NetParser/ApplicationParser.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/NetParser/ChatParserSteps.h"

namespace {
struct stParaRoute {
    uint8_t byPara;
    int nSubId;
};

const stParaRoute kRoutes[] = {
    {2, 0}, {3, 2}, {6, 4}, {7, 1}, {9, 3}, {10, 5}, {13, 6}, {14, 7}, {15, 8}, {16, 9}, {17, 10},
};
} // namespace

int CApplicationParser::SubIdOf(uint8_t byPara)
{
    for (const stParaRoute& route : kRoutes) {
        if (route.byPara == byPara)
            return route.nSubId;
    }
    return -1;
}

bool CApplicationParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    if (!pCmd || nLen < sizeof(stNullUserCmd))
        return false;
    const int nSubId = SubIdOf(pCmd->para);
    if (nSubId < 0)
        return false;
    RaiseParserEvent(APPCMD_APPLICATION, static_cast<unsigned>(nSubId), reinterpret_cast<WPARAM>(pCmd),
                     static_cast<LPARAM>(nLen));
    return true;
}
