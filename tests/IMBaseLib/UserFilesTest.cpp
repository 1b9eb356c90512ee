/*
 * Checks in a scratch folder where a user's files are placed and how settings pass between
 * CMainCharBase and MainChar.ini. The fixture points the user path root at m_root for the length
 * of a test, so the paths asked for and the files written land there. The path tests compare
 * returned strings and then look at the disk to see which folders the call made. The settings
 * tests load defaults into one object, change fields and save, then load a second object or read
 * the ini text itself. They make the user's folder first, since the path functions do not make it.
 */
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/UserPaths.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

const uint32_t kUser = 4242;

// True for a file and for a folder alike, so a caller that expects a folder passes the path with
// its closing backslash.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserPathRoot(m_root.Path()); }
    // The root is shared state that outlives the fixture. It is cleared here because m_root is
    // destroyed only after TearDown has run.
    void TearDown() override { SetUserPathRoot(L""); }

    std::wstring Root() const { return m_root.Path(); }
    // The number is kUser written out, so the two must change together. The closing backslash lets
    // callers append a file name directly.
    std::wstring UserDir() const { return Root() + L"users\\4242\\"; }
    std::wstring IniPath() const { return UserDir() + L"MainChar.ini"; }
    void MakeUserDir() { CreateUsersFolder(), CreateDirectoryW(UserDir().c_str(), nullptr); }

    CTempDir m_root;
};

TEST_F(UserFilesTest, PathsAndTheFoldersTheyMake)
{
    struct Case {
        const char* name;
        std::wstring (*get)(uint32_t);
        const wchar_t* relative;
        // Whether asking for the path also makes the folder. It is false for the rows that name a
        // file.
        bool bMakesFolder;
    };
    const Case kCases[] = {
        {"IM.db", GetIMDBPath, L"users\\4242\\IM.db", false},
        {"Face.db", GetFaceDBPath, L"users\\4242\\Face.db", false},
        {"IM.db again", GetIMDBFilePath, L"users\\4242\\IM.db", false},
        {"config", GetUserConfigPath, L"users\\4242\\config.ini", false},
        {"own heads", GetUserHeadImagePath, L"users\\4242\\UserHeadImage\\", true},
        {"friend heads", GetFriendHeadImagePath, L"users\\4242\\FriendUserHeadImage\\", true},
        {"channel heads", GetChannelHeadImagePath, L"users\\4242\\ChannelHeadImage\\", true},
        {"captures", GetCatchScreenPath, L"users\\4242\\CatchScreen\\", true},
        {"pictures", GetSRImagePath, L"users\\4242\\SRImage\\", true},
    };
    // Before the user's folder exists only users\ can be made.
    EXPECT_EQ(Root() + L"users\\4242\\CatchScreen\\", GetCatchScreenPath(kUser));
    // The call above still returned the full path although the CatchScreen folder could not be
    // made, so a returned path is no proof that its folder exists.
    EXPECT_TRUE(Exists(Root() + L"users\\"));
    EXPECT_FALSE(Exists(UserDir()));

    CreateDirectoryW(UserDir().c_str(), nullptr);
    for (const Case& c : kCases) {
        // The getter runs before the disk is looked at, so a true row shows that the call made the
        // folder, and a false row that asking for a file's path leaves no file behind.
        const std::wstring path = c.get(kUser);
        EXPECT_EQ(Root() + c.relative, path) << c.name;
        EXPECT_EQ(c.bMakesFolder, Exists(path)) << c.name;
    }
    // Asked once more after the whole table has run, so a later getter that made the file would
    // show too.
    EXPECT_FALSE(Exists(UserDir() + L"config.ini"));

    // The temporary head folder makes its parent first.
    RemoveDirectoryW((UserDir() + L"UserHeadImage\\").c_str());
    EXPECT_EQ(UserDir() + L"UserHeadImage\\temp\\", GetUserHeadImageTempPath(kUser));
    EXPECT_TRUE(Exists(UserDir() + L"UserHeadImage\\temp\\"));

    EXPECT_EQ(Root() + L"receivefile\\", GetReceiveFilePath());
    EXPECT_TRUE(Exists(Root() + L"receivefile\\"));
    EXPECT_EQ(Root() + L"sound\\", GetSoundPath());
    EXPECT_EQ(Root() + L"data\\DefaultChannelComment.txt", GetDefaultChannelCommentPath());
    EXPECT_FALSE(Exists(Root() + L"sound\\"));
    EXPECT_FALSE(Exists(Root() + L"data\\"));
}

TEST_F(UserFilesTest, FaceFileNamesMustBeBare)
{
    MakeUserDir();
    EXPECT_EQ(UserDir() + L"UserDefFace\\smile.gif", GetUserDefFacePath(L"smile.gif", kUser));
    EXPECT_TRUE(Exists(UserDir() + L"UserDefFace\\"));
    // These are a climb out of the folder, a forward slash, a drive prefix, a device name, an
    // empty name that would mean the folder itself, and the parent folder. Each must give an empty
    // path, not a repaired one.
    const wchar_t* const kRefused[] = {L"..\\..\\evil.dll", L"a/b.gif", L"C:x.gif", L"CON", L"", L".."};
    for (const wchar_t* pszName : kRefused)
        EXPECT_EQ(L"", GetUserDefFacePath(pszName, kUser)) << appWideToAnsi(pszName);
}

TEST_F(UserFilesTest, PathsTooLongComeBackEmpty)
{
    // 240 characters and the 16 of "users\4242\IM.db" make 256 before the temporary folder's own
    // path is counted, which takes the whole past the 260 of MAX_PATH.
    SetUserPathRoot(Root() + std::wstring(240, L'a'));
    EXPECT_EQ(L"", GetIMDBPath(kUser));
    EXPECT_EQ(L"", GetCatchScreenPath(kUser));
    // A path that is refused must leave nothing on the disk either.
    EXPECT_FALSE(Exists(Root() + std::wstring(240, L'a')));
}

TEST_F(UserFilesTest, HeadImageFileNames)
{
    // The second argument leads the name and the first follows, with 0 counted as 1: (0, 6) and
    // (1, 6) both give 6-1. A 0 in the second place stays, so (12, 0) gives 0-12.
    EXPECT_EQ(L"6-1.bmp", GetHeadImageFileName(0, 6));
    EXPECT_EQ(L"6-1.bmp", GetHeadImageFileName(1, 6));
    EXPECT_EQ(L"0-12.bmp", GetHeadImageFileName(12, 0));
}

// Every record's defaults, written with fixed folders so the file does not
// depend on where the test runs.
void FixFolders(CMainCharBase& mainChar)
{
    // snprintf writes no further than its terminator. Without the clearing, the tail of a longer
    // temporary path would stay behind it, and as the records are stored byte by byte it would
    // reach the file and differ on each machine.
    memset(mainChar.m_sysSet.voiceSet.szSoundPath, 0, sizeof(mainChar.m_sysSet.voiceSet.szSoundPath));
    memset(mainChar.m_sysSet.transFileSet.szReceiveFolder, 0, 260);
    for (int i = 0; i < SOUND_PATH_COUNT; ++i)
        snprintf(mainChar.m_sysSet.voiceSet.szSoundPath[i], SOUND_PATH_SIZE, "C:\\Vorna\\sound\\%d.wav", i);
    snprintf(mainChar.m_sysSet.transFileSet.szReceiveFolder, 260, "C:\\Vorna\\receivefile\\");
}

TEST_F(UserFilesTest, DefaultsAreWrittenAsTheGoldenFile)
{
    MakeUserDir();
    CMainCharBase mainChar;
    // The id must be set before loading, since it selects the folder whose MainChar.ini is read.
    mainChar.m_id = kUser;
    LoadMainCharSetting(mainChar);
    // Checked before FixFolders overwrites these fields: the default sound and receive folders
    // follow the root that is set.
    EXPECT_EQ(appWideToAnsi(Root() + L"sound\\friend_msg.wav"), mainChar.m_sysSet.voiceSet.szSoundPath[0]);
    EXPECT_EQ(appWideToAnsi(Root() + L"sound\\curtains_change.wav"), mainChar.m_sysSet.voiceSet.szSoundPath[6]);
    EXPECT_EQ(appWideToAnsi(Root() + L"receivefile\\"), mainChar.m_sysSet.transFileSet.szReceiveFolder);
    FixFolders(mainChar);
    mainChar.m_sysSet.hideCurrentWnd = 1;
    // SaveMainCharSetting leaves out the capture and delayed-update records, so their own savers
    // have to run as well before the file can match the golden one.
    SaveMainCharSetting(mainChar);
    SaveCatchScreenSetting(mainChar);
    mainChar.SaveDelayUpdateSysSet();

    const std::string file = ReadWholeFile(IniPath());
    // Worked by hand: 0, Alt+Z, Ctrl+Alt+Q, 0, little-endian; sum 0x5A+4+0x51+6.
    EXPECT_NE(std::string::npos, file.find("SysHotKeySetInfoValue=000000005A0004005100060000000000B5"));
    const std::string golden = ReadWholeFile(SourceFile(L"tests/IMBaseLib/data/MainChar.golden"));
    // Two empty strings would compare equal, so an empty golden text has to stop the test here.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(golden, file);
}

// The value of a key, as the file holds it.
std::wstring Value(const std::wstring& path, const wchar_t* pszSection, const wchar_t* pszKey)
{
    // A missing key and an empty value both come back as an empty string. A value longer than 8191
    // characters would be cut.
    wchar_t sz[8192] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 8192, path.c_str());
    return sz;
}

TEST_F(UserFilesTest, RefusedRecordsTakeTheirDefaultsOnly)
{
    MakeUserDir();
    {
        CMainCharBase writer;
        writer.m_id = kUser;
        LoadMainCharSetting(writer);
        // These values differ from the defaults, so a default found by the reader later can only
        // mean that the stored record was refused.
        writer.m_sysSet.hotKeySet = {1, 2, 3, 4};
        writer.m_sysSet.baseSetExtra.byRefuseStrangerChannelInvite = 1;
        writer.m_sysSet.baseSetExtra.reserved[3] = 0x77;
        writer.m_sysSet.voiceChannelSetExtra.dwValue = 10;
        writer.m_sysSet.voiceChannelSetExtra.byVoiceLevel = 9;
        SaveMainCharSetting(writer);
        writer.SaveVoiceChannelSysSet();
    }
    // Spoil the sum of the hot keys and cut the extra options short.
    std::wstring hotKeys = Value(IniPath(), L"SysHotKeySetInfo", L"SysHotKeySetInfoValue");
    // The last digit belongs to the checksum. 1+2+3+4 is 0x0A, so the text ends in "0A" and
    // becomes "00". A last digit of 0 would become 1, so the sum is wrong in either case.
    hotKeys.back() = hotKeys.back() == L'0' ? L'1' : L'0';
    WritePrivateProfileStringW(L"SysHotKeySetInfo", L"SysHotKeySetInfoValue", hotKeys.c_str(), IniPath().c_str());
    std::wstring extra = Value(IniPath(), L"SysBaseSetInfoExtra", L"SysBaseSetInfoValueExtra");
    // Two hexadecimal digits are one byte, so the stored record is now a byte shorter than the
    // structure and is refused for its size.
    WritePrivateProfileStringW(L"SysBaseSetInfoExtra", L"SysBaseSetInfoValueExtra", extra.substr(2).c_str(), IniPath().c_str());

    CMainCharBase reader;
    reader.m_id = kUser;
    // Three outcomes can be told apart here: 0x77 would mean the refused record leaked in, 0 that
    // the structure was wiped, and 0x55 that only the named fields were set.
    reader.m_sysSet.baseSetExtra.reserved[3] = 0x55;  // what the main character held before
    LoadMainCharSetting(reader);
    EXPECT_EQ(0u, reader.m_sysSet.hotKeySet.dwSendKey) << "Ctrl+Enter sends";
    // The low word is the key and the high word the modifiers: 0x5A is Z and 4 is Alt.
    EXPECT_EQ(0x4005Au, reader.m_sysSet.hotKeySet.dwNextMessageKey);
    EXPECT_EQ(0x60051u, reader.m_sysSet.hotKeySet.dwCaptureKey);
    EXPECT_EQ(0u, reader.m_sysSet.hotKeySet.dwBossKey);
    EXPECT_EQ(0, reader.m_sysSet.baseSetExtra.byRefuseStrangerChannelInvite);
    EXPECT_EQ(0x55, reader.m_sysSet.baseSetExtra.reserved[3]) << "bytes no default names stay as they were";
    // A refused record does not spoil its neighbours: this block was stored whole, so level 9
    // comes back, and only the 10 is replaced on reading.
    EXPECT_EQ(1000u, reader.m_sysSet.voiceChannelSetExtra.dwValue) << "a stored 10 reads as 1000";
    EXPECT_EQ(9, reader.m_sysSet.voiceChannelSetExtra.byVoiceLevel);
}

TEST_F(UserFilesTest, TheVoiceChannelBlocksStartAsDefaultsAndComeBackWhole)
{
    MakeUserDir();
    CMainCharBase writer;
    writer.m_id = kUser;
    LoadMainCharSetting(writer);
    // References into the writer, so the assignments below change what SaveVoiceChannelSysSet
    // stores.
    stVoiceChannelSysSet& set = writer.m_sysSet.voiceChannelSet;
    stVoiceChannelSysSetExtra& extra = writer.m_sysSet.voiceChannelSetExtra;
    EXPECT_EQ(0x11u, set.dwSpeakKey);
    EXPECT_EQ(0x28u, set.dwOptionBits);
    // The keys are joined with OR, so the result is 0 only if all three are 0.
    EXPECT_EQ(0u, set.dwHotKey[0] | set.dwHotKey[1] | set.dwHotKey[2]);
    EXPECT_EQ(1000u, extra.dwValue);
    EXPECT_EQ(0, extra.byMouseButton | extra.byVoiceLevel);

    set = {{0x0006004B, 0x00020026, 0}, 0x1141, 0xED};
    extra.byMouseButton = 2;
    extra.byVoiceLevel = 37;
    extra.byMouseMode = 1;
    // Unlike the 10 of the test before, 800 must come back unchanged.
    extra.dwValue = 800;
    writer.SaveVoiceChannelSysSet();
    CMainCharBase reader;
    reader.m_id = kUser;
    LoadMainCharSetting(reader);
    EXPECT_EQ(0, memcmp(&set, &reader.m_sysSet.voiceChannelSet, sizeof(set))) << "bit 6 and every other flag kept";
    EXPECT_EQ(0, memcmp(&extra, &reader.m_sysSet.voiceChannelSetExtra, sizeof(extra)));
}

TEST_F(UserFilesTest, AFileOfAnotherVersionIsMadeAnew)
{
    MakeUserDir();
    // The first file has no version at all, the second a different one. Both must be treated
    // alike.
    const char* const kFiles[] = {
        "[SysHotKeySetInfo]\r\nSysHotKeySetInfoValue=0100000002000000030000000400000000\r\n",
        "[IMVersion]\r\nMainCharVersion=20080101\r\n[SysHotKeySetInfo]\r\nSysHotKeySetInfoValue=0100000002000000030000000400000000\r\n",
    };
    for (const char* pszFile : kFiles) {
        WriteWholeFile(IniPath(), pszFile);
        CMainCharBase mainChar;
        mainChar.m_id = kUser;
        LoadMainCharSetting(mainChar);
        EXPECT_EQ(0x4005Au, mainChar.m_sysSet.hotKeySet.dwNextMessageKey);
        // Nothing was saved by the test itself: loading alone wrote the current version, and the
        // old hot key record is gone from the file, not just ignored.
        EXPECT_EQ(L"20090801", Value(IniPath(), L"IMVersion", L"MainCharVersion"));
        EXPECT_EQ(L"", Value(IniPath(), L"SysHotKeySetInfo", L"SysHotKeySetInfoValue"));
        // A file that cannot be read counts as one of another version.
        EXPECT_FALSE(CheckMainCharVersion(L"Z:\\no\\such\\file.ini"));
        EXPECT_TRUE(CheckMainCharVersion(IniPath().c_str()));
    }
}

TEST_F(UserFilesTest, LogoutLeavesTheRecordsThatWindowsWriteThemselves)
{
    MakeUserDir();
    CMainCharBase mainChar;
    mainChar.m_id = kUser;
    LoadMainCharSetting(mainChar);
    mainChar.m_sysSet.voiceChannelSetExtra.byMouseMode = 1;
    mainChar.SaveVoiceChannelSysSet();
    const std::wstring extra = Value(IniPath(), L"VoiceChannelSysSetExtra", L"VoiceChannelSysSetExtraValue");
    EXPECT_FALSE(extra.empty());
    // Memory now says 0 while the file says 1, so a save that rewrote this record would change the
    // text compared below.
    mainChar.m_sysSet.voiceChannelSetExtra.byMouseMode = 0;
    mainChar.m_sysSet.hideCurrentWnd = 1;
    SaveMainCharSetting(mainChar);
    EXPECT_EQ(extra, Value(IniPath(), L"VoiceChannelSysSetExtra", L"VoiceChannelSysSetExtraValue"));
    // hideCurrentWnd is 1 in memory, yet the key is absent, because SaveMainCharSetting does not
    // write it.
    EXPECT_EQ(L"", Value(IniPath(), L"SysCatchScreenSetInfo", L"HideCurrentWnd"));
    EXPECT_EQ(L"", Value(IniPath(), L"DelayUpdateSysSet", L"DelayUpdateSysSetValue"));
}

TEST_F(UserFilesTest, TheProxyPasswordIsNeverInTheFileAsItIs)
{
    MakeUserDir();
    CMainCharBase writer;
    writer.m_id = kUser;
    LoadMainCharSetting(writer);
    snprintf(writer.m_sysSet.agencySet.szServer, sizeof(writer.m_sysSet.agencySet.szServer), "proxy");
    snprintf(writer.m_sysSet.agencySet.szPassword, sizeof(writer.m_sysSet.agencySet.szPassword), "Secr3t");
    SaveMainCharSetting(writer);
    // The password has to be kept out of the stored record without blanking the caller's own copy.
    EXPECT_EQ("Secr3t", std::string(writer.m_sysSet.agencySet.szPassword)) << "the model keeps it";
    const std::string file = ReadWholeFile(IniPath());
    EXPECT_EQ(std::string::npos, file.find("Secr3t"));
    EXPECT_EQ(std::string::npos, file.find("536563723374")) << "not even as hexadecimal digits";
    EXPECT_NE(std::string::npos, file.find("SysAgencySetInfoSecret="));

    CMainCharBase reader;
    reader.m_id = kUser;
    LoadMainCharSetting(reader);
    EXPECT_EQ("proxy", std::string(reader.m_sysSet.agencySet.szServer));
    EXPECT_EQ("Secr3t", std::string(reader.m_sysSet.agencySet.szPassword));

    // An older file's password in the record is read, and leaves the record
    // at the next save; an empty password leaves no secret.
    WritePrivateProfileStringW(L"SysAgencySetInfo", L"SysAgencySetInfoSecret", nullptr, IniPath().c_str());
    stSysAgencySetInfo legacy = {};
    snprintf(legacy.szPassword, sizeof(legacy.szPassword), "old");
    // This call adds the checksum that the reading side verifies, so the hand-made record is
    // accepted.
    WritePrivateProfileStructW(L"SysAgencySetInfo", L"SysAgencySetInfoValue", &legacy, sizeof(legacy), IniPath().c_str());
    CMainCharBase older;
    older.m_id = kUser;
    LoadMainCharSetting(older);
    EXPECT_EQ("old", std::string(older.m_sysSet.agencySet.szPassword));
    SaveMainCharSetting(older);
    // 6F6C64 is "old" in hexadecimal digits, the form in which a structure is stored.
    EXPECT_EQ(std::string::npos, ReadWholeFile(IniPath()).find("6F6C64"));
    older.m_sysSet.agencySet.szPassword[0] = 0;
    SaveMainCharSetting(older);
    // The save before this one had a password to keep, so an empty one must remove the key and not
    // merely skip writing it.
    EXPECT_EQ(std::string::npos, ReadWholeFile(IniPath()).find("SysAgencySetInfoSecret"));
}

} // namespace
