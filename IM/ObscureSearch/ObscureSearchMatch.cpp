/*
 * Turns a typed keyword into user ids by walking the friend, group and voice-channel models in
 * memory. Each walk builds a matcher that folds and classifies the keyword once, then tests people
 * in turn and places the hits until the list is full. The walks add to the list they are given and
 * do not check for repeats, so emptying it beforehand and calling RemoveDuplicateIds afterwards
 * are up to the caller.
 */
#include "IM/ObscureSearch/ObscureSearchMatch.h"

#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/RelationManager.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
const uint16_t kStrangerGroup = 2;
const uint16_t kBlackListGroup = 3;
const uint16_t kOfflineState = 1;

std::string Folded(const char* pszText)
{
    std::string text(pszText);
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return text;
}

// Holds the option by reference, so the option must outlive the matcher. The constructor also
// rewrites the caller's keyword in its folded form, even when the walk then returns early.
class CKeywordMatcher {
public:
    CKeywordMatcher(std::string& keyword, const stPinyinOption& option) : m_option(option)
    {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there and
        // pass as ASCII.
        m_bAscii = std::none_of(keyword.begin(), keyword.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
        keyword = Folded(keyword.c_str());
        m_bDigits = m_bAscii && !keyword.empty() &&
                    std::all_of(keyword.begin(), keyword.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        m_keyword = keyword;
    }

    bool Empty() const { return m_keyword.empty(); }

    // pszSecond is null where a kind has no second name (voice members).
    bool Matches(uint32_t dwUserID, const char* pszFirst, const char* pszSecond) const
    {
        // Keyword "23" finds id 1234, since any run of the decimal id counts. A miss falls through
        // to the names, which may hold digits too.
        if (m_bDigits) {
            char szID[16];
            snprintf(szID, sizeof(szID), "%u", dwUserID);
            if (strstr(szID, m_keyword.c_str()))
                return true;
        }
        if (m_bAscii && (PinyinHolds(pszFirst) || PinyinHolds(pszSecond)))
            return true;
        return TextHolds(pszFirst) || TextHolds(pszSecond);
    }

private:
    bool PinyinHolds(const char* pszField) const
    {
        if (!pszField || !pszField[0])
            return false;
        // The conversion leaves a name's own ASCII letters in their case, so keyword "tom" finds
        // "Tom" through TextHolds instead.
        return ConvertToPinyin(strlen(pszField), m_option, pszField).find(m_keyword) != std::string::npos;
    }

    bool TextHolds(const char* pszField) const
    {
        return pszField && pszField[0] && Folded(pszField).find(m_keyword) != std::string::npos;
    }

    const stPinyinOption& m_option;
    std::string m_keyword;
    bool m_bAscii = false;
    bool m_bDigits = false;
};

// True once the list is full.
bool PlaceByPresence(std::vector<uint32_t>& ids, const CIMUser& user)
{
    if (user.m_state == kOfflineState)
        ids.push_back(user.m_id);
    else
        ids.insert(ids.begin(), user.m_id);
    return ids.size() >= kObscureSearchMaxHits;
}

// True once the list is full.
bool SearchRoom(const CKeywordMatcher& matcher, const SubChannel& room, std::vector<uint32_t>& ids)
{
    for (const auto& entry : room.members) {
        if (!matcher.Matches(entry.first, entry.second.szNickName, nullptr))
            continue;
        ids.push_back(entry.first);
        if (ids.size() >= kObscureSearchMaxHits)
            return true;
    }
    return false;
}
} // namespace

void SearchFriendIds(std::string& keyword, const stPinyinOption& option, std::vector<uint32_t>& ids)
{
    const CKeywordMatcher matcher(keyword, option);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || matcher.Empty())
        return;
    // Returning from inside both loops ends the whole walk, so groups after the eighth hit are not
    // looked at.
    for (const auto& group : pRelation->GetFriendGroups()) {
        if (group.first == kStrangerGroup || group.first == kBlackListGroup)
            continue;
        for (const auto& member : group.second.GetUsers()) {
            const CIMUser* pUser = member.second;
            if (pUser && matcher.Matches(pUser->m_id, pUser->m_remarkName, pUser->m_nickName) && PlaceByPresence(ids, *pUser))
                return;
        }
    }
}

void SearchFlockMemberIds(std::string& keyword, const stPinyinOption& option, uint32_t dwFlockID, std::vector<uint32_t>& ids)
{
    const CKeywordMatcher matcher(keyword, option);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    if (!pFlock || matcher.Empty())
        return;
    for (const auto& entry : pFlock->GetMembers()) {
        const CIMUser* pUser = entry.second.pUser;
        if (pUser && matcher.Matches(pUser->m_id, entry.second.szCardName, pUser->m_nickName) && PlaceByPresence(ids, *pUser))
            return;
    }
}

void SearchVoiceMemberIds(std::string& keyword, const stPinyinOption& option, std::vector<uint32_t>& ids)
{
    const CKeywordMatcher matcher(keyword, option);
    CMainVoiceChannel* pVoiceChannel = CMainVoiceChannel::GetSingleton();
    if (!pVoiceChannel) {
        appAssertReleaseReport("pVoiceChannel", __func__, "IM/ObscureSearchDlg", __LINE__);
        return;
    }
    // An empty keyword must stop here, because find("") succeeds on any non-empty name.
    if (matcher.Empty() || SearchRoom(matcher, pVoiceChannel->m_hall, ids))
        return;
    for (const auto& first : pVoiceChannel->m_hall.children) {
        if (SearchRoom(matcher, first.second, ids))
            return;
        for (const auto& second : first.second.children) {
            if (SearchRoom(matcher, second.second, ids))
                return;
        }
    }
}

// Keeps the order of first appearances: 5, 7, 5, 9, 7 becomes 5, 7, 9. The scan starts one past i
// so the kept id survives, and size() is read again each round because the list shrinks.
void RemoveDuplicateIds(std::vector<uint32_t>& ids)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        const uint32_t dwID = ids[i];
        ids.erase(std::remove(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.end(), dwID), ids.end());
    }
}
