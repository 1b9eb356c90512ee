#pragma once
#include <windows.h>

#include <vector>

// Security attributes whose descriptor admits the current user alone:
// named objects made with them stay closed to other accounts' processes
// of the same session. Build once and keep it while objects are made.
class CUserOnlySecurity {
public:
    CUserOnlySecurity();
    CUserOnlySecurity(const CUserOnlySecurity&) = delete;
    CUserOnlySecurity& operator=(const CUserOnlySecurity&) = delete;

    // False when the process token's user could not be read.
    bool IsValid() const { return m_bValid; }
    // Null while not valid: callers then make no object rather than one
    // with the default descriptor.
    SECURITY_ATTRIBUTES* Get() { return m_bValid ? &m_sa : nullptr; }
    PSID UserSid() const;
    // Whether the current user owns the kernel object: an object of a
    // well-known name that another account made first is his to read and
    // change, so it is not used. The descriptor names the user as owner,
    // so what this process makes passes.
    bool IsOwnObject(HANDLE hObject) const;

private:
    bool Build();

    std::vector<BYTE> m_tokenUser;
    std::vector<BYTE> m_acl;
    SECURITY_DESCRIPTOR m_sd;
    SECURITY_ATTRIBUTES m_sa;
    bool m_bValid;
};
