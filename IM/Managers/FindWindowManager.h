#pragma once
// The find window as the other areas open it and hand it the server's
// replies. The search area implements it. UI thread only; callers check
// that the own user is online before opening it.
#include "IM/Managers/AreaManager.h"

#include <windows.h>

#include <cstddef>

// The voice category's search replies, each record as received: 13/75
// (the channel found by id), 13/77 (the ids found by name) and 13/144 (a
// page of a classified search). They reach the channel page's results
// while the find window and that page have windows; otherwise they are
// dropped. The find window implements it.
class IFindChannelEvents {
public:
    virtual void OnChannelFoundByID(const void* pRecord, size_t nLen) = 0;
    virtual void OnChannelsFoundByName(const void* pRecord, size_t nLen) = 0;
    virtual void OnChannelsClassified(const void* pRecord, size_t nLen) = 0;

protected:
    ~IFindChannelEvents() = default;
};

class IFindWindowManager : public IFindChannelEvents {
public:
    // The pages of the find window, in the order of its tabs.
    enum EFindPage { PAGE_BASE = 0, PAGE_ADVANCED = 1, PAGE_JIAOYOU = 2, PAGE_FLOCK = 3, PAGE_CHANNEL = 4 };

    // Opens the single find window (made when there is none), brings it up
    // and gives it the focus, on the page it shows.
    virtual void ShowFindUserDlg() = 0;
    // The same, then switches to the page.
    virtual void ShowFindPage(EFindPage page) = 0;

    // The flock category's events the find window takes: the found flocks
    // (sub-ids 5 and 24) and a join rule (2), each only while the find
    // window has its window, the rule only while a join waits. WPARAM is
    // the event's record.
    virtual void OnFlockFindEvent(unsigned nSubId, WPARAM wParam) = 0;

protected:
    ~IFindWindowManager() = default;
};

// Implemented in IM/Search/FindUserDlg.cpp, handed in by the shell.
inline IFindWindowManager& GetFindWindowManager()
{
    return CAreaManager<IFindWindowManager>::Get();
}
