/*
 * Feeds game events to CAppCommandParser_Game and compares what it hands to its callback, as hex
 * text, with the expected records. Many event records are counting bytes, so an expected field
 * written Seq(14, 4) says which four input bytes it was copied from. GameEventsTest sets up the
 * main character and the channel model as singletons, which the parser reads besides the record,
 * and Run wraps one Parse call. Tests may change that shared model, because SetUp and TearDown
 * build and drop it around each test. ChatThrottleTest adds a clock under the test's control and
 * sends several chat messages through one parser.
 */
#include "IM/IMService/AppCommandParser_Game.h"
#include "RecordHex.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/TimeCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hex of counting bytes from an offset.
std::string Seq(int nFrom, int n)
{
    std::string out;
    char sz[3];
    for (int i = 0; i < n; ++i) {
        // The mask wraps the count at 256 and keeps each byte to two digits, which is what sz has
        // room for: Seq(254, 3) gives feff00.
        snprintf(sz, sizeof(sz), "%02x", (nFrom + i) & 0xFF);
        out += sz;
    }
    return out;
}
std::string U32(uint32_t v)
{
    return Le(v);
}
std::string U16(uint16_t v)
{
    return Le(v);
}

// An event record whose byte i is i, with some bytes set.
std::string Counting(size_t n, std::initializer_list<std::pair<size_t, uint8_t>> set = {})
{
    std::string rec(n, '\0');
    for (size_t i = 0; i < n; ++i)
        rec[i] = static_cast<char>(i & 0xFF);
    // An override past the end is skipped, so one list can serve records of different lengths:
    // {63, 4} leaves a 7-byte record as it was.
    for (const auto& s : set)
        if (s.first < n)
            rec[s.first] = static_cast<char>(s.second);
    return rec;
}

// The low byte comes first in memory, so 06 lies at offset 6 and an unchanged counting record
// names this very channel.
const uint64_t kChannel = 0x0d0c0b0a09080706ull; // bytes 6 to 13 of a counting record
// In memory this is f4 01 00 00, which is no counting sequence, so where it is expected in an
// output it was not copied from the record.
const uint32_t kOwnID = 500;
const uint32_t kGuestID = 0x15141312;            // bytes 18 to 21
const uint16_t kMySub = 0x0f0e;                  // bytes 14 to 15

// The common starting state: the hall, found under id 0, sub-channel 3 with the guest in it, and
// kMySub with the user himself. No voice manager is made here, so a test can also show what
// happens without one.
class GameEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMainCharacter::NewInstance()->m_id = kOwnID;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        // Events 64 and 65 send nothing for another channel, so the model has to carry the id that
        // the counting records hold.
        pModel->m_hall.qwChannelID = kChannel;
        pModel->m_byInChannel = 1;
        SubChannel& main = pModel->m_hall;
        main.byLevel = 1;
        main.byPassword = 1;
        main.byTextPermission = 0xFF;
        main.byGrabMicAllowed = 2;
        // The three 16-bit values have six different bytes, so a swapped field or byte order shows
        // in the hall's record: 0x0304 is expected as 0403, 0x0506 as 0605.
        main.wMemberLimit = 0x0304;
        main.wTextInterval = 0x0506;
        main.wFaceLimit = 0x0708;
        main.byTicketSwitch = 9;
        SubChannel guests;
        guests.wID = 3;
        // No counting record holds 7777, so finding it in the output of events 64 and 65 proves
        // that the limit was looked up in the model, through the guest's sub-channel.
        guests.wMemberLimit = 0x7777;
        pModel->AddSubChannel(guests, false);
        SubChannel mine;
        mine.wID = kMySub;
        mine.byMicMode = SubChannel::MIC_QUEUE;
        // Event 97 expects this time in its output although its record does not carry it; the
        // record merely names the sub-channel, in bytes 14 and 15.
        mine.dwMicTime = 0x12345678;
        pModel->AddSubChannel(mine, false);
        // Members come last, because AddMember looks their sub-channel up in the model.
        AddMember(kOwnID, kMySub, 9, "me");
        AddMember(kGuestID, 3, 7, "guest");
    }
    // The voice manager is removed even for tests that did not make one, and one test removes the
    // channel model itself, so RemoveInstance has to accept a missing instance.
    void TearDown() override
    {
        CVoiceManager::RemoveInstance();
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
    }

    // Puts a member into a sub-channel that the model must already hold, since the pointer found
    // is used directly. A power from 1 to 5 is also entered in the sub-channel's powers; the
    // user's 9 and the guest's 7 are not.
    static void AddMember(uint32_t dwID, uint16_t wSub, uint8_t byPower, const char* pszName)
    {
        SubChannel* pSub = CMainVoiceChannel::GetSingleton()->FindSubChannel(wSub);
        // A role shows where the room holds it.
        if (byPower >= 1 && byPower <= 5)
            pSub->powers[dwID] = byPower;
        ChannelMember m(dwID, pszName, pSub->byLevel, wSub, 0, byPower, 4);
        pSub->AddMember(m);
    }

    // Parses one event; the callback records delivered, in hex, separated by blanks.
    std::string Run(unsigned nSubId, const std::string* pRecord, LPARAM lParam = 0, WPARAM wValue = 0, bool* pbResult = nullptr)
    {
        // The parser is made anew for each call, so nothing it counts or remembers passes from one
        // event to the next. The blank between records makes a second callback visible: an event
        // that sends two records must be expected as two groups.
        std::string out;
        CAppCommandParser_Game parser([&](const void* p, size_t n) { out += (out.empty() ? "" : " ") + Bytes(p, n); });
        stAppEventRecord record;
        if (pRecord) {
            record.pData = pRecord->data();
            record.nLen = pRecord->size();
        }
        // WPARAM has two uses: the address of the record for events that bring one, otherwise a
        // plain value such as a member id or the address of a SubChannel. The record and its bytes
        // stay alive until Parse returns.
        const bool bResult = parser.Parse(nSubId, pRecord ? reinterpret_cast<WPARAM>(&record) : wValue, lParam);
        if (pbResult)
            *pbResult = bResult;
        return out;
    }
};

// One row of the table. An empty expected text means that the callback must not be called, while
// Parse must still return true.
struct stCase {
    const char* name;
    unsigned nSubId;
    std::string record;
    LPARAM lParam;
    std::string expected;
};

TEST_F(GameEventsTest, EventRecordsBecomeTheirCallbackRecords)
{
    // Event 95 sends nothing unless the voice manager exists.
    CVoiceManager::NewInstance();
    // The hall's record, which event 150 sends as its third callback. Event 107 for sub-channel 0
    // gives the same bytes.
    const std::string sub0 = U32(66) + Seq(6, 8) + U16(0) + "01" + "03" + "02" + "0403" + "0605" + "0807" + "09";
    // Each expected text starts with the callback's own id, then lists its fields in output order.
    // In the clamped rows the count read from the counting bytes is far larger than the list
    // behind it, so the number of whole entries that fit is reported instead. Row 56 has 27 bytes
    // with ids from byte 11: 16 bytes make 2 ids of 8. Row 68 has 14 bytes from byte 31: 2 entries
    // of 5, the 4 left over are dropped. Row 97 has 12 bytes from byte 18: 3 ids of 4.
    const stCase kCases[] = {
        {"50 state 3", 50, Counting(7, {{6, 3}}), 0, U32(18) + "03"},
        {"50 other states read 1", 50, Counting(7), 0, U32(18) + "01"},
        {"51", 51, Counting(64), 0, U32(19) + Seq(6, 8) + Seq(14, 4) + Seq(18, 40) + Z(1) + Seq(59, 5)},
        {"51 with state 4 adds 39", 51, Counting(64, {{63, 4}}), 0,
         U32(19) + Seq(6, 8) + Seq(14, 4) + Seq(18, 40) + Z(1) + Seq(59, 4) + "04" + " " + U32(39) + Seq(6, 8) + Z(4) +
             Seq(18, 40) + Z(1) + Seq(61, 2) + Z(1)},
        {"52", 52, Counting(48), 0, U32(20) + Seq(6, 8) + Seq(15, 32) + Z(1) + Seq(14, 1)},
        {"56 count clamped to the ids held", 56, Counting(27), 0, U32(24) + Seq(6, 1) + U32(2) + Seq(11, 16)},
        {"57 channel information", 57, Counting(127), 0, U32(25) + "00" + Seq(6, 8) + Seq(14, 40) + Z(1) + Seq(55, 4)},
        {"58 favourites", 58, Counting(127), 0, U32(25) + "01" + Seq(6, 8) + Seq(14, 40) + Z(1) + Seq(55, 4)},
        {"59", 59, Counting(127), 0, U32(25) + "02" + Seq(6, 8) + Seq(14, 40) + Z(1) + Seq(55, 4)},
        {"61", 61, Counting(53), 0, U32(27) + Seq(6, 8) + Seq(15, 4) + Seq(19, 32) + Z(1) + Seq(14, 1) + Seq(52, 1)},
        {"62 shorter than its fields", 62, Counting(50), 0, ""},
        {"63", 63, Counting(21), 0, U32(29) + Seq(6, 8) + Seq(18, 2) + Seq(14, 4) + Seq(20, 1)},
        {"64 setting of the member's sub-channel", 64, Counting(24), 0,
         U32(30) + Seq(6, 8) + Seq(22, 2) + U16(0x7777) + Seq(14, 4) + Seq(18, 4)},
        {"65 his sub-channel", 65, Counting(24), 0, U32(30) + Seq(6, 8) + U16(3) + U16(0x7777) + Seq(14, 4) + Seq(18, 4)},
        {"66", 66, Counting(24), 0, U32(30) + Seq(6, 8) + Seq(22, 2) + U16(0) + Seq(14, 4) + Seq(18, 4)},
        {"67", 67, Counting(26), 0, U32(31) + Seq(6, 8) + Seq(14, 4) + Seq(18, 4) + Seq(22, 2) + Z(1) + Seq(25, 1) + Z(6)},
        {"68 entries clamped", 68, Counting(45), 0,
         U32(32) + Seq(6, 8) + Seq(14, 4) + Seq(18, 6) + Seq(24, 4) + Seq(28, 1) + U16(2) + Seq(31, 10)},
        {"69", 69, Counting(22), 0, U32(33) + Seq(6, 8) + Seq(14, 4) + Seq(18, 2) + Seq(20, 2)},
        {"70", 70, Counting(19), 0, U32(34) + Seq(6, 8) + Seq(14, 4) + Seq(18, 1)},
        {"71 own data", 71, Counting(43), 0, U32(36) + Seq(6, 4) + Seq(10, 32) + Z(1)},
        {"72", 72, Counting(25), 0, U32(35) + Seq(6, 8) + Seq(14, 2) + Seq(16, 4) + Seq(20, 4) + Seq(24, 1)},
        {"74", 74, Counting(25), 0, U32(37) + Seq(6, 8) + Seq(22, 2) + Seq(14, 4) + Seq(18, 4) + Seq(24, 1)},
        {"75", 75, Counting(26), 0, U32(38) + Seq(6, 8) + Seq(24, 2) + Seq(14, 4) + Seq(18, 4) + Seq(22, 2)},
        {"76 without state 4", 76, Counting(64), 0, ""},
        {"76 with state 4", 76, Counting(64, {{63, 4}}), 0, U32(39) + Seq(6, 8) + Z(4) + Seq(18, 40) + Z(1) + Seq(61, 2) + Z(1)},
        {"78 kind 2", 78, Counting(15, {{14, 2}}), 0, ""},
        {"78 kind 6", 78, Counting(15, {{14, 6}}), 0, U32(40) + Seq(6, 8) + Z(1)},
        {"78 kind 7", 78, Counting(15, {{14, 7}}), 0, U32(16) + Seq(6, 8)},
        {"79 and its 54", 79, Counting(76), 0,
         U32(42) + Seq(6, 8) + Seq(14, 4) + Seq(25, 40) + Z(1) + Seq(73, 1) + Seq(71, 1) + Seq(24, 1) + " " + U32(54) +
             Seq(6, 8) + Seq(74, 2) + "01"},
        {"81 result 1", 81, Counting(15, {{14, 1}}), 0, U32(43) + Seq(6, 8) + "01" + " " + U32(39) + Seq(6, 8) + Z(47) + "01"},
        {"81 result 2", 81, Counting(15, {{14, 2}}), 0, U32(43) + Seq(6, 8) + "02" + " " + U32(40) + Seq(6, 8) + "01"},
        {"82 channel information", 82, Counting(127), 0, U32(39) + Seq(0, 8) + Z(4) + Seq(86, 40) + Z(3) + "02"},
        {"83", 83, Counting(22), 0, U32(44) + Seq(6, 8) + Seq(14, 8)},
        {"84", 84, Counting(14), 0, U32(45) + Seq(6, 8)},
        {"85", 85, Counting(55), 0, U32(46) + Seq(6, 8) + Seq(14, 8) + Seq(22, 32) + Z(1)},
        {"86", 86, Counting(55), 0, U32(46) + Seq(6, 8) + Seq(14, 8) + Seq(22, 32) + Z(1)},
        {"87", 87, Counting(18), 0, U32(47) + Seq(6, 8) + Seq(14, 4)},
        {"88", 88, Counting(14), 0, U32(16) + Seq(6, 8)},
        {"89 directory clamped", 89, Counting(87), 0,
         U32(49) + U16(2) + Seq(8, 4) + Seq(12, 32) + Z(1) + Seq(45, 4) + Seq(49, 32) + Z(1)},
        {"90 pairs clamped", 90, Counting(30), 0, U32(50) + Seq(6, 4) + U32(2) + Seq(12, 16)},
        {"91", 91, Counting(131), 0, U32(51) + Seq(14, 4) + Seq(6, 8) + Seq(18, 40) + Z(1) + Seq(59, 4)},
        {"94", 94, Counting(16), 0, U32(54) + Seq(6, 8) + Seq(14, 2) + Z(1)},
        {"95 with the value", 95, Counting(17, {{16, 8}}), 1, U32(55) + Seq(6, 8) + Seq(14, 2) + "01" + "01"},
        {"96", 96, Counting(15), 0, U32(56) + Seq(6, 8) + Seq(14, 1)},
        {"97 queue of my sub-channel, clamped", 97, Counting(30), 0,
         U32(57) + Seq(6, 8) + Seq(14, 2) + "03" + U32(0x12345678) + U16(3) + Seq(18, 12)},
        {"99", 99, Counting(20), 0, U32(58) + Seq(6, 8) + Seq(14, 2) + Z(4) + Seq(16, 4)},
        {"100", 100, Counting(24), 0, U32(58) + Seq(6, 8) + Seq(18, 2) + Seq(14, 4) + Seq(20, 4)},
        {"101", 101, Counting(24), 0, U32(59) + Seq(6, 8) + Seq(18, 2) + Seq(14, 4) + Seq(20, 4)},
        {"102", 102, Counting(21), 0, U32(60) + Seq(6, 8) + Seq(14, 3) + Seq(17, 4)},
        {"103", 103, Counting(28), 0, U32(61) + Seq(6, 8) + Seq(18, 2) + Seq(14, 4) + Seq(20, 8)},
        {"104", 104, Counting(32), 0, U32(62) + Seq(6, 8) + Seq(18, 2) + Seq(14, 4) + Seq(20, 12)},
        {"105", 105, Counting(20), 0, U32(63) + Seq(6, 8) + Seq(18, 2) + Seq(14, 4)},
        {"106", 106, Counting(24), 0, U32(65) + Seq(6, 8) + Seq(14, 2) + Seq(16, 4) + Seq(20, 4)},
        {"110 not the own speaker", 110, Counting(19), 0, ""},
        {"110 own", 110, Counting(19, {{18, 1}}), 0, U32(58) + Seq(6, 8) + Seq(14, 2) + Z(4) + U32(kOwnID)},
        {"112 5 reports 6", 112, Counting(17, {{16, 5}}), 0, U32(70) + Seq(6, 8) + Seq(14, 2) + "06"},
        {"113 5 reports 5", 113, Counting(17, {{16, 5}}), 0, U32(71) + Seq(6, 8) + Seq(14, 2) + "05"},
        {"113 keeps 6", 113, Counting(17, {{16, 6}}), 0, U32(71) + Seq(6, 8) + Seq(14, 2) + "06"},
        {"114 kind 4 takes the value", 114, Counting(17, {{16, 4}}), 9, U32(72) + Seq(6, 8) + U16(9) + Seq(14, 2) + "04"},
        {"150 with 54 and the main record", 150, Counting(109), 0,
         U32(23) + Seq(6, 8) + Seq(14, 4) + Seq(68, 40) + Z(1) + Seq(39, 1) + Seq(43, 2) + Seq(38, 1) + Seq(34, 4) +
             Seq(40, 2) + Seq(22, 12) + Seq(42, 1) + Seq(18, 4) + Seq(47, 1) + Seq(55, 4) + Seq(49, 1) + Seq(59, 4) +
             Seq(48, 1) + " " + U32(54) + Seq(6, 8) + Seq(45, 2) + Z(1) + " " + sub0},
        {"152 members clamped", 152, Counting(112), 0,
         U32(22) + Seq(6, 8) + U16(2) + Seq(20, 2) + Seq(16, 4) + Seq(26, 32) + Z(1) + Seq(24, 1) + Seq(23, 1) + Seq(63, 2) +
             Seq(59, 4) + Seq(69, 32) + Z(1) + Seq(67, 1) + Seq(66, 1)},
        {"153 entries clamped", 153, Counting(35), 0, U32(48) + Seq(6, 8) + Seq(14, 1) + U16(2) + Seq(17, 18)},
        {"154", 154, Counting(14), 0, U32(52) + Seq(6, 8)},
    };
    for (const stCase& c : kCases) {
        // Starts as false, so the true checked below must have come from Parse.
        bool bResult = false;
        EXPECT_EQ(c.expected, Run(c.nSubId, &c.record, c.lParam, 0, &bResult)) << c.name;
        // Holds for the silent rows too: a record that is too short or asks for nothing still
        // belongs to a known event.
        EXPECT_TRUE(bResult) << c.name;
    }
}

// The shortest event record each row reads: one byte less is refused whole,
// so a game never hears a record cut in a field.
TEST_F(GameEventsTest, ARecordShorterThanItsLayoutIsRefused)
{
    // Without it the full record of event 95 would send nothing and fail the first check.
    CVoiceManager::NewInstance();
    // For events that carry a list the length is that of the fixed part, with no entry behind it:
    // 56 needs 11 bytes because its ids begin at byte 11, and 152 needs 16 because its members
    // begin at byte 16. An empty list is therefore still delivered.
    const struct {
        unsigned nSubId;
        size_t nLen;
    } kLayouts[] = {
        {50, 7},   {51, 64},  {52, 48},  {56, 11},  {57, 127}, {58, 127}, {59, 127},  {61, 53},  {62, 51},  {63, 21},
        {64, 24},  {65, 24},  {66, 24},  {67, 26},  {68, 31}, {69, 22}, {70, 19},  {71, 43},  {72, 25},  {74, 25},
        {75, 26},  {76, 64},  {78, 15},  {79, 76},  {81, 15}, {82, 127}, {83, 22}, {84, 14},  {85, 55},  {86, 55},
        {87, 18},  {88, 14},  {89, 8},   {90, 12},  {91, 131}, {94, 16}, {95, 17},  {96, 15},  {97, 18},  {99, 20},
        {100, 24}, {101, 24}, {102, 21}, {103, 28}, {104, 32}, {105, 20}, {106, 24}, {110, 19}, {112, 17}, {113, 17},
        {114, 17}, {150, 109}, {152, 16}, {153, 17}, {154, 14},
    };
    // For ids other than 78 and 110 the overrides at 14 and 18 write the counting value back, and
    // Counting drops those that lie beyond a short record.
    for (const auto& layout : kLayouts) {
        bool bResult = false;
        // The bytes that make 76, 78 and 110 send anything; no other row reads them as a choice.
        const std::string full = Counting(layout.nLen, {{14, layout.nSubId == 78 ? uint8_t(6) : uint8_t(14)},
                                                         {18, layout.nSubId == 110 ? uint8_t(1) : uint8_t(18)},
                                                         {63, 4}});
        // Being sent at all is enough here; the fields themselves are compared in the table test.
        EXPECT_NE("", Run(layout.nSubId, &full, 0, 0, &bResult)) << layout.nSubId << " of " << layout.nLen << " bytes";
        // Dropping the last byte is the tightest cut, so a length check that is off by one fails
        // here.
        const std::string cut = full.substr(0, layout.nLen - 1);
        EXPECT_EQ("", Run(layout.nSubId, &cut, 0, 0, &bResult)) << layout.nSubId << " of " << cut.size() << " bytes";
    }
}

// Covers events that draw on the model or on plain parameters, then what each does when the thing
// it names is absent. The order matters: the model is removed near the end, and the checks before
// that rely on it.
TEST_F(GameEventsTest, EventsOfTheModelNeedWhatTheyName)
{
    bool bResult = false;
    // The 64-bit channel id goes out as two 32-bit halves, the low one first.
    EXPECT_EQ(U32(21) + U32(0x09080706) + U32(0x0d0c0b0a), Run(55, nullptr)) << "55 reads the model's channel";
    // The value is a member id. Sub-channel, name, power 7 and the closing 4 come from what
    // AddMember stored for the guest.
    EXPECT_EQ(U32(53) + Seq(6, 8) + U16(3) + U32(kGuestID) + Bytes("guest", 5) + Z(28) + "07" + "04", Run(93, nullptr, 0, kGuestID));
    EXPECT_EQ("", Run(93, nullptr, 0, 12345)) << "93 for a user who is no member";
    // The two parameters land in different fields: the 5 from lParam in 16 bits, then the 300 from
    // WPARAM in 32.
    EXPECT_EQ(U32(64) + Seq(6, 8) + U16(5) + U32(300), Run(98, nullptr, 5, 300));
    EXPECT_EQ(U32(66) + Seq(6, 8) + U16(0) + "01" + "03" + "02" + "0403" + "0605" + "0807" + "09", Run(107, nullptr, 0, 0));
    EXPECT_EQ("", Run(107, nullptr, 0, 77)) << "107 for a sub-channel the model does not hold";
    SubChannel sub;
    sub.wID = 0x0201;
    sub.byMicMode = 2;
    // WPARAM is the address of a SubChannel here. This one was not added to the model, so the id
    // and mode expected can only come from the object itself; the 44 is lParam.
    EXPECT_EQ(U32(67) + Seq(6, 8) + U16(0x0201) + "02" + U32(44), Run(108, nullptr, 44, reinterpret_cast<WPARAM>(&sub)));

    const std::string rec95 = Counting(17);
    EXPECT_EQ("", Run(95, &rec95, 1)) << "95 needs the voice manager";
    // Clearing byte 6 turns the id's low byte from 06 to 00, so the record names a channel other
    // than the model's.
    const std::string rec64 = Counting(24, {{6, 0}});
    EXPECT_EQ("", Run(64, &rec64)) << "64 of another channel";
    EXPECT_EQ("", Run(65, &rec64)) << "65 of another channel";

    EXPECT_EQ("", Run(62, nullptr, 0, 0, &bResult)) << "a missing record";
    EXPECT_TRUE(bResult);
    // These ids are known but need no callback, so Parse accepts them in silence.
    for (unsigned nIgnored : {1u, 8u, 80u}) {
        EXPECT_EQ("", Run(nIgnored, nullptr, 0, 0, &bResult));
        EXPECT_TRUE(bResult) << nIgnored;
    }
    EXPECT_EQ("", Run(200, nullptr, 0, 0, &bResult));
    // The result tells known from unknown ids, not delivered from undelivered events. It was true
    // after the loop above, so this false was set by Parse.
    EXPECT_FALSE(bResult) << "unknown sub-ids are refused";

    // From here on the parser finds no channel model. The events must stay silent and still count
    // as known.
    CMainVoiceChannel::RemoveInstance();
    for (unsigned nSubId : {55u, 93u, 98u, 107u, 111u}) {
        EXPECT_EQ("", Run(nSubId, nullptr, 0, kGuestID, &bResult)) << nSubId << " without a model";
        EXPECT_TRUE(bResult) << nSubId;
    }
    // With a model the same record yields callback 70, as the table shows, so the missing model is
    // what silences it.
    const std::string rec112 = Counting(17, {{16, 5}});
    EXPECT_EQ("", Run(112, &rec112)) << "112 without a model";
}

// The callback is the same 17 in both halves; what differs is the model, which is emptied when
// m_dwGameChannel is set and left alone when it is zero.
TEST_F(GameEventsTest, OfflineStateClearsAGameChannelOnly)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    EXPECT_EQ(U32(17), Run(73, nullptr));
    EXPECT_EQ(kChannel, pModel->GetChannelID()) << "an ordinary channel stays";
    pModel->m_dwGameChannel = 1;
    EXPECT_EQ(U32(17), Run(73, nullptr));
    EXPECT_EQ(0u, pModel->GetChannelID());
    // SetUp had put the user and the guest in, so an empty index shows that members went along
    // with the channel id.
    EXPECT_TRUE(pModel->GetMemberIndex().empty());
}

TEST_F(GameEventsTest, SubChannelTreeListsTopLevelEntriesEachFollowedByItsChildren)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Clears the two sub-channels of SetUp, so that the count of 4 covers just those added below.
    // The hall is not part of that count.
    pModel->RemoveSubChannel(3);
    pModel->RemoveSubChannel(kMySub);
    // Each sub-channel holds as many members as its id.
    auto add = [&](uint16_t wID, uint16_t wParent, const char* pszName) {
        SubChannel s(pszName, 0, 0, 0, 0, wID, wParent);
        // Each value is derived from the id, so an entry that mixes two sub-channels shows: id 5
        // has permission 15, mic time 500 and 5 members.
        s.byTextPermission = static_cast<uint8_t>(wID * 3);
        s.dwMicTime = wID * 100u;
        pModel->AddSubChannel(s, false);
        // Ids start at wID * 1000, so no member is shared: sub-channel 5 gets 5000 to 5004. Power
        // 6 lies outside the roles that AddMember enters in powers.
        for (uint32_t k = 0; k < wID; ++k)
            AddMember(wID * 1000u + k, wID, 6, "m");
    };
    add(3, 0, "three");
    add(4, 0, "four");
    add(5, 3, "five");
    // Nine hangs below five, which hangs below three. That third level is counted but not listed.
    add(9, 5, "nine");
    auto entry = [](uint8_t byChild, uint16_t wParent, uint16_t wID, const char* pszName) {
        // An entry takes 56 bytes: 1 for the child flag, 2 each for parent, id and permission, 4
        // each for mic time and member count, and 41 for the name. The empty fourth entry has the
        // same size.
        const size_t n = strlen(pszName);
        return std::string(byChild ? "01" : "00") + U16(wParent) + U16(wID) + U16(static_cast<uint16_t>(wID * 3)) + U32(wID * 100u) +
               U32(wID) + Bytes(pszName, n) + Z(41 - n);
    };
    // Four sub-channels, three reachable in two levels: the fourth entry
    // stays empty.
    EXPECT_EQ(U32(69) + Seq(6, 8) + U16(4) + entry(0, 0, 3, "three") + entry(1, 3, 5, "five") + entry(0, 0, 4, "four") + Z(56),
              Run(111, nullptr));
}

// Server seconds come from the time manager over the millisecond counter:
// the test moves that counter.
uint32_t g_dwNowMs = 0;
uint32_t FakeClock()
{
    return g_dwNowMs;
}

// Adds server time that moves when g_dwNowMs does, and a manager beside the guest and the user,
// the three kinds of sender the throttle tells apart.
class ChatThrottleTest : public GameEventsTest {
protected:
    void SetUp() override
    {
        GameEventsTest::SetUp();
        // Set before the counter is made, so that even a reading taken at its creation comes from
        // the test. The time is put back to 0 because the variable outlives each test.
        CTimeCounter::SetClockSource(FakeClock);
        g_dwNowMs = 0;
        CTimeCounter::NewInstance();
        CIMTimeManager::NewInstance()->SetServerTime(1000000);
        // Needs the sub-channel 3 that the base SetUp made. Power 5 is within 1 to 5, so it is
        // entered in the sub-channel's powers as well.
        AddMember(77, 3, 5, "manager");
    }
    void TearDown() override
    {
        CIMTimeManager::RemoveInstance();
        CTimeCounter::RemoveInstance();
        // Takes FakeClock out again, so that later tests do not run on a clock that stands still.
        CTimeCounter::SetClockSource(nullptr);
        GameEventsTest::TearDown();
    }

    // A 13/63 chat event as the voice parsers raise it: the text is UTF-16.
    static std::string ChatRecord(uint32_t dwSender, const std::wstring& text)
    {
        // Twenty bytes stand before the text: the two event numbers, the time at 2, the channel at
        // 6 and the sender at 14. Bytes 18 and 19 stay zero.
        std::string rec(20, '\0');
        rec[0] = 13;
        rec[1] = 63;
        const uint32_t dwTime = 0x01020304;
        memcpy(&rec[2], &dwTime, 4);
        memcpy(&rec[6], &kChannel, 8);
        memcpy(&rec[14], &dwSender, 4);
        // Copies the closing zero too, at two bytes a character: 72 characters add 146 bytes.
        rec.append(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
        return rec;
    }
    // Sends one chat message and returns Parse's result, which is false when the throttle drops
    // it. The parser belongs to the caller, so that one object sees the whole run of messages.
    bool Passes(CAppCommandParser_Game& parser, uint32_t dwSender)
    {
        // The first 70 characters are the head that holds the colour; the message body follows it.
        const std::string rec = ChatRecord(dwSender, std::wstring(70, L' ') + L"hi");
        stAppEventRecord record;
        record.pData = rec.data();
        record.nLen = rec.size();
        return parser.Parse(109, reinterpret_cast<WPARAM>(&record), 0);
    }
};

TEST_F(ChatThrottleTest, FiftyThirdMessageOfASecondIsDroppedUnlessFromTheUserOrAManager)
{
    size_t nDelivered = 0;
    CAppCommandParser_Game parser([&](const void*, size_t) { ++nDelivered; });
    EXPECT_TRUE(Passes(parser, kGuestID)) << "the first message starts the count";
    g_dwNowMs = 1000;
    // The second changed: this message resets the count, 51 more are counted.
    for (int i = 0; i < 52; ++i)
        EXPECT_TRUE(Passes(parser, kGuestID)) << i;
    EXPECT_FALSE(Passes(parser, kGuestID)) << "the 53rd in the second";
    // Still within the full second, so these two senders pass although the guest is held back.
    EXPECT_TRUE(Passes(parser, 77)) << "a manager's message";
    EXPECT_TRUE(Passes(parser, kOwnID)) << "the user's own message";
    // The two messages let through did not reopen the second for others.
    EXPECT_FALSE(Passes(parser, kGuestID));
    // One message at 0 ms, 52 in the next second, then the manager's and the user's: 1 + 52 + 2.
    // The refused ones did not reach the callback.
    EXPECT_EQ(55u, nDelivered);
    g_dwNowMs = 2000;
    EXPECT_TRUE(Passes(parser, kGuestID)) << "the next second";
}

TEST_F(ChatThrottleTest, ChatTextReachesGamesWithItsColourAndAnOemBodyCutAt1024Bytes)
{
    std::wstring head(70, L' ');
    // The replacement is as long as what it replaces, eight characters, so the head stays at 70
    // and the body does not shift.
    head.replace(36, 8, L"  255   ");
    const std::string rec = ChatRecord(kGuestID, head + L"你好" + std::wstring(1100, L'x'));
    std::string out;
    // Keeps the last record alone, as assign replaces the one before.
    CAppCommandParser_Game parser([&](const void* p, size_t n) { out.assign(static_cast<const char*>(p), n); });
    stAppEventRecord record;
    record.pData = rec.data();
    record.nLen = rec.size();
    ASSERT_TRUE(parser.Parse(109, reinterpret_cast<WPARAM>(&record), 0));
    // The two Chinese characters take four bytes in code page 936, so 1020 of the 1100 x fit under
    // 1024. The test holds where that is the OEM page.
    const std::string body = "\xC4\xE3\xBA\xC3" + std::string(1020, 'x');
    // Before the body come 4 + 8 + 4 + 4 + 4 + 2 = 26 bytes, after it one zero. A wrong size stops
    // the test here, before substr reads at 26.
    ASSERT_EQ(27 + body.size(), out.size());
    // The length field counts the closing zero: 1024 + 1.
    EXPECT_EQ(U32(68) + Seq(6, 8) + U32(0x01020304) + U32(kGuestID) + U32(255) + U16(1025), Bytes(out.data(), 26));
    EXPECT_EQ(body, out.substr(26, body.size()));
    EXPECT_EQ('\0', out.back());

    // A text that runs to the record's end without its zero is read to there.
    std::string cut = rec.substr(0, 20 + 2 * 72);
    record.pData = cut.data();
    record.nLen = cut.size();
    ASSERT_TRUE(parser.Parse(109, reinterpret_cast<WPARAM>(&record), 0));
    // 20 + 2 * 72 bytes hold the head and two characters but no zero; the output still ends with
    // one, which the 27 includes.
    EXPECT_EQ(27u + 4, out.size()) << "the two Chinese characters of the body, two bytes each in the OEM page";
}

} // namespace
