// The microphone queue of "闲聊房间" as a client's pane shows it: entering
// its room, the pane's caption and buttons, the seconds its turn shows.
#pragma once
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Mic/ChannelMicListIds.h"

#include <cstdlib>
#include <cwchar>

// The queue's room in a member tree of one who enters while the hall
// holds him alone: the hall, himself, "大厅常客", "开黑房间", then it.
inline const int kQueueRoomRow = 4;
// Seconds of a turn in every room of the demo channel.
inline const int kMicTurnSeconds = static_cast<int>(CDemoServer::kMicTime);

// The seconds left that a queue caption shows ("麦序：4分32秒",
// "麦序：45秒"); -1 when it shows no turn.
inline int SecondsLeft(const std::wstring& caption)
{
    unsigned nMinutes = 0, nSeconds = 0;
    if (std::swscanf(caption.c_str(), L"麦序：%u分%u秒", &nMinutes, &nSeconds) == 2)
        return static_cast<int>(nMinutes * 60 + nSeconds);
    if (std::swscanf(caption.c_str(), L"麦序：%u秒", &nSeconds) == 1)
        return static_cast<int>(nSeconds);
    return -1;
}

class DemoMicQueue : public DemoSession {
protected:
    // The user in the demo channel and in its queue room, his pane shown;
    // null, with the failure reported, otherwise.
    HWND EnterQueueRoom(CDemoClient& client, const char* pszAccount, const std::string& entered)
    {
        const HWND hChannel = EnterDemoChannelByLink(client, pszAccount);
        if (!hChannel)
            return nullptr;
        const HWND hTree = FindDescendant(hChannel, 1539);
        if (!hTree || !EntersRoomFromTree(hTree, kQueueRoomRow, [&] { return ServerLogged(entered); }) ||
            !WaitUntil([&] { return FindDescendant(hChannel, IDC_MIC_CAPTION) != nullptr; })) {
            ADD_FAILURE() << ServerLog() << client.Logs();
            return nullptr;
        }
        return hChannel;
    }
    static HWND Caption(HWND hChannel) { return FindDescendant(hChannel, IDC_MIC_CAPTION); }
    static HWND Pane(HWND hChannel) { return ::GetParent(Caption(hChannel)); }
    // The row's menu in the pane's list opened and closed, then one of its
    // commands run on that row; each row is 18 pixels high.
    static ::testing::AssertionResult RunsQueueCommand(HWND hChannel, int nRow, UINT nCommand)
    {
        ::testing::AssertionResult opened =
            OpensAndClosesRowMenu(FindDescendant(hChannel, IDC_MIC_LIST), MAKELPARAM(60, 9 + 18 * nRow));
        if (opened)
            ::PostMessageW(Pane(hChannel), WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
        return opened;
    }
    static bool PressGrab(HWND hChannel, const wchar_t* pszText)
    {
        const HWND hPane = Pane(hChannel);
        const HWND hGrab = ::GetDlgItem(hPane, IDC_MIC_GRAB);
        if (!hGrab || !WaitUntil([&] { return ::IsWindowEnabled(hGrab) && TextOf(hGrab) == pszText; }))
            return false;
        ::PostMessageW(hPane, WM_COMMAND, MAKEWPARAM(IDC_MIC_GRAB, BN_CLICKED), reinterpret_cast<LPARAM>(hGrab));
        return true;
    }
    // Both captions count the same turn: within a second of each other.
    static ::testing::AssertionResult CountTheSameTurn(HWND hOne, HWND hOther)
    {
        int nOne = -1, nOther = -1;
        if (WaitUntil([&] {
                nOne = SecondsLeft(TextOf(Caption(hOne)));
                nOther = SecondsLeft(TextOf(Caption(hOther)));
                return nOne > 0 && nOther > 0 && std::abs(nOne - nOther) <= 1;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the captions count " << nOne << " and " << nOther << " seconds";
    }
};
