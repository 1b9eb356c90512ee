/*
 * Builds the parsers behind the command bus. kCategories pairs each category id with a function
 * that makes its parser, and FillCommandBus hands the whole table to the manager's CreateParsers.
 * A new category takes one more row, plus a factory of its own if its parser needs constructor
 * arguments.
 */
#include "IM/Shell/AppParsers.h"

#include "IM/Chat/Files/AppCommandParser_P2PFileTran.h"
#include "IM/IMService/AppCommandParser_Game.h"
#include "IM/Main/AppCommandParser_Relation.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Shell/AppCommandParser_Logon.h"
#include "IM/Shell/AppCommandParser_MainChar.h"
#include "IM/Chat/Bus/AppCommandParser_Chat.h"
#include "IM/DiscussGroup/AppCommandParser_DiscussGroup.h"
#include "IM/Flock/Bus/AppCommandParser_Flock.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceAccess.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Dice/RollDiceWindows.h"

namespace {
template <class T>
CAppCommandParser* Create()
{
    // T must derive from CAppCommandParser and have a default constructor. Returning the base
    // pointer gives every instance the same signature, so all fit one table column.
    return new T;
}

CAppCommandParser* CreateApplicationParser()
{
    // This parser takes its dice windows in the constructor, which Create cannot supply.
    return new CAppCommandParser_Application(ClientRollDiceWindows());
}

CAppCommandParser* CreateRelationParser()
{
    return new CAppCommandParser_Relation(&ContactPanelRelationWindows());
}

// Each category of the bus gets its own parser with its windows.
const stAppParserEntry kCategories[] = {
    {APPCMD_VOICE, Create<CAppCommandParser_Voice>},
    {APPCMD_LOGON, Create<CAppCommandParser_Logon>},
    {APPCMD_MAINCHAR, Create<CAppCommandParser_MainChar>},
    {APPCMD_RELATION, CreateRelationParser},
    {APPCMD_CHAT, Create<CAppCommandParser_Chat>},
    {APPCMD_P2PFILETRAN, Create<CAppCommandParser_P2PFileTran>},
    {APPCMD_DISCUSSGROUP, Create<CAppCommandParser_DiscussGroup>},
    {APPCMD_FLOCK, Create<CAppCommandParser_Flock>},
    {APPCMD_GAME, Create<CAppCommandParser_Game>},
    {APPCMD_VOICEPOWER, Create<CAppCommandParser_VoicePower>},
    {APPCMD_VOICENORMAL, Create<CAppCommandParser_VoiceNormal>},
    {APPCMD_VOICEINFO, Create<CAppCommandParser_VoiceInfo>},
    {APPCMD_VOICEACCESS, Create<CAppCommandParser_VoiceAccess>},
    {APPCMD_VOICEGUILD, Create<CAppCommandParser_VoiceGuild>},
    {APPCMD_APPLICATION, CreateApplicationParser},
};
} // namespace

void FillCommandBus(CAppCommandParserManager& bus)
{
    // The count comes from the array, 15 rows as it stands, so adding a row needs no change here.
    bus.CreateParsers(kCategories, sizeof(kCategories) / sizeof(kCategories[0]));
}
