// Category 0 of the command bus against recording windows and a member tree
// without a window: the guards of null event words, sub-ids without a
// handler, the game-channel list going on after a group the tree refused,
// the tagged list asking for every entry with the panel closed, a deleted
// channel of another, records whose counts do not fit, and the member and
// sub-channel events reaching the tree.
#include "IM/Managers/FindWindowManager.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "IMLib/Protocol/Voice2Cmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/TestNetIO.h"
#include "QuietChannelWindow.h"
#include "RecordingEventLines.h"
#include "TreeTestSupport.h"
#include "Voice/ChannelFixture.h"
#include "Voice/VoiceChannelInfoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// The channel window's events, written into the log it is given; a member
// who enters goes to the tree's queue.
class CRecordingChannelWindow : public CQuietChannelWindow {
public:
    // The tree comes as a reference to the pointer, because this window is built while that
    // pointer is still null and the fixture fills it in later. The log is shared with
    // CRecordingWindows, so the entries of both stand in the order in which the calls came.
    CRecordingChannelWindow(CChannelEventLines& lines, CChannelMemberTree*& pTree, std::vector<std::string>& log)
        : CQuietChannelWindow(lines, nullptr), m_pTreeOf(pTree), m_log(log)
    {
    }
    void SetSubChannelComment(const std::wstring&, uint16_t wSub) override { m_log.push_back("comment of " + std::to_string(wSub)); }
    void AddNewUser(const ChannelMember& member) override { m_pTreeOf->QueueNewMember(member); }
    void MemberLeaveMyChannel(const ChannelMember*, uint32_t dwUserID) override { m_log.push_back("leave " + std::to_string(dwUserID)); }
    void MemberEnterMyChannel(const ChannelMember*, uint32_t dwUserID) override { m_log.push_back("enter " + std::to_string(dwUserID)); }
    void ShowCommentUpdated(uint32_t dwActor) override { m_log.push_back("updated by " + std::to_string(dwActor)); }
    void NotifySetMemberPower(uint32_t dwActor, const stChannelMaster& master, uint8_t byResult) override
    {
        m_log.push_back("given " + std::to_string(master.dwUserID) + " " + master.szNickName + " power " + std::to_string(master.byPower) + " by " +
            std::to_string(dwActor) + " result " + std::to_string(byResult));
    }
    void MemberBeKicked(uint32_t dwActor, uint32_t dwUserID, uint16_t wSub, const std::string&, uint32_t) override
    {
        // The roles are looked up in the model at the moment of the call. The words "with roles"
        // in the log therefore tell whether the parser had revoked them before or would do so
        // after telling the window.
        const bool bRoles = !CMainVoiceChannel::GetSingleton()->HasNoPower(dwUserID);
        m_log.push_back("kicked " + std::to_string(dwUserID) + " from " + std::to_string(wSub) + " by " + std::to_string(dwActor) +
            (bRoles ? " with roles" : ""));
    }
    void OnMemberStateChange(const ChannelMember* pMember, uint32_t dwActor, uint8_t byNew, uint8_t byOld) override
    {
        // Logs the state the model holds during the call beside the old and the new one, which
        // makes the order of telling and storing visible in one line.
        m_log.push_back("state of " + std::to_string(pMember->dwUserID) + " " + std::to_string(byOld) + " to " + std::to_string(byNew) + " by " +
            std::to_string(dwActor) + ", stored " + std::to_string(pMember->byState));
    }

    void ShowSubChannelCreatedTips(uint32_t dwCreator, const std::wstring&) override
    {
        m_log.push_back("created by " + std::to_string(dwCreator));
    }
    void SetChannelComment(const char* pszUtf8) override { m_log.push_back(std::string("comment ") + pszUtf8); }
    void ExitVoiceChannel(bool) override { m_log.push_back("exit"); }
    void StopPlayMusic() override { m_log.push_back("music stops"); }
    // Ticket switches and ended whispers go into lists of their own. A test that compares the
    // whole log is then not disturbed by them, as when a member leaves and both the line and the
    // whisper panel are told.
    void SetTicketLinks(bool bOn) override { m_tickets.push_back(bOn); }
    void DeleteWhisperUser(uint32_t dwUserID) override { m_whispersGone.push_back(dwUserID); }

    CChannelMemberTree*& m_pTreeOf;
    std::vector<std::string>& m_log;
    std::vector<bool> m_tickets;
    std::vector<uint32_t> m_whispersGone;
};

// The seam, the voice panel and the find window in one recorder, with the
// channel window beside it.
class CRecordingWindows : public CVoiceEventWindows, public IVoicePanelEvents, public IFindChannelEvents {
public:
    // With m_bWindow off, the lines, the tree and the window all answer null, as if no channel
    // window were open. m_bPanel does the same for the voice panel alone, so each can be closed
    // without the other.
    CChannelEventLines* EventLines() override { return m_bWindow ? &m_eventLines : nullptr; }
    bool HasChannelWindow() override { return m_bWindow; }
    IVoicePanelEvents* Panel() override { return m_bPanel ? this : nullptr; }
    IFindChannelEvents& FindWindow() override { return *this; }
    CChannelMemberTree* MemberTree() override { return m_bWindow ? m_pTree : nullptr; }
    IChannelWindowEvents* ChannelWindow() override { return m_bWindow ? &m_window : nullptr; }
    // This box answers at once with IDOK. A question whose answer matters goes through AskBox,
    // which keeps the callback instead.
    int ShowBox(const std::wstring& text, int nIcon) override
    {
        m_boxes.push_back(text);
        m_icons.push_back(nIcon);
        return IDOK;
    }
    void RemoveChannelFromTree(uint64_t, uint32_t nGroup) override { Log("remove from " + std::to_string(nGroup)); }
    void AddChannelItem(const VoiceChannelInfo& info, uint32_t nGroup, bool) override
    {
        Log("add " + std::to_string(info.qwChannelID) + " to " + std::to_string(nGroup));
    }
    // A false return tells the parser that the tree did not take the group. The attempt is logged
    // in both cases, so a refused group can be told from one that was skipped.
    bool AddGameItem(const stChannelMemberList& group) override
    {
        Log("game " + std::to_string(group.dwGameID) + " " + group.szName);
        return group.dwGameID != m_dwRefusedGame;
    }
    void AddGameChannelItem(uint64_t qwID, uint32_t dwGame) override
    {
        Log("channel " + std::to_string(qwID) + " of " + std::to_string(dwGame));
    }
    void InsertChannelIfMissing(uint32_t dwTag, const VoiceChannelInfo& info) override
    {
        Log("tag " + std::to_string(dwTag) + " " + std::to_string(info.qwChannelID));
    }
    void OnChannelsFoundByName(const void*, size_t nLen) override { Log("found " + std::to_string(nLen) + " bytes"); }
    // The events left empty here write nothing to the log, so a call to one of them would not fail
    // a test. A test that needs one has to make it log first.
    void OnChannelFoundByID(const void*, size_t) override {}
    void OnChannelsClassified(const void*, size_t) override {}
    void CreateMainChannelReturn(const stCreateMainChannelReplyCmd&) override {}
    void CollectChannelReturn(uint64_t, uint8_t) override {}
    void BlackListUserAddChannelReturn(const stBlackListInfo*) override {}
    void UpdateChannelInTrees(const VoiceChannelInfo&) override {}
    void RefreshChannelItem(const VoiceChannelInfo&) override {}
    void UpdateChannelID(uint64_t, uint64_t) override {}
    void DeleteGroupItems(uint32_t) override {}
    void UpdateTaggedChannelItem(uint32_t, const VoiceChannelInfo&) override {}
    void RefreshFromCache() override {}
    void UpdateGameChannelItem(const VoiceChannelInfo&) override {}
    void CloseDeletedChannelDialogs(uint64_t) override {}
    void ShowKickedNotice(uint32_t dwActor, const std::wstring&, const std::wstring&, uint32_t dwSeconds) override
    {
        Log("kicked notice " + std::to_string(dwActor) + " " + std::to_string(dwSeconds));
    }
    void OpenChannelSettings(int nLevel, bool bEditing) override
    {
        Log("settings level " + std::to_string(nLevel) + (bEditing ? " editing" : " viewing"));
    }
    void OpenChannelSettingsFromReply(const void*, size_t nLen) override { Log("settings from " + std::to_string(nLen) + " bytes"); }
    void OpenSubChannelSettings(const SubChannel& room, bool bWithManagers, bool bEditing) override
    {
        Log("sub-channel " + std::to_string(room.wID) + " " + room.szAnnouncement + (bWithManagers ? " with managers" : "") +
            (bEditing ? " editing" : " viewing"));
    }
    // The question waits for the test's answer.
    void AskBox(const std::wstring& text, int nIcon, const std::string&, std::function<void(int)> onAnswer) override
    {
        m_boxes.push_back(text);
        m_icons.push_back(nIcon);
        // Only the latest question is held. Nothing happens until the test calls m_answer with a
        // button, so the state between question and answer can be looked at.
        m_answer = std::move(onAnswer);
    }
    void EnterVoiceChannel(uint64_t qwChannelID, uint8_t) override { Log("enter " + std::to_string(qwChannelID)); }
    uint64_t PendingChannelID() override { return kChannelID; }
    void Log(const std::string& line) { m_log.push_back(line); }

    std::function<void(int)> m_answer;
    bool m_bWindow = true;
    bool m_bPanel = true;
    CRecordingLines m_area;
    CChannelEventLines m_eventLines{m_area};
    uint32_t m_dwRefusedGame = 0;
    CChannelMemberTree* m_pTree = nullptr;
    std::vector<std::string> m_log;
    // Declared after the lines, the tree pointer and the log because it is built from them and
    // members are made in the order of their declaration.
    CRecordingChannelWindow m_window{m_eventLines, m_pTree, m_log};
    std::vector<std::wstring> m_boxes;
    std::vector<int> m_icons;
};

class VoiceEvents : public ::testing::Test {
protected:
    // The tree is built and filled here from the fixture's model. From this point the channel
    // window recorder reaches it too, through its reference to m_pTree.
    void SetUp() override
    {
        m_windows.m_pTree = &m_tree;
        m_tree.InitMemberListTree(false);
    }
    // Sends a command struct as the raw bytes a record from the server would hold. That works only
    // for plain structs whose layout is the layout of the record.
    template <class T>
    bool Raise(unsigned nSubId, const T& cmd, LPARAM lParam = 0)
    {
        return RaiseBytes(nSubId, std::string(reinterpret_cast<const char*>(&cmd), sizeof(cmd)), lParam);
    }
    bool RaiseBytes(unsigned nSubId, const std::string& bytes, LPARAM lParam = 0)
    {
        // The bytes are copied into a member before the event points at them, so the pointer stays
        // good after a temporary argument is gone. The next raise overwrites them.
        m_record = bytes;
        m_event = stAppEventRecord{m_record.data(), m_record.size()};
        return m_parser.Parse(nSubId, reinterpret_cast<WPARAM>(&m_event), lParam);
    }

    // The declaration order carries dependencies: the tree is given the host and the recording
    // net, and the parser the windows and the same net. Requests from the tree and from the parser
    // therefore end up in one m_sent list.
    CTreeResources m_resources;
    CChannelFixture m_fixture;
    IChannelMemberTreeHost m_host;
    CRecordingNetIO m_net;
    CChannelMemberTree m_tree{&m_host, &m_net};
    CRecordingWindows m_windows;
    CAppCommandParser_Voice m_parser{&m_windows, &m_net};
    std::string m_record;
    stAppEventRecord m_event;
};

// Copies the value's bytes in host order and adds no padding between calls, so a record built this
// way is as tightly packed as its fields are listed.
template <class T>
void Append(std::string& s, const T& v)
{
    s.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

// Command, parameter and channel id make 14 bytes, so whatever a test appends starts at offset 14.
// Several tests below count their offsets from that.
std::string Header(uint8_t byPara, uint64_t qwChannel)
{
    std::string s;
    Append(s, stChannelIDCmd(protocol::VOICE_CMD, byPara, qwChannel));
    return s;
}

// The owner kicks me out of the sub-channel (0: out of the channel).
stMemberKickedCmd OwnerKicksMe(uint16_t wSubChannelID)
{
    stMemberKickedCmd kick;
    kick.cmd = protocol::VOICE_CMD;
    kick.para = protocol::VOICE_PARA_MEMBER_KICKED;
    kick.qwChannelID = kChannelID;
    kick.dwActorID = kOwner;
    kick.dwUserID = kMe;
    // wKind carries the sub-channel's id in this record, and the log prints it as "from 10" or
    // "from 0".
    kick.wKind = wSubChannelID;
    return kick;
}

TEST_F(VoiceEvents, NullWordsAndUnknownSubIdsAnswerAsTheGuardsSay)
{
    // A null word must neither crash nor reach a window or the net. The answer still differs by
    // event, and the table fixes it for each; the bare numbers are mixed in to show that an id
    // without a handler answers true.
    const struct {
        unsigned nSubId;
        bool bExpected;
    } kCases[] = {
        {VOICEEVT_CHANNEL_COMMENT, false}, {VOICEEVT_SUB_CHANNEL_COMMENT, false}, {VOICEEVT_MIC_TIME_ADDED, false},
        {VOICEEVT_MIC_QUEUE_CLEAR_BEGIN, false}, {VOICEEVT_MIC_QUEUE_CLEARED, false}, {VOICEEVT_OWN_CHANNEL_INFO, true},
        {VOICEEVT_MEMBER_ENTERED, true}, {VOICEEVT_TAGGED_CHANNEL_LIST, true}, {VOICEEVT_CHANNEL_TRANSFERRED, true},
        {6, true}, {17, true}, {101, true}, {200, true}, {VOICEEVT_POWER_GIVEN, true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.bExpected, m_parser.Parse(c.nSubId, 0, 0)) << c.nSubId;
    EXPECT_TRUE(m_windows.m_log.empty());
    EXPECT_TRUE(m_net.m_sent.empty());
}

TEST_F(VoiceEvents, TheChannelInformationAnswersOpenTheSettingsWindows)
{
    // Builds the header, the text's length, the sub-channel id, the text and its terminator. The
    // length counts the terminator, so "hello" goes with 6 and "room" with 5, and a caller can
    // state a false one on purpose.
    const auto answer = [](uint64_t qwChannel, uint16_t wSub, const std::string& text, uint16_t wLen) {
        std::string s = Header(protocol::VOICE_PARA_ANNOUNCEMENT, qwChannel);
        Append(s, wLen);
        Append(s, wSub);
        return s + text + '\0';
    };
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ANNOUNCEMENT, answer(kChannelID, 0, "hello", 6)));
    EXPECT_STREQ("hello", CMainVoiceChannel::GetSingleton()->m_hall.szAnnouncement) << "kept before the window opens";
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ANNOUNCEMENT, answer(kChannelID + 1, 0, "other", 6)));
    // The record claims 400 bytes but holds 5, so it must be dropped before anything is copied;
    // the hall keeps "hello".
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ANNOUNCEMENT, answer(kChannelID, 0, "long", 400)));
    EXPECT_STREQ("hello", CMainVoiceChannel::GetSingleton()->m_hall.szAnnouncement) << "a text past its record is dropped";
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ANNOUNCEMENT, answer(kChannelID, kFirst, "room", 5)));
    EXPECT_STREQ("room", CMainVoiceChannel::GetSingleton()->FindSubChannel(kFirst)->szAnnouncement);
    // Of the four answers so far only the first and the last open a window. The other channel's
    // and the overlong one leave no entry.
    EXPECT_EQ((std::vector<std::string>{"settings level 1 viewing", "sub-channel 10 room viewing"}), m_windows.m_log)
        << "a visitor looks at the hall and at the sub-channel";
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ANNOUNCEMENT, answer(kChannelID, 99, "gone", 5)));
    EXPECT_EQ(2u, m_windows.m_log.size()) << "no such sub-channel";

    const struct {
        uint32_t dwMe;
        const char* pszOpened;
    } kRoles[] = {{kSubManager, "sub-channel 10 room with managers editing"},
                  {kOwner, "sub-channel 10 room with managers editing"},
                  {kSuperAdmin, "sub-channel 10 room with managers editing"},
                  {kHallManager, "sub-channel 10 room viewing"},
                  {kSecondManager, "sub-channel 10 room viewing"}};
    for (const auto& c : kRoles) {
        // My id is changed instead of my role: the fixture already holds a member for each role,
        // so the same answer can be judged through different eyes. The log is cleared each time
        // because it is compared whole.
        CMainCharacter::GetSingleton()->m_id = c.dwMe;
        m_windows.m_log.clear();
        EXPECT_TRUE(RaiseBytes(VOICEEVT_ANNOUNCEMENT, answer(kChannelID, kFirst, "room", 5)));
        EXPECT_EQ(std::vector<std::string>{c.pszOpened}, m_windows.m_log) << c.dwMe;
    }
    CMainCharacter::GetSingleton()->m_id = kMe;

    m_windows.m_log.clear();
    stChannelInfoReplyCmd reply;
    reply.qwChannelID = 88002;
    // One byte more than the struct is accepted and passed on in full, which makes the 84 logged
    // bytes. The next record stops after 40 and must open nothing, so the log still holds a single
    // entry.
    EXPECT_TRUE(RaiseBytes(VOICEEVT_CHANNEL_SETTINGS, std::string(reinterpret_cast<const char*>(&reply), sizeof(reply)) + "x"));
    EXPECT_TRUE(RaiseBytes(VOICEEVT_CHANNEL_SETTINGS, std::string(reinterpret_cast<const char*>(&reply), 40)));
    EXPECT_EQ((std::vector<std::string>{"settings from 84 bytes"}), m_windows.m_log) << "a short reply opens nothing";
}

TEST_F(VoiceEvents, ATransferToMeActsOnlyWithByte55SetToOne)
{
    CVoiceChannelInfoManager infos;
    infos.AddCategory(CVoiceChannelInfoManager::CATEGORY_MINE, "mine");
    infos.AddChannelToCategory(VoiceChannelInfo(0x17, 0x45, "x"), CVoiceChannelInfoManager::CATEGORY_RECENT);
    infos.AddChannelToCategory(VoiceChannelInfo(0x17, 0x45, "x"), CVoiceChannelInfoManager::CATEGORY_MINE);
    stBecameOwnerCmd cmd;
    cmd.qwChannelID = kChannelID;
    // The first record has result 0 and must change nothing, although it names my channel. Only
    // the byte is altered before the second, so the new entry in group 2 can come from nothing
    // else.
    cmd.byResult = 0;
    EXPECT_TRUE(Raise(VOICEEVT_CHANNEL_TRANSFERRED, cmd));
    EXPECT_TRUE(m_windows.m_log.empty());
    cmd.byResult = 1;
    EXPECT_TRUE(Raise(VOICEEVT_CHANNEL_TRANSFERRED, cmd));
    EXPECT_EQ(std::vector<std::string>{"add " + std::to_string(kChannelID) + " to 2"}, m_windows.m_log);
}

// Writes a record whose groups follow one another, each a head with its channel ids behind it.
// wCountOverride puts a false group count in front, and 0 means the true one, so a count of zero
// cannot be forced through it.
std::string GameList(std::initializer_list<std::pair<uint16_t, std::vector<uint64_t>>> groups, uint16_t wCountOverride = 0)
{
    std::string s = Header(protocol::VOICE_PARA_GAME_CHANNELS, 0);
    Append(s, uint8_t(0));
    Append(s, uint16_t(wCountOverride ? wCountOverride : groups.size()));
    for (const auto& g : groups) {
        stGameGroupHead head;
        head.wGameID = g.first;
        snprintf(head.szName, sizeof(head.szName), "g%u", g.first);
        head.wChannelCount = static_cast<uint16_t>(g.second.size());
        Append(s, head);
        for (uint64_t id : g.second)
            Append(s, id);
    }
    return s;
}

TEST_F(VoiceEvents, AGameListGoesOnAfterARefusedGroup)
{
    CVoiceChannelInfoManager infos;
    // Game 7 is refused by the tree and comes first, with two channels. The parser has to step
    // over those 16 bytes of ids to find the head of game 8, so a mistake in the step would spoil
    // both later groups.
    m_windows.m_dwRefusedGame = 7;
    m_windows.m_bWindow = false;
    EXPECT_TRUE(RaiseBytes(VOICEEVT_GAME_CHANNEL_LIST, GameList({{7, {70, 71}}, {8, {}}, {9, {90}}})));
    const std::vector<std::string> expected = {"game 7 g7", "game 8 g8", "game 9 g9", "channel 90 of 9"};
    EXPECT_EQ(expected, m_windows.m_log);
    ASSERT_EQ(1u, m_net.m_sent.size()) << "the refused group's channels are not asked for";
    // The expected request is built by hand: 13 and 140 in bytes 0 and 1, the channel id in 6 to
    // 13, the game in 15 to 18, and zeros elsewhere.
    std::string ask(19, '\0');
    ask[0] = 13;
    // 140 lies above the range of a signed char, hence the cast.
    ask[1] = char(140);
    const uint64_t qwID = 90;
    const uint32_t dwGame = 9;
    memcpy(&ask[6], &qwID, 8);
    memcpy(&ask[15], &dwGame, 4);
    EXPECT_EQ(ask, m_net.m_sent[0]);

    m_windows.m_log.clear();
    std::string cut = GameList({{8, {}}, {9, {90, 91}}});
    // Takes away half of the last 8-byte id. Group 8 before it is complete, yet it must not be
    // added either, so the whole record has to be measured before the first item goes into the
    // tree.
    cut.resize(cut.size() - 4);
    EXPECT_TRUE(RaiseBytes(VOICEEVT_GAME_CHANNEL_LIST, cut));
    EXPECT_TRUE(m_windows.m_log.empty()) << "a record whose ids do not fit is dropped whole";
    // The count says 2 while the record ends after one group. The one that is there must not
    // appear.
    EXPECT_TRUE(RaiseBytes(VOICEEVT_GAME_CHANNEL_LIST, GameList({{8, {}}}, 2)));
    EXPECT_TRUE(m_windows.m_log.empty()) << "a group count past the record is dropped whole";
}

TEST_F(VoiceEvents, ATaggedListAsksForEveryEntryWithThePanelClosed)
{
    m_windows.m_bPanel = false;
    VoiceChannelInfo a(1, 0, "a"), b(2, 0, "b");
    // The list holds pointers and one of them is null. The entry is passed over, and the two real
    // ones are asked for in their order.
    std::vector<VoiceChannelInfo*> list = {&a, nullptr, &b};
    std::string record;
    stTaggedChannelsCmd head;
    head.cmd = protocol::VOICE_CMD;
    head.para = protocol::VOICE_PARA_TAGGED_CHANNELS;
    head.dwCategoryID = 0x01020304;
    Append(record, head);
    EXPECT_TRUE(RaiseBytes(VOICEEVT_TAGGED_CHANNEL_LIST, record, reinterpret_cast<LPARAM>(&list)));
    ASSERT_EQ(2u, m_net.m_sent.size());
    for (size_t i = 0; i < 2; ++i) {
        const std::string& ask = m_net.m_sent[i];
        ASSERT_EQ(18u, ask.size());
        EXPECT_EQ(std::string("\x0D\xC4", 2), ask.substr(0, 2));
        // The ids are 1 and 2 in list order, so the request at index i has to carry i + 1. The
        // category of the record's head follows at offset 14.
        EXPECT_EQ(i + 1, *reinterpret_cast<const uint64_t*>(&ask[6]));
        EXPECT_EQ(0x01020304u, *reinterpret_cast<const uint32_t*>(&ask[14]));
    }
    EXPECT_TRUE(m_windows.m_log.empty()) << "the closed panel's tree is not touched";
}

TEST_F(VoiceEvents, DeletingAnotherChannelTellsTheResult)
{
    // The cases cover the combinations of a box and a removal: result 6 removes without a word, 1
    // removes and tells it, 3 only tells why not, and 9 does neither.
    const struct {
        uint8_t byResult;
        const wchar_t* box;
        int nIcon;
        bool bRemoved;
    } kCases[] = {
        {6, nullptr, 0, true},
        {1, L"删除频道成功！", 3, true},
        {3, L"创建7天内不能删除！", 4, false},
        {9, nullptr, 0, false},
    };
    for (const auto& c : kCases) {
        m_windows.m_log.clear();
        m_windows.m_boxes.clear();
        stDeleteMainChannelResultCmd cmd;
        cmd.qwChannelID = kChannelID + 1;
        cmd.byResult = c.byResult;
        EXPECT_TRUE(Raise(VOICEEVT_DELETE_MAIN_CHANNEL, cmd));
        // The channel is taken out of three groups, 2, 3 and 4 in this order. The recorder leaves
        // the id out of these entries, so the groups are what is checked.
        const std::vector<std::string> removed = {"remove from 2", "remove from 3", "remove from 4"};
        EXPECT_EQ(c.bRemoved ? removed : std::vector<std::string>{}, m_windows.m_log) << int(c.byResult);
        EXPECT_EQ(c.box ? std::vector<std::wstring>{c.box} : std::vector<std::wstring>{}, m_windows.m_boxes) << int(c.byResult);
        // The icons are not cleared between the cases, so the last one belongs to this case only
        // when it showed a box.
        if (c.box) {
            EXPECT_EQ(c.nIcon, m_windows.m_icons.back());
        }
    }
    EXPECT_EQ(kChannelID, m_fixture.Model().GetChannelID()) << "my channel stays";
}

TEST_F(VoiceEvents, ASearchListWhoseCountPassesTheRecordIsDropped)
{
    std::string record = Header(protocol::VOICE_PARA_SEARCH_LIST, 0);
    // Two ids are announced, which needs 14 + 2 + 16 = 32 bytes. With one id the record has 24 and
    // is dropped; the second append makes it fit, and the find window gets all 32.
    Append(record, uint16_t(2));
    Append(record, uint64_t(11));
    EXPECT_TRUE(RaiseBytes(VOICEEVT_SEARCH_LIST, record));
    EXPECT_TRUE(m_windows.m_log.empty());
    Append(record, uint64_t(12));
    EXPECT_TRUE(RaiseBytes(VOICEEVT_SEARCH_LIST, record));
    EXPECT_EQ((std::vector<std::string>{"found 32 bytes"}), m_windows.m_log);
}

// A record one byte short of its layout changes nothing; the whole record acts.
TEST_F(VoiceEvents, ARecordShortOfItsLayoutIsDropped)
{
    const auto bytes = [](const auto& cmd) { return std::string(reinterpret_cast<const char*>(&cmd), sizeof(cmd)); };
    stChannelIDChangedCmd renamed;
    renamed.qwChannelID = kChannelID;
    renamed.qwNewChannelID = kChannelID + 5;
    stCustomIconResultCmd notDeleted;
    notDeleted.byResult = 1;
    const struct {
        const char* name;
        unsigned nSubId;
        std::string record;
    } kCases[] = {
        {"my channel's new id", VOICEEVT_MY_CHANNEL_ID_CHANGED, bytes(renamed)},
        {"the network's exit", VOICEEVT_NETWORK_EXIT, Header(protocol::VOICE_PARA_NETWORK_EXIT, kChannelID)},
        {"an icon not deleted", VOICEEVT_CUSTOM_ICON_DELETED, bytes(notDeleted)},
    };
    for (const auto& c : kCases) {
        m_windows.m_log.clear();
        m_windows.m_boxes.clear();
        // The parser answers true for the short record as well, so the return value cannot tell
        // the two apart. The log and the boxes have to show that nothing was done.
        EXPECT_TRUE(RaiseBytes(c.nSubId, c.record.substr(0, c.record.size() - 1))) << c.name;
        EXPECT_TRUE(m_windows.m_log.empty()) << c.name;
        EXPECT_TRUE(m_windows.m_boxes.empty()) << c.name;
        EXPECT_TRUE(RaiseBytes(c.nSubId, c.record)) << c.name;
        EXPECT_EQ(1u, m_windows.m_boxes.size()) << c.name;
    }
}

// The box asks; the new id is entered once the user pressed "确定", and
// not at all when he closed the box.
TEST_F(VoiceEvents, AnEnteredChannelsNewIdIsEnteredWhenTheUserSaysSo)
{
    const uint64_t qwNew = kChannelID + 7;
    const std::string kEntered = "enter " + std::to_string(qwNew);
    // 8 is the platform's IDCLOSE, which stands here for a box closed without an answer.
    const int kCloseBox = 8;
    for (const int nAnswer : {kCloseBox, IDOK}) {
        m_windows.m_log.clear();
        m_windows.m_boxes.clear();
        ASSERT_TRUE(Raise(VOICEEVT_ENTERED_ID_CHANGED, stChannelIDCmd(protocol::VOICE_CMD, 0, qwNew)));
        ASSERT_EQ(1u, m_windows.m_boxes.size());
        EXPECT_EQ(L"您要进入的频道ID已更改为" + std::to_wstring(qwNew) + L"， \n点击“确定”进入频道。", m_windows.m_boxes[0]);
        // Counts this one entry instead of comparing the whole log, so other entries of the event
        // would not matter.
        const auto entered = [&] { return std::count(m_windows.m_log.begin(), m_windows.m_log.end(), kEntered); };
        EXPECT_EQ(0, entered()) << "nothing entered before the answer";
        m_windows.m_answer(nAnswer);
        EXPECT_EQ(nAnswer == IDOK ? 1 : 0, entered()) << nAnswer;
    }
}

TEST_F(VoiceEvents, MembersAndSubChannelsReachTheTree)
{
    CVoiceChannel& model = m_fixture.Model();
    ChannelMember newcomer(900, "new", 1, 0, 0, POWER_VISITOR, STAFF_NONE);
    // The event carries a pointer to the member in the model, so he has to be added there before
    // it is raised.
    model.m_hall.AddMember(newcomer);
    EXPECT_TRUE(m_parser.Parse(VOICEEVT_MEMBER_ENTERED, reinterpret_cast<WPARAM>(model.FindMember(900)), 0));
    // The recorder only queues a newcomer in the tree. Until the deferred updates are applied he
    // has no item, and FindMemberItem would have nothing to give.
    m_tree.ApplyDeferredUpdates();
    EXPECT_EQ(m_tree.HallItem(), m_tree.FindMemberItem(900)->m_hParent);

    // A leave comes as two events around the removal. At the first the model still knows the
    // member and where he was, which decides about the line; the second follows once he is gone
    // and takes his item out of the tree.
    stMemberLeftCmd left;
    left.qwChannelID = kChannelID;
    left.dwUserID = 900;
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_LEAVE_BEGIN, left));
    EXPECT_EQ(std::vector<std::string>{"leave 900"}, m_windows.m_log) << "he was in my hall";
    EXPECT_EQ(std::vector<uint32_t>{900}, m_windows.m_window.m_whispersGone) << "the whisper panel no longer offers him";
    model.RemoveMember(900);
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_LEAVE_END, left));
    m_tree.ApplyDeferredUpdates();
    EXPECT_EQ(nullptr, m_tree.FindMemberItem(900));

    m_windows.m_log.clear();
    // Level 3 with id 60 under kOther, against level 2 with id 61 straight under the hall further
    // down. Both get an item in the tree, but only the nearer one is worth a line to a reader in
    // the hall.
    SubChannel created("deep", 3, 0x17, 0x45, 0, 60, kOther);
    model.AddSubChannel(created, false);
    stSubChannelCreatedCmd notice;
    notice.qwChannelID = kChannelID;
    // The creator's id travels in dwReserved; the owner's 1 comes back in "created by 1".
    notice.dwReserved = kOwner;
    EXPECT_TRUE(Raise(VOICEEVT_SUB_CHANNEL_CREATED, notice, reinterpret_cast<LPARAM>(model.FindSubChannel(60))));
    EXPECT_NE(nullptr, m_tree.FindChannelItem(60));
    EXPECT_TRUE(m_windows.m_log.empty()) << "two levels below the hall I am in: no line";
    SubChannel nearby("near", 2, 0x17, 0x45, 0, 61, 0);
    model.AddSubChannel(nearby, false);
    EXPECT_TRUE(Raise(VOICEEVT_SUB_CHANNEL_CREATED, notice, reinterpret_cast<LPARAM>(model.FindSubChannel(61))));
    EXPECT_EQ(std::vector<std::string>{"created by 1"}, m_windows.m_log);

    // Deleting kOther has to take its child 60 along, and the visitor who was inside must not
    // vanish with it: his item ends up under the hall.
    stSubChannelResultCmd deleted;
    deleted.qwChannelID = kChannelID;
    deleted.wSubChannelID = kOther;
    deleted.byResult = 4;
    EXPECT_TRUE(Raise(VOICEEVT_DELETE_SUB_CHANNEL, deleted));
    EXPECT_EQ(nullptr, m_tree.FindChannelItem(kOther));
    EXPECT_EQ(nullptr, m_tree.FindChannelItem(60));
    EXPECT_EQ(m_tree.HallItem(), m_tree.FindMemberItem(kVisitor)->m_hParent);
}

TEST_F(VoiceEvents, AGivenPowerReachesTheWindowOfMyChannelOnly)
{
    stPowerGivenCmd given;
    given.cmd = protocol::VOICE_CMD;
    given.para = protocol::VOICE_PARA_POWER_GIVEN;
    given.qwChannelID = kChannelID;
    given.dwActorID = kOwner;
    given.dwUserID = kVisitor;
    given.byPower = POWER_MEMBER;
    // The test puts no name in the record, so the "nick" in the log is the one every member of the
    // fixture has in the model.
    given.byResult = 1;
    EXPECT_TRUE(Raise(VOICEEVT_POWER_GIVEN, given));
    given.qwChannelID = kChannelID + 1;
    EXPECT_TRUE(Raise(VOICEEVT_POWER_GIVEN, given));
    EXPECT_EQ(std::vector<std::string>{"given 8 nick power 6 by 1 result 1"}, m_windows.m_log);
}

TEST_F(VoiceEvents, AKickFromASubChannelKeepsMeInTheChannelAndOneFromTheHallLeavesIt)
{
    m_fixture.Model().MoveMember(kMe, kFirst);
    stMemberKickedCmd kick = OwnerKicksMe(kFirst);
    // The same kick is raised with lParam 0 and then 1, and the window must be told only once over
    // the pair.
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_KICKED, kick, 0));
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_KICKED, kick, 1));
    EXPECT_EQ(std::vector<std::string>{"kicked 500 from 10 by 1"}, m_windows.m_log);
    ASSERT_FALSE(m_net.m_sent.empty()) << "the parent's information is asked for";
    m_windows.m_log.clear();
    kick.wKind = 0;
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_KICKED, kick, 0));
    // The exit comes before the notice. The notice names the owner, 1, with a time of 0 seconds.
    EXPECT_EQ((std::vector<std::string>{"exit", "kicked notice 1 0"}), m_windows.m_log);
}

// The message area turns ticket texts into links as the sub-channel I land
// in allows.
TEST_F(VoiceEvents, AKickToTheParentGivesTheMessageAreaTheParentsTicketSwitch)
{
    m_fixture.Model().MoveMember(kMe, kSecond);
    const stMemberKickedCmd kick = OwnerKicksMe(kSecond);
    for (uint8_t byDisabled : {1, 0}) {
        m_fixture.Model().FindSubChannel(kFirst)->byTicketSwitch = byDisabled;
        EXPECT_TRUE(Raise(VOICEEVT_MEMBER_KICKED, kick, 1));
    }
    EXPECT_EQ((std::vector<bool>{false, true}), m_windows.m_window.m_tickets);
    m_windows.m_bWindow = false;
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_KICKED, kick, 1));
    EXPECT_EQ(2u, m_windows.m_window.m_tickets.size()) << "without the window nothing";
}

TEST_F(VoiceEvents, ALockOfAnotherMemberRevokesHisRolesBeforeTheLine)
{
    stMemberRemovedCmd lock;
    lock.cmd = protocol::VOICE_CMD;
    lock.para = protocol::VOICE_PARA_MEMBER_LOCKED;
    lock.qwChannelID = kChannelID;
    lock.dwActorID = kOwner;
    lock.dwUserID = kGeneral;
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_LOCKED, lock));
    // The entry lacks "with roles", which the recorder would add if the roles still stood when the
    // window was told. The 0 is the sub-channel, so the lock is shown as a kick out of the whole
    // channel.
    EXPECT_EQ(std::vector<std::string>{"kicked 2 from 0 by 1"}, m_windows.m_log);
    EXPECT_EQ(POWER_VISITOR, m_fixture.Member(kGeneral)->byPower);
}

TEST_F(VoiceEvents, AStateChangeIsToldBeforeTheModelStoresIt)
{
    stMemberStateCmd state;
    state.cmd = protocol::VOICE_CMD;
    state.para = protocol::VOICE_PARA_MEMBER_STATE;
    state.qwChannelID = kChannelID;
    const uint32_t dwActor = kGeneral;
    // The actor's id has no field of its own and lies two bytes into the reserved part. It is
    // copied bytewise because that place need not be aligned for a 32-bit value.
    memcpy(state.reserved + 2, &dwActor, sizeof(dwActor));
    state.dwUserID = kOwner;
    state.byState = MEMBER_STATE_VOICE_FORBIDDEN;
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_STATE, state));
    // The stored state is still the old 1 while the window is told of the change to 3. The line
    // below then finds 3 in the model, so telling comes first and storing second.
    EXPECT_EQ(std::vector<std::string>{"state of 1 1 to 3 by 2, stored 1"}, m_windows.m_log);
    EXPECT_EQ(MEMBER_STATE_VOICE_FORBIDDEN, m_fixture.Member(kOwner)->byState);
    // The visitor is not in my sub-channel, so no line is written for him, but his state must be
    // stored all the same.
    state.dwUserID = kVisitor;
    EXPECT_TRUE(Raise(VOICEEVT_MEMBER_STATE, state));
    EXPECT_EQ(1u, m_windows.m_log.size()) << "another sub-channel: no line";
    EXPECT_EQ(MEMBER_STATE_VOICE_FORBIDDEN, m_fixture.Member(kVisitor)->byState);
}

TEST_F(VoiceEvents, ASettingsChangeThatAltersNothingWritesNoLine)
{
    const CVoiceChannel& model = m_fixture.Model();
    stChannelSettingsCmd cmd;
    cmd.cmd = protocol::VOICE_CMD;
    cmd.para = protocol::VOICE_PARA_CHANNEL_SETTINGS;
    cmd.qwChannelID = kChannelID;
    cmd.dwActorID = kOwner;
    // Every setting is copied from the model, so the record differs from it in nothing. The
    // handler has to compare field by field, since the event itself does not say what changed.
    cmd.wTextInterval = model.m_hall.wTextInterval;
    cmd.byTextPermission = model.m_hall.byTextPermission;
    cmd.dwMicTime = model.m_hall.dwMicTime;
    cmd.byTicketSwitch = model.m_hall.byTicketSwitch;
    cmd.byMembersOnly = model.m_byMembersOnly;
    cmd.byFindMode = model.m_byFindMode;
    cmd.byNetLine = model.m_byNetLine;
    cmd.byChannelType = model.m_byChannelType;
    cmd.byVoiceMode = model.m_hall.byVoiceMode;
    EXPECT_TRUE(Raise(VOICEEVT_CHANNEL_SETTINGS_CHANGED, cmd, 0));
    EXPECT_TRUE(m_windows.m_area.m_lines.empty());
    EXPECT_TRUE(m_windows.m_log.empty()) << "the name is the same";

    cmd.wTextInterval = 5;
    cmd.byFindMode = 1;
    // Three fields differ now. The interval and the find mode each give a line, and the new name
    // shows as a refresh of the hall's comment, logged as "comment of 0".
    strcpy(cmd.szName, "new");
    EXPECT_TRUE(Raise(VOICEEVT_CHANNEL_SETTINGS_CHANGED, cmd, 0));
    ASSERT_EQ(2u, m_windows.m_area.m_lines.size());
    EXPECT_EQ(L"管理员【nick】1将当前频道的文字聊天速度设置为每5秒可以说一句话。", m_windows.m_area.m_lines[0]);
    EXPECT_EQ(L"管理员【nick】1将当前频道设置为只能通过ID查找。", m_windows.m_area.m_lines[1]);
    EXPECT_EQ(std::vector<std::string>{"comment of 0"}, m_windows.m_log);

    m_fixture.Model().MoveMember(kMe, kOther);
    m_windows.m_area.m_lines.clear();
    // The same record still yields the find mode's line, so handling it the first time did not
    // store the new mode in the model. The interval belongs to the hall and is not told to someone
    // in a sub-channel.
    EXPECT_TRUE(Raise(VOICEEVT_CHANNEL_SETTINGS_CHANGED, cmd, 0));
    EXPECT_EQ(1u, m_windows.m_area.m_lines.size()) << "outside the hall only the find mode is told";
}

TEST_F(VoiceEvents, PushToTalkForcedOnMeSetsTheKeyModeAndTellsIt)
{
    std::string record = Header(protocol::VOICE_PARA_PUSH_TO_TALK_ME, kChannelID);
    Append(record, uint32_t(0));
    Append(record, uint32_t(kOwner));
    char szName[33] = "boss";
    // The name is written as a whole field of 33 bytes, its unused end filled with zeros. With 14
    // bytes of header and two numbers before it, it runs from 22 to 54, and the member's id
    // follows at 55.
    record.append(szName, sizeof(szName));
    Append(record, uint32_t(kVisitor));
    EXPECT_TRUE(RaiseBytes(VOICEEVT_PUSH_TO_TALK_ME, record));
    EXPECT_TRUE(m_windows.m_area.m_lines.empty()) << "it names another member";
    // F4 01 00 00 is 0x1F4, or 500, my own id in the fixture. Only these four bytes change, so the
    // id alone decides whether the event is for me.
    record.replace(55, 4, std::string("\xF4\x01\0\0", 4));
    EXPECT_TRUE(RaiseBytes(VOICEEVT_PUSH_TO_TALK_ME, record));
    ASSERT_EQ(1u, m_windows.m_area.m_lines.size());
    EXPECT_EQ(L"您已经被管理员【boss】1设置为按键说话，", m_windows.m_area.m_lines[0]);
    // The handler sets the bit for the key mode in my settings, so the forced mode is in force
    // there as well as told in the line.
    EXPECT_EQ(0x08u, m_fixture.MainChar().m_sysSet.voiceChannelSet.dwOptionBits & 0x08);
}

TEST_F(VoiceEvents, RefusedSettingsRequestsShowTheirBoxes)
{
    std::string netType = Header(protocol::VOICE_PARA_SET_NET_TYPE_FAILED, kChannelID + 1);
    netType.append(4, '\0');
    // The result stands at offset 18, behind the header and four more bytes. In the engine's
    // record below it follows the header directly, at 14, which is the byte the test overwrites to
    // raise it a second time.
    netType += '\x02';
    EXPECT_TRUE(RaiseBytes(VOICEEVT_SET_NET_TYPE_FAILED, netType));
    std::string engine = Header(protocol::VOICE_PARA_ENGINE_SWITCH_REFUSED, kChannelID);
    engine += '\x02';
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ENGINE_SWITCH_REFUSED, engine));
    engine[14] = 7;
    EXPECT_TRUE(RaiseBytes(VOICEEVT_ENGINE_SWITCH_REFUSED, engine));
    EXPECT_EQ((std::vector<std::wstring>{L"同时修改频道网络类型与卡拉OK信息失败！", L"引擎切换不能频繁操作。"}), m_windows.m_boxes);
}

TEST_F(VoiceEvents, AStateListWithTheWindowClosedAnswersTrue)
{
    // The member list comes in lParam as a pointer to a vector. With the window closed there is no
    // tree to bring up to date, and the handler must answer true without touching one.
    m_windows.m_bWindow = false;
    std::vector<ChannelMember*> members = {m_fixture.Member(kOwner)};
    EXPECT_TRUE(RaiseBytes(VOICEEVT_MEMBER_STATES, Header(protocol::VOICE_PARA_MEMBER_STATES, kChannelID),
                           reinterpret_cast<LPARAM>(&members)));
}

TEST(VoiceEventsWithoutModel, HandlersThatNeedTheModelAnswerFalse)
{
    // No fixture is used, so there is no model for the handlers to find, and the parser is built
    // without a net. The members' events have to notice this before they read any channel data.
    CRecordingWindows windows;
    CAppCommandParser_Voice parser(&windows);
    // Longer than every layout: the rows read theirs before the handlers
    // look for the model.
    std::string record(160, '\0');
    stAppEventRecord event{record.data(), record.size()};
    const WPARAM w = reinterpret_cast<WPARAM>(&event);
    for (unsigned nSubId : {VOICEEVT_MOVED_ME, VOICEEVT_MEMBER_MOVE_BEGIN, VOICEEVT_SUB_CHANNEL_CREATED, VOICEEVT_MEMBER_LEAVE_BEGIN,
                            VOICEEVT_DELETE_MAIN_CHANNEL, VOICEEVT_MEMBER_MOVE_END, VOICEEVT_MY_CHANNEL_ID_CHANGED, VOICEEVT_ORDER_SAVED,
                            VOICEEVT_POWER_GIVEN, VOICEEVT_POWER_REMOVED, VOICEEVT_MEMBER_STATE, VOICEEVT_MEMBER_STATES,
                            VOICEEVT_CHANNEL_COMMENT, VOICEEVT_SUB_CHANNEL_COMMENT})
        EXPECT_FALSE(parser.Parse(nSubId, w, 0)) << nSubId;
    // The two dispatch events are raised with lParam 1 and answer true even here, unlike the group
    // above.
    for (unsigned nSubId : {VOICEEVT_DISPATCH_SUB_CHANNEL, VOICEEVT_DISPATCH_MEMBER_END})
        EXPECT_TRUE(parser.Parse(nSubId, w, 1)) << nSubId;
}

} // namespace
