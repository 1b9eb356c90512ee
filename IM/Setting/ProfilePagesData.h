#pragma once
// What the pages "交友资料", "更多资料" and "个人隐私" show and store of the
// own profile: the values the controls hold, loaded from and saved into the
// main character's profile fields. The settings window sends the fields to
// the server afterwards (3/44 and 3/12).
#include <cstdint>
#include <string>

class CMainCharBase;

// Three positions of the named list "语言" in one number: first × 65536 +
// second × 256 + third.
uint32_t PackLanguages(uint8_t byFirst, uint8_t bySecond, uint8_t byThird);
void UnpackLanguages(uint32_t dwLanguages, uint8_t (&out)[3]);

// The add-friend mode as the radios show it: 2 and 3 as they are, anything
// else 1 ("允许任何人加我为好友").
uint8_t ShownAddFriendMode(uint8_t byStored);

// "不允许群内非好友查看我的公会资料" is checked for every stored value but 1;
// unchecked stores 1.
bool IsGuildBoxChecked(uint8_t byGuildInfoOpen);
uint8_t GuildInfoOpenOf(bool bBoxChecked);

struct stSchoolPageValues {
    std::wstring university;
    std::wstring highSchool;
    std::wstring company;
    std::wstring game1;
    std::wstring game2;
};

struct stMoreInfoPageValues {
    uint8_t byVisibility = 0;  // 0 "完全公开", 1 "仅好友可见", 2 "完全保密"
    std::wstring contactExtra;
    std::wstring phone;
    std::wstring email;
    uint8_t languages[3] = {};
    std::wstring occupation;
    std::wstring homePage;
    std::wstring description;
};

struct stPrivacyPageValues {
    bool bShowInputState = false;
    bool bShowLocation = false;
    bool bShowPlayingGame = false;
    bool bCameraVisible = false;
    bool bGuildBoxChecked = false;
    uint8_t byAddFriendMode = 1;
};

// Texts are stored in code page 1, cut to their field less the terminator
// on a character boundary.
stSchoolPageValues LoadSchoolPage(const CMainCharBase& me);
void SaveSchoolPage(const stSchoolPageValues& values, CMainCharBase& me);
stMoreInfoPageValues LoadMoreInfoPage(const CMainCharBase& me);
void SaveMoreInfoPage(const stMoreInfoPageValues& values, CMainCharBase& me);
stPrivacyPageValues LoadPrivacyPage(const CMainCharBase& me);
void SavePrivacyPage(const stPrivacyPageValues& values, CMainCharBase& me);
