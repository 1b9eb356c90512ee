#pragma once
// What the system pages "基本设置", "个性设置", "声音设置" and "文件传送"
// show and store: the values their controls hold, loaded from and saved into
// the own-settings records of the main character.
#include "IMBaseLib/MainCharSettings.h"

#include <cstdint>
#include <string>

// The entries of the state list on "基本设置", in list order.
struct stStateEntry {
    const wchar_t* pszText;
    uint16_t wState;
};
extern const stStateEntry kDefaultStateEntries[4];
// The entry that shows a default state; 0 ("在线") for any state the list
// does not hold.
int DefaultStateEntry(uint16_t wState);

struct stSysBasicPageValues {
    bool bAutoStart = false;
    bool bAlwaysOnTop = false;
    bool bNoPopupInFullScreen = false;
    bool bAutoHideWhenDocked = false;
    bool bAutoPopupVideoRequest = false;
    bool bExitOnClose = false;
    bool bNoCloseReminder = false;
};
stSysBasicPageValues LoadSysBasicPage(const stSysBaseSetInfo& record);
// Only the bytes of "基本设置"; the personal page's bytes stay.
void SaveSysBasicPage(const stSysBasicPageValues& values, stSysBaseSetInfo& record);

struct stPersonalPageValues {
    bool bAutoPopupMsg = false;
    bool bDisableFriendOnlineTip = false;
    bool bBlockWindowShake = false;
    bool bAutoPlayMagicFace = false;
    bool bTabStyle = false;
    bool bAcceptStrangerInvite = false;  // shows bit 0 of the extra word inverted
};
stPersonalPageValues LoadPersonalPage(const stSysBaseSetInfo& record, const stSysBaseSetInfoExtra& extra);
// Only the bytes of "个性设置" and bit 0 of the extra word; every other bit
// of the extra record stays.
void SavePersonalPage(const stPersonalPageValues& values, stSysBaseSetInfo& record, stSysBaseSetInfoExtra& extra);

// The six rows of "声音设置", in page order; the wait-accept file has no row.
enum { SOUND_ROW_COUNT = 6 };
struct stSoundPageValues {
    bool bMuteAll = false;
    bool bRowOn[SOUND_ROW_COUNT] = {};
    std::wstring paths[SOUND_ROW_COUNT];
};
// The record's path index of a row.
int SoundPathOfRow(int nRow);
stSoundPageValues LoadSoundPage(const stSysVoiceSetInfo& record, const stSysVoiceSetInfoExtra& extra);
// Paths are stored in code page 1, cut to 260 bytes on a character boundary.
void SaveSoundPage(const stSoundPageValues& values, stSysVoiceSetInfo& record, stSysVoiceSetInfoExtra& extra);

// Security levels of "文件传送": 1 "低" accepts every file, 2 "中" renames
// high-risk files, 3 "高" accepts none.
enum { TRANSFILE_LEVEL_LOW = 1, TRANSFILE_LEVEL_MEDIUM = 2, TRANSFILE_LEVEL_HIGH = 3 };
struct stTransFilePageValues {
    std::wstring folder;
    uint32_t dwLevel = 0;  // 0: no radio checked
};
// A stored level outside 1 to 3 checks no radio.
stTransFilePageValues LoadTransFilePage(const stSysTransFileSetInfo& record);
// The folder cut to 259 bytes; with no radio checked the level stays.
void SaveTransFilePage(const stTransFilePageValues& values, stSysTransFileSetInfo& record);
// The folder the browser gave as the page keeps it: with "\" appended; empty
// when the path is empty (the page then refuses it).
std::wstring ReceiveFolderOf(const std::wstring& chosenPath);
