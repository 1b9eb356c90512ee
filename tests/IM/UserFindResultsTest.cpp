// The condition and making-friends finds without their windows: the
// records their conditions make, byte for byte.
#include "IM/Search/UserFindResults.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Copies the record's memory as it lies, header and padding included, so a wrong field order or
// packing shows up as a byte difference.
template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

std::string Gbk(const std::wstring& text)
{
    return appWideToAnsi(text, 936);
}
} // namespace

// The record is a 6-byte header, 33 name bytes and a 2-byte page, 41 in all. The page must stay at
// offset 39 however long the name is.
TEST(UserFindRequests, SchoolNamesFillTheirFieldAndThePageStaysAt39)
{
    // Code page 936 gives these Chinese characters two bytes each: four take 8 and leave 25 zeros,
    // sixteen take 32 and leave one. A leading "a" makes 1 + 32 = 33, a full field without a
    // terminator.
    const struct {
        const char* name;
        std::wstring text;
        std::string field;  // the 33 bytes from offset 6
    } cases[] = {
        {"short", L"浙江大学", Gbk(L"浙江大学") + std::string(33 - 8, '\0')},
        {"exactly 33", std::wstring(33, L'a'), std::string(33, 'a')},
        {"longer", std::wstring(40, L'b'), std::string(33, 'b')},
        // 16 characters and a half would split the 17th.
        {"wide and long", std::wstring(20, L'校'), Gbk(std::wstring(16, L'校')) + '\0'},
        {"ascii then wide", L"a" + std::wstring(20, L'校'), "a" + Gbk(std::wstring(16, L'校'))},
    };
    for (uint8_t para : {uint8_t(46), uint8_t(47)}) {
        for (const auto& c : cases) {
            stJiaoyouFindSchoolUserCmd cmd;
            ASSERT_TRUE(userfind::BuildSchoolSearch(para, c.text, cmd)) << c.name;
            const std::string bytes = Bytes(cmd);
            ASSERT_EQ(41u, bytes.size());
            EXPECT_EQ(std::string({3, static_cast<char>(para), 0, 0, 0, 0}), bytes.substr(0, 6)) << c.name;
            EXPECT_EQ(c.field, bytes.substr(6, 33)) << c.name;
            EXPECT_EQ(std::string(2, '\0'), bytes.substr(39)) << c.name;
        }
    }
    // Text of blanks alone, the wide space U+3000 among them, is refused before the record is
    // written, so the 7 survives.
    stJiaoyouFindSchoolUserCmd untouched;
    untouched.wPage = 7;
    EXPECT_FALSE(userfind::BuildSchoolSearch(46, L" \t\x3000", untouched));
    EXPECT_EQ(7, untouched.wPage);
}

// Here 6 + 41 + 2 bytes make 49. Twenty-one wide characters need 42 bytes, so twenty go in and a
// zero fills byte 41.
TEST(UserFindRequests, GameNamesAreBoundTo41Bytes)
{
    const struct {
        std::wstring text;
        std::string field;
    } cases[] = {
        {L"雾港迷航 ", Gbk(L"雾港迷航") + std::string(41 - 8, '\0')},
        {std::wstring(50, L'g'), std::string(41, 'g')},
        {std::wstring(21, L'游'), Gbk(std::wstring(20, L'游')) + '\0'},
    };
    for (const auto& c : cases) {
        stJiaoyouFindGameUserCmd cmd;
        ASSERT_TRUE(userfind::BuildGameSearch(c.text, cmd));
        const std::string bytes = Bytes(cmd);
        ASSERT_EQ(49u, bytes.size());
        EXPECT_EQ(51, bytes[1]);
        EXPECT_EQ(c.field, bytes.substr(6, 41));
        EXPECT_EQ(std::string(2, '\0'), bytes.substr(47));
    }
    stJiaoyouFindGameUserCmd cmd;
    EXPECT_FALSE(userfind::BuildGameSearch(L"", cmd));
}
