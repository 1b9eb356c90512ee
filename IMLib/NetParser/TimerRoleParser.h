#pragma once
// Category 2: server time and keep-alive.
#include "IMLib/NetParser/NetCommandParser.h"

class CTimerRoleParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static bool OnServerTime(const stNullUserCmd* pCmd, unsigned nLen);
    static bool OnKeepAliveBase(const stNullUserCmd* pCmd, unsigned nLen);
    static bool OnTimeProbe();
};
