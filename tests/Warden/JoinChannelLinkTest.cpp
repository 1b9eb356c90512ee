/*
 * Feeds ParseJoinChannelLink a table of whole lines and checks both its answer and the id it
 * writes. The rows demand an exact lower-case prefix, an id field that is not empty and does not
 * open with a sign or blank, a value that fits 64 bits and a line within the length limit. Text
 * after the digits is ignored.
 */
#include "Warden/JoinChannelLink.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct stLinkCase {
    const char* name;
    std::wstring line;
    bool bTaken;
    // Compared only when bTaken is true; refused rows hold 0 as a filler.
    uint64_t qwID;
};

// The fixed part up to "id=" has 24 characters and the 9 makes 25, so padding with the limit minus
// 25 gives a line exactly at the limit, and minus 24 one beyond it. The value decides, not the
// digit count: leading zeros pass, while 21 significant digits overflow.
const stLinkCase kLinkCases[] = {
    {"plain", L"vorna://join_channel:id=4711", true, 4711},
    {"nothing after id=", L"vorna://join_channel:id=", false, 0},
    {"capitals", L"VORNA://JOIN_CHANNEL:ID=5", false, 0},
    {"capital scheme only", L"Vorna://join_channel:id=5", false, 0},
    {"quoted link", L"\"vorna://join_channel:id=5\"", false, 0},
    {"another command", L"vorna://join_flock:id=5", false, 0},
    {"digits then letters", L"vorna://join_channel:id=12abc", true, 12},
    {"letters only", L"vorna://join_channel:id=abc", true, 0},
    {"minus sign", L"vorna://join_channel:id=-1", false, 0},
    {"plus sign", L"vorna://join_channel:id=+5", false, 0},
    {"leading blank", L"vorna://join_channel:id= 5", false, 0},
    {"leading tab", L"vorna://join_channel:id=\t5", false, 0},
    {"20 digits", L"vorna://join_channel:id=12345678901234567890", true, 12345678901234567890ull},
    {"21 digits", L"vorna://join_channel:id=123456789012345678901", false, 0},
    {"largest id", L"vorna://join_channel:id=18446744073709551615", true, UINT64_MAX},
    {"one above the largest", L"vorna://join_channel:id=18446744073709551616", false, 0},
    {"leading zeros", L"vorna://join_channel:id=000000000000000000000042", true, 42},
    {"a browser's slash after it", L"vorna://join_channel:id=77/", true, 77},
    {"longest line", L"vorna://join_channel:id=9" + std::wstring(kMaxJoinChannelLinkLength - 25, L'x'), true, 9},
    {"one beyond the longest", L"vorna://join_channel:id=9" + std::wstring(kMaxJoinChannelLinkLength - 24, L'x'), false, 0},
};
} // namespace

TEST(JoinChannelLink, TakesOnlyTheExactFormAndIdsThatFit)
{
    for (const stLinkCase& c : kLinkCases) {
        // A start value no row expects, so a parser that answers true without writing the id
        // fails.
        uint64_t qwID = 0xDEADBEEF;
        EXPECT_EQ(c.bTaken, ParseJoinChannelLink(c.line.c_str(), &qwID)) << c.name;
        if (c.bTaken) {
            EXPECT_EQ(c.qwID, qwID) << c.name;
        }
    }
}

TEST(JoinChannelLink, NoLineIsRefused)
{
    uint64_t qwID = 0;
    EXPECT_FALSE(ParseJoinChannelLink(nullptr, &qwID));
}
