/*
 * Converts between the settings records, which hold bytes, numbers and fixed path fields, and the
 * plain values the pages show. The Load functions read without changing the record, and the Save
 * functions write only the fields of their own page, so pages that share a record do not overwrite
 * each other. Nothing here touches a window or looks up the main character; the callers pass the
 * records in.
 */
#include "IM/Setting/SysPagesData.h"

#include "IM/Setting/SettingText.h"

// The position in this table is the list index that DefaultStateEntry returns, so a new order here
// must match the order in which the list is filled.
const stStateEntry kDefaultStateEntries[4] = {{L"在线", 6}, {L"忙碌", 7}, {L"离开", 4}, {L"隐身", 2}};

namespace {
const uint8_t kRefuseStrangerInviteBit = 1;
// Record path index of each row: the wait-accept file (5) has none.
const int kRowPaths[SOUND_ROW_COUNT] = {0, 1, 2, 3, 4, 6};

uint8_t Flag(bool b)
{
    return b ? 1 : 0;
}

// Pointers to the on/off byte of each row, in the same row order as kRowPaths. Both tables are
// indexed together, so a row has to be moved in both.
uint8_t stSysVoiceSetInfo::* const kRowFlags[SOUND_ROW_COUNT] = {
    &stSysVoiceSetInfo::byFriendMsg,    &stSysVoiceSetInfo::byFlockMsg,     &stSysVoiceSetInfo::bySystemMsg,
    &stSysVoiceSetInfo::byFriendOnline, &stSysVoiceSetInfo::byVideoRequest, &stSysVoiceSetInfo::byCurtain,
};
} // namespace

// State 4 gives entry 2; state 5 is not in the table and gives entry 0.
int DefaultStateEntry(uint16_t wState)
{
    for (int i = 0; i < 4; ++i) {
        if (kDefaultStateEntries[i].wState == wState)
            return i;
    }
    return 0;
}

stSysBasicPageValues LoadSysBasicPage(const stSysBaseSetInfo& record)
{
    stSysBasicPageValues values;
    // Any nonzero byte counts as on. Flag writes back exactly 0 or 1, so a stored 2 loads as true
    // and is saved as 1.
    values.bAutoStart = record.byAutoStart != 0;
    values.bAlwaysOnTop = record.byTopMost != 0;
    values.bNoPopupInFullScreen = record.byNoPopInFullScreen != 0;
    values.bAutoHideWhenDocked = record.byAutoHideDocked != 0;
    values.bAutoPopupVideoRequest = record.byAutoOpenVideo != 0;
    values.bExitOnClose = record.byCloseExits != 0;
    values.bNoCloseReminder = record.byNoAskOnClose != 0;
    return values;
}

void SaveSysBasicPage(const stSysBasicPageValues& values, stSysBaseSetInfo& record)
{
    record.byAutoStart = Flag(values.bAutoStart);
    record.byTopMost = Flag(values.bAlwaysOnTop);
    record.byNoPopInFullScreen = Flag(values.bNoPopupInFullScreen);
    record.byAutoHideDocked = Flag(values.bAutoHideWhenDocked);
    record.byAutoOpenVideo = Flag(values.bAutoPopupVideoRequest);
    record.byCloseExits = Flag(values.bExitOnClose);
    record.byNoAskOnClose = Flag(values.bNoCloseReminder);
}

stPersonalPageValues LoadPersonalPage(const stSysBaseSetInfo& record, const stSysBaseSetInfoExtra& extra)
{
    stPersonalPageValues values;
    values.bAutoPopupMsg = record.byAutoPopChat != 0;
    values.bDisableFriendOnlineTip = record.byNoOnlineNotice != 0;
    values.bBlockWindowShake = record.byIgnoreShake != 0;
    values.bAutoPlayMagicFace = record.byAutoPlayGlimmer != 0;
    values.bTabStyle = record.byTabContacts != 0;
    // The stored bit means refuse while the page shows accept, hence the comparison with 0.
    values.bAcceptStrangerInvite = (extra.byRefuseStrangerChannelInvite & kRefuseStrangerInviteBit) == 0;
    return values;
}

void SavePersonalPage(const stPersonalPageValues& values, stSysBaseSetInfo& record, stSysBaseSetInfoExtra& extra)
{
    record.byAutoPopChat = Flag(values.bAutoPopupMsg);
    record.byNoOnlineNotice = Flag(values.bDisableFriendOnlineTip);
    record.byIgnoreShake = Flag(values.bBlockWindowShake);
    record.byAutoPlayGlimmer = Flag(values.bAutoPlayMagicFace);
    record.byTabContacts = Flag(values.bTabStyle);
    uint8_t& byWord0 = extra.byRefuseStrangerChannelInvite;
    // Only bit 0 changes: 7 becomes 6 when invitations are accepted, and 6 becomes 7 when they are
    // refused.
    byWord0 = values.bAcceptStrangerInvite ? (byWord0 & ~kRefuseStrangerInviteBit) : (byWord0 | kRefuseStrangerInviteBit);
}

int SoundPathOfRow(int nRow)
{
    // Row 5 gives path 6, skipping the wait-accept file at 5. A row outside 0 to 5 gives -1, which
    // must not be used as an index.
    return nRow >= 0 && nRow < SOUND_ROW_COUNT ? kRowPaths[nRow] : -1;
}

stSoundPageValues LoadSoundPage(const stSysVoiceSetInfo& record, const stSysVoiceSetInfoExtra& extra)
{
    stSoundPageValues values;
    values.bMuteAll = extra.byAllSoundsOff != 0;
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        values.bRowOn[i] = record.*kRowFlags[i] != 0;
        // The flag is found by row but the path through kRowPaths, because the two numberings part
        // after row 4.
        values.paths[i] = FromField(record.szSoundPath[kRowPaths[i]]);
    }
    return values;
}

void SaveSoundPage(const stSoundPageValues& values, stSysVoiceSetInfo& record, stSysVoiceSetInfoExtra& extra)
{
    extra.byAllSoundsOff = Flag(values.bMuteAll);
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        record.*kRowFlags[i] = Flag(values.bRowOn[i]);
        ToField(record.szSoundPath[kRowPaths[i]], values.paths[i]);
    }
}

stTransFilePageValues LoadTransFilePage(const stSysTransFileSetInfo& record)
{
    stTransFilePageValues values;
    values.folder = FromField(record.szReceiveFolder);
    const uint32_t dwLevel = record.dwSecurityLevel;
    // A stored 4 loads as 0, so no radio is checked.
    values.dwLevel = dwLevel >= TRANSFILE_LEVEL_LOW && dwLevel <= TRANSFILE_LEVEL_HIGH ? dwLevel : 0;
    return values;
}

void SaveTransFilePage(const stTransFilePageValues& values, stSysTransFileSetInfo& record)
{
    ToField(record.szReceiveFolder, values.folder);
    // A level of 0 is skipped, so saving the page without a choice keeps whatever number the
    // record held, even one outside the range.
    if (values.dwLevel >= TRANSFILE_LEVEL_LOW && values.dwLevel <= TRANSFILE_LEVEL_HIGH)
        record.dwSecurityLevel = values.dwLevel;
}

std::wstring ReceiveFolderOf(const std::wstring& chosenPath)
{
    return chosenPath.empty() ? std::wstring() : chosenPath + L"\\";
}
