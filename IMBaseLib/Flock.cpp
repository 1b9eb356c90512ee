/*
 * Keeps a flock's members in a map by user id, each entry owning its card data and pointing at a
 * user it does not own. Adding or deleting a member moves the user's m_refCount by one, so
 * membership must change through AddMember and DelMember. The getters for name, mask and flags
 * look the member up through GetMember and give an empty, zero or false answer for a stranger. The
 * prompt mode lives in the low four bits of m_msgSetting.
 */
#include "IMBaseLib/Flock.h"

#include "IMBaseLib/FixedText.h"
#include "WySystem/Log.h"

#include <cstring>
#include <utility>

namespace {
const uint32_t kModeBits = 0x0F;
}

// The card is cloned, not shared, since each entry frees its own.
stFlockUser::stFlockUser(const stFlockUser& other)
    : pUser(other.pUser),
      pCard(other.pCard ? new stFlockCard(*other.pCard) : nullptr),
      dwMask(other.dwMask),
      dwFlagBits(other.dwFlagBits)
{
    memcpy(szCardName, other.szCardName, sizeof(szCardName));
}

stFlockUser& stFlockUser::operator=(const stFlockUser& other)
{
    // The copy is complete before the old card is released, so a failed allocation leaves this
    // entry unchanged.
    if (this != &other) {
        stFlockUser copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void stFlockUser::SetCard(const char* pszPhone, const char* pszMail, const char* pszNote)
{
    if (!pCard)
        pCard.reset(new stFlockCard);
    appCopyText(pCard->szCardPhone, pszPhone);
    appCopyText(pCard->szCardMail, pszMail);
    appCopyText(pCard->szCardNote, pszNote);
}

CFlock::CFlock(uint32_t dwID, const char* pszName)
    : m_id(dwID),
      m_name(),
      m_version(0),
      m_serverVersion(0),
      m_pictureAllowance(20),
      m_number2(0),
      m_mainDataNumber(0),
      m_memberLimit(200),
      m_mainData1(0),
      m_mainData2(0),
      m_mainDataByte(0),
      m_msgSetting(0),
      m_flag(1)
{
    appCopyText(m_name, pszName);
}

void CFlock::AddMember(const stFlockUser& member)
{
    // try_emplace leaves an existing entry alone: adding the same user again changes neither his
    // card or mask nor the count.
    if (!member.pUser || !m_members.try_emplace(member.pUser->m_id, member).second)
        return;
    ++member.pUser->m_refCount;
}

void CFlock::DelMember(uint32_t dwUserID)
{
    auto it = m_members.find(dwUserID);
    if (it == m_members.end())
        return;
    // The count is lowered through the stored pointer, so this must come before the erase.
    if (it->second.pUser)
        --it->second.pUser->m_refCount;
    m_members.erase(it);
}

stFlockUser* CFlock::GetMember(uint32_t dwUserID)
{
    auto it = m_members.find(dwUserID);
    return it == m_members.end() ? nullptr : &it->second;
}

const stFlockUser* CFlock::GetMember(uint32_t dwUserID) const
{
    auto it = m_members.find(dwUserID);
    return it == m_members.end() ? nullptr : &it->second;
}

CIMUser* CFlock::GetUser(uint32_t dwUserID) const
{
    const stFlockUser* pMember = GetMember(dwUserID);
    return pMember ? pMember->pUser : nullptr;
}

const char* CFlock::GetUserName(uint32_t dwUserID) const
{
    const stFlockUser* pMember = GetMember(dwUserID);
    return pMember ? pMember->szCardName : "";
}

void CFlock::SetUserName(uint32_t dwUserID, const char* pszName)
{
    if (stFlockUser* pMember = GetMember(dwUserID))
        appCopyText(pMember->szCardName, pszName);
}

uint32_t CFlock::GetUserMask(uint32_t dwUserID) const
{
    const stFlockUser* pMember = GetMember(dwUserID);
    return pMember ? pMember->dwMask : 0;
}

void CFlock::SetUserMask(uint32_t dwUserID, uint32_t dwMask)
{
    stFlockUser* pMember = GetMember(dwUserID);
    if (!pMember) {
        WY_ASSERT(false);
        return;
    }
    pMember->dwMask = dwMask;
}

CIMUser* CFlock::GetCreator() const
{
    // Goes in ascending user id and wants the mask to be exactly 1, so a mask of 3 does not match.
    for (const auto& entry : m_members) {
        if (entry.second.dwMask == FLOCKMASK_CREATOR)
            return entry.second.pUser;
    }
    return nullptr;
}

bool CFlock::TestFlagBit(uint32_t dwUserID, int nBit) const
{
    const stFlockUser* pMember = GetMember(dwUserID);
    return pMember && (pMember->dwFlagBits & (1u << nBit)) != 0;
}

void CFlock::SetUserFlagBit1(uint32_t dwUserID, bool bSet)
{
    stFlockUser* pMember = GetMember(dwUserID);
    if (!pMember)
        return;
    if (bSet)
        pMember->dwFlagBits |= 2u;
    else
        pMember->dwFlagBits &= ~2u;
}

int CFlock::GetFlockLevel() const
{
    // The lowest set bit wins: low bits 0110 give mode 2.
    for (int nMode = 1; nMode <= 4; ++nMode) {
        if (m_msgSetting & (1u << (nMode - 1)))
            return nMode;
    }
    return 5;
}

void CFlock::SetFlockLevel(int nMode)
{
    if (nMode < 1 || nMode > 4)
        return;
    // Clears the old mode first so that one bit remains, and keeps the higher bits: 0x21 with mode
    // 3 becomes 0x24.
    m_msgSetting = (m_msgSetting & ~kModeBits) | (1u << (nMode - 1));
}
