#pragma once
// What the voice category of the command bus tells the voice panel of the
// main window and its two trees. The panel implements it; the bus reaches
// it through CVoiceEventWindows::Panel() while the panel has its window,
// and a tree without its window takes nothing. UI thread only.
#include <cstdint>
#include <vector>

struct VoiceChannelInfo;
struct stBlackListInfo;
struct stCreateMainChannelReplyCmd;

// A game's group of channels for the game-channel tree.
struct stChannelMemberList {
    uint32_t dwGameID = 0;
    uint32_t dwValue = 0;
    char szName[33] = {};
    std::vector<uint32_t> members;
};

class IVoicePanelEvents {
public:
    // -- the answers to the panel's requests ------------------------------------
    // Its boxes stand over the panel.
    virtual void CreateMainChannelReturn(const stCreateMainChannelReplyCmd& reply) = 0;
    virtual void CollectChannelReturn(uint64_t qwChannelID, uint8_t byResult) = 0;
    // A black-listed user's entry ended; null when the record is too short
    // to name the manager who blocked him.
    virtual void BlackListUserAddChannelReturn(const stBlackListInfo* pBlackListItem) = 0;

    // -- a channel in every tree --------------------------------------------------
    // Its settings changed: its name and look again.
    virtual void UpdateChannelInTrees(const VoiceChannelInfo& info) = 0;
    // Its member count changed.
    virtual void RefreshChannelItem(const VoiceChannelInfo& info) = 0;
    // The voice tree's group loses the channel.
    virtual void RemoveChannelFromTree(uint64_t qwChannelID, uint32_t dwGroup) = 0;
    virtual void UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID) = 0;

    // -- the voice tree's groups ------------------------------------------------
    virtual void AddChannelItem(const VoiceChannelInfo& info, uint32_t dwGroup, bool bKeepHistory) = 0;
    virtual void DeleteGroupItems(uint32_t dwGroup) = 0;
    virtual void InsertChannelIfMissing(uint32_t dwTag, const VoiceChannelInfo& info) = 0;
    virtual void UpdateTaggedChannelItem(uint32_t dwTag, const VoiceChannelInfo& info) = 0;
    virtual void RefreshFromCache() = 0;

    // -- the game tree ------------------------------------------------------------
    // False when the game tree lists the game already or has no window.
    virtual bool AddGameItem(const stChannelMemberList& group) = 0;
    virtual void AddGameChannelItem(uint64_t qwChannelID, uint32_t dwGameID) = 0;
    virtual void UpdateGameChannelItem(const VoiceChannelInfo& info) = 0;

protected:
    ~IVoicePanelEvents() = default;
};
