/*
 * Keeps the list of registered input panes and finds, for an open chat window, the pane that owns
 * its face picker. Panes are matched to windows by window handle. A refresh collects the matching
 * panes in the chat manager's order and rebuilds the tabs of the pickers that already have a
 * window.
 */
#include "IM/Face/FacePickerHosts.h"

#include "IM/Face/ShowFaceDlg.h"
#include "IM/Managers/ChatManager.h"

#include <algorithm>

namespace {
std::vector<IFacePickerHost*>& Hosts()
{
    static std::vector<IFacePickerHost*> s_hosts;
    return s_hosts;
}

IFacePickerHost* HostOf(CWnd* pChat)
{
    if (!pChat || !pChat->GetSafeHwnd())
        return nullptr;
    // Handles are compared, not pointers, so two CWnd objects for one window still match; a pane
    // whose owner has no window is skipped.
    for (IFacePickerHost* pHost : Hosts()) {
        CWnd* pOwner = pHost->GetFacePickerChatWnd();
        if (pOwner && pOwner->GetSafeHwnd() == pChat->m_hWnd)
            return pHost;
    }
    return nullptr;
}

template <class Map>
void Collect(const Map& windows, std::vector<IFacePickerHost*>& out)
{
    for (const auto& entry : windows) {
        if (IFacePickerHost* pHost = HostOf(ChatWndOf(entry.second)))
            out.push_back(pHost);
    }
}
} // namespace

void AddFacePickerHost(IFacePickerHost* pHost)
{
    if (std::find(Hosts().begin(), Hosts().end(), pHost) == Hosts().end())
        Hosts().push_back(pHost);
}

void RemoveFacePickerHost(IFacePickerHost* pHost)
{
    Hosts().erase(std::remove(Hosts().begin(), Hosts().end(), pHost), Hosts().end());
}

std::vector<IFacePickerHost*> ChatFacePickerHosts()
{
    std::vector<IFacePickerHost*> hosts;
    CChatManager* pManager = CChatManager::GetSingleton();
    if (!pManager)
        return hosts;
    Collect(pManager->GetPrivateChatMap(), hosts);
    Collect(pManager->GetMutliChatMap(), hosts);
    Collect(pManager->GetFlockChatMap(), hosts);
    return hosts;
}

void RefreshChatPickerTabs()
{
    // Peeks, because GetShowFaceDlg would make a window for a picker that was not opened yet.
    for (IFacePickerHost* pHost : ChatFacePickerHosts()) {
        CShowFaceDlg* pPicker = pHost->PeekShowFaceDlg();
        if (pPicker && pPicker->GetSafeHwnd())
            pPicker->RefreshTabs();
    }
}
