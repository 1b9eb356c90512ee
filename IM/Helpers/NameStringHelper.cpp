/*
 * Chooses the text a person is shown with. Both flock methods apply the same test, friend and card
 * flag, and either pass the user on to GetUIShowName or take the card name from the member record.
 * Nothing is cached, so a changed nickname, card or setting shows at the next call.
 */
#include "IM/Helpers/NameStringHelper.h"

#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"
#include "WySystem/FieldText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {
// Bit 1 of a member's flag word: his group card is shown even to friends.
const uint32_t kCardShown = 2;
// Counted in wide units after the conversion, not in bytes of the 8-bit field.
const size_t kMaxShownChars = 32;

std::wstring OemField(const char* pszField, size_t nField)
{
    std::wstring text = appFieldToWide(pszField, nField, CP_OEMCP);
    if (text.size() > kMaxShownChars)
        text.resize(kMaxShownChars);
    return text;
}

bool IsFriend(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation && pRelation->GetFriend(dwUserID);
}
} // namespace

std::wstring CNameStringHelper::GetUIShowName(uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
    if (!pUser)
        return std::wstring();
    const CUserParameter* pParam = CUserParameter::GetSingleton();
    // Missing settings are reported but do not end the call: the name then comes from
    // GetShowAccountW, as if the nickname setting were off.
    if (!pParam)
        appAssertReleaseReport("pUserParameter", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (pParam && pParam->ShowsNickName())
        return OemField(pUser->m_nickName, sizeof(pUser->m_nickName));
    return pUser->GetShowAccountW();
}

std::wstring CNameStringHelper::GetFlockShowName(uint32_t dwFlockID, uint32_t dwUserID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    // An unknown flock is reported, while an unknown member below gives an empty name without a
    // report.
    if (!pFlock) {
        appAssertReleaseReport("pFlock", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return std::wstring();
    }
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!pMember)
        return std::wstring();
    // Bit 1 decides for a friend: flag words 0 and 1 lead to GetUIShowName, 2 and 3 to the card.
    if (IsFriend(dwUserID) && !(pMember->dwFlagBits & kCardShown))
        return GetUIShowName(dwUserID);
    return OemField(pMember->szCardName, sizeof(pMember->szCardName));
}

std::wstring CNameStringHelper::GetFlockMemberShowName(const stFlockUser& member)
{
    // A record may come without its user; he then cannot be looked up as a friend, and the card
    // name is used.
    const uint32_t dwUserID = member.pUser ? member.pUser->m_id : 0;
    if (member.pUser && IsFriend(dwUserID) && !(member.dwFlagBits & kCardShown))
        return GetUIShowName(dwUserID);
    return OemField(member.szCardName, sizeof(member.szCardName));
}
