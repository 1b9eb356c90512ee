// The player's one argument: the movie's path, "*", and the handle of the
// window to cover.
#include "PlayerCommandLine.h"

#include <gtest/gtest.h>

namespace {
struct stCase {
    const char* pszName;
    std::wstring line;
    EPlayerCommand result;
    std::wstring path;
    bool bHasWindow;
    // Signed, so that a handle written as -2 can be compared as it was parsed.
    INT_PTR nHandle;
};

// The limit counts the path alone, without the star and the handle: 251 letters and the 4 of
// ".swf" make 255 and still play, 252 and 4 make 256 and are TooLong. In a line that plays, a star
// makes bHasWindow true even where the number is missing and reads as 0, which keeps it apart from
// a line without a star.
const stCase kCases[] = {
    {"as the client writes it", L"Z:\\Vorna Files\\magic\\heart.swf*65798", EPlayerCommand::Play,
     L"Z:\\Vorna Files\\magic\\heart.swf", true, 65798},
    {"handle zero", L"C:\\m.swf*0", EPlayerCommand::Play, L"C:\\m.swf", true, 0},
    {"no star: the whole line is the path", L"C:\\a b\\m.swf", EPlayerCommand::Play, L"C:\\a b\\m.swf", false, 0},
    {"split at the first star", L"C:\\m.swf*12*34", EPlayerCommand::Play, L"C:\\m.swf", true, 12},
    {"signed decimal", L"C:\\m.swf*-2", EPlayerCommand::Play, L"C:\\m.swf", true, -2},
    {"no number after the star", L"C:\\m.swf*x1", EPlayerCommand::Play, L"C:\\m.swf", true, 0},
    {"digits up to the first other character", L"C:\\m.swf*77 ", EPlayerCommand::Play, L"C:\\m.swf", true, 77},
    {"nothing after the star", L"C:\\m.swf*", EPlayerCommand::Play, L"C:\\m.swf", true, 0},
    {"empty line", L"", EPlayerCommand::Nothing, L"", false, 0},
    {"star first", L"*123", EPlayerCommand::Nothing, L"", false, 0},
    {"255 units", std::wstring(251, L'p') + L".swf*5", EPlayerCommand::Play, std::wstring(251, L'p') + L".swf", true, 5},
    {"256 units", std::wstring(252, L'p') + L".swf*5", EPlayerCommand::TooLong, L"", false, 0},
    {"very long, no star", std::wstring(5000, L'p'), EPlayerCommand::TooLong, L"", false, 0},
};

TEST(PlayerCommandLine, SplitsPathAndHandle)
{
    for (const stCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        stPlayerCommand command;
        ASSERT_EQ(c.result, ParsePlayerCommandLine(c.line.c_str(), &command));
        // Without a movie to play just the result is checked; the path, window and handle columns
        // of those rows are not compared.
        if (c.result != EPlayerCommand::Play)
            continue;
        EXPECT_EQ(c.path, command.strPath);
        EXPECT_EQ(c.bHasWindow, command.bHasWindow);
        EXPECT_EQ(c.nHandle, reinterpret_cast<INT_PTR>(command.hCovered));
    }
}

// A null line must give the same result as an empty one instead of being read.
TEST(PlayerCommandLine, NullLineIsNothingToPlay)
{
    stPlayerCommand command;
    EXPECT_EQ(EPlayerCommand::Nothing, ParsePlayerCommandLine(nullptr, &command));
}
} // namespace
