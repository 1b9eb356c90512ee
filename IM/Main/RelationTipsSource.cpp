/*
 * Builds stTipsPerson values for the user card from the records in CMainCharacter and
 * CRelationManager. PersonOf does the copying that is common to all of them, and the callers then
 * add or replace what depends on where the person was found. When a manager or record is missing,
 * the result is an empty person, false or a FLOCK_ code.
 */
#include "IM/Main/RelationTipsSource.h"

#include "IM/Helpers/ImContext.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "WySystem/FieldText.h"
#include "WySystem/StringConv.h"

#include <cstring>

namespace {

const uint16_t kStrangerGroup = 2;
const uint16_t kBlackListGroup = 3;

template <size_t N>
std::wstring FieldText(const char (&field)[N])
{
    return appFieldToWide(field, N);
}

stTipsPerson PersonOf(const CCharBase& who)
{
    stTipsPerson person;
    person.dwUserID = who.m_id;
    person.strName = FieldText(who.m_nickName);
    person.strSign = FieldText(who.m_signature);
    person.nLevel = who.m_info.wLevel;
    person.dwMedals = who.m_info.dwBadgeFlags;
    person.byTestMedal = who.m_info.byBetaMedal;
    // Only the low 16 bits of the flags are kept: 0x00010002 would become 0x0002.
    person.wDisplayFlags = static_cast<uint16_t>(who.m_info.dwNameColorFlags);
    person.byState = static_cast<uint8_t>(who.m_state);
    person.byHeadType = who.m_headType;
    person.nHeadNumber = who.m_headNumber;
    // strnlen stops at the end of the array, so a name that fills it without a closing zero is
    // still read within bounds.
    person.strHeadFile.assign(who.m_userDefHead, strnlen(who.m_userDefHead, sizeof(who.m_userDefHead)));
    return person;
}

} // namespace

uint32_t CRelationTipsSource::GetOwnID()
{
    return im_context::MyID();
}

stTipsPerson CRelationTipsSource::GetOwnPerson()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    if (!pSelf)
        return stTipsPerson();
    stTipsPerson person = PersonOf(*pSelf);
    person.nOnlineDays = pSelf->m_onlineDays;
    person.nDaysToNextLevel = pSelf->m_daysToNextLevel;
    return person;
}

bool CRelationTipsSource::FindContact(uint32_t dwUserID, stTipsPerson& person, bool& bFriend)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (!pRelations)
        return false;
    CIMUser* pUser = pRelations->GetFriend(dwUserID);
    // Decided by the friend lookup alone: a user found below among strangers or in the black list
    // is returned with bFriend false. Without a relation manager bFriend keeps the caller's value.
    bFriend = pUser != nullptr;
    if (!pUser)
        pUser = pRelations->GetUserInGroup(dwUserID, kStrangerGroup);
    if (!pUser)
        pUser = pRelations->GetUserInGroup(dwUserID, kBlackListGroup);
    if (!pUser)
        return false;
    person = PersonOf(*pUser);
    // A remark the user gave him names him first.
    if (pUser->m_remarkName[0])
        person.strName = FieldText(pUser->m_remarkName);
    return true;
}

int CRelationTipsSource::FindFlockMember(uint32_t dwFlockID, uint32_t dwUserID, stTipsPerson& person)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelations ? pRelations->GetFlock(dwFlockID) : nullptr;
    if (!pFlock)
        return FLOCK_UNKNOWN;
    const stFlockUser* pMember = pFlock->GetMember(dwUserID);
    if (!pMember)
        return FLOCK_NOT_MEMBER;
    // A member may have no user record yet. The card then starts empty, and the ID and card name
    // set below are all it shows.
    person = pMember->pUser ? PersonOf(*pMember->pUser) : stTipsPerson();
    person.dwUserID = dwUserID;
    // The member's card name in the flock comes before his nickname.
    if (pMember->szCardName[0])
        person.strName = FieldText(pMember->szCardName);
    // A flock member's card is returned without the personal signature that PersonOf copied.
    person.strSign.clear();
    return FLOCK_MEMBER;
}
