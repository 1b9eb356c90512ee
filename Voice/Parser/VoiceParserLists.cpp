// The handlers of category 13 that fill the channel lists of the voice
// panel through the channel information cache, and the channel invitation.
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/TempChatGroup.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/RecordText.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/Parser/VoiceParser.h"
#include "Voice/Parser/VoiceParserSteps.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <vector>

using namespace voice_parser;

namespace {
typedef std::vector<VoiceChannelInfo*> InfoList;

// The friend group of the black list.
const uint16_t kBlackListGroup = 3;
// The client mode of the mini client.
const int kMiniClientMode = 2;

CVoiceChannelInfoManager* Cache()
{
    return CVoiceChannelInfoManager::GetSingleton();
}

VoiceChannelInfo InfoOf(uint64_t qwChannelID, const char* pszName = "")
{
    return VoiceChannelInfo(static_cast<uint32_t>(qwChannelID), static_cast<uint32_t>(qwChannelID >> 32), pszName);
}

// The cached record of the channel takes the name and icon; null when the
// channel is not cached.
VoiceChannelInfo* UpdateCached(uint64_t qwChannelID, const stChannelInfoFields& fields)
{
    CVoiceChannelInfoManager* pCache = Cache();
    if (!pCache)
        return nullptr;
    VoiceChannelInfo info = InfoOf(qwChannelID, FieldText(fields.szName).c_str());
    info.dwMemberCount = fields.dwMemberCount;
    info.byIconKind = fields.byIconKind;
    info.dwIconNumber = fields.wIconNumber;
    CopyRecordFileName(info.szIconName, fields.szIconName);
    return pCache->UpdateChannelIcon(info);
}

// Reads nCount 64-bit channel ids; the caller checked that they fit.
std::vector<uint64_t> ReadIDs(CRecordReader& in, size_t nCount)
{
    std::vector<uint64_t> ids(nCount);
    for (uint64_t& qwID : ids)
        in.Read(qwID);
    return ids;
}

struct stListedKind {
    uint8_t para;
    enVoiceEvent nVoice;
    LPARAM lParam;
    enGameEvent nGame;
};
const stListedKind kListedKinds[] = {
    {protocol::VOICE_PARA_OWN_CHANNELS, VOICEEVT_OWN_CHANNEL_INFO, 0, GAMEEVT_CHANNEL_INFO_LIST0},
    {protocol::VOICE_PARA_HISTORY_CHANNELS, VOICEEVT_HISTORY_CHANNEL_INFO, 1, GAMEEVT_CHANNEL_INFO_LIST2},
    {protocol::VOICE_PARA_FAVOURITE_CHANNELS, VOICEEVT_FAVOURITE_CHANNEL_INFO, 0, GAMEEVT_CHANNEL_INFO_LIST1},
};

struct stGameGroup {
    stGameGroupHead head;
    std::vector<uint64_t> channels;
};

// Who may invite me: a user the relation manager knows, a friend when I
// take invitations from friends only, not one I ignore, and for a flock's
// member not one on my black list and one of that flock. False refuses the
// invitation; bDrop drops it without a word.
bool AdmitsInviter(const stInvitationCmd& cmd, bool& bDrop)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    CIMUser* pUser = pRelations ? pRelations->GetUser(cmd.dwInviterID) : nullptr;
    if (!pUser)
        return false;
    const CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    if (pMainChar && pMainChar->m_byFriendsOnly && !pRelations->GetFriend(cmd.dwInviterID))
        return false;
    if (pUser->m_blockInvite) {
        bDrop = true;
        return false;
    }
    if (cmd.byRelation == protocol::INVITER_FRIEND)
        return true;
    if (cmd.byRelation != protocol::INVITER_FLOCK_MEMBER || pRelations->GetUserInGroup(cmd.dwInviterID, kBlackListGroup))
        return false;
    if (pRelations->IsTempChat(cmd.dwInviterID)) {
        pRelations->UpdateTempChat(cmd.dwInviterID, TEMPCHAT_FROM_FLOCK, cmd.dwFlockID);
        return true;
    }
    if (!pRelations->IsUserInFlock(cmd.dwInviterID, cmd.dwFlockID))
        return false;
    pRelations->AddUserToTempChat(cmd.dwInviterID, cmd.dwFlockID, TEMPCHAT_FROM_FLOCK);
    return true;
}
} // namespace

bool CVoiceParser::OnChannelList(const stChannelListCmd& cmd, CRecordReader& in)
{
    if (!in.Fits(cmd.dwCount, sizeof(uint64_t)))
        return in.Reject("ids");
    if (cmd.byKind <= protocol::CHANNEL_LIST_RECENT) {
        RaiseVoice(in, VOICEEVT_CHANNEL_LIST_BEGIN);
        InfoList listed;
        if (CVoiceChannelInfoManager* pCache = Cache()) {
            const uint32_t dwCategory = CVoiceChannelInfoManager::CATEGORY_MINE + cmd.byKind;
            pCache->ClearCategory(dwCategory);
            for (uint64_t qwID : ReadIDs(in, cmd.dwCount)) {
                if (VoiceChannelInfo* pInfo = pCache->AddChannelInfo(InfoOf(qwID), dwCategory, false))
                    listed.push_back(pInfo);
            }
        }
        RaiseVoice(in, VOICEEVT_CHANNEL_LIST_ITEMS, reinterpret_cast<LPARAM>(&listed));
    }
    RaiseGame(in, GAMEEVT_CHANNEL_LIST);
    return true;
}

bool CVoiceParser::OnListedChannelInfo(const stChannelInfoCmd& cmd, CRecordReader& in)
{
    const stListedKind* pKind = kListedKinds;
    while (pKind->para != cmd.para)
        ++pKind;
    VoiceChannelInfo* pInfo = UpdateCached(cmd.qwChannelID, cmd.info);
    RaiseVoiceWords(pKind->nVoice, reinterpret_cast<WPARAM>(pInfo), pKind->lParam);
    RaiseGame(in, pKind->nGame);
    Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO, cmd.qwChannelID));
    return true;
}

bool CVoiceParser::OnGameChannelInfo(const stGameChannelInfoCmd& cmd, CRecordReader& in)
{
    if (cmd.byResult != protocol::GAME_CHANNEL_INFO_FOUND)
        return false;
    VoiceChannelInfo* pInfo = UpdateCached(cmd.qwChannelID, cmd.info);
    RaiseVoiceWords(VOICEEVT_GAME_CHANNEL_INFO, reinterpret_cast<WPARAM>(pInfo), cmd.dwValue);
    Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO, cmd.qwChannelID));
    return true;
}

bool CVoiceParser::OnTaggedChannelInfo(const stTaggedChannelInfoCmd& cmd, CRecordReader& in)
{
    VoiceChannelInfo* pInfo = UpdateCached(cmd.qwChannelID, cmd.info);
    RaiseVoice(in, VOICEEVT_TAGGED_CHANNEL_INFO, reinterpret_cast<LPARAM>(pInfo));
    RaiseGame(in, GAMEEVT_DIRECTORY_CHANNEL);
    Send(stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_INFO, cmd.qwChannelID));
    return true;
}

bool CVoiceParser::OnMemberCount(const stMemberCountCmd& cmd, CRecordReader& in)
{
    CVoiceChannelInfoManager* pCache = Cache();
    if (VoiceChannelInfo* pInfo = pCache ? pCache->FindChannelInfo(cmd.qwChannelID) : nullptr) {
        pInfo->dwMemberCount = cmd.dwMemberCount;
        RaiseVoiceWords(VOICEEVT_MEMBER_COUNT, reinterpret_cast<WPARAM>(pInfo), 0);
    }
    RaiseGame(in, GAMEEVT_MEMBER_VALUE);
    return true;
}

bool CVoiceParser::OnFavouriteResult(const stFavouriteResultCmd& cmd, CRecordReader& in)
{
    RaiseVoice(in, VOICEEVT_COLLECT_CHANNEL, static_cast<LPARAM>(in.Size()));
    RaiseGame(in, GAMEEVT_CHANNEL_LEAVE_RESULT);
    if (cmd.byResult == protocol::FAVOURITE_FETCH_AGAIN) {
        Send(stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_FAVOURITE_LIST), sizeof(stNullUserCmd));
    } else if (cmd.byResult == protocol::FAVOURITE_REMOVED) {
        if (CVoiceChannelInfoManager* pCache = Cache())
            pCache->RemoveFromCategory(cmd.qwChannelID, CVoiceChannelInfoManager::CATEGORY_FAVOURITES);
    }
    return true;
}

// Every group is read before the cache changes: a list cut short leaves the
// game groups as they were.
bool CVoiceParser::OnGameChannels(const stGameChannelsCmd& cmd, CRecordReader& in)
{
    if (cmd.byResult != protocol::GAME_CHANNEL_LIST_FOLLOWS)
        return false;
    if (!in.Fits(cmd.wGroupCount, sizeof(stGameGroupHead)))
        return in.Reject("groups");
    std::vector<stGameGroup> groups(cmd.wGroupCount);
    for (stGameGroup& group : groups) {
        if (!in.Read(group.head) || !in.Fits(group.head.wChannelCount, sizeof(uint64_t)))
            return in.Reject("groups");
        group.channels = ReadIDs(in, group.head.wChannelCount);
    }
    if (CVoiceChannelInfoManager* pCache = Cache()) {
        pCache->m_byGameListReady = 0;
        pCache->ClearGameGroups();
        for (const stGameGroup& group : groups)
            pCache->AddGameGroup(group.head.wGameID, group.head.dwValue, FieldText(group.head.szName).c_str(), group.channels);
        pCache->m_byGameListReady = 1;
    }
    RaiseVoice(in, VOICEEVT_GAME_CHANNEL_LIST);
    return true;
}

bool CVoiceParser::OnHotChannels(const stHotChannelsCmd& cmd, CRecordReader& in)
{
    if (!in.Fits(cmd.wCount, sizeof(stHotCategoryEntry)))
        return in.Reject("entries");
    CVoiceChannelInfoManager* pCache = Cache();
    for (uint16_t i = 0; i < cmd.wCount; ++i) {
        stHotCategoryEntry entry;
        in.Read(entry);
        if (pCache && !pCache->FindCategory(entry.dwCategoryID))
            pCache->AddCategory(entry.dwCategoryID, FieldText(entry.szName).c_str());
    }
    RaiseVoice(in, VOICEEVT_HOT_CHANNELS);
    RaiseGame(in, GAMEEVT_DIRECTORY);
    return true;
}

bool CVoiceParser::OnTaggedChannels(const stTaggedChannelsCmd& cmd, CRecordReader& in)
{
    if (!in.Fits(cmd.wCount, sizeof(uint64_t)))
        return in.Reject("ids");
    CVoiceChannelInfoManager* pCache = Cache();
    InfoList listed;
    for (uint64_t qwID : ReadIDs(in, cmd.wCount)) {
        VoiceChannelInfo* pInfo = pCache ? pCache->AddChannelToCategory(InfoOf(qwID), cmd.dwCategoryID) : nullptr;
        if (pInfo)
            listed.push_back(pInfo);
        RaiseVoice(in, VOICEEVT_TAGGED_CHANNEL_LIST, reinterpret_cast<LPARAM>(&listed));
        RaiseGame(in, GAMEEVT_DIRECTORY_PAIRS);
    }
    return true;
}

bool CVoiceParser::OnOrderSaved(const stOrderSavedCmd& cmd, CRecordReader& in)
{
    CMainVoiceChannel* pModel = ForCurrent(cmd.qwChannelID);
    if (!pModel)
        return false;
    const bool bSaved = cmd.byResult == protocol::ORDER_RESULT_SAVED;
    if (bSaved) {
        uint32_t dwCount = 0;
        if (!in.Read(dwCount) || !in.Fits(dwCount, sizeof(stOrderEntry)))
            return in.Reject("entries");
        for (uint32_t i = 0; i < dwCount; ++i) {
            stOrderEntry entry;
            in.Read(entry);
            if (SubChannel* pRecord = pModel->FindSubChannel(entry.wSubChannelID))
                pRecord->wOrder = entry.wOrder;
        }
    }
    RaiseVoice(in, VOICEEVT_ORDER_SAVED, bSaved ? 1 : 0);
    return true;
}

bool CVoiceParser::OnInvitation(const stInvitationCmd& cmd, CRecordReader& in)
{
    const bool bFromOther = cmd.dwInviterID != main_character::MyID();
    const CClientApplication* pApp = CClientApplication::GetSingleton();
    if (bFromOther && pApp && pApp->m_nMode == kMiniClientMode) {
        RaiseGame(in, GAMEEVT_IGNORED_80);
        return true;
    }
    bool bDrop = false;
    if (bFromOther && !AdmitsInviter(cmd, bDrop))
        return bDrop;
    RaiseVoice(in, VOICEEVT_INVITATION);
    return true;
}
