/*
 * Checks how one user's settings travel between a CUserParameter object and that user's
 * config.ini. The fixture makes a temporary folder tree and gives the object a function that maps
 * a user id to a file path. A test loads a user first, which also selects the file that later
 * saves go to, then changes fields, saves, and reads the keys back with the Windows profile
 * functions instead of the class under test. The default logon state takes its own route: it is
 * written at once and read from the file on request.
 */
#include "IMLib/Config/UserParameter.h"

#include "ConfigFolderFixture.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {
const uint32_t kUser = 1001;

class UserSettings : public ConfigFolderTest {
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        CreateDirectoryW(Path(L"users").c_str(), nullptr);
        // The profile functions create a missing file but not a missing folder, so the user's
        // folder has to exist before anything is written.
        CreateDirectoryW(Path(L"users\\1001").c_str(), nullptr);
        // The lambda captures the fixture, which is fine because m_user is a member and cannot
        // outlive it.
        m_user.SetConfigPathSource([this](uint32_t dwID) { return ConfigOf(dwID); });
    }

    std::wstring ConfigOf(uint32_t dwID) const
    {
        return Path((L"users\\" + std::to_wstring(dwID) + L"\\config.ini").c_str());
    }
    std::wstring UserFile() const { return ConfigOf(kUser); }
    void WriteUserFile(const std::string& text) const { WriteWholeFile(UserFile(), text); }

    // A key as the file holds it; "-" when it is missing.
    std::string Key(const char* section, const char* key, const std::wstring& file = L"") const
    {
        wchar_t sz[512];
        // The default of "-" tells a missing key from one that is present but empty. An empty file
        // argument stands for the file of kUser.
        GetPrivateProfileStringW(appAnsiToWide(section).c_str(), appAnsiToWide(key).c_str(), L"-", sz, 512,
                                 (file.empty() ? UserFile() : file).c_str());
        return appWideToAnsi(sz);
    }

    CUserParameter m_user;
};
} // namespace

TEST_F(UserSettings, MissingFileGivesTheDefaultsAndKeepsTheLogonState)
{
    // Constructing the object is enough to make it the singleton; nothing else registers it.
    EXPECT_EQ(&m_user, CUserParameter::GetSingleton());
    m_user.LoadUserParameter(kUser, 4);

    EXPECT_EQ(1, m_user.m_nClassicsMode);
    EXPECT_EQ(0, m_user.m_nShowNickName);
    EXPECT_FALSE(m_user.ShowsNickName());
    EXPECT_EQ(0, m_user.m_nShowOnLineUser);
    EXPECT_EQ(0, m_user.m_nExpandState);
    EXPECT_EQ(1, m_user.m_nGame);
    EXPECT_EQ(0, m_user.m_nShaderIndex);
    // This default is above the largest signed int, so the value has to be read and kept as
    // unsigned.
    EXPECT_EQ(3221225448u, m_user.m_dwChatFontEffects);
    EXPECT_EQ(0u, m_user.m_dwChatFontColor);
    EXPECT_EQ(180, m_user.m_nChatFontHeight);
    EXPECT_STREQ(L"宋体", m_user.GetChatFontFace());
    EXPECT_EQ(820, m_user.m_nVoiceChannelPosX);
    EXPECT_EQ(650, m_user.m_nVoiceChannelPosY);
    EXPECT_FALSE(m_user.m_bVoiceChannelFullScr);
    EXPECT_EQ(0, m_user.GetGroupExpandState(7));

    // The state of this logon becomes the default at once; nothing else is written.
    EXPECT_EQ(4, m_user.GetDefaultState());
    // Loading therefore creates the file with this one key, while the other defaults stay in
    // memory until a save.
    EXPECT_EQ("4", Key("DefaultState", "DefaultState"));
    EXPECT_EQ("-", Key("FriendTreeShowMode", "ClassicsMode"));
}

TEST_F(UserSettings, SavedValuesComeBackOnTheNextLoad)
{
    m_user.LoadUserParameter(kUser, 6);
    // Each value from here on differs from its default, so a key that was not saved or not read
    // shows up as a mismatch after the second load.
    m_user.m_nClassicsMode = 0;
    m_user.m_nShowNickName = 1;
    m_user.m_nShowOnLineUser = 1;
    m_user.m_nExpandState = 1;
    m_user.m_nGame = 0;
    m_user.m_nShaderIndex = 5;
    m_user.m_dwChatFontEffects = 4294967295u;
    m_user.m_dwChatFontColor = 0x00FF8000;
    m_user.m_nChatFontHeight = 240;
    m_user.SetChatFontFace(L"微软雅黑");
    m_user.m_nVoiceChannelPosX = -30;
    m_user.m_nVoiceChannelPosY = 12;
    m_user.m_bVoiceChannelFullScr = true;
    m_user.SaveUserParameter(appWideToAnsi(L"小明").c_str());

    // Written as an unsigned number; a signed conversion would store -1, which the loader refuses.
    EXPECT_EQ("4294967295", Key("ChatTextFont", "Effects"));
    EXPECT_EQ("16744448", Key("ChatTextFont", "Color"));
    EXPECT_EQ(appWideToAnsi(L"微软雅黑"), Key("ChatTextFont", "FaceName"));
    EXPECT_EQ(appWideToAnsi(L"小明"), Key("UserAccountInfo", "Account"));
    EXPECT_EQ("1", Key("VoiceChannelState", "VoiceChannelFullScr"));

    // A second object, so that nothing can come from the memory of the first.
    CUserParameter again;
    again.SetConfigPathSource([this](uint32_t dwID) { return ConfigOf(dwID); });
    again.LoadUserParameter(kUser, 6);
    EXPECT_EQ(0, again.m_nClassicsMode);
    EXPECT_TRUE(again.ShowsNickName());
    EXPECT_EQ(1, again.m_nShowOnLineUser);
    EXPECT_EQ(1, again.m_nExpandState);
    EXPECT_EQ(0, again.m_nGame);
    EXPECT_EQ(5, again.m_nShaderIndex);
    EXPECT_EQ(4294967295u, again.m_dwChatFontEffects);
    EXPECT_EQ(0x00FF8000u, again.m_dwChatFontColor);
    EXPECT_EQ(240, again.m_nChatFontHeight);
    EXPECT_STREQ(L"微软雅黑", again.GetChatFontFace());
    EXPECT_EQ(-30, again.m_nVoiceChannelPosX);
    EXPECT_EQ(12, again.m_nVoiceChannelPosY);
    EXPECT_TRUE(again.m_bVoiceChannelFullScr);
}

TEST_F(UserSettings, ValuesThatAreNoNumbersOrOutOfRangeFallBack)
{
    struct Case {
        const char* name;
        const char* line;  // one key of the section
        const char* section;
        // Returns the field widened to long long, so signed, unsigned and boolean settings share
        // one table without losing a value such as 4294967295.
        std::function<long long(const CUserParameter&)> field;
        long long expected;
    };
    auto classic = [](const CUserParameter& u) { return u.m_nClassicsMode; };
    auto height = [](const CUserParameter& u) { return u.m_nChatFontHeight; };
    auto effects = [](const CUserParameter& u) { return u.m_dwChatFontEffects; };
    auto colour = [](const CUserParameter& u) { return u.m_dwChatFontColor; };
    auto posX = [](const CUserParameter& u) { return u.m_nVoiceChannelPosX; };
    auto fullScreen = [](const CUserParameter& u) { return u.m_bVoiceChannelFullScr ? 1 : 0; };
    // A bad value is replaced by the default as a whole: 12px gives 820 and not 12, and a height
    // of 90 gives 180 and not the lower limit. Heights from 165 to 405 are accepted, both ends
    // included. An effects value of 4294967296 would wrap to 0 in 32 bits and is refused too.
    const Case kCases[] = {
        {"letters", "ClassicsMode=abc", "FriendTreeShowMode", classic, 1},
        {"empty", "ClassicsMode=", "FriendTreeShowMode", classic, 1},
        {"blanks around", "ClassicsMode= 0 ", "FriendTreeShowMode", classic, 0},
        {"trailing text", "VoiceChannelPosX=12px", "VoiceChannelState", posX, 820},
        {"beyond int", "VoiceChannelPosX=99999999999", "VoiceChannelState", posX, 820},
        {"negative", "VoiceChannelPosX=-5", "VoiceChannelState", posX, -5},
        {"height too small", "Height=90", "ChatTextFont", height, 180},
        {"height too large", "Height=1000", "ChatTextFont", height, 180},
        {"lowest height", "Height=165", "ChatTextFont", height, 165},
        {"highest height", "Height=405", "ChatTextFont", height, 405},
        {"negative effects", "Effects=-5", "ChatTextFont", effects, 3221225448u},
        {"largest effects", "Effects=4294967295", "ChatTextFont", effects, 4294967295u},
        {"effects beyond 32 bits", "Effects=4294967296", "ChatTextFont", effects, 3221225448u},
        {"colour as hex", "Color=0xFF", "ChatTextFont", colour, 0},
        {"full screen 2", "VoiceChannelFullScr=2", "VoiceChannelState", fullScreen, 0},
        {"full screen 1", "VoiceChannelFullScr=1", "VoiceChannelState", fullScreen, 1},
    };
    for (const Case& c : kCases) {
        WriteUserFile(std::string("[") + c.section + "]\r\n" + c.line + "\r\n");
        // The same object is loaded again for each row, so a load must also reset what the row
        // before left: after the largest effects value, the refused one has to give the default.
        m_user.LoadUserParameter(kUser, 6);
        EXPECT_EQ(c.expected, c.field(m_user)) << c.name;
    }
}

TEST_F(UserSettings, FullScreenTwoIsWrittenBackAsZero)
{
    WriteUserFile("[VoiceChannelState]\r\nVoiceChannelFullScr=2\r\n");
    m_user.LoadUserParameter(kUser, 6);
    // The flag is held as a boolean, so a save replaces the odd number in the file with what it
    // was read as.
    m_user.SaveUserParameter("acc");
    EXPECT_EQ("0", Key("VoiceChannelState", "VoiceChannelFullScr"));
}

TEST_F(UserSettings, FaceNameKeepsThirtyOneCharacters)
{
    const std::wstring forty(40, L'字');
    WriteUserFile("[ChatTextFont]\r\nFaceName=" + appWideToAnsi(forty) + "\r\n");
    m_user.LoadUserParameter(kUser, 6);
    // 31 characters and a terminator fill the face name of a Windows LOGFONT. The same limit holds
    // for names from the file and for names set in code.
    EXPECT_EQ(std::wstring(31, L'字'), m_user.GetChatFontFace());

    m_user.SetChatFontFace(std::wstring(40, L'a').c_str());
    EXPECT_EQ(std::wstring(31, L'a'), m_user.GetChatFontFace());
    // A character outside the basic plane is not split at the cut.
    m_user.SetChatFontFace((std::wstring(30, L'a') + L"\U0001F600").c_str());
    // The last character takes two UTF-16 units, so 30 + 2 is one too many. Cutting at 31 would
    // leave half a pair, so the whole character is dropped.
    EXPECT_EQ(std::wstring(30, L'a'), m_user.GetChatFontFace());
}

TEST_F(UserSettings, DefaultStateOfAnotherAccount)
{
    CreateDirectoryW(Path(L"users\\2002").c_str(), nullptr);
    WriteWholeFile(ConfigOf(2002), "[DefaultState]\r\nDefaultState=4\r\n");
    CreateDirectoryW(Path(L"users\\x").c_str(), nullptr);
    // This folder holds a valid state of 4, so the 6 expected for the name x below shows that the
    // name was refused, not that a file was missing.
    WriteWholeFile(Path(L"users\\x\\config.ini"), "[DefaultState]\r\nDefaultState=4\r\n");

    // The file's value; the logon state is left as it was.
    EXPECT_EQ(4, m_user.GetDefaultState(2002));
    // No user has been loaded in this test, so the logon state still has its initial 0.
    EXPECT_EQ(0, m_user.GetLogonState());
    // Never logged on here: online, and so is the logon state.
    EXPECT_EQ(6, m_user.GetDefaultState(3003));
    EXPECT_EQ(6, m_user.GetLogonState());

    EXPECT_EQ(4, m_user.GetDefaultStateByName(L"2002"));
    // Unlike the lookup by id, the lookup by name also takes the state it found as the logon
    // state.
    EXPECT_EQ(4, m_user.GetLogonState());
    // Only an id in decimal names a user folder.
    for (const wchar_t* name : {L"x", L"..\\2002", L"02002", L"2002 ", L"", L"99999999999"}) {
        // Puts the logon state back to 4 before each name, so the 6 afterwards must come from the
        // refused lookup. A leading zero, a trailing blank and a number beyond 32 bits are all
        // refused, so an account has just one spelling.
        m_user.GetDefaultStateByName(L"2002");
        EXPECT_EQ(6, m_user.GetDefaultStateByName(name)) << appWideToAnsi(name);
        EXPECT_EQ(6, m_user.GetLogonState());
    }
    EXPECT_EQ(6, m_user.GetDefaultStateByName(nullptr));

    // States a logon cannot start in read as online.
    for (const char* text : {"0", "1", "3", "8", "65542", "busy"}) {
        WriteWholeFile(ConfigOf(2002), std::string("[DefaultState]\r\nDefaultState=") + text + "\r\n");
        EXPECT_EQ(6, m_user.GetDefaultState(2002)) << text;
    }
    WriteWholeFile(ConfigOf(2002), "[DefaultState]\r\nDefaultState=7\r\n");
    EXPECT_EQ(7, m_user.GetDefaultState(2002));
}

TEST_F(UserSettings, DefaultStateIsWrittenAtOnceAndNotBySave)
{
    m_user.LoadUserParameter(kUser, 6);
    m_user.SetDefaultState(7);
    EXPECT_EQ("7", Key("DefaultState", "DefaultState"));

    // Changes the file behind the object's back. A save that wrote the 7 set above would undo
    // this, and the last check shows that the state is read from the file, not from memory.
    WritePrivateProfileStringW(L"DefaultState", L"DefaultState", L"2", UserFile().c_str());
    m_user.SaveUserParameter("acc");
    EXPECT_EQ("2", Key("DefaultState", "DefaultState"));
    EXPECT_EQ(2, m_user.GetDefaultState(kUser));
}

TEST_F(UserSettings, GroupStatesComeFromTheMapElseTheFile)
{
    WriteUserFile("[FriendTreeGroupState]\r\n3=1\r\n5=1\r\n");
    m_user.LoadUserParameter(kUser, 6);
    // The map now holds 0 for group 5 and hides the 1 in the file. For group 9 the second call
    // replaces the first.
    m_user.SetGroupExpandState(5, 0);
    m_user.SetGroupExpandState(9, 1);
    m_user.SetGroupExpandState(9, 2);

    EXPECT_EQ(1, m_user.GetGroupExpandState(3));
    EXPECT_EQ(0, m_user.GetGroupExpandState(5));
    EXPECT_EQ(2, m_user.GetGroupExpandState(9));
    // Group 4 is in neither place and reads as 0. Asking for it does not add it to the map, so the
    // save below writes no key for it.
    EXPECT_EQ(0, m_user.GetGroupExpandState(4));

    // Untouched groups keep their keys; touched ones are written.
    m_user.SaveUserParameter("acc");
    EXPECT_EQ("1", Key("FriendTreeGroupState", "3"));
    EXPECT_EQ("0", Key("FriendTreeGroupState", "5"));
    EXPECT_EQ("2", Key("FriendTreeGroupState", "9"));
    EXPECT_EQ("-", Key("FriendTreeGroupState", "4"));
}

TEST_F(UserSettings, SettingsOfOneUserStayInHisFile)
{
    CreateDirectoryW(Path(L"users\\2002").c_str(), nullptr);
    m_user.LoadUserParameter(2002, 6);
    m_user.m_nShowNickName = 1;
    m_user.SaveUserParameter("other");
    // The second load has to reset the field, since the file of kUser has no such key and the 1
    // set for the other user would otherwise remain.
    m_user.LoadUserParameter(kUser, 6);
    EXPECT_FALSE(m_user.ShowsNickName());
    EXPECT_EQ("1", Key("FriendTreeShowMode", "ShowNickName", ConfigOf(2002)));
    EXPECT_EQ("-", Key("FriendTreeShowMode", "ShowNickName"));
}

TEST_F(UserSettings, WithoutAPathSourceNothingIsReadOrWritten)
{
    // The file does hold a value that differs from the default, so the check below would fail if
    // the object found its way to it.
    WriteUserFile("[FriendTreeShowMode]\r\nShowNickName=1\r\n");
    CUserParameter bare;
    bare.LoadUserParameter(kUser, 4);
    EXPECT_FALSE(bare.ShowsNickName());
    bare.SetDefaultState(7);
    bare.SaveUserParameter("acc");
    // Neither the 4 from the load nor the 7 from the setter shows up; with no file to read, the
    // answer is online.
    EXPECT_EQ(6, bare.GetDefaultState(kUser));
    EXPECT_EQ("-", Key("DefaultState", "DefaultState"));
}
