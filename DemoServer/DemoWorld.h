#pragma once
// The accounts of the local demo server and how they know each other, read
// from a small UTF-8 text file, one record per line, fields split by blanks
// (a '#' line is a comment):
//
//     user    <id> <account> <password> <nickname> [online|away|busy|offline]
//     friends <owner id> <group id> <group name> <friend id>...
//             (group 1 or 10 to 24: the client keeps 2 to 9 for its own groups)
//     flock   <id> <name> <member id>...
//     discuss <id> <name> <member id>...
//     joinrule <flock id> 1|2|3
//             (1 verification required, 2 nobody may join, 3 anyone may
//             join, the default)
//     flockkind <flock id> <kind> <sub-kind>
//             (the flock's category in data\Flock.xml; none by default)
//     notice  <user id> <text>...
//             (the server's notice the user finds after logon)
//     request <from id> <to id> <text>...
//             (a friend request waiting for the second user at logon)
//     channel <id> <name> <owner id> [member limit]
//             (a voice channel; its hall is sub-channel 0)
//     subchannel <channel id> <sub-channel id> <parent id> <name>
//             (the parent 0 or a sub-channel named before)
//     role    <channel id> <user id> manager|member
//             (the owner's role comes with the channel; anyone else is a visitor)
//     resident <channel id> <sub-channel id> <member id> <nickname>
//             (a member without an account who always sits in that room,
//             0 the hall; an id no user has)
//     password <channel id> <password>
//             (the channel is entered only with it)
//     channelkind <channel id> <type> <main game>
//             (the channel's type and main game in data\ChannelGameList.xml;
//             none by default)
//     guild   <channel id> <name> <head id>
//             (a guild's own channel, its head the owner, who may open the
//             guild's management page; not among the hot channels)
//     game    <game id> <game name> <channel id> <channel name> <owner id>
//             (a game and its voice channel, listed only under the game)
//     sysnotice <channel id> <text>...
//             (the server's system notice whoever enters the channel reads)
//     renumber <channel id> <new id>
//             (the new number the operators gave the channel, which it takes
//             when its owner next logs on)
//
// The presence of a user line is the one the account shows while nobody is
// logged on with it (offline by default). Names are kept in the system code
// page, as the records carry them.
#include <cstdint>
#include <string>
#include <vector>

struct stDemoUser {
    uint32_t dwID = 0;
    std::string account;
    std::string password;
    std::string nickName;      // system code page
    std::string nickNameUtf8;
    uint16_t wRestingState = 1;
    uint32_t dwHeadNumber = 1;  // the system head, 1 to 62
};

struct stDemoGroup {
    uint32_t dwOwner = 0;
    uint16_t wID = 0;
    std::string name;
    std::vector<uint32_t> members;
};

// A flock or a discussion group.
struct stDemoTeam {
    uint32_t dwID = 0;
    std::string name;
    std::vector<uint32_t> members;
    // A flock's announcement, in the system code page; at most 128 bytes.
    std::string announcement;
    // A flock's join rule: 1 verification required, 2 nobody, 3 anybody.
    uint8_t byJoinRule = 3;
    // A flock's kind and sub-kind, as data\Flock.xml numbers them; 0: none.
    uint16_t wKind = 0;
    uint16_t wSubKind = 0;

    bool Holds(uint32_t dwUser) const;
};

// A server notice or a friend request for a user; the text in the system
// code page.
struct stDemoNotice {
    uint32_t dwFrom = 0;  // 0 for the server's own notice
    uint32_t dwTo = 0;
    std::string text;
};

struct stDemoSubChannel {
    uint16_t wID = 0;
    uint16_t wParentID = 0;
    std::string name;
    bool bMicQueue = false;  // goes by the microphone queue, grabbing allowed
};

struct stDemoRole {
    uint32_t dwUser = 0;
    uint8_t byPower = 0;  // the client's power codes: 1 owner, 2 manager, 6 member
};

struct stDemoResident {
    uint32_t dwUser = 0;
    uint16_t wSubChannelID = 0;
    std::string nickName;
};

struct stDemoChannel {
    uint64_t qwID = 0;
    std::string name;
    uint32_t dwOwner = 0;
    uint16_t wMemberLimit = 100;
    std::vector<stDemoSubChannel> subChannels;  // parents before their children
    std::vector<stDemoRole> roles;              // the owner first
    std::vector<stDemoResident> residents;
    std::string password;                       // empty: none
    uint16_t wTextInterval = 0;                 // the hall's seconds between two texts
    uint16_t wFaceLimit = 5;                    // faces in one message, every room
    bool bKaraoke = false;                      // the hall plays music by the microphone queue
    bool bGuild = false;                        // a guild's own channel, its owner the head
    uint8_t byType = 0;                         // data\ChannelGameList.xml's type; 0: none
    uint32_t dwMainGame = 0;                    // a game id of that type
    std::string systemNotice;                   // system code page; empty: none
};

// A channel line's new number, waiting for its owner's logon.
struct stDemoRenumber {
    uint64_t qwFrom = 0;
    uint64_t qwTo = 0;
};

struct stDemoGame {
    uint16_t wID = 0;
    std::string name;  // system code page
    std::vector<uint64_t> channels;
};

class CDemoWorld {
public:
    // False with the line and its fault in error.
    bool Parse(const std::string& utf8, std::string& error);
    bool Load(const std::wstring& path, std::string& error);

    // By the Kestrin account name (any case) or by the numeric id.
    const stDemoUser* FindAccount(const std::string& account) const;
    const stDemoUser* Find(uint32_t dwID) const;
    const std::vector<stDemoUser>& Users() const { return m_users; }

    std::vector<stDemoGroup> GroupsOf(uint32_t dwID) const;
    bool IsFriendOf(uint32_t dwOwner, uint32_t dwFriend) const;
    // Everyone whose friend groups hold the user: the ones who see his presence.
    std::vector<uint32_t> WatchersOf(uint32_t dwID) const;
    std::vector<stDemoTeam> FlocksOf(uint32_t dwID) const;
    const std::vector<stDemoTeam>& Flocks() const { return m_flocks; }
    std::vector<stDemoTeam> DiscussionsOf(uint32_t dwID) const;
    // The notices and the friend requests that wait for the user, in file
    // order.
    std::vector<stDemoNotice> NoticesFor(uint32_t dwID) const;
    std::vector<stDemoNotice> RequestsFor(uint32_t dwID) const;
    // A channel line's, a guild's or a game's channel.
    const stDemoChannel* FindChannel(uint64_t qwID) const;
    // The channel lines, the hot ones; guilds and games keep theirs apart.
    const std::vector<stDemoChannel>& Channels() const { return m_channels; }
    const std::vector<stDemoGame>& Games() const { return m_games; }
    const std::vector<stDemoRenumber>& Renumbers() const { return m_renumbers; }

private:
    bool ParseLine(const std::vector<std::string>& fields, std::string& error);
    bool ParseChannelLine(const std::vector<std::string>& fields, std::string& error);
    bool ParseApartChannel(const std::vector<std::string>& fields, std::string& error);
    stDemoChannel* ChannelOf(const std::string& id);

    std::vector<stDemoUser> m_users;
    std::vector<stDemoGroup> m_groups;
    std::vector<stDemoTeam> m_flocks;
    std::vector<stDemoTeam> m_discussions;
    std::vector<stDemoNotice> m_notices;
    std::vector<stDemoNotice> m_requests;
    std::vector<stDemoChannel> m_channels;
    std::vector<stDemoChannel> m_apartChannels;  // the guilds' and the games'
    std::vector<stDemoGame> m_games;
    std::vector<stDemoRenumber> m_renumbers;
};
