/*
 * Hands server time records to the time manager and has it send a keep-alive when a probe arrives.
 * ParaseCommand finds the row for the record's para in s_rows, and the row's dispatcher leads to
 * the handler. The handlers keep no state of their own: values go to the CIMTimeManager and
 * CMainCharacter singletons, and each is checked for null before use.
 */
#include "IMLib/NetParser/TimerRoleParser.h"

#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/RecordReader.h"
#include "WySystem/Log.h"

namespace {
CIMTimeManager* TimeManager()
{
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    if (!pTime)
        appAssertReleaseReport("pTime", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    return pTime;
}
} // namespace

// The row's key and the dispatcher's template argument come from the same NAME, so the two cannot
// disagree.
#define TIMER_ROW(NAME, Handler) \
    { protocol::TIMER_PARA_##NAME, &DispatchListed<protocol::TIMER_CMD, protocol::TIMER_PARA_##NAME, &CTimerRoleParser::Handler> }
const stRecordRow<CTimerRoleParser> CTimerRoleParser::s_rows[] = {
    TIMER_ROW(SERVER_TIME, OnServerTime),
    TIMER_ROW(KEEPALIVE_BASE, OnKeepAliveBase),
    TIMER_ROW(PROBE, OnTimeProbe),
};
#undef TIMER_ROW

bool CTimerRoleParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    const stRecordRow<CTimerRoleParser>* pRow = FindRecordRow(s_rows, pCmd->para);
    // A para without a row gives false and no handler runs.
    return pRow && pRow->pfnDispatch(*this, in);
}

bool CTimerRoleParser::OnServerTime(const stServerTimeCmd& rec, CRecordReader&)
{
    if (CIMTimeManager* pTime = TimeManager())
        pTime->SetServerTime(rec.dwServerTime);
    return true;
}

// The two singletons are checked separately, so a missing time manager does not keep dwStartTick
// from the main character.
bool CTimerRoleParser::OnKeepAliveBase(const stKeepAliveBaseCmd& rec, CRecordReader&)
{
    if (CIMTimeManager* pTime = TimeManager())
        pTime->SetKeepAliveBase(rec.dwBase, rec.dwStartTick);
    // A later background reconnection (104/17) carries the new value.
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
        pMainChar->m_sessionValue = rec.dwStartTick;
    return true;
}

bool CTimerRoleParser::OnTimeProbe(const stTimeProbeCmd&, CRecordReader&)
{
    // Only a probe inside a batch comes this way; a lone one is answered from
    // the receive thread's post without being queued.
    if (CIMTimeManager* pTime = TimeManager())
        pTime->SendKeepAlive();
    return true;
}
