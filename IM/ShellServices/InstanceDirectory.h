#pragma once
// The running clients as a window looks them up: by the account a client
// logged on with. The shell's instance table implements it.
#include <windows.h>

class IInstanceDirectory {
public:
    // The first live client whose name equals pszName ignoring case: its
    // class id and ready flag; false when there is none.
    virtual bool FindInstanceGUIDByName(const char* pszName, GUID* pGuid, BYTE* pbyReady) = 0;

protected:
    ~IInstanceDirectory() = default;
};
