#pragma once
// What a running client offers the instance table's liveness test: a class
// object registered as a local server under a class id of its own.
#include <windows.h>
#include <cguid.h>
#include <objbase.h>

#include <string>

// Registers an idle class object (it creates nothing) under a new class
// id while it lives; COM must be initialised on the thread.
class CLocalClassObject {
public:
    CLocalClassObject();
    ~CLocalClassObject();
    CLocalClassObject(const CLocalClassObject&) = delete;
    CLocalClassObject& operator=(const CLocalClassObject&) = delete;

    bool IsRegistered() const { return m_dwCookie != 0; }
    const GUID& Guid() const { return m_guid; }

private:
    GUID m_guid;
    DWORD m_dwCookie;
};

// "{XXXXXXXX-...}" and back; ParseGuid is false on anything else.
std::string GuidText(const GUID& guid);
bool ParseGuid(const std::string& text, GUID* pGuid);
