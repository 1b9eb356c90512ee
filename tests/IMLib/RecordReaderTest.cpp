/*
 * Feeds hand-built byte vectors to CRecordReader and checks both what a read returns and where the
 * reader stands afterwards. A refused layout, text or counted text leaves the position where it
 * was, so a log line can tell how far the record was good. Counts and texts are tried at the edge
 * of the buffer and just past it. FieldText and SetFieldText are checked on a fixed array without
 * a reader.
 */
#include "IMLib/Protocol/RecordReader.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
#pragma pack(push, 1)
struct stEntry {
    uint32_t dwUserID;
    uint8_t byGroup;
};
struct stNamed : stNullUserCmd {
    char szName[8];
    uint16_t wCount;
};
#pragma pack(pop)

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}
} // namespace

TEST(RecordReader, RefusesRecordsShorterThanTheirLayout)
{
    std::vector<uint8_t> rec(sizeof(stNamed), 0);
    for (size_t nLen : {size_t(0), size_t(6), sizeof(stNamed) - 1}) {
        CRecordReader in(rec.data(), nLen);
        stNamed out;
        EXPECT_FALSE(in.Read(out)) << nLen;
        EXPECT_EQ(0u, in.Position());
    }
    CRecordReader in(rec.data(), rec.size());
    stNamed out;
    EXPECT_TRUE(in.Read(out));
    EXPECT_EQ(0u, in.Remaining());
    // A null buffer holds nothing to read, whatever length is claimed for it.
    EXPECT_FALSE(CRecordReader(nullptr, 100).Skip(1));
}

TEST(RecordReader, CountsMustFitWhatRemains)
{
    std::vector<uint8_t> rec(2 + 3 * sizeof(stEntry), 0);
    CRecordReader in(rec.data(), rec.size());
    EXPECT_TRUE(in.Skip(2));
    EXPECT_TRUE(in.Fits(3, sizeof(stEntry)));
    // After the two skipped bytes 15 remain: three packed entries of 4 + 1 bytes fill them
    // exactly, a fourth would need 20.
    EXPECT_FALSE(in.Fits(4, sizeof(stEntry)));
    // A count that would overflow the multiplication is refused too.
    EXPECT_FALSE(in.Fits(SIZE_MAX / 2 + 1, 2));
    EXPECT_TRUE(in.Fits(1000, 0));
}

TEST(RecordReader, TextsAreBoundedByFieldAndRecord)
{
    struct Case {
        const char* name;
        std::string bytes;
        size_t nLen, nMax;
        bool ok;
        std::string text;
        // The whole field is consumed even when its text ends early: "ab" with a length of 5
        // leaves the position at 5, not 2 or 3.
        size_t nPos;
    };
    const Case kCases[] = {
        {"ends at its NUL", std::string("ab\0cd", 5), 5, 8, true, "ab", 5},
        {"fills its length", "abcde", 5, 8, true, "abcde", 5},
        {"longer than allowed", "abcde", 5, 4, false, "", 0},
        {"longer than the record", "abc", 5, 8, false, "", 0},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> rec = Bytes(c.bytes);
        CRecordReader in(rec.data(), rec.size());
        std::string out;
        EXPECT_EQ(c.ok, in.ReadText(out, c.nLen, c.nMax)) << c.name;
        EXPECT_EQ(c.text, out) << c.name;
        EXPECT_EQ(c.nPos, in.Position()) << c.name;
    }
}

TEST(RecordReader, CountedTextRefusesLengthsPastTheEnd)
{
    std::vector<uint8_t> rec = {5, 0, 'h', 'e', 'l', 'l', 'o', 9, 0, 'x'};
    CRecordReader in(rec.data(), rec.size());
    std::string out;
    ASSERT_TRUE(in.ReadCountedText<uint16_t>(out, 8000));
    EXPECT_EQ("hello", out);
    EXPECT_FALSE(in.ReadCountedText<uint16_t>(out, 8000));
    // The second length, 9, has only one byte after it, so the reader goes back before the length
    // itself: 2 + 5 = 7, not 9.
    EXPECT_EQ(7u, in.Position());
}

TEST(RecordReader, ZeroEndedTextsStopAtTheRecordEnd)
{
    std::vector<uint8_t> rec = Bytes(std::string("name\0longer text", 16));
    CRecordReader in(rec.data(), rec.size());
    std::string a, b, c;
    ASSERT_TRUE(in.ReadZText(a, 32));
    EXPECT_EQ("name", a);
    // No NUL before the end: the text stops there, cut to its maximum.
    ASSERT_TRUE(in.ReadZText(b, 6));
    EXPECT_EQ("longer", b);
    // The five characters past the maximum are consumed as well, not left for the next read.
    EXPECT_EQ(0u, in.Remaining());
    EXPECT_FALSE(in.ReadZText(c, 32));
}

TEST(RecordReader, FieldTextNeverReadsPastTheField)
{
    stNamed rec;
    memset(rec.szName, 'Z', sizeof(rec.szName));
    EXPECT_EQ("ZZZZZZZZ", FieldText(rec.szName));
    SetFieldText(rec.szName, "a much longer name");
    // One of the eight bytes is kept for the NUL, so seven characters survive.
    EXPECT_EQ("a much ", FieldText(rec.szName));
    SetFieldText(rec.szName, "ab");
    // All eight bytes are compared, so the tail of the longer name must have been zeroed.
    EXPECT_EQ(0, memcmp(rec.szName, "ab\0\0\0\0\0\0", 8));
}

TEST(RecordReader, RejectLogsOnceAndReturnsFalse)
{
    std::vector<uint8_t> rec = {5, 1, 0, 0, 0, 0, 7};
    CRecordReader in(rec.data(), rec.size());
    in.Skip(6);
    std::string logged = LoggedBy([&] {
        EXPECT_FALSE(in.Reject("friend list"));
        EXPECT_FALSE(in.Reject("friend list"));
    });
    EXPECT_NE(std::string::npos, logged.find("record 5/1 refused (friend groups: friend list): 7 bytes, stopped at 6\n")) << logged;
    // The first and last match being the same place means the second Reject added no line.
    EXPECT_EQ(logged.find("refused"), logged.rfind("refused"));
    EXPECT_TRUE(in.IsRejected());
}
