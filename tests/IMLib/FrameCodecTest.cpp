/*
 * Checks frames in both directions: what the encoder puts on the wire, and how the decoder turns
 * that stream, however it is cut, back into commands. Record makes the payload, Frame encodes it,
 * and Decipher opens a frame with the cipher table so that header and padding can be seen.
 * CRecordingSink stands behind the decoder; its m_spec is the cipher for the next frame and can be
 * changed from the hook or between feeds. Feed returns 0 while the stream is usable and -1 once a
 * frame is refused, after earlier commands were delivered.
 */
#include "IMLib/NetCodec/FrameCodec.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordLimits.h"

#include "LargeRecords.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
typedef std::vector<uint8_t> Bytes;

const uint8_t kSessionKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};

// Fills the record with i * 7 + 3 modulo 256, so neighbouring bytes differ and a shifted or lost
// byte shows. The first two bytes are then replaced by cmd and para, if the length allows.
Bytes Record(uint32_t nLen, uint8_t cmd = 4, uint8_t para = 1)
{
    Bytes b(nLen);
    for (uint32_t i = 0; i < nLen; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    if (nLen > 0)
        b[0] = cmd;
    if (nLen > 1)
        b[1] = para;
    return b;
}

Bytes Frame(const Bytes& record, const stFrameCipherSpec& cipherSpec = stFrameCipherSpec::Rc5())
{
    CFrameEncoder encoder;
    EXPECT_TRUE(encoder.Encode(record.data(), static_cast<uint32_t>(record.size()), cipherSpec));
    return Bytes(encoder.Data(), encoder.Data() + encoder.Size());
}

// Undoes the cipher with the table directly, independent of the codec.
Bytes Decipher(Bytes frame, const stFrameCipherSpec& cipherSpec)
{
    BlockCipherTable table;
    RC5_32_KEY rc5;
    DES_key_schedule des;
    table.Rc5SetKey(&rc5, cipherSpec.key);
    table.DesSetKey(cipherSpec.key, &des);
    // Works in place on whole 8-byte blocks, each on its own; a shorter rest would be left as it
    // is.
    for (size_t i = 0; i + 8 <= frame.size(); i += 8) {
        if (cipherSpec.eKind == FRAME_CIPHER_RC5)
            table.Rc5Decrypt(&frame[i], &rc5);
        else
            table.DesBlock(&frame[i], &des, false);
    }
    return frame;
}

// Needs at least 4 deciphered bytes. The low bits are the payload length with padding; the top bit
// is set on the frames the encoder makes, and 0x40000000 marks a compressed payload.
uint32_t HeadOf(const Bytes& plain)
{
    uint32_t v = 0;
    memcpy(&v, plain.data(), 4);
    return v;
}

class CRecordingSink : public IFrameSink {
public:
    stFrameCipherSpec GetReceiveCipher() override
    {
        ++m_nCipherAsks;
        return m_spec;
    }
    void OnCommand(const uint8_t* pCmd, uint32_t nLen) override
    {
        m_commands.emplace_back(pCmd, pCmd + nLen);
        // Runs after the command is stored and before the decoder goes on, so a test can change
        // m_spec between two frames of one chunk.
        if (m_onCommand)
            m_onCommand(m_commands.back());
    }

    stFrameCipherSpec m_spec = stFrameCipherSpec::Rc5();
    std::vector<Bytes> m_commands;
    std::function<void(const Bytes&)> m_onCommand;
    int m_nCipherAsks = 0;
};

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The payload as the decoder delivers it when uncompressed: header and record rounded up to a
// multiple of 8, less the header. For 6 bytes, (6 + 4 + 7) / 8 * 8 - 4 = 12.
Bytes Padded(Bytes record)
{
    record.resize((record.size() + 4 + 7) / 8 * 8 - 4, 0);
    return record;
}

Bytes AsBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Fed as the receive thread hands chunks over; the first non-zero result.
int FeedInChunks(CFrameDecoder& decoder, const Bytes& stream, size_t nChunk = 8192)
{
    for (size_t nPos = 0; nPos < stream.size(); nPos += nChunk) {
        const int nResult =
            decoder.Feed(stream.data() + nPos, static_cast<uint32_t>(std::min(nChunk, stream.size() - nPos)));
        if (nResult != 0)
            return nResult;
    }
    return 0;
}
} // namespace

TEST(FrameEncoder, LaysOutHeaderPayloadAndPadding)
{
    struct Case {
        const char* name;
        uint32_t nRecord;
        uint32_t nFrame;
        uint32_t dwHead;
    };
    // The head counts the padding: 5 bytes and the 4-byte header make 9, rounded up to 16, so the
    // head says 12 (0x0C). 32 bytes give 36, rounded up to 40, and the head says 36 (0x24).
    const Case kCases[] = {
        {"4-byte record", 4, 8, 0x80000004},
        {"5-byte record", 5, 16, 0x8000000C},
        {"6-byte record", 6, 16, 0x8000000C},
        {"32-byte record", 32, 40, 0x80000024},
    };
    for (const Case& c : kCases) {
        for (const stFrameCipherSpec& cipherSpec : {stFrameCipherSpec::Rc5(), stFrameCipherSpec::Des(kSessionKey)}) {
            Bytes record = Record(c.nRecord);
            Bytes frame = Frame(record, cipherSpec);
            ASSERT_EQ(c.nFrame, frame.size()) << c.name;
            Bytes plain = Decipher(frame, cipherSpec);
            EXPECT_EQ(c.dwHead, HeadOf(plain)) << c.name;
            EXPECT_EQ(record, Bytes(plain.begin() + 4, plain.begin() + 4 + c.nRecord)) << c.name;
            EXPECT_EQ(Bytes(c.nFrame - 4 - c.nRecord, 0), Bytes(plain.begin() + 4 + c.nRecord, plain.end())) << c.name;
        }
    }
}

// An encoder and a decoder changed together would still agree with each other; these fixed bytes
// catch a change of the wire format.
TEST(FrameEncoder, GoldenFramesUnderTheFixedKey)
{
    // Exact wire images: 36 | 0x80000000, the 32 bytes and 4 zero bytes; and
    // the 6-byte 3/50 with 6 zero bytes, both under the fixed RC5 key.
    const Bytes thirtyTwo = {0xee, 0x3d, 0xe2, 0x3d, 0x4b, 0xea, 0x0b, 0x52, 0x72, 0x19, 0x37, 0x9a, 0xd9, 0x58,
                             0x46, 0x7c, 0x0b, 0xa4, 0x32, 0xbd, 0x53, 0x8c, 0x2c, 0xab, 0x65, 0x07, 0x4c, 0x78,
                             0xe6, 0x21, 0x28, 0x5b, 0xcb, 0x27, 0x36, 0xb5, 0x0f, 0xc6, 0x0d, 0x4a};
    const Bytes logout = {0xf2, 0x1d, 0xda, 0xb7, 0x7d, 0x43, 0x9e, 0xff, 0xf4, 0xf7, 0x63, 0x48, 0x89, 0xd6, 0xf1, 0x66};
    EXPECT_EQ(thirtyTwo, Frame(Record(32)));
    EXPECT_EQ(logout, Frame({3, 50, 0, 0, 0, 0}));
}

// 33 bytes is the first length that is compressed; the 32-byte record above still went out plain.
TEST(FrameEncoder, CompressesFromThirtyThreeBytes)
{
    Bytes record = Record(33);
    Bytes frame = Frame(record);
    Bytes plain = Decipher(frame, stFrameCipherSpec::Rc5());

    Bytes zipped(compressBound(33));
    uLongf nZipped = zipped.size();
    ASSERT_EQ(Z_OK, compress(zipped.data(), &nZipped, record.data(), 33));
    zipped.resize(nZipped);
    const uint32_t nTotal = (4 + nZipped + 7) / 8 * 8;
    ASSERT_EQ(nTotal, frame.size());
    // The length covers the zlib stream and its padding, so the receiver has to find the end of
    // the stream by inflating.
    EXPECT_EQ((nTotal - 4) | 0xC0000000u, HeadOf(plain));
    EXPECT_EQ(zipped, Bytes(plain.begin() + 4, plain.begin() + 4 + nZipped));
    EXPECT_EQ(Bytes(nTotal - 4 - nZipped, 0), Bytes(plain.begin() + 4 + nZipped, plain.end()));
}

TEST(FrameDecoder, ReassemblesAFrameFedOneBytePerChunk)
{
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    Bytes frame = Join({Frame(Record(20)), Frame(Record(300))});
    for (size_t i = 0; i < frame.size(); ++i) {
        ASSERT_EQ(0, decoder.Feed(&frame[i], 1));
        // Whole blocks are deciphered as they arrive: never 8 raw bytes wait.
        EXPECT_LT(decoder.RawBytes(), 8u);
        // The 20-byte record makes a frame of 24 bytes, so its last byte has index 23 and no
        // command may come before it.
        if (i < 23) {
            EXPECT_TRUE(sink.m_commands.empty()) << i;
        }
    }
    ASSERT_EQ(2u, sink.m_commands.size());
    EXPECT_EQ(Padded(Record(20)), sink.m_commands[0]);
    EXPECT_EQ(Record(300), sink.m_commands[1]);
    EXPECT_EQ(0u, decoder.PlainBytes());
}

TEST(FrameDecoder, TakesEveryFrameOfOneChunkAndKeepsTheIncompleteRest)
{
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    Bytes third = Frame(Record(100, 5, 9));
    Bytes chunk = Join({Frame(Record(6)), Frame(Record(40)), Bytes(third.begin(), third.begin() + 13)});
    ASSERT_EQ(0, decoder.Feed(chunk.data(), static_cast<uint32_t>(chunk.size())));
    ASSERT_EQ(2u, sink.m_commands.size());
    // An uncompressed command comes with its padding: 6 bytes arrive as 12.
    EXPECT_EQ(12u, sink.m_commands[0].size());
    EXPECT_EQ(Padded(Record(6)), sink.m_commands[0]);
    EXPECT_EQ(Record(40), sink.m_commands[1]);
    // Of the 13 bytes of the third frame, 8 form a block and are already deciphered; the other 5
    // wait in raw form.
    EXPECT_EQ(8u, decoder.PlainBytes());
    EXPECT_EQ(5u, decoder.RawBytes());

    ASSERT_EQ(0, decoder.Feed(third.data() + 13, static_cast<uint32_t>(third.size() - 13)));
    ASSERT_EQ(3u, sink.m_commands.size());
    EXPECT_EQ(Record(100, 5, 9), sink.m_commands[2]);
}

TEST(FrameDecoder, SwitchesCipherAtTheFrameAfterTheSwitchingReply)
{
    // The gateway's confirmation and its first DES frames can share a chunk:
    // the frames after the reply must be read under the new cipher.
    CRecordingSink sink;
    // The decoder has to ask for the cipher after delivering 104/6; had it asked once per chunk,
    // the DES frames would be deciphered as RC5.
    sink.m_onCommand = [&](const Bytes& cmd) {
        if (cmd[0] == 104 && cmd[1] == 6)
            sink.m_spec = stFrameCipherSpec::Des(kSessionKey);
    };
    CFrameDecoder decoder(&sink);
    Bytes chunk = Join({Frame(Record(11, 104, 6)), Frame(Record(50, 104, 7), stFrameCipherSpec::Des(kSessionKey)),
                        Frame(Record(7, 3, 1), stFrameCipherSpec::Des(kSessionKey))});
    ASSERT_EQ(0, decoder.Feed(chunk.data(), static_cast<uint32_t>(chunk.size())));
    ASSERT_EQ(3u, sink.m_commands.size());
    EXPECT_EQ(Padded(Record(11, 104, 6)), sink.m_commands[0]);
    EXPECT_EQ(Record(50, 104, 7), sink.m_commands[1]);
    EXPECT_EQ(Padded(Record(7, 3, 1)), sink.m_commands[2]);
}

TEST(FrameDecoder, FrameInProgressKeepsTheCipherItBeganWith)
{
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    Bytes frame = Frame(Record(200));
    ASSERT_EQ(0, decoder.Feed(frame.data(), 16));
    // The first 16 bytes, header included, were read as RC5. The change applies to the next frame;
    // taking it here would turn the rest of this one into garbage.
    sink.m_spec = stFrameCipherSpec::Des(kSessionKey);
    ASSERT_EQ(0, decoder.Feed(frame.data() + 16, static_cast<uint32_t>(frame.size() - 16)));
    ASSERT_EQ(1u, sink.m_commands.size());
    EXPECT_EQ(Record(200), sink.m_commands[0]);
    EXPECT_EQ(1, sink.m_nCipherAsks) << "the next frame's cipher is not asked before its bytes come";
}

// A server handles what a chunk brought after the decoder returns: a switch
// it makes then is the cipher of the next frame.
TEST(FrameDecoder, ASwitchMadeBetweenChunksTakesTheNextFrame)
{
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    const Bytes first = Frame(Record(14, 104, 17)), second = Frame(Record(10, 3, 15), stFrameCipherSpec::Des(kSessionKey));
    // No hook is set, so the cipher is still RC5 when this frame is done. A decoder that asked for
    // the next cipher right then would miss the change below.
    ASSERT_EQ(0, decoder.Feed(first.data(), static_cast<uint32_t>(first.size())));
    sink.m_spec = stFrameCipherSpec::Des(kSessionKey);
    ASSERT_EQ(0, decoder.Feed(second.data(), static_cast<uint32_t>(second.size())));
    ASSERT_EQ(2u, sink.m_commands.size());
    EXPECT_EQ(Padded(Record(10, 3, 15)), sink.m_commands[1]);
}

TEST(FrameDecoder, SkipsEmptyHeadersAndStreamsThatInflateToNothing)
{
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    // An empty header, a zlib stream of no bytes, another empty header, then a good frame.
    const Bytes nothing = AsBytes(large_records::Zipped(""));
    ASSERT_EQ(8u, nothing.size());
    // 24 bytes, three blocks: a header of length 0, a header of length 12 (0x0C), the 8-byte
    // stream with 4 zero bytes after it, and a header of all zeros. A frame may thus begin in the
    // middle of a cipher block.
    Bytes plain = Join({{0, 0, 0, 0x80}, {0x0C, 0, 0, 0xC0}, nothing, Bytes(4, 0), Bytes(4, 0)});
    CFrameCipher cipher;
    cipher.Encrypt(stFrameCipherSpec::Rc5(), plain.data(), plain.size() / 8);
    Bytes chunk = Join({plain, Frame(Record(64))});
    ASSERT_EQ(0, decoder.Feed(chunk.data(), static_cast<uint32_t>(chunk.size())));
    ASSERT_EQ(1u, sink.m_commands.size());
    EXPECT_EQ(Record(64), sink.m_commands[0]);
}

TEST(FrameDecoder, PayloadThatDoesNotInflateClosesTheStream)
{
    const std::string good = large_records::Zipped(std::string(300, 'g'));
    std::string badCheck = good;
    // One bit of the last byte is flipped. It belongs to the Adler-32 check at the end of a zlib
    // stream, so the data inflates and the check fails.
    badCheck.back() ^= 0x01;
    struct Case {
        const char* name;
        std::string stream;
    };
    // The last case drops the 4 check bytes and one byte before them, so the stream never reaches
    // its end.
    const Case kCases[] = {
        {"no zlib header", std::string(12, 0x5A)},
        {"zlib header, then a block of no known type", std::string("\x78\x9C\x07", 3)},
        {"zlib header, data whose check does not match", badCheck},
        {"stream cut short", good.substr(0, good.size() - 5)},
    };
    for (const Case& c : kCases) {
        CRecordingSink sink;
        CFrameDecoder decoder(&sink);
        Bytes chunk = Join({Frame(Record(10)), AsBytes(large_records::ZlibFrame(c.stream)), Frame(Record(64))});
        EXPECT_EQ(-1, decoder.Feed(chunk.data(), static_cast<uint32_t>(chunk.size()))) << c.name;
        ASSERT_EQ(1u, sink.m_commands.size()) << c.name;
        EXPECT_EQ(Padded(Record(10)), sink.m_commands[0]) << c.name;
    }
}

TEST(FrameDecoder, OversizedFramesCloseTheStream)
{
    struct Case {
        const char* name;
        Bytes frame;
    };
    // A header announcing more than any frame may hold.
    Bytes huge = Join({{0x00, 0x10, 0x02, 0x80}, Bytes(4, 0)});
    CFrameCipher cipher;
    // One block is enough: it holds the header 0x80021000, a length of 135168 bytes, which is
    // refused before the payload arrives.
    cipher.Encrypt(stFrameCipherSpec::Rc5(), huge.data(), 1);
    // A zlib stream that inflates one byte past the largest record.
    const std::string bomb = large_records::Zipped(std::string(protocol::kMaxRecordSize + 1, '\0'));
    const Case kCases[] = {{"header over the limit", huge},
                           {"inflates over the limit", AsBytes(large_records::ZlibFrame(bomb))}};
    for (const Case& c : kCases) {
        CRecordingSink sink;
        CFrameDecoder decoder(&sink);
        Bytes chunk = Join({Frame(Record(10)), c.frame});
        EXPECT_EQ(-1, decoder.Feed(chunk.data(), static_cast<uint32_t>(chunk.size()))) << c.name;
        // What came before the bad frame was still delivered.
        EXPECT_EQ(1u, sink.m_commands.size()) << c.name;
    }
}

TEST(FrameDecoder, InflatesRecordsUpToTheLargestListRecord)
{
    // The largest record as a bomb would make it: a full count of empty entries.
    std::string largest = large_records::BaseInfoList(0);
    largest[6] = largest[7] = '\xFF';
    largest.resize(protocol::kMaxRecordSize, '\0');
    struct Case {
        const char* name;
        std::string record;
        size_t nSize;
    };
    // The sizes are 8 bytes plus the entries: 400 * 251 + 8 = 100408, 20000 * 6 + 8 = 120008 and
    // 65535 * 251 + 8 = 16449293.
    const Case kCases[] = {
        {"5/28 of 400 friends", large_records::BaseInfoList(400), 100408},
        {"5/9 of 20,000 friends", large_records::PresenceList(20000), 120008},
        {"5/28 of 65,535 empty entries, the largest record", largest, 16449293},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(c.nSize, c.record.size()) << c.name;
        CRecordingSink sink;
        CFrameDecoder decoder(&sink);
        const Bytes frame = AsBytes(large_records::ZlibFrame(large_records::Zipped(c.record)));
        // Fed in chunks, the compressed frame waits until it is whole, so it has to fit in the
        // waiting limit even though the record itself need not.
        ASSERT_LE(frame.size(), protocol::kMaxWaitingBytes) << c.name;
        ASSERT_EQ(0, FeedInChunks(decoder, Join({frame, Frame(Record(40))}))) << c.name;
        ASSERT_EQ(2u, sink.m_commands.size()) << c.name;
        EXPECT_TRUE(AsBytes(c.record) == sink.m_commands[0]) << c.name;
        EXPECT_EQ(Record(40), sink.m_commands[1]) << c.name;
        // The inflate buffer grew with the output, not to the largest record at once.
        EXPECT_LT(decoder.InflateRoom(), 2 * c.record.size()) << c.name;
    }
}

TEST(FrameDecoder, IncompleteFrameClosesTheStreamOnceMoreThan64KiBWait)
{
    const Bytes record = Record(65700);
    // Frame would compress a record of this length; RawFrame gives it the plain head 0x80000000,
    // so the frame stays above 64 KiB. 65700 + 4 = 65704 is a multiple of 8, so there is no
    // padding.
    const Bytes big = AsBytes(large_records::RawFrame(0x80000000u, std::string(record.begin(), record.end())));
    ASSERT_EQ(65704u, big.size());
    {
        // Whole in one chunk, it is taken like any other.
        CRecordingSink sink;
        CFrameDecoder decoder(&sink);
        ASSERT_EQ(0, decoder.Feed(big.data(), static_cast<uint32_t>(big.size())));
        ASSERT_EQ(1u, sink.m_commands.size());
        EXPECT_TRUE(Padded(record) == sink.m_commands[0]);
    }
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    const Bytes first = Join({Frame(Record(10)), Bytes(big.begin(), big.begin() + 65536)});
    ASSERT_EQ(0, FeedInChunks(decoder, first));
    EXPECT_EQ(65536u, decoder.PlainBytes());
    EXPECT_EQ(1u, sink.m_commands.size());
    // Exactly 65536 waiting bytes were accepted; 8 more make 65544 while the frame needs 65704, so
    // it is still incomplete and the stream is refused.
    EXPECT_EQ(-1, decoder.Feed(big.data() + 65536, 8));
}

TEST(FrameDecoder, ResetForgetsPartialFrames)
{
    CRecordingSink sink;
    CFrameDecoder decoder(&sink);
    Bytes frame = Frame(Record(64));
    // 13 bytes leave 8 deciphered and 5 raw, so both buffers have something to forget.
    ASSERT_EQ(0, decoder.Feed(frame.data(), 13));
    decoder.Reset();
    EXPECT_EQ(0u, decoder.RawBytes() + decoder.PlainBytes());
    // The frame starts again from its first byte. Had anything stayed behind, its header would be
    // read at the wrong place.
    ASSERT_EQ(0, decoder.Feed(frame.data(), static_cast<uint32_t>(frame.size())));
    ASSERT_EQ(1u, sink.m_commands.size());
    EXPECT_EQ(Record(64), sink.m_commands[0]);
}
