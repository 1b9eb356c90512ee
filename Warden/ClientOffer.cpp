#include "Warden/ClientOffer.h"

#include "IMApplicationPS.h"
#include "IM/Shell/UserOnlySecurity.h"
#include "WySystem/ScopedHandle.h"

#include <cguid.h>
#include <objbase.h>
#include <wrl/client.h>

#include <string>

using Microsoft::WRL::ComPtr;

namespace {
// Clients hold the lock for a few hundred bytes of copying; a longer wait
// means a holder hangs, and the slots are read without it (a torn slot
// names a class id that no server answers, which is skipped).
const DWORD kLockWaitMs = 2000;

class CTableLock {
public:
    explicit CTableLock(HANDLE hMutex) : m_hMutex(hMutex)
    {
        if (!hMutex)
            return;
        const DWORD nWait = ::WaitForSingleObject(hMutex, kLockWaitMs);
        m_bHeld = nWait == WAIT_OBJECT_0 || nWait == WAIT_ABANDONED;
    }
    ~CTableLock()
    {
        if (m_bHeld)
            ::ReleaseMutex(m_hMutex);
    }
    CTableLock(const CTableLock&) = delete;
    CTableLock& operator=(const CTableLock&) = delete;

private:
    HANDLE m_hMutex;
    bool m_bHeld = false;
};

class CReadView {
public:
    explicit CReadView(HANDLE hMapping) : m_pView(::MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, kInstanceTableSize)) {}
    ~CReadView()
    {
        if (m_pView)
            ::UnmapViewOfFile(m_pView);
    }
    CReadView(const CReadView&) = delete;
    CReadView& operator=(const CReadView&) = delete;
    const stInstanceSlot* Slots() const { return static_cast<const stInstanceSlot*>(m_pView); }

private:
    void* m_pView;
};

bool IsOffered(const stInstanceSlot& slot)
{
    return slot.guid != GUID_NULL && slot.byReady != 0;
}

// One slot's client: asked whether it takes a channel now, then given it.
bool OfferToClient(const GUID& guid, uint64_t qwChannelID)
{
    // Registered again for every client tried, as the registration of an
    // earlier try may have been the one that failed.
    if (FAILED(IMApplicationPS_Register()))
        return false;
    ComPtr<IIMApplication> app;
    if (FAILED(::CoCreateInstance(guid, nullptr, CLSCTX_LOCAL_SERVER, IID_IIMApplication,
                                  reinterpret_cast<void**>(app.GetAddressOf()))))
        return false;
    LONG nCan = 0;
    if (FAILED(app->CanJoinChannel(&nCan)) || nCan == 0)
        return false;
    return SUCCEEDED(app->JoinChannel(static_cast<hyper>(qwChannelID)));
}
} // namespace

std::vector<stInstanceSlot> CopyInstanceSlots(const std::wstring& name)
{
    std::vector<stInstanceSlot> slots;
    // Opened, never created: with no client there is no table to make.
    CKernelHandle mapping(::OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name.c_str()));
    if (!mapping.IsValid())
        return slots;
    CKernelHandle mutex(::OpenMutexW(SYNCHRONIZE | READ_CONTROL, FALSE, (name + L" Lock").c_str()));
    // Another account may have made a table of the name first, to feed the
    // handler class ids: as for the clients, only the user's own counts.
    const CUserOnlySecurity security;
    if (!security.IsOwnObject(mapping.Get()) || (mutex.IsValid() && !security.IsOwnObject(mutex.Get())))
        return slots;
    CTableLock lock(mutex.Get());
    CReadView view(mapping.Get());
    if (view.Slots())
        slots.assign(view.Slots(), view.Slots() + kInstanceSlotCount);
    return slots;
}

bool OfferChannelToClients(uint64_t qwChannelID)
{
    // Other processes are called only on the copy, never under the lock.
    for (const stInstanceSlot& slot : CopyInstanceSlots()) {
        if (IsOffered(slot) && OfferToClient(slot.guid, qwChannelID))
            return true;
    }
    return false;
}
