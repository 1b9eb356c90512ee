#pragma once
// The receive queue of a connection: the receive thread pushes whole
// commands under the queue's lock, and the UI thread drains them into the
// dispatcher.
#include "IMLib/NetParser/NetCommandParser.h"
#include "WySystem/StreamQueue.h"

class CNetCommandManager : public CSafeStreamQueue {
public:
    explicit CNetCommandManager(uint32_t nSize) : CSafeStreamQueue(nSize) {}

    // Pushes one command under the lock; false when the queue cannot hold it.
    bool PushCommand(const void* pCmd, uint32_t nLen);
    // Locks, empties and unlocks.
    void ClearCommands();
    // Parses every queued command in arrival order, each copied out of the
    // ring into frame-allocator memory with the queue unlocked meanwhile;
    // commands pushed while it runs are parsed in the same drain. With a
    // slice, it stops after the command during which nSliceMs passed on
    // the time counter: false then, when commands are left for the next
    // drain.
    bool ParaseCommand(uint32_t nSliceMs = UINT32_MAX);

    IParserManager* m_pParserManager = nullptr;
};
