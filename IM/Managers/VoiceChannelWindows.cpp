/*
 * Defines ShowChannelUserInforSetDlg with an empty body: calling it does nothing.
 */
#include "IM/Managers/VoiceChannelWindows.h"

void ShowChannelUserInforSetDlg() {}
