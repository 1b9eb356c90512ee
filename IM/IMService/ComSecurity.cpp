/*
 * Builds a security descriptor whose access list holds one entry, the current user's SID, and
 * gives it to CoInitializeSecurity for the whole process. SID, list and descriptor share one
 * static object because the descriptor merely points at the other two.
 */
#include "IM/IMService/ComSecurity.h"

#include "IM/Shell/UserOnlySecurity.h"
#include "WySystem/Log.h"

#include <vector>

namespace {
// COM reads the descriptor at every call: it lives as long as the process.
struct stComDescriptor {
    CUserOnlySecurity user;
    std::vector<BYTE> acl;
    SECURITY_DESCRIPTOR sd = {};
};

bool BuildDescriptor(stComDescriptor& d)
{
    PSID pSid = d.user.UserSid();
    if (!pSid)
        return false;
    // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so that is taken off before
    // the full SID is added: a 28-byte SID needs 8 + 12 - 4 + 28 = 44 bytes.
    d.acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(pSid));
    PACL pAcl = reinterpret_cast<PACL>(d.acl.data());
    const DWORD dwRights = COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL | COM_RIGHTS_ACTIVATE_LOCAL;
    return InitializeAcl(pAcl, static_cast<DWORD>(d.acl.size()), ACL_REVISION) &&
           AddAccessAllowedAce(pAcl, ACL_REVISION, dwRights, pSid) &&
           InitializeSecurityDescriptor(&d.sd, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorOwner(&d.sd, pSid, FALSE) && SetSecurityDescriptorGroup(&d.sd, pSid, FALSE) &&
           SetSecurityDescriptorDacl(&d.sd, TRUE, pAcl, FALSE);
}
} // namespace

HRESULT InitUserOnlyComSecurity()
{
    static stComDescriptor s_descriptor;
    if (!BuildDescriptor(s_descriptor)) {
        Release_WriteLogF("The COM security descriptor could not be made\n");
        return E_FAIL;
    }
    const HRESULT hr = ::CoInitializeSecurity(&s_descriptor.sd, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                              RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NONE, nullptr);
    if (FAILED(hr))
        Release_WriteLogF("CoInitializeSecurity failed: 0x%08x\n", static_cast<unsigned>(hr));
    return hr;
}
