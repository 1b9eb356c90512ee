/*
 * Fills nine CAreaManager registries, one for each window area's accessor.
 */
#include "IM/Shell/AreaManagers.h"

#include "IM/Chat/Records/InformationMgrDlg.h"
#include "IM/DiscussGroup/DiscussGroupWindows.h"
#include "IM/Flock/Settings/FlockSettingDlgManager.h"
#include "IM/Games/GameWindowManager.h"
#include "IM/Main/MainWindowManager.h"
#include "IM/Main/UserTipsWindow.h"
#include "IM/Search/FindUserDlg.h"
#include "IM/Setting/SettingWindowManager.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"

namespace {
template <class I>
void Hand(I& manager)
{
    CAreaManager<I>::Register(&manager);
}
} // namespace

void RegisterAreaManagers()
{
    Hand(MainAreaWindowManager());
    Hand(MainAreaUserTips());
    Hand(ChatAreaRecordsWindow());
    Hand(DiscussGroupAreaWindows());
    Hand(FlockAreaWindows());
    Hand(SearchAreaFindWindow());
    Hand(SettingAreaWindowManager());
    Hand(GamesAreaWindowManager());
    Hand(VoiceChannelAreaWindows());
}
