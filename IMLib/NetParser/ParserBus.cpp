/*
 * Looks the bus up anew for each event and calls the category's parser directly, so the caller
 * waits until it returns.
 */
#include "IMLib/NetParser/ParserBus.h"

#include "IMLib/AppCommand/AppCommandParserManager.h"
#include "IMLib/ClientApplication.h"

void RaiseBusEvent(unsigned nCategory, unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    CClientApplication* pApp = CClientApplication::GetSingleton();
    IAppCommandParserManager* pBus = pApp ? pApp->GetCommandBus() : nullptr;
    if (pBus)
        pBus->GetParser(nCategory)->Parse(nSubId, wParam, lParam);
}
