/*
 * Reads the user's SID from the process token once, in the constructor, and builds the attributes
 * and the owner test on it. The parts refer to each other by address: the descriptor points at the
 * SID in the token buffer and at the access list, and the attributes point at the descriptor. The
 * buffers must therefore stay as they are after Build, and the object has to live as long as its
 * attributes are in use.
 */
#include "IM/Shell/UserOnlySecurity.h"

#include "WySystem/ScopedHandle.h"

#include <aclapi.h>

namespace {
bool ReadTokenUser(std::vector<BYTE>& out)
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    CKernelHandle token(hToken);
    DWORD nSize = 0;
    // This call has no buffer and is expected to fail; it is made for nSize. The SID lies behind
    // the TOKEN_USER in the same buffer, so sizeof(TOKEN_USER) would be too small.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &nSize);
    if (!nSize)
        return false;
    out.resize(nSize);
    return GetTokenInformation(token.Get(), TokenUser, out.data(), nSize, &nSize) != FALSE;
}
} // namespace

CUserOnlySecurity::CUserOnlySecurity() : m_sd(), m_sa(), m_bValid(false)
{
    m_bValid = Build();
}

PSID CUserOnlySecurity::UserSid() const
{
    return m_bValid ? reinterpret_cast<const TOKEN_USER*>(m_tokenUser.data())->User.Sid : nullptr;
}

bool CUserOnlySecurity::Build()
{
    if (!ReadTokenUser(m_tokenUser))
        return false;
    PSID pSid = reinterpret_cast<TOKEN_USER*>(m_tokenUser.data())->User.Sid;
    // One allowing entry for the user; nobody else is named, so nobody
    // else gets in.
    m_acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(pSid));
    // The size takes off one DWORD because the entry's last field is already the first four bytes
    // of the SID. With a 28-byte SID that is 8 + 12 - 4 + 28 = 44 bytes.
    PACL pAcl = reinterpret_cast<PACL>(m_acl.data());
    if (!InitializeAcl(pAcl, static_cast<DWORD>(m_acl.size()), ACL_REVISION) ||
        !AddAccessAllowedAce(pAcl, ACL_REVISION, GENERIC_ALL, pSid))
        return false;
    if (!InitializeSecurityDescriptor(&m_sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&m_sd, pSid, FALSE) || !SetSecurityDescriptorDacl(&m_sd, TRUE, pAcl, FALSE))
        return false;
    m_sa.nLength = sizeof(m_sa);
    m_sa.lpSecurityDescriptor = &m_sd;
    m_sa.bInheritHandle = FALSE;
    return true;
}

bool CUserOnlySecurity::IsOwnObject(HANDLE hObject) const
{
    PSID pOwner = nullptr;
    PSECURITY_DESCRIPTOR pSD = nullptr;
    if (!m_bValid || GetSecurityInfo(hObject, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner, nullptr, nullptr, nullptr,
                                     &pSD) != ERROR_SUCCESS)
        return false;
    const bool bOwn = pOwner && EqualSid(pOwner, UserSid());
    // pOwner points into this descriptor, so the comparison has to come before the release.
    LocalFree(pSD);
    return bOwn;
}
