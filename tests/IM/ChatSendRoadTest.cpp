// The one send road of the five conversations, driven through a recording
// target and world: which step refuses, what the user is shown, and that
// nothing after a refusal happens.
#include "IM/ChatBase/Send/ChatSendRecord.h"
#include "IM/ChatBase/Send/ChatSendRoad.h"
#include "IMLib/Protocol/ChatCmd.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// Every input the tests type starts with these 70 spaces. An input equal to them counts as empty,
// which is what the "header only" cases rely on. The long texts below subtract 70 as a literal, so
// the two numbers must change together.
const std::wstring kHeader(70, L' ');
// Differs from kMe so that a mix-up of the two ids becomes visible: the recording steps add a "?"
// when the wrong id reaches them.
const uint32_t kConversation = 4242;
const uint32_t kMe = 1001;

// What one run of the road finds around it. The defaults describe a plain send: online, admitted,
// a short text, no pictures and the send accepted. A case therefore sets only what departs from
// that.
struct stStage {
    bool bOffline = false;
    bool bBusy = false;
    bool bAdmit = true;
    // A daily allowance of pictures, used up or not; the first picture one
    // of the own custom faces.
    bool bPictureDay = false;
    // Has an effect only together with bPictureDay, because without that flag PictureDay() hands
    // out null and the count is not seen.
    bool bDayUsedUp = false;
    bool bOwnFace = false;
    bool bTakesPictures = true;
    bool bSendAccepted = true;
    std::wstring input = kHeader + L"hi";
    std::vector<uint64_t> pictureBytes;
};

// Writes every step as one word; refusals with the text shown, clipped to
// what tells them apart.
class CRecordingTarget : public IChatSendTarget, public IChatSendWorld {
public:
    // Copies the stage, so a temporary one may be passed.
    explicit CRecordingTarget(const stStage& stage) : m_stage(stage)
    {
        m_day.SetAllowance(20);
        // The count including the next picture must stay below 20. With 18 used the next one makes
        // 19 and passes; with 19 used it would make 20 and is refused.
        m_day.SetUsed(stage.bDayUsedUp ? 19 : 18);
    }
    std::wstring Log() const
    {
        std::wstring out;
        // Steps are joined by single spaces with none at either end, so the expected strings must
        // be written exactly that way. No steps at all give an empty string.
        for (const std::wstring& step : m_steps)
            out += (out.empty() ? L"" : L" ") + step;
        return out;
    }
    // The two clocks are public and independent. A test moves them between attempts, in
    // milliseconds here and in seconds below, to drive rates that read one or the other.
    uint32_t m_dwNowMs = 100000;
    uint32_t m_dwServerSeconds = 5000;
    std::vector<stOwnChatMessage> m_cached;

    // Makes up one picture per entry of pictureBytes, named p0, p1 and so on, and files its size
    // under that name. FileBytes() can answer for a path only after this has run.
    std::wstring ReadInput(ChatPictures& pictures) override
    {
        m_steps.push_back(L"read");
        for (size_t i = 0; i < m_stage.pictureBytes.size(); ++i) {
            CWYIMSendRichEdit::stSendImageInfo picture;
            picture.strPath = L"p" + std::to_wstring(i);
            m_bytes[picture.strPath] = m_stage.pictureBytes[i];
            pictures.push_back(picture);
        }
        return m_stage.input;
    }
    void ClearInput() override { m_steps.push_back(L"clear"); }
    bool Admit(const std::wstring&, const ChatPictures&) override
    {
        m_steps.push_back(m_stage.bAdmit ? L"admit" : L"own-refusal");
        return m_stage.bAdmit;
    }
    // This and PictureDay() leave no word in the log, so the expected strings do not show when the
    // road asks them.
    bool TakesPictures() override { return m_stage.bTakesPictures; }
    // Null stands for a conversation without a daily allowance. Otherwise the pointer refers to a
    // member, so it is valid only as long as this target lives.
    CChatPictureDay* PictureDay() override { return m_stage.bPictureDay ? &m_day : nullptr; }
    void PictureCounted() override { m_steps.push_back(L"counted"); }
    std::vector<uint8_t> BuildRecord(const std::wstring& text, uint32_t dwMe) override
    {
        // The step becomes "build?" when the road passes an id other than the own one, which makes
        // the whole log comparison fail.
        m_steps.push_back(dwMe == kMe ? L"build" : L"build?");
        // Builds a real record instead of a dummy, so the length limit is tried on the bytes a
        // text really yields. The callback fills the head; wLen is the length of the text with its
        // NUL.
        return BuildChatRecord<stSendChatMsgChatUserCmd>(text, [](stSendChatMsgChatUserCmd& head, uint16_t wLen) {
            head.dwPeerID = kConversation;
            head.wTextLen = wLen;
        });
    }
    bool SendRecord(const std::vector<uint8_t>&, const ChatPictures& pictures) override
    {
        // The digit is the number of pictures handed over. The step is written before the verdict
        // is returned, so a refused send still shows as "send0" or "send1", followed by its
        // notice.
        m_steps.push_back(L"send" + std::to_wstring(pictures.size()));
        return m_stage.bSendAccepted;
    }
    void ShowOwn(const std::wstring&, const stIMDateTime&) override { m_steps.push_back(L"show"); }
    void AfterSent() override { m_steps.push_back(L"after"); }
    // Leaves the sender's name unset on purpose: the cached message must then carry OwnName(),
    // which the history test checks.
    stChatHistoryNames HistoryNames() override
    {
        stChatHistoryNames names;
        names.dwConversationID = kConversation;
        names.receiverName = "peer";
        return names;
    }
    void AddNotice(const std::wstring& text, int nFace) override
    {
        // Keeps the face number and the first six characters, a leading space included. The space
        // is part of the expectation: some notices start with one and others do not. A shorter
        // text is kept whole.
        m_steps.push_back(L"notice" + std::to_wstring(nFace) + L"[" + text.substr(0, 6) + L"]");
    }
    void ShowBox(const std::wstring& text) override { m_steps.push_back(L"box[" + text.substr(0, 4) + L"]"); }

    bool IsOffline() override { return m_stage.bOffline; }
    bool IsNetworkBusy() override { return m_stage.bBusy; }
    uint32_t NowMs() override { return m_dwNowMs; }
    uint32_t ServerSeconds() override { return m_dwServerSeconds; }
    stIMDateTime ServerNow() override
    {
        stIMDateTime t;
        t.hour = 9;
        t.minute = 8;
        t.second = 7;
        return t;
    }
    uint32_t MyID() override { return kMe; }
    std::string OwnName() override { return "me"; }
    // A path that ReadInput() did not file counts as 0 bytes, since the map's index operator
    // inserts a zero entry for an unknown key.
    uint64_t FileBytes(const std::wstring& path) override { return m_bytes[path]; }
    bool IsOwnFace(const std::wstring&) override { return m_stage.bOwnFace; }
    void AddToLatest(uint8_t byKind, uint32_t dwID) override
    {
        // The number is the conversation kind the road passes, 1 for the private chat and 3 for
        // the flock. A "?" after it means the id was not that of the conversation.
        m_steps.push_back(L"latest" + std::to_wstring(byKind) + (dwID == kConversation ? L"" : L"?"));
    }
    void CacheOwnChatMessage(uint8_t byKind, const stOwnChatMessage& msg) override
    {
        m_steps.push_back(L"cache" + std::to_wstring(byKind));
        // The log holds only the kind, so the whole message is kept for the test that checks its
        // fields.
        m_cached.push_back(msg);
    }

private:
    stStage m_stage;
    std::vector<std::wstring> m_steps;
    std::map<std::wstring, uint64_t> m_bytes;
    // Belongs to one target, so a picture counted in one run does not carry over to the next.
    CChatPictureDay m_day;
};

// Runs one send from a clean start and returns its steps. The gate is new each time, so no earlier
// send can make the rate refuse. The target is passed twice because it plays both the conversation
// and the world around it.
std::wstring RunOnce(EChatConversation conversation, const stStage& stage)
{
    CRecordingTarget target(stage);
    CChatSendGate gate(GetChatSendRules(conversation).rate);
    SendChat(target, GetChatSendRules(conversation), gate, target);
    return target.Log();
}

// Single bits, to be combined with |, as in PICTURE_DAY | DAY_USED_UP, which gives 72.
enum EStage {
    OFFLINE = 1,
    BUSY = 2,
    GATE_REFUSES = 4,
    PICTURE_DAY = 8,
    PICTURES_BANNED = 16,
    SEND_REFUSED = 32,
    DAY_USED_UP = 64,
    OWN_FACE = 128
};

// Turns the flags into a stage. GATE_REFUSES, PICTURES_BANNED and SEND_REFUSED are inverted,
// because they switch off something that is on by default. Each entry of pictureBytes is the size
// of one picture, so {10, 10} means two pictures of 10 bytes.
stStage Stage(unsigned nFlags = 0, std::vector<uint64_t> pictureBytes = {}, std::wstring input = kHeader + L"hi")
{
    stStage s;
    s.bOffline = nFlags & OFFLINE;
    s.bBusy = nFlags & BUSY;
    s.bAdmit = !(nFlags & GATE_REFUSES);
    s.bPictureDay = nFlags & PICTURE_DAY;
    s.bDayUsedUp = nFlags & DAY_USED_UP;
    s.bOwnFace = nFlags & OWN_FACE;
    s.bTakesPictures = !(nFlags & PICTURES_BANNED);
    s.bSendAccepted = !(nFlags & SEND_REFUSED);
    s.pictureBytes = pictureBytes;
    s.input = input;
    return s;
}

// 8000 bytes with the NUL: one too many; and the longest text.
const std::wstring kTooLong = kHeader + std::wstring(8000 - 70, L'a');
// 70 spaces and 7929 letters, one letter fewer than kTooLong, so the pair pins the limit from both
// sides. Both are built from kHeader and used by kCases when the program starts, so the
// definitions must stay in this order.
const std::wstring kLongest = kHeader + std::wstring(7999 - 70, L'a');

// The expected text is the complete log of the run, so a step that is missing, added or moved
// fails the case just as a wrong one does.
struct Case {
    const char* name;
    EChatConversation conversation;
    stStage stage;
    const wchar_t* expected;
};

// Holds no "read": the refusal comes before the input is touched, so the typed text stays.
const wchar_t kOffline[] = L"notice2055[ 您目前处于]";

// The private chat empties its input before the send and the others after it. A refusal after
// "clear" therefore costs the private user the typed text, while elsewhere it stays. The order of
// checks can be read off the pairs: the number of pictures stops a private send before "clear",
// their bytes after it. The byte limit is inclusive: 524288 + 524288 = 1048576 goes out, one byte
// more does not.
const Case kCases[] = {
    // A message that goes out: the fixed order after the send.
    {"private sent", CHAT_SEND_PRIVATE, Stage(), L"read admit build clear send0 show after latest1 cache6"},
    {"temp sent", CHAT_SEND_TEMP, Stage(), L"read admit build send0 show after latest4 cache6 clear"},
    {"flock sent", CHAT_SEND_FLOCK, Stage(), L"read admit build send0 show after latest3 cache7 clear"},
    {"discuss sent", CHAT_SEND_DISCUSS, Stage(), L"read admit build send0 show after latest2 cache8 clear"},
    {"channel sent, its echo comes from the server", CHAT_SEND_CHANNEL, Stage(), L"read admit build send0 after clear"},
    {"busy network told after the echo", CHAT_SEND_FLOCK, Stage(BUSY),
     L"read admit build send0 show notice2055[ 当前由于网] after latest3 cache7 clear"},
    {"whisper sent and echoed", CHAT_SEND_WHISPER, Stage(), L"read admit build send0 show after clear"},
    {"busy network on the channel", CHAT_SEND_CHANNEL, Stage(BUSY), L"read admit build send0 notice2055[ 当前由于网] after clear"},
    // Offline refuses before the input is read, in every conversation.
    {"private offline", CHAT_SEND_PRIVATE, Stage(OFFLINE), kOffline},
    {"temp offline", CHAT_SEND_TEMP, Stage(OFFLINE), kOffline},
    {"flock offline", CHAT_SEND_FLOCK, Stage(OFFLINE), kOffline},
    {"discuss offline", CHAT_SEND_DISCUSS, Stage(OFFLINE), kOffline},
    {"channel offline", CHAT_SEND_CHANNEL, Stage(OFFLINE), kOffline},
    {"whisper offline", CHAT_SEND_WHISPER, Stage(OFFLINE), kOffline},
    // A header alone is no message; only the temporary chat empties it.
    {"private header only", CHAT_SEND_PRIVATE, Stage(0, {}, kHeader), L"read"},
    {"temp header only", CHAT_SEND_TEMP, Stage(0, {}, kHeader), L"read clear"},
    {"flock header only", CHAT_SEND_FLOCK, Stage(0, {}, kHeader), L"read"},
    {"channel header only", CHAT_SEND_CHANNEL, Stage(0, {}, kHeader), L"read"},
    // The conversation's own gate stops everything after it.
    {"flock gate", CHAT_SEND_FLOCK, Stage(GATE_REFUSES), L"read own-refusal"},
    {"channel gate", CHAT_SEND_CHANNEL, Stage(GATE_REFUSES), L"read own-refusal"},
    // Too long: each conversation's own refusal; the input stays.
    {"private too long", CHAT_SEND_PRIVATE, Stage(0, {}, kTooLong), L"read admit build notice2052[ 消息太长,]"},
    {"temp too long", CHAT_SEND_TEMP, Stage(0, {}, kTooLong), L"read admit build box[消息太长]"},
    {"flock too long", CHAT_SEND_FLOCK, Stage(0, {}, kTooLong), L"read admit build notice2055[ 消息太长,]"},
    {"discuss too long", CHAT_SEND_DISCUSS, Stage(0, {}, kTooLong), L"read admit build box[消息太长]"},
    {"channel too long", CHAT_SEND_CHANNEL, Stage(0, {}, kTooLong), L"read admit build notice2055[ 消息太长,]"},
    {"the longest text goes out", CHAT_SEND_DISCUSS, Stage(0, {}, kLongest), L"read admit build send0 show after latest2 cache8 clear"},
    // Pictures: the channel takes none, the groups one, the chats ten.
    {"channel picture", CHAT_SEND_CHANNEL, Stage(0, {10}), L"read admit notice2052[语音频道不支]"},
    {"whisper picture", CHAT_SEND_WHISPER, Stage(0, {10}), L"read admit notice2052[语音频道不支]"},
    {"flock one picture", CHAT_SEND_FLOCK, Stage(0, {10}), L"read admit build send1 show after latest3 cache7 clear"},
    {"flock two pictures", CHAT_SEND_FLOCK, Stage(0, {10, 10}), L"read admit build notice2052[ 一次发送的]"},
    {"discuss two pictures", CHAT_SEND_DISCUSS, Stage(0, {10, 10}), L"read admit build notice2052[ 一次发送的]"},
    {"private ten pictures", CHAT_SEND_PRIVATE, Stage(0, std::vector<uint64_t>(10, 1)),
     L"read admit build clear send10 show after latest1 cache6"},
    {"temp eleven pictures", CHAT_SEND_TEMP, Stage(0, std::vector<uint64_t>(11, 1)), L"read admit build notice2052[ 一次发送的]"},
    {"pictures of 1 MiB in all", CHAT_SEND_TEMP, Stage(0, {524288, 524288}),
     L"read admit build send2 show after latest4 cache6 clear"},
    {"pictures a byte over 1 MiB", CHAT_SEND_TEMP, Stage(0, {524288, 524289}), L"read admit build notice2052[ 您发送的图]"},
    {"private picture over 1 MiB, after the input was emptied", CHAT_SEND_PRIVATE, Stage(0, {1048577}),
     L"read admit build clear notice2052[ 您发送的图]"},
    {"flock banning pictures, before the rate", CHAT_SEND_FLOCK, Stage(PICTURES_BANNED, {10}), L"read admit notice2052[ 该群不允许]"},
    {"a banned flock lets text through", CHAT_SEND_FLOCK, Stage(PICTURES_BANNED),
     L"read admit build send0 show after latest3 cache7 clear"},
    // The day's pictures: a counted one is told after its send; the day used
    // up refuses it after the bytes, but not an own custom face nor a text.
    {"flock counted picture", CHAT_SEND_FLOCK, Stage(PICTURE_DAY, {10}),
     L"read admit build send1 counted show after latest3 cache7 clear"},
    {"flock's day used up", CHAT_SEND_FLOCK, Stage(PICTURE_DAY | DAY_USED_UP, {10}), L"read admit build notice2052[您今日的图片]"},
    {"flock's day over 1 MiB", CHAT_SEND_FLOCK, Stage(PICTURE_DAY | DAY_USED_UP, {1048577}),
     L"read admit build notice2052[ 您发送的图]"},
    {"own face on a used-up day", CHAT_SEND_FLOCK, Stage(PICTURE_DAY | DAY_USED_UP | OWN_FACE, {10}),
     L"read admit build send1 show after latest3 cache7 clear"},
    {"text on a used-up day", CHAT_SEND_FLOCK, Stage(PICTURE_DAY | DAY_USED_UP),
     L"read admit build send0 show after latest3 cache7 clear"},
    {"counted picture send refused", CHAT_SEND_FLOCK, Stage(PICTURE_DAY | SEND_REFUSED, {10}),
     L"read admit build send1 notice2052[图片发送需要]"},
    // The send refused: the texts differ by whether pictures wait.
    {"discuss send refused", CHAT_SEND_DISCUSS, Stage(SEND_REFUSED, {}), L"read admit build send0 notice2052[消息发送失败]"},
    {"flock picture send refused", CHAT_SEND_FLOCK, Stage(SEND_REFUSED, {10}), L"read admit build send1 notice2052[图片发送需要]"},
    {"private refused after the input was emptied", CHAT_SEND_PRIVATE, Stage(SEND_REFUSED, {}),
     L"read admit build clear send0 notice2052[消息发送失败]"},
};

TEST(ChatSendRoad, EachConversationStopsAtItsStepInTheFixedOrder)
{
    // A failed case does not end the loop, and its name is printed with it, so one run lists every
    // case that broke.
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, RunOnce(c.conversation, c.stage)) << c.name;
}

// A picture the channel refuses has passed its rate; one a flock bans has
// not.
TEST(ChatSendRoad, APictureBannedByTheRowCountsAgainstTheRate)
{
    const struct {
        EChatConversation conversation;
        unsigned nFlags;
        // One character per attempt: n when the rate's notice was shown, a dash for any other
        // outcome. In both rows the picture itself never goes out. The channel's eighth attempt
        // meets the rate because the seven refused ones were counted; the flock's ban comes first
        // and leaves the rate untouched.
        const char* expected;
    } kCases[] = {{CHAT_SEND_CHANNEL, 0, "-------n"}, {CHAT_SEND_FLOCK, PICTURES_BANNED, "--------"}};
    for (const auto& c : kCases) {
        // The gate lives across the eight attempts, since it holds the rate's memory. The target
        // is new for each, so its log shows that attempt alone.
        CChatSendGate gate(GetChatSendRules(c.conversation).rate);
        std::string verdicts;
        for (uint32_t s = 0; s < 8; ++s) {
            CRecordingTarget target(Stage(c.nFlags, {10}));
            // Both clocks move, so the loop works whichever of them the row's rate reads.
            target.m_dwNowMs += s;
            target.m_dwServerSeconds += s;
            SendChat(target, GetChatSendRules(c.conversation), gate, target);
            verdicts += target.Log().find(L"太快了吧") != std::wstring::npos ? 'n' : '-';
        }
        EXPECT_EQ(c.expected, verdicts) << GetChatSendRules(c.conversation).pszName;
    }
}

// The channel's public text and its whispers count against one rate.
TEST(ChatSendRoad, TextAndWhispersShareTheChannelRate)
{
    CChatSendGate gate(GetChatSendRules(CHAT_SEND_CHANNEL).rate);
    std::string verdicts;
    for (uint32_t s = 0; s < 8; ++s) {
        CRecordingTarget target{Stage()};
        target.m_dwServerSeconds = 5000 + s;
        // Even attempts are public texts and odd ones whispers. The eighth is only the fourth
        // whisper, so its refusal shows that both kinds were counted together by the one gate.
        const EChatConversation conversation = s % 2 ? CHAT_SEND_WHISPER : CHAT_SEND_CHANNEL;
        verdicts += SendChat(target, GetChatSendRules(conversation), gate, target) ? 's' : '-';
    }
    EXPECT_EQ("sssssss-", verdicts);
}

// The rate of each row, from the first send: times in the clock the row
// uses, and whether each attempt went out.
struct RateCase {
    EChatConversation conversation;
    // Offsets from the first attempt, in milliseconds or in seconds depending on the row's rate.
    // Each needs one character in the expected string.
    std::vector<uint32_t> times;
    const char* expected;  // s sent, n refused with a notice, - refused silently
};

// With a gap of 500, 499 is refused and 500 sent; 999 is then only 499 after the last send and
// refused too. In the third row 800 is measured from 0, not from the refused 400. The flock sends
// seven, is told at 7, stays silent at 8 and 2006, and sends again at 2007, 2000 after the notice.
// The discuss row sends again 3000 after its notice, the channel 3 seconds after.
const RateCase kRates[] = {
    {CHAT_SEND_PRIVATE, {0, 499, 500, 999, 1000}, "s-s-s"},
    {CHAT_SEND_TEMP, {0, 100, 600}, "s-s"},
    // A refused press does not move the gap on.
    {CHAT_SEND_PRIVATE, {0, 400, 800, 1200}, "s-s-"},
    {CHAT_SEND_FLOCK, {0, 1, 2, 3, 4, 5, 6, 7, 8, 2006, 2007}, "sssssssn--s"},
    {CHAT_SEND_DISCUSS, {0, 1, 2, 3, 4, 5, 6, 7, 3007}, "sssssssns"},
    {CHAT_SEND_DISCUSS, {0, 1, 2, 3, 4, 5, 6, 3000}, "ssssssss"},
    {CHAT_SEND_CHANNEL, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "sssssssn--s"},
};

TEST(ChatSendRoad, EachConversationRatesByItsRow)
{
    for (const RateCase& c : kRates) {
        // The run rate reads the server's seconds, the others the millisecond clock. Only the
        // clock in use is moved; a rate that read the other one would see no time pass.
        const bool bSeconds = GetChatSendRules(c.conversation).rate == CHAT_RATE_RUN;
        CChatSendGate gate(GetChatSendRules(c.conversation).rate);
        std::string verdicts;
        for (uint32_t t : c.times) {
            CRecordingTarget target{Stage()};
            target.m_dwNowMs = 100000 + (bSeconds ? 0 : t);
            target.m_dwServerSeconds = 5000 + (bSeconds ? t : 0);
            const bool bSent = SendChat(target, GetChatSendRules(c.conversation), gate, target);
            // Looks for the rate's own notice, with face and leading space, so that a refusal for
            // another reason is not taken for it.
            const bool bNotice = target.Log().find(L"notice2055[ 太快了吧") != std::wstring::npos;
            verdicts += bSent ? 's' : (bNotice ? 'n' : '-');
        }
        EXPECT_EQ(c.expected, verdicts) << GetChatSendRules(c.conversation).pszName;
    }
}

// A press on an empty input starts the gap of the one-to-one chats; the
// other rates count messages only.
TEST(ChatSendRoad, AnEmptyPressStartsOnlyTheGap)
{
    const struct {
        EChatConversation conversation;
        bool bSentAfterEmptyPress;
    } kCases[] = {{CHAT_SEND_PRIVATE, false}, {CHAT_SEND_TEMP, false}, {CHAT_SEND_FLOCK, true}, {CHAT_SEND_CHANNEL, true}};
    for (const auto& c : kCases) {
        // Taken from the table once, so that the gate and both presses follow the same row.
        const stChatSendRules& rules = GetChatSendRules(c.conversation);
        CChatSendGate gate(rules.rate);
        CRecordingTarget empty(Stage(0, {}, kHeader));
        EXPECT_FALSE(SendChat(empty, rules, gate, empty));
        CRecordingTarget typed{Stage()};
        // One millisecond short of the gap. If the empty press started the gap, this send is
        // refused; if it did not, the send goes out as the first one.
        typed.m_dwNowMs += kChatSendGapMs - 1;
        EXPECT_EQ(c.bSentAfterEmptyPress, SendChat(typed, rules, gate, typed)) << rules.pszName;
    }
}

// The history gets the text the record carries, the own id and the names,
// the own name where the conversation names no sender.
TEST(ChatSendRoad, CachedMessageCarriesTheRecordText)
{
    stStage stage;
    // The last character lies outside ASCII, so the test also covers how the text is converted for
    // the record.
    stage.input = kHeader + L"hi \x4E2D";
    CRecordingTarget target(stage);
    CChatSendGate gate(CHAT_RATE_GAP);
    ASSERT_TRUE(SendChat(target, GetChatSendRules(CHAT_SEND_TEMP), gate, target));
    // Must stop the test when it fails, because the next line takes the first element.
    ASSERT_EQ(1u, target.m_cached.size());
    const stOwnChatMessage& msg = target.m_cached[0];
    // The expectation is converted from the whole input, header included, by the function for
    // record texts, so history and record cannot drift apart unnoticed.
    EXPECT_EQ(ChatRecordText(stage.input), msg.text);
    EXPECT_EQ(kMe, msg.senderId);
    EXPECT_EQ(kConversation, msg.receiverId);
    EXPECT_EQ("me", msg.senderName);
    EXPECT_EQ("peer", msg.receiverName);
    EXPECT_EQ(9, msg.localTime.hour);
}

// The count with the picture stays below the allowance; 0 lets none
// through and waits for no midnight.
TEST(ChatSendRoad, ThePictureDayHoldsBelowItsAllowance)
{
    const struct {
        uint32_t nAllowance, nUsed;
        bool bUsedUp, bWaitsForMidnight;
    } kCases[] = {{20, 18, false, false}, {20, 19, true, true}, {20, 25, true, true}, {1, 0, true, true}, {0, 0, true, false}};
    // A day is used up once nUsed + 1 is no longer below nAllowance. An allowance of 1 is thus
    // used up with nothing sent, as 0 + 1 is not below 1, and 25 of 20 is used up as well.
    for (const auto& c : kCases) {
        CChatPictureDay day;
        day.SetAllowance(c.nAllowance);
        // SetUsed() both stores the count and tells whether midnight is waited for, so it must run
        // before UsedUp() is asked.
        EXPECT_EQ(c.bWaitsForMidnight, day.SetUsed(c.nUsed)) << c.nAllowance << "/" << c.nUsed;
        EXPECT_EQ(c.bUsedUp, day.UsedUp()) << c.nAllowance << "/" << c.nUsed;
        day.NewDay();
        EXPECT_EQ(0u, day.Used());
        // The new day clears the count but keeps the allowance. Allowances of 0 and 1 therefore
        // stay used up, while 20 lets pictures through again.
        EXPECT_EQ(c.nAllowance <= 1, day.UsedUp()) << c.nAllowance;
    }
}

// The record is the head and the text with its NUL, nothing more.
TEST(ChatSendRoad, RecordIsHeadThenTextWithItsNul)
{
    const std::vector<uint8_t> record =
        BuildChatRecord<stSendChatMsgChatUserCmd>(L"ab", [](stSendChatMsgChatUserCmd& head, uint16_t wLen) { head.wTextLen = wLen; });
    // Two letters and the NUL make the 3. A shorter record must end the test here, since the lines
    // below read that many bytes from it.
    ASSERT_EQ(sizeof(stSendChatMsgChatUserCmd) + 3, record.size());
    stSendChatMsgChatUserCmd head;
    // Copied out, not cast, because a byte buffer promises no alignment for the head's fields.
    memcpy(&head, record.data(), sizeof(head));
    EXPECT_EQ(3, head.wTextLen);
    // The explicit length 3 takes in the literal's own NUL, so the terminator is compared too;
    // without it the string would end after "ab".
    EXPECT_EQ(std::string("ab", 3), std::string(reinterpret_cast<const char*>(record.data()) + sizeof(head), 3));
}
} // namespace
