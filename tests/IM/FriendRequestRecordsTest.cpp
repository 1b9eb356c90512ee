// The bytes of the friend-request and remark records as the dialogs build
// them from what the user typed: layouts, OEM texts cut on a character
// boundary, the refusal's length.
#include "IM/Main/FriendRequestRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Writes two lower-case digits per byte in memory order, so an integer field reads with its low
// byte first: 0x01020304 gives "04030201".
std::string Hex(const void* p, size_t n)
{
    std::string out;
    // Two digits and the NUL that snprintf adds.
    char sz[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(sz, sizeof(sz), "%02x", static_cast<const unsigned char*>(p)[i]);
        out += sz;
    }
    return out;
}

// Takes the record object itself, with sizeof as its length. A record held in a std::string must
// go through the pointer form, or the string object would be dumped instead of its text.
template <class T>
std::string Hex(const T& record)
{
    return Hex(&record, sizeof(record));
}

std::string Zeros(size_t n)
{
    return std::string(2 * n, '0');
}

// The header with a zero time.
std::string Head(uint8_t cmd, uint8_t para)
{
    return Hex(&cmd, 1) + Hex(&para, 1) + Zeros(4);
}

// The hex of a field: the text's bytes, zero-filled to n.
std::string Field(const std::string& hex, size_t n)
{
    // The text may not be longer than n, because the subtraction is unsigned. Eight bytes in a
    // field of 33 leave 25 zero bytes.
    return hex + Zeros(n - hex.size() / 2);
}

// Two GBK bytes for each of the four characters, 8 bytes in all.
const char kWang[] = "cdacd1a7d0a1cdf5";          // 同学小王
const char kAmy[] = "416d79";                      // Amy
} // namespace

TEST(FriendRequestRecords, DirectAddVerificationAndAnswersHaveTheirLayouts)
{
    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // Expected values are joined in record order. The byte after the id in 5/17 is 02 for a plain
    // acceptance and 01 when the requester is added back.
    const Case kCases[] = {
        {"5/12 add at once", Hex(MakeAddDirect(0x01020304, "Amy", 10, 5, L"同学小王")),
         Head(5, 12) + "04030201" + Field(kAmy, 33) + "0a00" + "05000000" + Field(kWang, 33)},
        {"5/15 verification text", Hex(MakeVerifyRequest(7, L"我是小王", 11)),
         Head(5, 15) + "07000000" + Field("ced2cac7d0a1cdf5", 33) + "0b00"},
        {"5/15 empty text: 33 zero bytes", Hex(MakeVerifyRequest(7, L"", 1)), Head(5, 15) + "07000000" + Zeros(33) + "0100"},
        {"5/17 accepted: the requester and his group value only", Hex(MakeVerifyAccept(9, 0x0203)),
         Head(5, 17) + "09000000" + "02" + "0000" + "0302" + Zeros(33) + Zeros(33) + Zeros(4)},
        {"5/17 accepted and added back", Hex(MakeAcceptAndAdd(9, 12, 0x0203, L"同学小王", "Amy", 3)),
         Head(5, 17) + "09000000" + "01" + "0c00" + "0302" + Field(kWang, 33) + Field(kAmy, 33) + "03000000"},
        {"5/26 ask for a remark", Hex(MakeAskRemark(0x11223344)), Head(5, 26) + "44332211"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(FriendRequestRecords, RefusalReasonIsCutAt32BytesOnACharacterBoundary)
{
    struct Case {
        const char* name;
        std::wstring reason;
        bool bRefuseLater;
        std::string expected;
    };
    // The length is a 16-bit count of text bytes. Sixteen characters give 32, "2000"; "a" and 15
    // characters give 1 + 30 = 31, "1f00", since a further one would reach 33.
    const Case kCases[] = {
        {"empty: 13 bytes, length 0", L"", false, Head(5, 20) + "05000000" + "00" + "0000"},
        {"17 characters of 34 bytes keep 16", L"对不起我不认识你请不要再加我了谢谢", true,
         Head(5, 20) + "05000000" + "01" + "2000" + "b6d4b2bbc6f0ced2b2bbc8cfcab6c4e3c7ebb2bbd2aad4d9bcd3ced2c1cbd0bb"},
        {"a character that would end at byte 33 is left out", L"a对不起我不认识你请不要再加我了谢", false,
         Head(5, 20) + "05000000" + "00" + "1f00" + "61b6d4b2bbc6f0ced2b2bbc8cfcab6c4e3c7ebb2bbd2aad4d9bcd3ced2c1cb"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The refusal has no fixed size: 13 bytes come before the text, so its real length is
        // taken from the string.
        const std::string record = MakeRefusal(5, c.reason, c.bRefuseLater);
        EXPECT_EQ(Hex(record.data(), record.size()), c.expected);
    }
}

TEST(FriendRequestRecords, RemarkFieldsFillTheirWidthsAndKeepTheNul)
{
    stRemarkTexts texts;
    texts.name = L"同学小王同学小王同学小王同学小王";  // 16 characters, 32 bytes
    texts.phone = L"13800000000";
    texts.mail = L"wang@example.com";
    texts.other = L"同学小王";
    const stUserRemarkInfoRelationUserCmd cmd = MakeRemark(42, texts);
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += kWang;
    EXPECT_EQ(Hex(cmd), Head(5, 27) + "2a000000" + Field(name, 33) + Field("3133383030303030303030", 33) +
                            Field("77616e67406578616d706c652e636f6d", 81) + Field(kWang, 65));
    // 32 text bytes fill indexes 0 to 31 of the 33, which leaves the last one for the NUL.
    EXPECT_EQ(cmd.szRemarkName[32], '\0');

    // The name would now need 34 bytes, so the expected field is the same as for 16 characters.
    texts.name += L"王";
    EXPECT_EQ(Hex(MakeRemark(42, texts).szRemarkName, 33), Field(name, 33)) << "a 17th character is cut off whole";
}
