#pragma once
// The few values the whole client program shares: how it was started and
// the channel the channel trees ask the main frame to enter. UI thread only.
#include <cstdint>

struct stShellState {
    // Started with "-Embedding": a game started the client and drives it.
    bool bStartedForGame = false;
    // Set by the channel trees before they post WM_MAINFRAME_LEAVE_CHANNEL
    // and WM_MAINFRAME_ENTER_CHANNEL.
    uint64_t qwWantedChannelID = 0;
    // The entry request asked the server for a visible or an invisible
    // entry (25/3): the user was asked how to enter. A request sent again
    // after a time-out is the same request.
    bool bEnterAskedHow = false;
    // The user chose to enter the wanted channel invisibly.
    bool bEnterInvisibly = false;
    // The change-user question is open.
    bool bChangeUserDlgOpen = false;
    // A newer version was found while this client runs: the updater cannot
    // replace the program until the client has ended, so updating now
    // also quits it.
    bool bCloseForUpdate = false;
};

stShellState& GetShellState();
