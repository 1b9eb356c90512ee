/*
 * Declares a parser whose ParaseCommand looks up the record's para in s_rows to reach a private
 * handler; a new record needs a handler here and a row there.
 */
#pragma once
// Category 2: server time and keep-alive.
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/TimerCmd.h"

class CTimerRoleParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CTimerRoleParser> s_rows[];

    bool OnServerTime(const stServerTimeCmd& rec, CRecordReader& in);
    bool OnKeepAliveBase(const stKeepAliveBaseCmd& rec, CRecordReader& in);
    bool OnTimeProbe(const stTimeProbeCmd& probe, CRecordReader& in);
};
