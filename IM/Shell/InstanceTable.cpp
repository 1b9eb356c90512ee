/*
 * Shares a table of 40 slots with other clients through a named mapping guarded by a named mutex.
 * Once the table is open, access goes through EditSlots, which locks, maps and runs the caller's
 * edit. Searches go through Walk, which works on a copy, asks COM whether a slot's owner still
 * lives and clears the slot if not. The lock is given up between copy and edit, so a found slot is
 * changed through EditSlotOf, which compares the GUID again. On a closed table edits do nothing
 * and searches find nothing.
 */
#include "IM/Shell/InstanceTable.h"

#include "IMLib/Config/ProfileFile.h"
#include "WySystem/StringConv.h"

#include <cguid.h>
#include <objbase.h>

#include <cstring>

namespace {
// Holders take the mutex for a few hundred bytes of copying; a wait this
// long means a holder hangs, and the operation is dropped.
const DWORD kLockWaitMs = 5000;

// Holds the mutex for one scope. The wait can fail, so IsHeld has to be asked before the table is
// touched; the destructor releases only what was obtained.
class CTableLock {
public:
    explicit CTableLock(HANDLE hMutex) : m_hMutex(hMutex)
    {
        // An owner that died holding it left at most one slot half written;
        // the walks clear such a slot once its class object is gone.
        const DWORD nWait = WaitForSingleObject(hMutex, kLockWaitMs);
        m_bHeld = nWait == WAIT_OBJECT_0 || nWait == WAIT_ABANDONED;
    }
    ~CTableLock()
    {
        if (m_bHeld)
            ReleaseMutex(m_hMutex);
    }
    CTableLock(const CTableLock&) = delete;
    CTableLock& operator=(const CTableLock&) = delete;
    bool IsHeld() const { return m_bHeld; }

private:
    HANDLE m_hMutex;
    bool m_bHeld;
};

// Maps the table for one scope; Slots is null when mapping failed. EditSlots declares it after the
// lock, so the view is gone before the mutex is released.
class CTableView {
public:
    explicit CTableView(HANDLE hMapping)
        : m_pView(MapViewOfFile(hMapping, FILE_MAP_ALL_ACCESS, 0, 0, kInstanceTableSize))
    {
    }
    ~CTableView()
    {
        if (m_pView)
            UnmapViewOfFile(m_pView);
    }
    CTableView(const CTableView&) = delete;
    CTableView& operator=(const CTableView&) = delete;
    stInstanceSlot* Slots() const { return static_cast<stInstanceSlot*>(m_pView); }

private:
    void* m_pView;
};

bool IsFree(const stInstanceSlot& slot)
{
    return slot.guid == GUID_NULL;
}

void ClearSlot(stInstanceSlot& slot)
{
    memset(&slot, 0, sizeof(slot));
}

void SetSlotName(stInstanceSlot& slot, const char* pszName)
{
    std::string strName(pszName ? pszName : "");
    // At most 32 of the 33 bytes are used, so the cleared field keeps a closing zero. The clearing
    // also removes the rest of a longer earlier name.
    CutAnsiText(strName, sizeof(slot.szName) - 1);
    memset(slot.szName, 0, sizeof(slot.szName));
    memcpy(slot.szName, strName.data(), strName.size());
}

// Other processes write the table: read the name only within its field.
std::string SlotName(const stInstanceSlot& slot)
{
    return std::string(slot.szName, strnlen(slot.szName, sizeof(slot.szName)));
}

bool NamesEqual(const std::string& a, const std::string& b)
{
    // Through UTF-16, so that a trail byte of a double-byte character is
    // never folded as if it were a Latin letter.
    const std::wstring wa = appAnsiToWide(a);
    const std::wstring wb = appAnsiToWide(b);
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}
} // namespace

CInstanceTable::CInstanceTable(const std::wstring& strName) : m_strName(strName) {}

bool CInstanceTable::OpenInstanceTable()
{
    if (IsOpen())
        return true;
    if (!m_security.IsValid())
        return false;
    HANDLE hMutex = CreateMutexW(m_security.Get(), FALSE, (m_strName + L" Lock").c_str());
    // Read at once, before another call can change the last error.
    const bool bMutexExisted = hMutex && GetLastError() == ERROR_ALREADY_EXISTS;
    m_mutex.Reset(hMutex);
    if (!m_mutex.IsValid())
        return false;
    // A mutex that was there before is accepted only when it passes the IsOwnObject test; the
    // mapping below follows the same rule.
    if (bMutexExisted && !m_security.IsOwnObject(m_mutex.Get())) {
        m_mutex.Reset();
        return false;
    }
    // Created and cleared under the mutex: a client that opens the new
    // mapping meanwhile registers only after the clearing.
    CTableLock lock(m_mutex.Get());
    if (!lock.IsHeld())
        return false;
    HANDLE hMapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, m_security.Get(), PAGE_READWRITE, 0, kInstanceTableSize, m_strName.c_str());
    const bool bCreated = hMapping && GetLastError() != ERROR_ALREADY_EXISTS;
    m_mapping.Reset(hMapping);
    if (!m_mapping.IsValid())
        return false;
    if (!bCreated && !m_security.IsOwnObject(m_mapping.Get())) {
        m_mapping.Reset();
        return false;
    }
    if (bCreated) {
        CTableView view(m_mapping.Get());
        if (view.Slots())
            memset(view.Slots(), 0, kInstanceSlotCount * sizeof(stInstanceSlot));
    }
    return true;
}

void CInstanceTable::CloseInstanceTable()
{
    m_mapping.Reset();
    m_mutex.Reset();
}

// False means that edit did not run: closed table, lock not obtained in time, or no view. True
// says nothing about what edit found. The mutex is held while edit runs, so it has to be short and
// must not call other processes.
bool CInstanceTable::EditSlots(const SlotsEdit& edit)
{
    if (!IsOpen())
        return false;
    CTableLock lock(m_mutex.Get());
    if (!lock.IsHeld())
        return false;
    CTableView view(m_mapping.Get());
    if (!view.Slots())
        return false;
    edit(view.Slots());
    return true;
}

bool CInstanceTable::ReadSlots(std::vector<stInstanceSlot>& out)
{
    return EditSlots([&out](stInstanceSlot* pSlots) { out.assign(pSlots, pSlots + kInstanceSlotCount); });
}

bool CInstanceTable::EditSlotOf(int nIndex, const GUID& guid, const SlotEdit& edit)
{
    bool bFound = false;
    EditSlots([&](stInstanceSlot* pSlots) {
        // The slot may have changed hands since the walk read it.
        bFound = pSlots[nIndex].guid == guid;
        if (bFound)
            edit(pSlots[nIndex]);
    });
    return bFound;
}

// Takes the first free slot. With all 40 in use nothing is written, and the caller is not told.
void CInstanceTable::RegisterInstanceSlot(const char* pszName, const GUID& guid)
{
    EditSlots([&](stInstanceSlot* pSlots) {
        for (int i = 0; i < kInstanceSlotCount; ++i) {
            if (!IsFree(pSlots[i]))
                continue;
            ClearSlot(pSlots[i]);
            SetSlotName(pSlots[i], pszName);
            // Written last: until then the slot counts as free, even if the process ends halfway.
            pSlots[i].guid = guid;
            return;
        }
    });
}

void CInstanceTable::ClearInstanceSlot(const GUID& guid)
{
    EditSlots([&](stInstanceSlot* pSlots) {
        for (int i = 0; i < kInstanceSlotCount; ++i) {
            if (pSlots[i].guid == guid) {
                ClearSlot(pSlots[i]);
                return;
            }
        }
    });
}

// Asks COM for the class object registered under the GUID; getting one is the sign of life, and it
// is released at once.
bool CInstanceTable::IsInstanceAlive(const GUID& guid)
{
    IClassFactory* pFactory = nullptr;
    if (FAILED(CoGetClassObject(guid, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&pFactory))))
        return false;
    pFactory->Release();
    return true;
}

// Returns the index of the first match that is alive, with its copy in pFound, or -1. With
// bTestEvery the occupied slots before the match are tested too: if slot 0 is dead and slot 1
// matches, slot 0 is cleared and 1 returned. Without it only matching slots are tested, so fewer
// processes are asked and other dead slots stay.
int CInstanceTable::Walk(const SlotMatch& match, bool bTestEvery, stInstanceSlot* pFound)
{
    // Liveness is asked of other processes: never while holding the mutex.
    std::vector<stInstanceSlot> slots;
    if (!ReadSlots(slots))
        return -1;
    for (int i = 0; i < kInstanceSlotCount; ++i) {
        const stInstanceSlot& slot = slots[i];
        const bool bMatch = match(slot);
        if (!bMatch && !bTestEvery)
            continue;
        if (!IsFree(slot) && !IsInstanceAlive(slot.guid)) {
            EditSlotOf(i, slot.guid, ClearSlot);
            continue;
        }
        if (bMatch) {
            *pFound = slot;
            return i;
        }
    }
    return -1;
}

bool CInstanceTable::FindInstanceGUIDByName(const char* pszName, GUID* pGuid, BYTE* pbyReady)
{
    const std::string strName(pszName ? pszName : "");
    stInstanceSlot found;
    const auto match = [&strName](const stInstanceSlot& slot) {
        return !IsFree(slot) && NamesEqual(SlotName(slot), strName);
    };
    // The two results are written only on success.
    if (Walk(match, false, &found) < 0)
        return false;
    *pGuid = found.guid;
    *pbyReady = found.byReady;
    return true;
}

// The own slot is tested like the others, so this client's class object has to be registered by
// then; otherwise Walk clears the slot and the edit fails.
bool CInstanceTable::EditOwnSlot(const GUID& guid, const SlotEdit& edit)
{
    stInstanceSlot found;
    const int nIndex = Walk([&guid](const stInstanceSlot& slot) { return slot.guid == guid; }, true, &found);
    return nIndex >= 0 && EditSlotOf(nIndex, guid, edit);
}

bool CInstanceTable::SetInstanceSlotInfo(const char* pszName, uint32_t dwUserID, const GUID& guid)
{
    return EditOwnSlot(guid, [&](stInstanceSlot& slot) {
        SetSlotName(slot, pszName);
        slot.dwUserID = dwUserID;
    });
}

bool CInstanceTable::SetInstanceSlotReady(BYTE byReady, const GUID& guid)
{
    return EditOwnSlot(guid, [byReady](stInstanceSlot& slot) { slot.byReady = byReady; });
}
