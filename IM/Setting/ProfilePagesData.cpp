/*
 * Converts between the main character's stored profile and the plain values the three pages show.
 * Each Load function builds a values struct from the text fields, the privacy bytes or the packed
 * languages, and the matching Save function writes the same fields back. The functions keep no
 * state and send nothing.
 */
#include "IM/Setting/ProfilePagesData.h"

#include "IM/Setting/SettingText.h"
#include "IMBaseLib/MainCharBase.h"

namespace {
// Positions in the own privacy bytes.
enum { kAddFriendMode = 0, kVisibility = 1, kInputState = 2, kLocation = 3, kPlayingGame = 4, kCamera = 5, kGuild = 6 };

// Stored flags are exactly 0 or 1, while loading takes any non-zero byte as set.
uint8_t Flag(bool b)
{
    return b ? 1 : 0;
}
} // namespace

uint32_t PackLanguages(uint8_t byFirst, uint8_t bySecond, uint8_t byThird)
{
    // Positions 1, 2 and 3 give 65536 + 512 + 3 = 66051. The casts widen the bytes to unsigned 32
    // bits before the shifts.
    return (static_cast<uint32_t>(byFirst) << 16) | (static_cast<uint32_t>(bySecond) << 8) | byThird;
}

void UnpackLanguages(uint32_t dwLanguages, uint8_t (&out)[3])
{
    // Each cast keeps the low byte: 66051 >> 8 is 258, which leaves 2. Bits above the lowest 24
    // are dropped, so a later save clears them.
    out[0] = static_cast<uint8_t>(dwLanguages >> 16);
    out[1] = static_cast<uint8_t>(dwLanguages >> 8);
    out[2] = static_cast<uint8_t>(dwLanguages);
}

uint8_t ShownAddFriendMode(uint8_t byStored)
{
    return byStored == 2 || byStored == 3 ? byStored : 1;
}

bool IsGuildBoxChecked(uint8_t byGuildInfoOpen)
{
    // The box is the reverse of the stored byte. A stored 5 shows as checked and is saved as 0.
    return byGuildInfoOpen != 1;
}

uint8_t GuildInfoOpenOf(bool bBoxChecked)
{
    return bBoxChecked ? 0 : 1;
}

stSchoolPageValues LoadSchoolPage(const CMainCharBase& me)
{
    stSchoolPageValues values;
    values.university = FromField(me.m_info.szUniversity);
    values.highSchool = FromField(me.m_info.szHighSchool);
    values.company = FromField(me.m_info.szCompany);
    values.game1 = FromField(me.m_info.szFirstGame);
    values.game2 = FromField(me.m_info.szSecondGame);
    return values;
}

void SaveSchoolPage(const stSchoolPageValues& values, CMainCharBase& me)
{
    ToField(me.m_info.szUniversity, values.university);
    ToField(me.m_info.szHighSchool, values.highSchool);
    ToField(me.m_info.szCompany, values.company);
    ToField(me.m_info.szFirstGame, values.game1);
    ToField(me.m_info.szSecondGame, values.game2);
}

stMoreInfoPageValues LoadMoreInfoPage(const CMainCharBase& me)
{
    stMoreInfoPageValues values;
    values.byVisibility = me.m_privacy[kVisibility];
    values.contactExtra = FromField(me.m_info.szCell);
    values.phone = FromField(me.m_info.szPhone);
    values.email = FromField(me.m_info.szMail);
    UnpackLanguages(me.m_info.dwLanguage, values.languages);
    values.occupation = FromField(me.m_info.szProfession);
    values.homePage = FromField(me.m_info.szBlog);
    values.description = FromField(me.m_info.szMyWord);
    return values;
}

void SaveMoreInfoPage(const stMoreInfoPageValues& values, CMainCharBase& me)
{
    // Only this privacy byte belongs to the page; SavePrivacyPage writes the other six named
    // positions, so neither page overwrites the other's choices.
    me.m_privacy[kVisibility] = values.byVisibility;
    ToField(me.m_info.szCell, values.contactExtra);
    ToField(me.m_info.szPhone, values.phone);
    ToField(me.m_info.szMail, values.email);
    me.m_info.dwLanguage = PackLanguages(values.languages[0], values.languages[1], values.languages[2]);
    ToField(me.m_info.szProfession, values.occupation);
    ToField(me.m_info.szBlog, values.homePage);
    ToField(me.m_info.szMyWord, values.description);
}

stPrivacyPageValues LoadPrivacyPage(const CMainCharBase& me)
{
    stPrivacyPageValues values;
    values.bShowInputState = me.m_privacy[kInputState] != 0;
    values.bShowLocation = me.m_privacy[kLocation] != 0;
    values.bShowPlayingGame = me.m_privacy[kPlayingGame] != 0;
    values.bCameraVisible = me.m_privacy[kCamera] != 0;
    values.bGuildBoxChecked = IsGuildBoxChecked(me.m_privacy[kGuild]);
    values.byAddFriendMode = ShownAddFriendMode(me.m_privacy[kAddFriendMode]);
    return values;
}

void SavePrivacyPage(const stPrivacyPageValues& values, CMainCharBase& me)
{
    me.m_privacy[kInputState] = Flag(values.bShowInputState);
    me.m_privacy[kLocation] = Flag(values.bShowLocation);
    me.m_privacy[kPlayingGame] = Flag(values.bShowPlayingGame);
    me.m_privacy[kCamera] = Flag(values.bCameraVisible);
    me.m_privacy[kGuild] = GuildInfoOpenOf(values.bGuildBoxChecked);
    // Normalised on saving as well as on loading, so no value outside 1 to 3 is written here.
    me.m_privacy[kAddFriendMode] = ShownAddFriendMode(values.byAddFriendMode);
}
