/*
 * Decides where the games' requests, events and logons go. Three file-level pointers, null at the
 * start, take precedence over the real singletons and logon function once set. Requests pass
 * through SendGameRequest to the network service, events through the two Raise functions to the
 * command bus; both targets are looked up anew at every call.
 */
#include "IM/IMService/GameServiceLinks.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"

namespace {
IWYNetworkIO* g_pNetIO = nullptr;
IAppCommandParserManager* g_pBus = nullptr;
GameTokenLogon g_pfnLogon = nullptr;
const uint16_t kOnlineState = 6;

bool MainCharacterTokenLogon(const char* pszAccount, const char* pszToken)
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    return pMainChar &&
           pMainChar->Login(pszAccount, pszToken, ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_TOKEN, kOnlineState, 0);
}
} // namespace

IWYNetworkIO* GetGameNetIO()
{
    return g_pNetIO ? g_pNetIO : CClientNetService::GetSingleton();
}

void SetGameNetIO(IWYNetworkIO* pNetIO)
{
    // The pointer is borrowed: whoever sets it keeps the object alive until it is reset to null,
    // which brings the real service back.
    g_pNetIO = pNetIO;
}

IAppCommandParserManager* GetGameCommandBus()
{
    if (g_pBus)
        return g_pBus;
    CClientApplication* pClient = CClientApplication::GetSingleton();
    return pClient ? pClient->GetCommandBus() : nullptr;
}

void SetGameCommandBus(IAppCommandParserManager* pBus)
{
    g_pBus = pBus;
}

void SendGameRequest(const void* pRecord, size_t nLen)
{
    if (IWYNetworkIO* pNet = GetGameNetIO())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLen));
}

void RaiseGameEvent(enGameEvent nSubId, const void* pRecord, size_t nLen, intptr_t lParam)
{
    // A local whose address travels in WPARAM: it, and the data it points to, may be used only
    // until this function returns.
    stAppEventRecord record;
    record.pData = pRecord;
    record.nLen = nLen;
    RaiseAppCommand(GetGameCommandBus(), APPCMD_GAME, nSubId, reinterpret_cast<WPARAM>(&record), lParam);
}

void RaiseGameValueEvent(enGameEvent nSubId, uintptr_t wParam, intptr_t lParam)
{
    RaiseAppCommand(GetGameCommandBus(), APPCMD_GAME, nSubId, wParam, lParam);
}

bool RunGameTokenLogon(const char* pszAccount, const char* pszToken)
{
    return (g_pfnLogon ? g_pfnLogon : MainCharacterTokenLogon)(pszAccount, pszToken);
}

void SetGameTokenLogon(GameTokenLogon pfnLogon)
{
    g_pfnLogon = pfnLogon;
}
