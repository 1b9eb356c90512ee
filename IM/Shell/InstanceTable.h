#pragma once
#include "IM/Shell/InstanceSlot.h"
#include "IM/Shell/UserOnlySecurity.h"
#include "IM/ShellServices/InstanceDirectory.h"
#include "WySystem/ScopedHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// This client's view of the shared instance table. Each client writes only
// the slot with its own class id; any client clears a slot whose class
// object no longer answers. Taking and clearing slots runs under a named
// mutex beside the mapping, so two clients starting at once never take
// the same free slot. Every operation does nothing while the table is not
// open; lookups then find nothing. Walks that test liveness call COM:
// initialise it on the calling thread first.
class CInstanceTable : public IInstanceDirectory {
public:
    // Other names serve tests that must not meet running clients.
    explicit CInstanceTable(const std::wstring& strName = kInstanceTableName);
    CInstanceTable(const CInstanceTable&) = delete;
    CInstanceTable& operator=(const CInstanceTable&) = delete;

    // Opens the table, creating and clearing it when no process has it
    // yet; the handle is kept until CloseInstanceTable or destruction.
    // False when the mapping or its mutex exists already but the current
    // user does not own it: another account made it to be read or fed.
    bool OpenInstanceTable();
    void CloseInstanceTable();
    bool IsOpen() const { return m_mapping.IsValid(); }

    // Takes the first free slot with the name (cut to 32 bytes) and class
    // id, user id 0 and not ready; a full table leaves the client unlisted.
    void RegisterInstanceSlot(const char* pszName, const GUID& guid);
    // Empties the first slot with the class id.
    void ClearInstanceSlot(const GUID& guid);

    // Whether a local server answers for the class id.
    static bool IsInstanceAlive(const GUID& guid);

    // The first live slot whose name equals pszName ignoring case: its
    // class id and ready flag. Dead slots of that name are cleared.
    bool FindInstanceGUIDByName(const char* pszName, GUID* pGuid, BYTE* pbyReady) override;
    // Writes the name and user id into the slot with the class id; dead
    // slots met before it are cleared. False when no such slot lives.
    bool SetInstanceSlotInfo(const char* pszName, uint32_t dwUserID, const GUID& guid);
    // The same walk; stores the ready flag.
    bool SetInstanceSlotReady(BYTE byReady, const GUID& guid);

private:
    typedef std::function<bool(const stInstanceSlot&)> SlotMatch;
    typedef std::function<void(stInstanceSlot*)> SlotsEdit;
    typedef std::function<void(stInstanceSlot&)> SlotEdit;

    // Runs edit on the mapped slots while holding the mutex; false when
    // the table is not open, the mutex not had or no view mapped.
    bool EditSlots(const SlotsEdit& edit);
    bool ReadSlots(std::vector<stInstanceSlot>& out);
    // The index of the first slot that match() takes and that is free or
    // alive, or -1; its contents go to *pFound. Dead slots tested on the
    // way are cleared: those match() takes and, with bTestEvery, every used
    // slot before the one found.
    int Walk(const SlotMatch& match, bool bTestEvery, stInstanceSlot* pFound);
    // Runs edit on slot nIndex if it still holds the class id.
    bool EditSlotOf(int nIndex, const GUID& guid, const SlotEdit& edit);
    // Walks to the live slot with the class id, clearing dead ones before
    // it, and runs edit on it; false when there is none.
    bool EditOwnSlot(const GUID& guid, const SlotEdit& edit);

    std::wstring m_strName;
    CUserOnlySecurity m_security;
    CKernelHandle m_mutex;
    CKernelHandle m_mapping;
};
