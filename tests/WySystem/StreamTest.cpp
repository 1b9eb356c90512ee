/*
 * Checks the buffered file stream, the memory stream and the names of their status values. The
 * file tests run in a temporary directory and compare what the stream delivers with the bytes on
 * disk, while a probe subclass exposes the block's offset and the file pointer to tell memory
 * access from file access. Together they fix the status protocol callers depend on: how a short
 * transfer, the end of the data, a forbidden call and a failed open are reported, and which of
 * these a seek clears.
 */
#include "WySystem/Stream.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
// Shows where the stream's block is and where the file pointer stands.
class CProbeStream : public FileStream {
public:
    // BUFFER_INVALID stands for "no block loaded", so BufferHead is a file offset only while this
    // returns true.
    bool Buffered() const { return m_nBuffHead != BUFFER_INVALID; }
    uint32_t BufferHead() const { return m_nBuffHead; }
    uint32_t FilePointer() const { return m_file.getPosition(); }
    // The size of the file itself, without bytes still waiting in the block; getSize on the stream
    // does count those.
    uint32_t FileSizeOnDisk() { return m_file.getSize(); }
};

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on every
// run and a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

class StreamTest : public ::testing::Test {
protected:
    std::wstring Path(const wchar_t* name) { return m_dir.File(name); }
    CTempDir m_dir;
};
} // namespace

TEST_F(StreamTest, PiecewiseReadFillsAlignedBlocksAndEndsCleanly)
{
    std::string bytes = RandomBytes(20000, 1);
    WriteWholeFile(Path(L"20k.bin"), bytes);
    CProbeStream s;
    ASSERT_TRUE(s.open(Path(L"20k.bin").c_str(), FileStream::Read));
    std::string got;
    // Collects the block's offset whenever it changes. Blocks start at multiples of 8,192, not
    // where a read happens to begin: the ninth read, 8,000 to 8,999, takes 192 bytes from the
    // first block and 808 from the second.
    std::vector<uint32_t> fills;
    char piece[1000];
    for (int i = 0; i < 20; ++i) {
        uint32_t n = 0;
        ASSERT_TRUE(s.read(piece, 1000, &n)) << i;
        ASSERT_EQ(1000u, n) << i;
        got.append(piece, n);
        if (fills.empty() || fills.back() != s.BufferHead())
            fills.push_back(s.BufferHead());
        // The fill at 16,384 is the one that meets the end of the file.
        EXPECT_EQ(i >= 16, s.EndOf()) << i;
    }
    EXPECT_EQ(bytes, got);
    EXPECT_EQ((std::vector<uint32_t>{0, 8192, 16384}), fills);
    // EndOf tells that a fill has met the end of the file, not that the caller has everything: it
    // turns true after 17,000 bytes with 3,000 still to come. The status stays StreamOk as long as
    // requests are met in full.
    EXPECT_EQ(Stream::StreamOk, s.getStatus());

    // The first read at the end succeeds with a count of 0 and sets StreamEOS; the next one fails.
    // A read loop therefore has to test the count as well as the result. Starting n at 99 shows
    // that the read really writes the 0.
    uint32_t n = 99;
    EXPECT_TRUE(s.read(piece, 1000, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(Stream::StreamEOS, s.getStatus());
    EXPECT_FALSE(s.read(piece, 1000, &n));  // past the end
    EXPECT_EQ(Stream::StreamEOS, s.getStatus());
}

TEST_F(StreamTest, LargeReadGoesStraightToTheFileAndEndsWithAClearStatus)
{
    std::string bytes = RandomBytes(20000, 2);
    WriteWholeFile(Path(L"direct.bin"), bytes);
    CProbeStream s;
    ASSERT_TRUE(s.open(Path(L"direct.bin").c_str(), FileStream::Read));
    std::vector<char> buf(12000);
    uint32_t n = 0;
    // A request of 10,000 bytes is larger than the 8,192-byte block, so it bypasses the block and
    // leaves none loaded.
    ASSERT_TRUE(s.read(buf.data(), 10000, &n));
    EXPECT_EQ(10000u, n);
    EXPECT_FALSE(s.Buffered());
    EXPECT_EQ(0, memcmp(bytes.data(), buf.data(), 10000));
    // The rest is shorter than asked: true with what there was, then EOS.
    ASSERT_TRUE(s.read(buf.data(), 12000, &n));
    EXPECT_EQ(10000u, n);
    EXPECT_EQ(0, memcmp(bytes.data() + 10000, buf.data(), 10000));
    EXPECT_TRUE(s.EndOf());
    EXPECT_TRUE(s.read(buf.data(), 10, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(Stream::StreamEOS, s.getStatus());
    EXPECT_FALSE(s.read(buf.data(), 10, &n));
    // Going back reads again.
    EXPECT_TRUE(s.setPosition(5));
    // The seek has to clear both the end mark and StreamEOS, or the next read would be refused
    // like the one before it.
    EXPECT_FALSE(s.EndOf());
    char c;
    ASSERT_TRUE(s.read(c));
    EXPECT_EQ(bytes[5], c);
}

TEST_F(StreamTest, SeekInsideTheBlockIsServedFromMemory)
{
    std::string bytes = RandomBytes(5000, 3);
    WriteWholeFile(Path(L"seek.bin"), bytes);
    CProbeStream s;
    ASSERT_TRUE(s.open(Path(L"seek.bin").c_str(), FileStream::Read));
    char buf[100];
    ASSERT_TRUE(s.read(buf, 100));
    // The first read loads all 5,000 bytes, since they fit in one block. An unchanged file pointer
    // later proves that the seek and the second read needed no file access.
    uint32_t pointer = s.FilePointer();
    EXPECT_TRUE(s.setPosition(4000));
    EXPECT_EQ(4000u, s.getPosition());
    uint32_t n = 0;
    ASSERT_TRUE(s.read(buf, 100, &n));
    EXPECT_EQ(0, memcmp(bytes.data() + 4000, buf, 100));
    EXPECT_EQ(pointer, s.FilePointer());  // the file was not touched
    // The position is 4,000 + 100 after the read, so going back 4,100 lands exactly on the first
    // byte.
    EXPECT_TRUE(s.setPositionRelative(-4100));
    ASSERT_TRUE(s.read(buf, 3));
    EXPECT_EQ(0, memcmp(bytes.data(), buf, 3));
}

TEST_F(StreamTest, SmallWritesStayInTheBlockUntilClose)
{
    std::wstring path = Path(L"out.bin");
    std::string bytes = RandomBytes(1000, 4);
    CProbeStream s;
    ASSERT_TRUE(s.open(path.c_str(), FileStream::Write));
    for (int i = 0; i < 10; ++i) {
        uint32_t n = 0;
        ASSERT_TRUE(s.write(bytes.data() + i * 100, 100, &n));
        EXPECT_EQ(100u, n);
    }
    // 1,000 bytes fit in the block, so the disk still shows nothing while the stream's own size
    // already counts them. Closing is what writes them out.
    EXPECT_EQ(0u, s.FileSizeOnDisk());
    EXPECT_EQ(1000u, s.getSize());
    EXPECT_EQ(1000u, s.getPosition());
    s.close();
    EXPECT_EQ(Stream::StreamClosed, s.getStatus());
    EXPECT_EQ(bytes, ReadWholeFile(path));
}

TEST_F(StreamTest, MixedWritesAcrossBlocksLandWhereTheyBelong)
{
    std::wstring path = Path(L"mixed.bin");
    std::string expected = RandomBytes(30000, 5);
    {
        // The stream lives in an inner scope because its pending bytes must have reached the file
        // before ReadWholeFile compares it.
        FileStream s(path.c_str(), FileStream::ReadWrite);
        ASSERT_EQ(Stream::StreamOk, s.getStatus());
        size_t at = 0;
        // The writes end at 3,000, 9,000, 19,000, 19,001, 27,192 and 30,000. The second crosses
        // the block boundary at 8,192 and the third is larger than a block.
        const uint32_t sizes[] = {3000, 6000, 10000, 1, 8191, 2808};
        for (uint32_t n : sizes) {
            ASSERT_TRUE(s.write(expected.data() + at, n)) << at;
            at += n;
        }
        ASSERT_EQ(expected.size(), at);
        // Overwrite inside an earlier block and read it back through the stream.
        ASSERT_TRUE(s.setPosition(8000));
        ASSERT_TRUE(s.write("PATCH", 5));
        expected.replace(8000, 5, "PATCH");
        // Nine bytes from 7,998 cover two old bytes, the five of PATCH and two old bytes again, so
        // an overwrite that is shifted or too long is noticed. The size stays 30,000 because
        // nothing was extended.
        ASSERT_TRUE(s.setPosition(7998));
        char buf[9];
        ASSERT_TRUE(s.read(buf, 9));
        EXPECT_EQ(expected.substr(7998, 9), std::string(buf, 9));
        EXPECT_EQ(30000u, s.getSize());
    }
    EXPECT_EQ(expected, ReadWholeFile(path));
}

TEST_F(StreamTest, TypedValuesAndTextsRoundTripLittleEndian)
{
    std::wstring path = Path(L"typed.bin");
    {
        FileStream s(path.c_str(), FileStream::Write);
        EXPECT_TRUE(s.write(static_cast<unsigned char>(0xA1)));
        EXPECT_TRUE(s.write(static_cast<short>(-2)));
        EXPECT_TRUE(s.write(static_cast<unsigned long>(0x11223344)));
        EXPECT_TRUE(s.write("ab"));
        EXPECT_TRUE(s.write(L"c"));
    }
    // Texts are stored without a terminator: "ab" takes two bytes and the wide "c" two more, 'c'
    // and 0. The literal is split after \x11 because the hex escape would otherwise swallow the
    // letters a, b and c; the length of 11 keeps the final zero.
    EXPECT_EQ(std::string("\xA1\xFE\xFF\x44\x33\x22\x11" "abc\0", 11), ReadWholeFile(path));
    FileStream s(path.c_str(), FileStream::Read);
    unsigned char b = 0;
    short sh = 0;
    unsigned long l = 0;
    EXPECT_TRUE(s.read(b));
    EXPECT_TRUE(s.read(sh));
    EXPECT_TRUE(s.read(l));
    EXPECT_EQ(0xA1, b);
    EXPECT_EQ(-2, sh);
    EXPECT_EQ(0x11223344ul, l);
    EXPECT_FALSE(s.write("x"));  // a read-only stream
    EXPECT_EQ(Stream::StreamIllegalCall, s.getStatus());
    // Four bytes of text are still unread here, so this read fails because of the standing
    // StreamIllegalCall and not because of the end.
    EXPECT_FALSE(s.read(b));  // the error stays
}

TEST_F(StreamTest, OpeningFailsWithTheFileStatus)
{
    FileStream s;
    EXPECT_FALSE(s.open(Path(L"missing.bin").c_str(), FileStream::Read));
    EXPECT_EQ(Stream::StreamIOError, s.getStatus());
    EXPECT_FALSE(s.hasCapability(Stream::StreamRead));
    char c;
    EXPECT_FALSE(s.read(c));
    EXPECT_FALSE(s.open(nullptr, FileStream::Read));
    WriteWholeFile(Path(L"there.bin"), "x");
    // The same object opens normally after two failed attempts, so a failed open must not block
    // the next one.
    EXPECT_TRUE(s.open(Path(L"there.bin").c_str(), FileStream::Read));
    EXPECT_TRUE(s.hasCapability(Stream::StreamRead));
    EXPECT_TRUE(s.hasCapability(Stream::StreamPosition));
    EXPECT_FALSE(s.hasCapability(Stream::StreamWrite));
}

TEST_F(StreamTest, CallersBlockIsUsedWithItsOwnLength)
{
    std::string bytes = RandomBytes(3000, 6);
    WriteWholeFile(Path(L"small.bin"), bytes);
    // Declared before the stream, so it is destroyed after it. The stream works in this memory and
    // must not outlive it.
    unsigned char block[512];
    CProbeStream s;
    s.setBuf(block, sizeof(block));
    ASSERT_TRUE(s.open(Path(L"small.bin").c_str(), FileStream::Read));
    std::string got;
    char piece[100];
    uint32_t n = 0;
    // Both conditions are needed: after 30 full pieces the next read still returns true, but with
    // a count of 0.
    while (s.read(piece, sizeof(piece), &n) && n > 0) {
        got.append(piece, n);
        EXPECT_EQ(0u, s.BufferHead() % 512);
    }
    EXPECT_EQ(bytes, got);
}

TEST(MemStream, WriteBeyondTheEndIsCutAndRefused)
{
    unsigned char buf[10];
    // The flags are read, write and ownership. Ownership is false because buf is on the stack and
    // must not be deleted.
    MemStream s(10, buf, true, true, false);
    uint32_t n = 0;
    // Ten of the twelve bytes are stored and counted, yet the result is false. A short read
    // behaves the same way below, unlike FileStream, which returns true for one.
    EXPECT_FALSE(s.write("0123456789AB", 12, &n));
    EXPECT_EQ(10u, n);
    EXPECT_EQ(Stream::StreamEOS, s.getStatus());
    EXPECT_EQ(0, memcmp(buf, "0123456789", 10));
    char c;
    EXPECT_FALSE(s.read(c));
    EXPECT_TRUE(s.setPosition(8));
    char two[4];
    EXPECT_FALSE(s.read(two, 4, &n));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(Stream::StreamEOS, s.getStatus());
    // Position 10, just behind the last byte, is valid; 11 is refused. The error does not prevent
    // the later seek to 3.
    EXPECT_FALSE(s.setPosition(11));
    EXPECT_EQ(Stream::StreamUnknownError, s.getStatus());
    EXPECT_EQ(10u, s.getPosition());
    EXPECT_TRUE(s.setPosition(3));
    EXPECT_EQ(buf + 3, s.getPointer());
}

TEST(MemStream, CapabilitiesFollowTheFlagsAndANullBufferStaysClosed)
{
    unsigned char buf[4] = {1, 2, 3, 4};
    MemStream reader(4, buf, true, false, false);
    EXPECT_TRUE(reader.hasCapability(Stream::StreamRead));
    EXPECT_TRUE(reader.hasCapability(Stream::StreamPosition));
    EXPECT_FALSE(reader.hasCapability(Stream::StreamWrite));
    EXPECT_FALSE(reader.write(static_cast<char>(9)));
    EXPECT_EQ(Stream::StreamIllegalCall, reader.getStatus());
    EXPECT_EQ(1, buf[0]);

    // Without a buffer the given size of 16 and the flags count for nothing: the stream is closed
    // from the start and has no capabilities.
    MemStream none(16, nullptr, true, true, false);
    EXPECT_EQ(Stream::StreamClosed, none.getStatus());
    EXPECT_FALSE(none.hasCapability(Stream::StreamPosition));
    char c;
    EXPECT_FALSE(none.read(c));
    EXPECT_FALSE(none.write(c));

    MemStream owned(8, new unsigned char[8], true, true, true);  // freed with the stream
    EXPECT_TRUE(owned.write(static_cast<unsigned long>(7)));
}

TEST(Stream, StatusNames)
{
    // Plain numbers fix the value behind each name, so reordering the enumeration fails here. 7
    // and -1 get the fallback text.
    const struct {
        int status;
        const wchar_t* name;
    } kCases[] = {
        {0, L"StreamOk"},          {1, L"StreamIOError"},      {2, L"StreamEOS"},
        {3, L"StreamIllegalCall"}, {4, L"StreamClosed"},       {5, L"StreamUnknownError"},
        {7, L"Invalid Stream::Status"}, {-1, L"Invalid Stream::Status"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(c.name, Stream::getStatusString(static_cast<Stream::Status>(c.status))) << c.status;
}
