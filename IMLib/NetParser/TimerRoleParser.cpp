#include "IMLib/NetParser/TimerRoleParser.h"

#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/TimerCmd.h"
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

bool CTimerRoleParser::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    switch (pCmd->para) {
    case protocol::TIMER_PARA_SERVER_TIME:
        return OnServerTime(pCmd, nLen);
    case protocol::TIMER_PARA_KEEPALIVE_BASE:
        return OnKeepAliveBase(pCmd, nLen);
    case protocol::TIMER_PARA_PROBE:
        return OnTimeProbe();
    default:
        return false;
    }
}

bool CTimerRoleParser::OnServerTime(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stServerTimeCmd rec;
    if (!in.Read(rec))
        return in.Reject("server time");
    if (CIMTimeManager* pTime = TimeManager())
        pTime->SetServerTime(rec.dwServerTime);
    return true;
}

bool CTimerRoleParser::OnKeepAliveBase(const stNullUserCmd* pCmd, unsigned nLen)
{
    CRecordReader in(pCmd, nLen);
    stKeepAliveBaseCmd rec;
    if (!in.Read(rec))
        return in.Reject("keep-alive base");
    if (CIMTimeManager* pTime = TimeManager())
        pTime->SetKeepAliveBase(rec.dwBase, rec.dwStartTick);
    // A later background reconnection (104/17) carries the new value.
    if (CMainCharacter* pMainChar = CMainCharacter::GetSingleton())
        pMainChar->m_sessionValue = rec.dwStartTick;
    return true;
}

bool CTimerRoleParser::OnTimeProbe()
{
    // Only a probe inside a batch comes this way; a lone one is answered from
    // the receive thread's post without being queued.
    if (CIMTimeManager* pTime = TimeManager())
        pTime->SendKeepAlive();
    return true;
}
