// The link handler: started by the shell with a channel link, it hands the
// channel to a running client, or starts the client when none takes it.
// Windowless but for the box about a malformed link; always ends with 0.
#include "Warden/ClientOffer.h"
#include "Warden/ClientStart.h"
#include "Warden/JoinChannelLink.h"
#include "WySystem/ComApartment.h"
#include "WySystem/LibraryLoader.h"

#include <objbase.h>
#include <windows.h>

namespace {
void HandleLink(const wchar_t* pszCommandLine)
{
    if (!pszCommandLine || !*pszCommandLine)
        return;
    uint64_t qwChannelID = 0;
    if (!ParseJoinChannelLink(pszCommandLine, &qwChannelID)) {
        ShowJoinChannelLinkFormat();
        return;
    }
    if (!OfferChannelToClients(qwChannelID))
        StartClientProgram();
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR pszCommandLine, int)
{
    appLimitLibrarySearch();
    // Whatever COM answers, the walk goes on: a failed start only makes
    // every client's creation fail, and the client program is started.
    CComApartment apartment;
    HandleLink(pszCommandLine);
    return 0;
}
