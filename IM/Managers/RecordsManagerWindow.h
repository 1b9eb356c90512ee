#pragma once
// The message-records manager as the other areas open it. The chat area
// implements it. UI thread only.
#include "IM/Managers/AreaManager.h"

#include <cstdint>

class IRecordsManagerWindow {
public:
    // Opens the manager, or brings it forward as it was.
    virtual void Show() = 0;
    // Opens it on a conversation: type 0 friend, 1 discussion group, 2
    // flock; one the manager's tree does not hold leaves it as it was.
    virtual void ShowConversation(int nType, uint32_t dwID) = 0;
    // Destroys the manager when it is open (the client quits).
    virtual void Close() = 0;

protected:
    ~IRecordsManagerWindow() = default;
};

// Implemented in IM/Chat/Records/InformationMgrDlg.cpp, handed in by the shell.
inline IRecordsManagerWindow& GetRecordsManagerWindow()
{
    return CAreaManager<IRecordsManagerWindow>::Get();
}
