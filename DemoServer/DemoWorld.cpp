/*
 * Builds the demo server's table of users, friend groups, teams, notices and channels from text
 * records, and answers lookups on it. Load reads the file and hands its text to Parse, which
 * splits each line into fields for ParseLine; that one stores the record itself or passes channel
 * records on to ParseChannelLine or ParseApartChannel. A record that refers to a user, flock,
 * channel or sub-channel must come after the one that defines it; only the members of a friends
 * line may be defined later. The first bad record ends the parse. The lookups give copies, or
 * pointers into the world's own vectors, which hold only until more text is parsed.
 */
#include "DemoServer/DemoWorld.h"

#include "IMBaseLib/CharBase.h"
#include "WySystem/StringConv.h"
#include "IMLib/Protocol/ChannelRoles.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
const uint32_t kUtf8CodePage = 65001;
// Longest text a 33-byte name field holds.
const size_t kNameBytes = 32;
// Longest notice text the chat's system-text record carries.
const size_t kMaxNoticeBytes = 1024;
// The announcement field of 6/28 holds 128 bytes and its NUL.
const size_t kMaxAnnouncementBytes = 128;
const uint32_t kMyFriendsGroup = 1, kFirstCustomGroup = 10, kLastCustomGroup = 24;

// Goes through wide text, as there is no direct step from UTF-8 to the system code page. The byte
// count can change on the way, so limits on stored names and texts are measured on the result.
std::string ToSystemCodePage(const std::string& utf8)
{
    return appWideToAnsi(appAnsiToWide(utf8, kUtf8CodePage));
}

// Takes decimal digits only, from 1 to 4294967295. Zero, signs, blanks and empty text are refused,
// which lets 0 mean "none" in the records. On failure value keeps what it had, and callers rely on
// that for their defaults.
bool ReadNumber(const std::string& text, uint32_t& value)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // At most ten digits get here, so the 64-bit result cannot overflow and the range test below
    // sees the true number: "4294967296" passes the length test and is refused there.
    const unsigned long long n = strtoull(text.c_str(), nullptr, 10);
    if (n == 0 || n > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(n);
    return true;
}

// Matches the lower-case words exactly and leaves wState alone when none fits, so a user keeps the
// default presence.
bool ReadState(const std::string& text, uint16_t& wState)
{
    static const struct {
        const char* pszName;
        uint16_t wState;
    } kStates[] = {{"online", IMSTATE_ONLINE}, {"away", IMSTATE_AWAY}, {"busy", IMSTATE_BUSY}, {"offline", IMSTATE_OFFLINE}};
    for (const auto& s : kStates) {
        if (text == s.pszName) {
            wState = s.wState;
            return true;
        }
    }
    return false;
}

// The limit applies to the converted bytes, not to the UTF-8 ones. The name is overwritten even
// when the answer is false, so a caller must drop the record then.
bool ReadName(const std::string& utf8, std::string& name)
{
    name = ToSystemCodePage(utf8);
    return !name.empty() && name.size() <= kNameBytes;
}

// Appends every field from nFirst on. No field left is a success with nothing added, so a group or
// team may be empty. A bad field stops it with the ids before it already appended.
bool ReadIds(const std::vector<std::string>& fields, size_t nFirst, std::vector<uint32_t>& ids)
{
    for (size_t i = nFirst; i < fields.size(); ++i) {
        uint32_t dwID = 0;
        if (!ReadNumber(fields[i], dwID))
            return false;
        ids.push_back(dwID);
    }
    return true;
}

const uint8_t kOwnerPower = 1, kMemberPower = 6;

// There is no word for the owner here: that role is added by the channel's own record, so a role
// line cannot make a second owner.
bool ReadRole(const std::string& text, uint8_t& byPower)
{
    if (text != "manager" && text != "member")
        return false;
    byPower = text == "manager" ? POWER_GENERAL_MANAGER : kMemberPower;
    return true;
}

// Takes the full 32-bit number so that an id beyond 65535 is compared as it is, not cut down to a
// wrong match. The hall, 0, has no entry in the list, so callers test for it first.
bool HoldsSub(const stDemoChannel& channel, uint32_t dwID)
{
    for (const stDemoSubChannel& sub : channel.subChannels) {
        if (sub.wID == dwID)
            return true;
    }
    return false;
}

bool Holds(const std::vector<uint32_t>& ids, uint32_t dwID)
{
    return std::find(ids.begin(), ids.end(), dwID) != ids.end();
}

// The fields from nFirst on joined by blanks: a text of several words.
std::string JoinText(const std::vector<std::string>& fields, size_t nFirst)
{
    std::string utf8;
    for (size_t i = nFirst; i < fields.size(); ++i)
        utf8 += (i == nFirst ? "" : " ") + fields[i];
    return ToSystemCodePage(utf8);
}

// Serves both the server's notices and the friend requests, as both name their receiver in dwTo.
// The copies keep the order of the file.
std::vector<stDemoNotice> NoticesTo(const std::vector<stDemoNotice>& notices, uint32_t dwID)
{
    std::vector<stDemoNotice> out;
    for (const stDemoNotice& notice : notices) {
        if (notice.dwTo == dwID)
            out.push_back(notice);
    }
    return out;
}

std::vector<stDemoTeam> TeamsOf(const std::vector<stDemoTeam>& teams, uint32_t dwID)
{
    std::vector<stDemoTeam> out;
    for (const stDemoTeam& team : teams) {
        if (Holds(team.members, dwID))
            out.push_back(team);
    }
    return out;
}
} // namespace

// The file is opened in binary, so Parse gets the bytes unchanged. A carriage return at a line's
// end does no harm, as splitting by blanks drops it.
bool CDemoWorld::Load(const std::wstring& path, std::string& error)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) {
        error = "cannot read " + appWideToAnsi(path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// Adds to the records already held and clears nothing. After a failure the records before the bad
// line are still stored, so the world should be used only when this returns true.
bool CDemoWorld::Parse(const std::string& utf8, std::string& error)
{
    std::istringstream lines(utf8);
    std::string line;
    for (int nLine = 1; std::getline(lines, line); ++nLine) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        // Blank and comment lines are skipped but still counted, so the number in an error matches
        // the one an editor shows.
        if (fields.empty() || fields[0][0] == '#')
            continue;
        std::string why;
        if (!ParseLine(fields, why)) {
            error = "line " + std::to_string(nLine) + ": " + why;
            return false;
        }
    }
    // Friends are checked only now because two users who list each other could not both be defined
    // before the other's friends line if each line follows its user. An owner in his own group is
    // refused as well. The source line is no longer known here, so the error names the group and
    // its owner instead.
    for (const stDemoGroup& group : m_groups) {
        for (uint32_t dwID : group.members) {
            if (!Find(dwID) || dwID == group.dwOwner) {
                error = "friend group " + std::to_string(group.wID) + " of " + std::to_string(group.dwOwner) +
                        " names " + std::to_string(dwID);
                return false;
            }
        }
    }
    if (m_users.empty()) {
        error = "no user";
        return false;
    }
    return true;
}

// The form "return error = text, false" used throughout sets the message and then returns false,
// as the comma yields its right side. Each branch returns, so a record reaches the unknown-kind
// error only when no branch took it.
bool CDemoWorld::ParseLine(const std::vector<std::string>& fields, std::string& error)
{
    const std::string& kind = fields[0];
    if (kind == "user") {
        stDemoUser user;
        if (fields.size() < 5 || fields.size() > 7 || !ReadNumber(fields[1], user.dwID))
            return error = "user <id> <account> <password> <nickname> [head 1 to 62] [presence]", false;
        // FindAccount also matches by id, so an account name made of digits is refused when an
        // earlier user has that number: with user 1001 there, a new account "1001" could not be
        // told from it at logon.
        if (Find(user.dwID) || FindAccount(fields[2]))
            return error = "the user is there twice", false;
        user.account = fields[2];
        user.password = fields[3];
        user.nickNameUtf8 = fields[4];
        // Account and password are measured as the file's UTF-8 bytes, while the nickname is
        // measured after its conversion.
        if (user.account.size() > kNameBytes || user.password.size() > 16 || !ReadName(fields[4], user.nickName))
            return error = "account, password or nickname too long", false;
        // Head and presence are both optional, and nNext marks the first field not yet used. In
        // "user 7 ann pw Ann busy" the field "busy" is no number, so the head stays 1 and nNext
        // stays 5; with "12 busy" the head is 12 and nNext moves to 6.
        size_t nNext = 5;
        if (fields.size() > nNext && ReadNumber(fields[nNext], user.dwHeadNumber)) {
            if (user.dwHeadNumber < 1 || user.dwHeadNumber > 62)
                return error = "the head is 1 to 62", false;
            ++nNext;
        }
        // At most one field may be left, and it must be a presence. With "busy away" seven fields
        // stand against nNext 5, so the line is refused; with a head alone nothing is left and the
        // default presence stays.
        if (fields.size() > nNext + 1 || (fields.size() == nNext + 1 && !ReadState(fields[nNext], user.wRestingState)))
            return error = "presence is online, away, busy or offline", false;
        m_users.push_back(user);
        return true;
    }
    if (kind == "friends") {
        stDemoGroup group;
        uint32_t dwGroup = 0;
        // The owner must be known already, but the friend ids are only read as numbers here; Parse
        // checks them once all lines are in.
        if (fields.size() < 4 || !ReadNumber(fields[1], group.dwOwner) || !Find(group.dwOwner) ||
            !ReadNumber(fields[2], dwGroup) || !ReadName(fields[3], group.name) || !ReadIds(fields, 4, group.members))
            return error = "friends <known owner id> <group id> <group name> <friend id>...", false;
        // The client keeps 2 (strangers), 3 (black list) and up to 9 for its
        // own groups and has slots for the custom ones 10 to 24 only: a
        // friend group with another id would land among the strangers.
        if (dwGroup != kMyFriendsGroup && (dwGroup < kFirstCustomGroup || dwGroup > kLastCustomGroup))
            return error = "friend group " + fields[2] + ": 1 is my friends, 2 to 9 are the client's own groups, custom groups are 10 to 24", false;
        group.wID = static_cast<uint16_t>(dwGroup);
        m_groups.push_back(group);
        return true;
    }
    // Flocks and discussion groups share one record form and differ only in the list they go to.
    // Unlike friends, their members must be defined above.
    if (kind == "flock" || kind == "discuss") {
        stDemoTeam team;
        if (fields.size() < 4 || !ReadNumber(fields[1], team.dwID) || !ReadName(fields[2], team.name) ||
            !ReadIds(fields, 3, team.members))
            return error = kind + " <id> <name> <member id>...", false;
        for (uint32_t dwID : team.members) {
            if (!Find(dwID))
                return error = "unknown member " + std::to_string(dwID), false;
        }
        (kind == "flock" ? m_flocks : m_discussions).push_back(team);
        return true;
    }
    if (kind == "announcement") {
        uint32_t dwFlockID = 0;
        // The end iterator stands for a malformed line as well as for an unknown flock, so one
        // test below covers both. Only flocks are searched; a discussion group's id does not
        // count.
        const auto it = fields.size() < 3 || !ReadNumber(fields[1], dwFlockID)
                            ? m_flocks.end()
                            : std::find_if(m_flocks.begin(), m_flocks.end(), [&](const stDemoTeam& t) { return t.dwID == dwFlockID; });
        if (it == m_flocks.end())
            return error = "announcement <known flock id> <text>...", false;
        // The words are joined again with single blanks, so runs of blanks in the file shrink to
        // one. A later announcement for the same flock replaces this one.
        it->announcement = JoinText(fields, 2);
        if (it->announcement.size() > kMaxAnnouncementBytes)
            return error = "announcement text too long", false;
        return true;
    }
    if (kind == "joinrule") {
        uint32_t dwFlockID = 0, dwRule = 0;
        const auto it = fields.size() != 3 || !ReadNumber(fields[1], dwFlockID)
                            ? m_flocks.end()
                            : std::find_if(m_flocks.begin(), m_flocks.end(), [&](const stDemoTeam& t) { return t.dwID == dwFlockID; });
        // The end test must come first: only when a flock was found is it certain that the line
        // has three fields and that fields[2] exists.
        if (it == m_flocks.end() || !ReadNumber(fields[2], dwRule) || dwRule < 1 || dwRule > 3)
            return error = "joinrule <known flock id> 1|2|3", false;
        it->byJoinRule = static_cast<uint8_t>(dwRule);
        return true;
    }
    if (kind == "flockkind") {
        uint32_t dwFlockID = 0, dwKind = 0, dwSubKind = 0;
        const auto it = fields.size() != 4 || !ReadNumber(fields[1], dwFlockID)
                            ? m_flocks.end()
                            : std::find_if(m_flocks.begin(), m_flocks.end(), [&](const stDemoTeam& t) { return t.dwID == dwFlockID; });
        if (it == m_flocks.end() || !ReadNumber(fields[2], dwKind) || !ReadNumber(fields[3], dwSubKind) || dwKind > 0xFFFF ||
            dwSubKind > 0xFFFF)
            return error = "flockkind <known flock id> <kind> <sub-kind>", false;
        it->wKind = static_cast<uint16_t>(dwKind);
        it->wSubKind = static_cast<uint16_t>(dwSubKind);
        return true;
    }
    // dwFrom stays 0, which marks the notice as the server's own.
    if (kind == "notice") {
        stDemoNotice notice;
        if (fields.size() < 3 || !ReadNumber(fields[1], notice.dwTo) || !Find(notice.dwTo))
            return error = "notice <known user id> <text>...", false;
        notice.text = JoinText(fields, 2);
        if (notice.text.size() > kMaxNoticeBytes)
            return error = "notice text too long", false;
        m_notices.push_back(notice);
        return true;
    }
    // Both users must be defined above. The text has the 32-byte limit of a name, far shorter than
    // that of a notice.
    if (kind == "request") {
        stDemoNotice request;
        if (fields.size() < 4 || !ReadNumber(fields[1], request.dwFrom) || !Find(request.dwFrom) ||
            !ReadNumber(fields[2], request.dwTo) || !Find(request.dwTo))
            return error = "request <known from id> <known to id> <text>...", false;
        request.text = JoinText(fields, 3);
        if (request.text.size() > kNameBytes)
            return error = "request text too long", false;
        m_requests.push_back(request);
        return true;
    }
    // A new channel record must be added to this list and also get its own branch in
    // ParseChannelLine, since whatever falls through there is read as a role.
    if (kind == "channel" || kind == "subchannel" || kind == "role" || kind == "resident" || kind == "password" ||
        kind == "textrules" || kind == "karaoke" || kind == "micqueue" || kind == "channelkind" || kind == "sysnotice" ||
        kind == "renumber")
        return ParseChannelLine(fields, error);
    if (kind == "guild" || kind == "game")
        return ParseApartChannel(fields, error);
    return error = "unknown record " + kind, false;
}

// Apart from "channel" itself, each record changes a channel defined above. That channel is looked
// up once among the channel lines only, so guild and game channels cannot get sub-channels, roles
// or passwords this way.
bool CDemoWorld::ParseChannelLine(const std::vector<std::string>& fields, std::string& error)
{
    const std::string& kind = fields[0];
    uint32_t dwNumber = 0;
    if (kind == "channel") {
        stDemoChannel channel;
        if (fields.size() < 4 || fields.size() > 5 || ChannelOf(fields[1]) || !ReadNumber(fields[1], dwNumber) ||
            !ReadName(fields[2], channel.name) || !ReadNumber(fields[3], channel.dwOwner) || !Find(channel.dwOwner))
            return error = "channel <new id> <name> <known owner id> [member limit]", false;
        channel.qwID = dwNumber;
        // Starts from the struct's default, so a line without the fifth field ends up with a limit
        // of 100 after the cast below.
        uint32_t dwLimit = channel.wMemberLimit;
        if (fields.size() == 5 && (!ReadNumber(fields[4], dwLimit) || dwLimit > 0xFFFF))
            return error = "the member limit is 1 to 65535", false;
        channel.wMemberLimit = static_cast<uint16_t>(dwLimit);
        // The owner's role goes in before any role line can be read, which keeps it first in the
        // list.
        channel.roles.push_back({channel.dwOwner, kOwnerPower});
        m_channels.push_back(channel);
        return true;
    }
    // Null for a short line or an unknown channel, so each branch tests it before use. It points
    // into m_channels and stays valid because nothing below adds a channel.
    stDemoChannel* pChannel = fields.size() >= 2 ? ChannelOf(fields[1]) : nullptr;
    if (kind == "subchannel") {
        stDemoSubChannel sub;
        uint32_t dwID = 0, dwParent = 0;
        // The parent "0" is compared as text because ReadNumber refuses zero; dwParent then keeps
        // its 0, the hall. Any other parent must already be in this channel, which puts parents
        // before their children and rules out loops: "subchannel 500 2 1 Room" is refused until
        // sub-channel 1 of channel 500 has been read.
        const bool bParentKnown = pChannel && fields.size() == 5 && ReadNumber(fields[2], dwID) && dwID <= 0xFFFF &&
                                  (fields[3] == "0" || (ReadNumber(fields[3], dwParent) && HoldsSub(*pChannel, dwParent)));
        if (!bParentKnown || HoldsSub(*pChannel, dwID) || !ReadName(fields[4], sub.name))
            return error = "subchannel <known channel id> <new sub-channel id> <0 or known parent id> <name>", false;
        sub.wID = static_cast<uint16_t>(dwID);
        sub.wParentID = static_cast<uint16_t>(dwParent);
        pChannel->subChannels.push_back(sub);
        return true;
    }
    if (kind == "resident") {
        stDemoResident resident;
        uint32_t dwSub = 0;
        // As with a parent, "0" is taken as text and leaves dwSub at 0, the hall.
        const bool bRoomKnown = pChannel && fields.size() == 5 &&
                                (fields[2] == "0" || (ReadNumber(fields[2], dwSub) && HoldsSub(*pChannel, dwSub)));
        if (!bRoomKnown || !ReadNumber(fields[3], resident.dwUser) || Find(resident.dwUser) || !ReadName(fields[4], resident.nickName))
            return error = "resident <known channel id> <0 or known sub-channel id> <id no user has> <nickname>", false;
        // A resident sits in one room of a channel at most, but the same id may appear in other
        // channels, as only this channel's list is searched.
        for (const stDemoResident& had : pChannel->residents) {
            if (had.dwUser == resident.dwUser)
                return error = "the resident sits there already", false;
        }
        resident.wSubChannelID = static_cast<uint16_t>(dwSub);
        pChannel->residents.push_back(resident);
        return true;
    }
    if (kind == "textrules") {
        uint32_t dwSeconds = 0, dwFaces = 0;
        if (!pChannel || fields.size() != 4 || !ReadNumber(fields[2], dwSeconds) || dwSeconds > 3600 ||
            !ReadNumber(fields[3], dwFaces) || dwFaces > 100)
            return error = "textrules <known channel id> <0 to 3600 seconds> <0 to 100 faces>", false;
        pChannel->wTextInterval = static_cast<uint16_t>(dwSeconds);
        pChannel->wFaceLimit = static_cast<uint16_t>(dwFaces);
        return true;
    }
    if (kind == "channelkind") {
        uint32_t dwType = 0;
        if (!pChannel || fields.size() != 4 || !ReadNumber(fields[2], dwType) || dwType > 0xFF ||
            !ReadNumber(fields[3], pChannel->dwMainGame))
            return error = "channelkind <known channel id> <type 0 to 255> <main game id>", false;
        pChannel->byType = static_cast<uint8_t>(dwType);
        return true;
    }
    if (kind == "sysnotice") {
        // An empty notice means none, so a filled one shows that an earlier line has set it, and a
        // second is refused rather than joined on.
        if (!pChannel || fields.size() < 3 || !pChannel->systemNotice.empty())
            return error = "sysnotice <known channel id without one> <text>...", false;
        pChannel->systemNotice = JoinText(fields, 2);
        if (pChannel->systemNotice.size() > kMaxNoticeBytes)
            return error = "sysnotice text too long", false;
        return true;
    }
    if (kind == "renumber") {
        uint32_t dwTo = 0;
        // any_of runs before the null test below, so the lambda has to test pChannel itself. A
        // channel can have only one number waiting.
        const bool bRenumbered = std::any_of(m_renumbers.begin(), m_renumbers.end(),
                                             [&](const stDemoRenumber& r) { return pChannel && r.qwFrom == pChannel->qwID; });
        if (!pChannel || fields.size() != 3 || bRenumbered || !ReadNumber(fields[2], dwTo) || FindChannel(dwTo))
            return error = "renumber <known channel id> <id no channel has>", false;
        // The change is only noted. The channel keeps its present id here, and later lines must
        // still use that one.
        m_renumbers.push_back({pChannel->qwID, dwTo});
        return true;
    }
    if (kind == "karaoke") {
        if (!pChannel || fields.size() != 2)
            return error = "karaoke <known channel id>", false;
        pChannel->bKaraoke = true;
        return true;
    }
    if (kind == "micqueue") {
        // pSub stays null for an unknown channel, a wrong field count or an unknown room, so one
        // test covers them all. The id is compared as text, so it must be written plainly: "07"
        // does not find sub-channel 7. The hall is not in the list and cannot be named.
        stDemoSubChannel* pSub = nullptr;
        for (size_t i = 0; pChannel && fields.size() == 3 && i < pChannel->subChannels.size(); ++i) {
            if (fields[2] == std::to_string(pChannel->subChannels[i].wID))
                pSub = &pChannel->subChannels[i];
        }
        if (!pSub)
            return error = "micqueue <known channel id> <known sub-channel id>", false;
        pSub->bMicQueue = true;
        return true;
    }
    if (kind == "password") {
        // The password is kept as the file's bytes, without conversion, and cannot hold blanks, as
        // those split fields. Since empty means none, a filled one shows that the channel has its
        // password already.
        if (!pChannel || fields.size() != 3 || fields[2].size() > 16 || !pChannel->password.empty())
            return error = "password <known channel id without one> <at most 16 characters>", false;
        pChannel->password = fields[2];
        return true;
    }
    stDemoRole role;
    if (!pChannel || fields.size() != 4 || !ReadNumber(fields[2], role.dwUser) || !Find(role.dwUser) ||
        role.dwUser == pChannel->dwOwner || !ReadRole(fields[3], role.byPower))
        return error = "role <known channel id> <known user id other than the owner> manager|member", false;
    // One role a user in each channel; a second line is refused rather than replacing the first.
    for (stDemoRole& had : pChannel->roles) {
        if (had.dwUser == role.dwUser)
            return error = "the user has a role there already", false;
    }
    pChannel->roles.push_back(role);
    return true;
}

// Gives a channel that can be changed, for the parser's use. Text that is no number finds nothing,
// just like an unknown id.
stDemoChannel* CDemoWorld::ChannelOf(const std::string& id)
{
    uint32_t dwID = 0;
    if (!ReadNumber(id, dwID))
        return nullptr;
    for (stDemoChannel& channel : m_channels) {
        if (channel.qwID == dwID)
            return &channel;
    }
    return nullptr;
}

// Reads the two records whose channels are listed apart. Both end in channel id, channel name and
// owner, and nFirst is where that part begins: 1 in "guild 800 Red 1001", which has four fields,
// and 3 in "game 3 Chess 900 Lobby 1001", which has six.
bool CDemoWorld::ParseApartChannel(const std::vector<std::string>& fields, std::string& error)
{
    const bool bGame = fields[0] == "game";
    const size_t nFirst = bGame ? 3 : 1;
    stDemoChannel channel;
    stDemoGame game;
    uint32_t dwID = 0, dwGame = 0;
    const bool bGameRead = !bGame || (ReadNumber(fields[1], dwGame) && dwGame > 0 && dwGame <= 0xFFFF && ReadName(fields[2], game.name));
    if (fields.size() != nFirst + 3 || !bGameRead || !ReadNumber(fields[nFirst], dwID) || FindChannel(dwID) ||
        !ReadName(fields[nFirst + 1], channel.name) || !ReadNumber(fields[nFirst + 2], channel.dwOwner) || !Find(channel.dwOwner))
        return error = bGame ? "game <game id> <game name> <new channel id> <channel name> <known owner id>"
                             : "guild <new channel id> <name> <known head id>",
               false;
    // For a guild dwGame is still 0, which no stored game has, so the loop finds nothing. For a
    // game it refuses a second line with the same id, so a game has just the one channel.
    for (const stDemoGame& had : m_games) {
        if (had.wID == dwGame)
            return error = "the game is named already", false;
    }
    channel.qwID = dwID;
    channel.bGuild = !bGame;
    channel.roles.push_back({channel.dwOwner, kOwnerPower});
    // Kept out of m_channels so that Channels() does not list it, while FindChannel still finds
    // it.
    m_apartChannels.push_back(channel);
    if (bGame) {
        game.wID = static_cast<uint16_t>(dwGame);
        // The game holds the channel's id rather than a pointer, which would break when
        // m_apartChannels grows.
        game.channels.push_back(channel.qwID);
        m_games.push_back(game);
    }
    return true;
}

// Searches the channel lines first, then the guilds' and games' channels, and gives null when
// neither has the id.
const stDemoChannel* CDemoWorld::FindChannel(uint64_t qwID) const
{
    for (const std::vector<stDemoChannel>* pList : {&m_channels, &m_apartChannels}) {
        for (const stDemoChannel& channel : *pList) {
            if (channel.qwID == qwID)
                return &channel;
        }
    }
    return nullptr;
}

// Returns the first user, in file order, whose id or account name fits. The id is compared only
// when the text is a valid number. The password is not looked at; that is left to the caller.
const stDemoUser* CDemoWorld::FindAccount(const std::string& account) const
{
    uint32_t dwID = 0;
    const bool bNumber = ReadNumber(account, dwID);
    for (const stDemoUser& user : m_users) {
        if ((bNumber && user.dwID == dwID) || _stricmp(user.account.c_str(), account.c_str()) == 0)
            return &user;
    }
    return nullptr;
}

// No stored user has the id 0, so asking for 0 gives null.
const stDemoUser* CDemoWorld::Find(uint32_t dwID) const
{
    for (const stDemoUser& user : m_users) {
        if (user.dwID == dwID)
            return &user;
    }
    return nullptr;
}

std::vector<stDemoGroup> CDemoWorld::GroupsOf(uint32_t dwID) const
{
    std::vector<stDemoGroup> out;
    for (const stDemoGroup& group : m_groups) {
        if (group.dwOwner == dwID)
            out.push_back(group);
    }
    return out;
}

// Friendship goes one way: if user 1 lists user 2, then (1, 2) is true, but (2, 1) is true only if
// user 2 lists user 1 as well.
bool CDemoWorld::IsFriendOf(uint32_t dwOwner, uint32_t dwFriend) const
{
    for (const stDemoGroup& group : m_groups) {
        if (group.dwOwner == dwOwner && Holds(group.members, dwFriend))
            return true;
    }
    return false;
}

// Walks the users rather than the groups, so someone who has the user in two of his groups still
// comes up once. The result is in the order of the user lines.
std::vector<uint32_t> CDemoWorld::WatchersOf(uint32_t dwID) const
{
    std::vector<uint32_t> out;
    for (const stDemoUser& user : m_users) {
        if (IsFriendOf(user.dwID, dwID))
            out.push_back(user.dwID);
    }
    return out;
}

std::vector<stDemoTeam> CDemoWorld::FlocksOf(uint32_t dwID) const
{
    return TeamsOf(m_flocks, dwID);
}

std::vector<stDemoTeam> CDemoWorld::DiscussionsOf(uint32_t dwID) const
{
    return TeamsOf(m_discussions, dwID);
}

std::vector<stDemoNotice> CDemoWorld::NoticesFor(uint32_t dwID) const
{
    return NoticesTo(m_notices, dwID);
}

// Matches the receiver, not the sender; dwFrom in each copy tells who asked.
std::vector<stDemoNotice> CDemoWorld::RequestsFor(uint32_t dwID) const
{
    return NoticesTo(m_requests, dwID);
}

// Inside the struct this name hides the file's own Holds function, so the search is written out
// here.
bool stDemoTeam::Holds(uint32_t dwUser) const
{
    return std::find(members.begin(), members.end(), dwUser) != members.end();
}
