#pragma once
// The main window's single hover cards: the user card, the current-channel
// card, the signature tips and the channel trees' card. The cards come with the contact lists; each
// exists at most once and the application object deletes what exists.
#include "IM/Main/CurChannelInfoTipsDlg.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Main/UserPersonalSignTipsDlg.h"
#include "IM/Managers/VoiceChannelWindows.h"
