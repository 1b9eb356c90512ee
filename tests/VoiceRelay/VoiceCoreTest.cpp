// The parts of the voice core and the relay that need no engine: the µ-law
// code, the jitter buffer, the WAV reader and the relay's checks of what
// arrives.
#include "Platform/Outside/VoiceCore/JitterBuffer.h"
#include "Platform/Outside/VoiceCore/MuLaw.h"
#include "Platform/Outside/VoiceCore/WaveFile.h"
#include "Support/TempDir.h"
#include "RelayPeer.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(MuLawTest, KnownCodesAndErrorWithinTheSegmentStep)
{
    EXPECT_EQ(MuLawEncode(0), 0xFF);
    // The smallest negative input falls to the negative zero, which is a code of its own.
    EXPECT_EQ(MuLawEncode(-1), 0x7F);
    EXPECT_EQ(MuLawEncode(32767), 0x80);
    EXPECT_EQ(MuLawEncode(-32768), 0x00);
    EXPECT_EQ(MuLawDecode(0x80), 32124);
    EXPECT_EQ(MuLawDecode(0x00), -32124);
    for (int n = -32768; n <= 32767; n += 7) {
        const int nBack = MuLawDecode(MuLawEncode(static_cast<int16_t>(n)));
        const int nMagnitude = n < 0 ? -n : n;
        // The step grows with the magnitude, and so does the error allowed: 31 + 8 = 39 for 1000.
        // Beyond 32124, the largest value that decodes, the clipped part is added, so -32768 may
        // be off by 1024 + 8 + 644 = 1676.
        EXPECT_LE(std::abs(nBack - n), nMagnitude / 32 + 8 + (nMagnitude > 32124 ? nMagnitude - 32124 : 0)) << n;
    }
    // 0x7F is left out because it decodes to 0, and 0 codes to 0xFF.
    for (int nCode = 0; nCode < 256; ++nCode) {
        // Each code but the two zeros decodes to a value that codes to itself.
        if (nCode != 0x7F) {
            EXPECT_EQ(MuLawEncode(MuLawDecode(static_cast<uint8_t>(nCode))), nCode) << nCode;
        }
    }
}

std::vector<uint16_t> Drain(CJitterBuffer& buffer)
{
    std::vector<uint16_t> out;
    uint8_t frame[kVoiceFrameBytes];
    // The number is read from the frame's own bytes, so the result shows which frame bodies came
    // out and not merely how many. Sequence 258 is stored as 2, 1 and read as 2 + 256.
    while (buffer.Pop(frame))
        out.push_back(static_cast<uint16_t>(frame[0] | (frame[1] << 8)));
    return out;
}

void Push(CJitterBuffer& buffer, uint16_t wSequence)
{
    uint8_t frame[kVoiceFrameBytes] = {static_cast<uint8_t>(wSequence), static_cast<uint8_t>(wSequence >> 8)};
    buffer.Push(wSequence, frame);
}

TEST(JitterBufferTest, OrdersDropsLateAndRepeatedAndSkipsGaps)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> pushed;
        std::vector<uint16_t> played;
    };
    // A gap is stepped over with no frame in its place, 0 follows 65535 as its plain successor,
    // and a frame alone is held back.
    const Case kCases[] = {
        {"in order", {1, 2, 3}, {1, 2, 3}},
        {"swapped", {2, 1, 4, 3}, {1, 2, 3, 4}},
        {"repeated", {1, 1, 2, 2}, {1, 2}},
        {"gap", {1, 2, 4, 5}, {1, 2, 4, 5}},
        {"wrap", {65534, 65535, 0, 1}, {65534, 65535, 0, 1}},
        {"one only waits", {7}, {}},
    };
    for (const Case& c : kCases) {
        CJitterBuffer buffer;
        for (uint16_t w : c.pushed)
            Push(buffer, w);
        EXPECT_EQ(Drain(buffer), c.played) << c.name;
    }
    // One buffer serves all the steps below, since lateness is judged against the last frame
    // played and that has to outlast an emptied buffer.
    CJitterBuffer buffer;
    Push(buffer, 10);
    Push(buffer, 11);
    EXPECT_EQ(Drain(buffer), (std::vector<uint16_t>{10, 11}));
    // A frame older than what was played is late.
    Push(buffer, 9);
    Push(buffer, 12);
    Push(buffer, 13);
    EXPECT_EQ(Drain(buffer), (std::vector<uint16_t>{12, 13}));
    // A frame just behind is late; one far behind is a sender that began
    // anew, and is heard again.
    Push(buffer, 1);
    // Two frames are enough to start playing, as 10 and 11 showed, so the empty result means both
    // were dropped and not that they are waiting.
    Push(buffer, 2);
    EXPECT_EQ(Drain(buffer), (std::vector<uint16_t>{}));
    // In 16-bit arithmetic 60000 lies 5549 behind 13, against 12 for the frame numbered 1, so it
    // counts as a new start.
    Push(buffer, 60000);
    Push(buffer, 60001);
    EXPECT_EQ(Drain(buffer), (std::vector<uint16_t>{60000, 60001}));
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    // CREATE_ALWAYS empties an existing file. The cases write to one path again and again, and the
    // last one is shorter than what was there.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD dw = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &dw, nullptr);
    CloseHandle(h);
}

TEST(VoiceWaveTest, WrittenFileReadsBackAndOthersAreRefused)
{
    CTempDir dir;
    const std::wstring path = dir.File(L"voice.wav");
    std::vector<int16_t> samples(480);
    // The values climb from -9000 to 8723 without a repeat, so a lost, doubled or swapped sample
    // would show. The subtraction wraps in size_t and the cast brings the negative value back.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i * 37 - 9000);
    {
        // The inner block ends the writer's life before the file is read back. Two writes of
        // different length check that the second is appended.
        CVoiceWaveWriter writer;
        ASSERT_TRUE(writer.Open(path));
        writer.Write(samples.data(), 160);
        writer.Write(samples.data() + 160, 320);
    }
    std::vector<int16_t> back;
    ASSERT_TRUE(ReadVoiceWave(path, back));
    EXPECT_EQ(back, samples);

    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // 44 bytes of header, then 480 samples of 2 bytes.
    std::vector<uint8_t> good(44 + 960);
    DWORD dw = 0;
    ReadFile(h, good.data(), static_cast<DWORD>(good.size()), &dw, nullptr);
    CloseHandle(h);
    struct Case {
        const char* name;
        size_t nOffset;
        std::vector<uint8_t> bytes;
    };
    // Each case overwrites one little-endian header field at its offset. 0x44, 0xAC is 44100; the
    // data length becomes 65535 where 960 bytes follow, or 961, which is no whole number of 16-bit
    // samples.
    const Case kCases[] = {
        {"stereo", 22, {2, 0}},
        {"44.1 kHz", 24, {0x44, 0xAC, 0, 0}},
        {"8-bit", 34, {8, 0}},
        {"data longer than the file", 40, {0xFF, 0xFF, 0, 0}},
        {"odd data", 40, {0xC1, 3, 0, 0}},
        {"fmt too short", 16, {8, 0, 0, 0}},
        {"not RIFF", 0, {'R', 'I', 'F', 'X'}},
    };
    for (const Case& c : kCases) {
        // A fresh copy each time, so that only the field of this case is wrong.
        std::vector<uint8_t> bad = good;
        memcpy(&bad[c.nOffset], c.bytes.data(), c.bytes.size());
        WriteBytes(path, bad);
        EXPECT_FALSE(ReadVoiceWave(path, back)) << c.name;
    }
    // The format data takes bytes 20 to 35, so 30 bytes end in the middle of it.
    good.resize(30);
    WriteBytes(path, good);
    EXPECT_FALSE(ReadVoiceWave(path, back)) << "cut in the format";
}

TEST(VoiceRelayTest, ForwardsOnlyWellFormedFramesOfMembersToTheirChannel)
{
    CVoiceRelay relay;
    ASSERT_TRUE(relay.Start({0, 0}));
    const uint16_t wPort = relay.Ports()[0];
    // The first three share one port, with c in channel 2. The last joins channel 1 as a and b do,
    // but on the second port, so it shows that ports are kept apart as well as channels.
    CRelayPeer a(wPort), b(wPort), c(wPort), other(relay.Ports()[1]);
    std::vector<uint8_t> got;
    // Each joins with a ping, whose echo shows the relay has it.
    for (CRelayPeer* p : {&a, &b, &c, &other}) {
        p->Send(VOICE_PING, p == &c ? 2 : 1, 5);
        ASSERT_EQ(p->Receive(got), int(sizeof(stVoiceDatagram)));
        EXPECT_EQ(got[0], VOICE_ECHO);
    }
    // A later ping from the same socket changes its user: a is now 10 and b is 11. The refused
    // cases depend on this, as one of them has a speak as 11.
    a.Send(VOICE_PING, 1, 10);
    ASSERT_EQ(a.Receive(got), int(sizeof(stVoiceDatagram)));
    b.Send(VOICE_PING, 1, 11);
    ASSERT_EQ(b.Receive(got), int(sizeof(stVoiceDatagram)));

    struct Case {
        const char* name;
        uint8_t byKind;
        uint64_t qwChannel, qwUser;
        size_t nLength;
    };
    // Length 0 lets Send pick the usual length for the kind, so those cases are wrong only in
    // kind, user or channel.
    const Case kRefused[] = {
        {"short", VOICE_FRAME, 1, 10, 23},
        {"frame cut", VOICE_FRAME, 1, 10, kVoiceMaxDatagram - 1},
        {"frame too long", VOICE_FRAME, 1, 10, kVoiceMaxDatagram + 1},
        {"ping with a body", VOICE_PING, 1, 10, sizeof(stVoiceDatagram) + 4},
        {"unknown kind", 9, 1, 10, 0},
        {"echo sent to the relay", VOICE_ECHO, 1, 10, 0},
        {"as another user", VOICE_FRAME, 1, 11, 0},
        {"into another channel", VOICE_FRAME, 2, 10, 0},
    };
    for (const Case& r : kRefused)
        a.Send(r.byKind, r.qwChannel, r.qwUser, r.nLength);
    // Built by hand because Send puts the µ-law codec into every frame.
    stVoiceDatagram wrongCodec = {VOICE_FRAME, 8, 0, 0, 1, 10};
    std::vector<uint8_t> bytes(kVoiceMaxDatagram);
    memcpy(bytes.data(), &wrongCodec, sizeof(wrongCodec));
    a.Send(bytes.data(), bytes.size());
    // The one good frame comes through to b alone, after all the refused.
    a.Send(VOICE_FRAME, 1, 10);
    ASSERT_EQ(b.Receive(got), int(kVoiceMaxDatagram));
    stVoiceDatagram head;
    memcpy(&head, got.data(), sizeof(head));
    EXPECT_EQ(head.qwUserID, 10u);
    // Eight cases and the wrong codec make nine. The forward count matters as much, since a
    // refused frame that slipped through would also carry user 10.
    EXPECT_EQ(relay.Refused(), sizeof(kRefused) / sizeof(kRefused[0]) + 1);
    EXPECT_EQ(relay.Forwarded(), 1u);
    // Silence can only be shown by waiting, so these use a short 200 ms and not the default guard.
    EXPECT_EQ(c.Receive(got, 200), -1);
    EXPECT_EQ(other.Receive(got, 200), -1);

    // After leaving, b gets nothing.
    b.Send(VOICE_LEAVE, 1, 11);
    // The echo is the sign that the relay has got past b's leave; without it the frame below could
    // be handled first. The ping after the frame does the same for the forward count.
    a.Send(VOICE_PING, 1, 10);
    ASSERT_EQ(a.Receive(got), int(sizeof(stVoiceDatagram)));
    a.Send(VOICE_FRAME, 1, 10);
    a.Send(VOICE_PING, 1, 10);
    ASSERT_EQ(a.Receive(got), int(sizeof(stVoiceDatagram)));
    EXPECT_EQ(b.Receive(got, 200), -1);
    EXPECT_EQ(relay.Forwarded(), 1u);
}

// The owner seats users in rooms; every engine names channel 0.
TEST(VoiceRelayTest, ARoomHearsOnlyItsOwnAndAUserInNoRoomIsHeardByNobody)
{
    CVoiceRelay relay;
    ASSERT_TRUE(relay.Start({0}));
    typedef CVoiceRelay::RoomTable Rooms;
    // The room shares its first number with the hall, and the other hall shares its second, so
    // matching on one number alone would let a voice through.
    const CVoiceRelay::stRoom hall = {88001, 0}, room = {88001, 2}, otherHall = {88002, 0};
    std::vector<std::unique_ptr<CRelayPeer>> peers;
    std::vector<uint8_t> got;
    // User n is peers[n - 1] from here on. The join is not waited for by itself; the echo of the
    // ping sent after it confirms both.
    for (uint64_t qwUser = 1; qwUser <= 4; ++qwUser) {
        peers.push_back(std::make_unique<CRelayPeer>(relay.Ports()[0]));
        peers.back()->Send(VOICE_JOIN, 0, qwUser);
        peers.back()->Send(VOICE_PING, 0, qwUser);
        ASSERT_EQ(peers.back()->Receive(got), int(sizeof(stVoiceDatagram)));
    }
    struct Step {
        const char* name;
        Rooms rooms;
        uint64_t qwSpeaker;
        std::vector<uint64_t> hearers;
    };
    // Each table replaces the one before while the peers stay joined, so moving or leaving out a
    // user must take effect without a new join. A user missing from the table is in no room.
    const Step kSteps[] = {
        {"the hall", {{1, hall}, {2, hall}, {3, room}, {4, otherHall}}, 1, {2}},
        {"the room", {{1, hall}, {2, hall}, {3, room}, {4, otherHall}}, 3, {}},
        {"another channel's hall", {{1, hall}, {2, hall}, {3, room}, {4, otherHall}}, 4, {}},
        {"moved to the room", {{1, hall}, {2, room}, {3, room}, {4, otherHall}}, 3, {2}},
        {"left behind", {{1, hall}, {2, room}, {3, room}, {4, otherHall}}, 1, {}},
        {"the speaker in no room", {{2, room}, {3, room}}, 1, {}},
        {"a hearer in no room", {{1, hall}, {3, hall}}, 1, {3}},
    };
    for (const Step& step : kSteps) {
        relay.SetRooms(step.rooms);
        // The count runs on through all steps, so each step compares the growth: one for user 3
        // speaking to user 2, none where nobody may hear.
        const uint32_t dwBefore = relay.Forwarded();
        peers[step.qwSpeaker - 1]->Send(VOICE_FRAME, 0, step.qwSpeaker);
        for (uint64_t qwHearer : step.hearers) {
            ASSERT_EQ(peers[qwHearer - 1]->Receive(got), int(kVoiceMaxDatagram)) << step.name << " " << qwHearer;
            stVoiceDatagram head;
            memcpy(&head, got.data(), sizeof(head));
            EXPECT_EQ(step.qwSpeaker, head.qwUserID) << step.name;
        }
        // A ping's echo comes after anything forwarded before it.
        peers[step.qwSpeaker - 1]->Send(VOICE_PING, 0, step.qwSpeaker);
        ASSERT_EQ(peers[step.qwSpeaker - 1]->Receive(got), int(sizeof(stVoiceDatagram))) << step.name;
        EXPECT_EQ(dwBefore + step.hearers.size(), relay.Forwarded()) << step.name;
    }
    // During the steps only the expected hearers and the speaker read their sockets, so a stray
    // frame to another peer would still be queued here.
    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(peers[i]->Receive(got, 200), -1) << "user " << i + 1 << " got a frame he should not hear";
}

} // namespace
