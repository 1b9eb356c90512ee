// The link handler: started by the shell with a channel link, it hands the
// channel to a running client, or starts the client when none takes it.
// Windowless but for the box about a malformed link; always ends with 0.
#include "Warden/ClientOffer.h"
#include "Warden/ClientStart.h"
#include "Warden/JoinChannelLink.h"
#include "WySystem/LibraryLoader.h"

#include <objbase.h>
#include <windows.h>

namespace {
class CComApartment {
public:
    // Whatever COM answers, the walk goes on: a failed start only makes
    // every client's creation fail, and the client program is started.
    CComApartment() : m_bInitialised(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~CComApartment()
    {
        if (m_bInitialised)
            ::CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

private:
    bool m_bInitialised;
};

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
    CComApartment apartment;
    HandleLink(pszCommandLine);
    return 0;
}
