// The channel window's settings on the demo server: the channel's type and
// main game, which the server gives with the channel's data (88001: 网络游戏,
// 青石谣), choose the rows of the "类型" and "主打" boxes of its settings
// window.
#include "DemoSessionRig.h"

#include <gtest/gtest.h>

#include <string>

TEST_F(DemoSession, TheSettingsWindowShowsTheChannelsTypeAndMainGame)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, 1539);
    ASSERT_NE(nullptr, hTree);
    // The hall's row, then "频道信息" of the menu that opened for it.
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, MAKELPARAM(40, 9)));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(33175, 0), 0);
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"频道设置")) != nullptr; }));
    HWND hType = nullptr, hGame = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hType = FindDescendant(hSettings, 1060)) && (hGame = FindDescendant(hSettings, 1061)); }));
    // The boxes draw their own rows, which another process cannot read:
    // the chosen rows tell. 网络游戏 is the first type; 青石谣 the second game
    // of it, where a channel without a main game would show the first, the
    // type's default.
    const auto rowOf = [](HWND hBox) {
        return std::to_string(::SendMessageW(hBox, CB_GETCURSEL, 0, 0)) + " of " + std::to_string(::SendMessageW(hBox, CB_GETCOUNT, 0, 0));
    };
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(hType, CB_GETCURSEL, 0, 0) == 0; })) << "the type: row " << rowOf(hType);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(hGame, CB_GETCURSEL, 0, 0) == 1; })) << "the main game: row " << rowOf(hGame);
    EXPECT_TRUE(alice.Quit());
}
