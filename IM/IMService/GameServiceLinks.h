#pragma once
// Where the COM server's requests and events go: the main connection
// service and the client library's command bus, unless a test put others in
// their place. Also the network-line byte that channel requests carry.
#include "IMLib/AppCommand/AppEvents_Game.h"

#include <cstddef>
#include <cstdint>

class IWYNetworkIO;
class IAppCommandParserManager;

// Null when neither a replacement nor the service exists.
IWYNetworkIO* GetGameNetIO();
void SetGameNetIO(IWYNetworkIO* pNetIO);
IAppCommandParserManager* GetGameCommandBus();
void SetGameCommandBus(IAppCommandParserManager* pBus);

// Sends a record through GetGameNetIO; nothing without one.
void SendGameRequest(const void* pRecord, size_t nLen);
// Raises a game event with a record (pointer and length) as WPARAM.
void RaiseGameEvent(enGameEvent nSubId, const void* pRecord, size_t nLen, intptr_t lParam);
// Raises a game event with plain values.
void RaiseGameValueEvent(enGameEvent nSubId, uintptr_t wParam, intptr_t lParam);

// The token logon a game asks for; the main character's logon unless a test
// replaced it. False when it could not start.
typedef bool (*GameTokenLogon)(const char* pszAccount, const char* pszToken);
bool RunGameTokenLogon(const char* pszAccount, const char* pszToken);
void SetGameTokenLogon(GameTokenLogon pfnLogon);
