// What the profile and system pages of the settings window store: the
// language number, the add-friend and guild mappings, texts cut to their
// fields, the record bytes each page owns and those it leaves, the security
// level as the file-offer notices read it, and the start-up shortcut in the
// Startup folder read back through the shell link object.
#include "IM/Setting/ProfilePagesData.h"
#include "IM/Setting/StartupShortcut.h"
#include "IM/Setting/SysPagesData.h"
#include "IM/Helpers/FileTransSecurityHelper.h"
#include "IM/Shell/MainFrameFile.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/MainCharSettingsFile.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "Support/TempDir.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cstring>
#include <string>

namespace {
// Drives the pages' load and save functions on plain records, with no window: a test fills a
// values struct, saves it into a CMainCharBase or a settings record, then checks the raw bytes or
// what loading shows. Records are often filled with a marker value first, so that a byte the page
// leaves can be told from one it writes. Tests of default settings share FreshSettings, which
// moves the user path root to a temporary folder and sets it again afterwards. The last two go
// further: one feeds a saved level to the file-offer notices through a recording chat view, the
// other makes a real shortcut and reads it through COM.
std::wstring Repeat(const wchar_t* pszUnit, size_t n)
{
    std::wstring out;
    for (size_t i = 0; i < n; ++i)
        out += pszUnit;
    return out;
}

// The first language takes the highest of three bytes, so {2, 0, 5} gives 2 * 65536 + 0 * 256 + 5
// = 131077.
TEST(ProfilePages, LanguagesPackIntoOneNumberAndBack)
{
    struct Case {
        uint8_t first, second, third;
        uint32_t packed;
    };
    const Case kCases[] = {
        {2, 0, 5, 131077},
        {0, 0, 0, 0},
        {255, 255, 255, 0xFFFFFF},
        {1, 2, 3, 0x010203},
    };
    // One character serves all rows, so each save must replace the whole number: the zero row
    // right after 131077 would fail if old bits stayed.
    CMainCharBase me;
    for (const Case& c : kCases) {
        stMoreInfoPageValues values;
        values.languages[0] = c.first, values.languages[1] = c.second, values.languages[2] = c.third;
        SaveMoreInfoPage(values, me);
        EXPECT_EQ(c.packed, me.m_info.dwLanguage);
        const stMoreInfoPageValues shown = LoadMoreInfoPage(me);
        EXPECT_EQ(c.first, shown.languages[0]);
        EXPECT_EQ(c.second, shown.languages[1]);
        EXPECT_EQ(c.third, shown.languages[2]);
    }
}

// Loading maps the stored byte to the mode shown, and saving writes that mode back. Merely loading
// and saving therefore turns a stored 0, 4 or 255 into 1.
TEST(ProfilePages, AddFriendModeOtherThanTwoOrThreeIsShownAndSavedAsAnyone)
{
    const struct {
        uint8_t stored, shown;
    } kCases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {255, 1}};
    CMainCharBase me;
    for (const auto& c : kCases) {
        me.m_privacy[0] = c.stored;
        const stPrivacyPageValues values = LoadPrivacyPage(me);
        // The cast makes a failure print the number; a uint8_t would go into the stream as a
        // character.
        EXPECT_EQ(c.shown, values.byAddFriendMode) << int(c.stored);
        SavePrivacyPage(values, me);
        EXPECT_EQ(c.shown, me.m_privacy[0]) << int(c.stored);
    }
}

// Loading folds several values into one state: 0, 2 and 200 check the box and 1 clears it. Saving
// writes just 0 or 1, so a stored 2 or 200 becomes 0 once the page is saved with the box checked.
TEST(ProfilePages, GuildBoxIsCheckedForEveryValueButOneAndUncheckingSavesOne)
{
    CMainCharBase me;
    for (int stored : {0, 1, 2, 200}) {
        me.m_privacy[6] = static_cast<uint8_t>(stored);
        EXPECT_EQ(stored != 1, LoadPrivacyPage(me).bGuildBoxChecked) << stored;
    }
    stPrivacyPageValues values;
    values.bGuildBoxChecked = false;
    SavePrivacyPage(values, me);
    EXPECT_EQ(1, me.m_privacy[6]);
    values.bGuildBoxChecked = true;
    SavePrivacyPage(values, me);
    EXPECT_EQ(0, me.m_privacy[6]);
}

TEST(ProfilePages, PrivacyBoxesGoToTheirOwnBytes)
{
    CMainCharBase me;
    // The page writes no 9, so a byte that still holds 9 after the save was left alone.
    memset(me.m_privacy, 9, sizeof(me.m_privacy));
    stPrivacyPageValues values;
    values.bShowInputState = true;
    values.bCameraVisible = true;
    values.byAddFriendMode = 2;
    values.bGuildBoxChecked = true;
    SavePrivacyPage(values, me);
    // Byte 0 is the add-friend mode and byte 6 the guild box, stored as 0 when checked. Bytes 2
    // and 5 hold the two boxes set above, bytes 3 and 4 are cleared for boxes left off, and byte 1
    // keeps its 9 because it is not the page's.
    const uint8_t expected[7] = {2, 9, 1, 0, 0, 1, 0};
    EXPECT_EQ(0, memcmp(expected, me.m_privacy, sizeof(expected)));
}

TEST(ProfilePages, TextsAreCutToTheirFieldOnACharacterBoundary)
{
    CMainCharBase me;
    stMoreInfoPageValues more;
    // The byte counts here hold when the code page gives a Chinese character two bytes: 127 of
    // them make 254.
    more.description = Repeat(L"好", 127);
    more.occupation = L"a" + Repeat(L"好", 10);  // 21 bytes for a field of 20
    more.email = std::wstring(100, L'm');
    more.homePage = L"http://home";
    SaveMoreInfoPage(more, me);
    // strnlen stops at the end of the field, so a missing terminator shows as a wrong length and
    // the check does not read on into the next field.
    EXPECT_EQ(254u, strnlen(me.m_info.szMyWord, sizeof(me.m_info.szMyWord)));
    EXPECT_EQ('\0', me.m_info.szMyWord[254]);
    // One byte for the letter and nine times two make 19. The tenth character would end at byte
    // 21, so it is dropped whole and the field stays one byte short.
    EXPECT_EQ(L"a" + Repeat(L"好", 9), LoadMoreInfoPage(me).occupation);
    EXPECT_EQ(std::wstring(80, L'm'), LoadMoreInfoPage(me).email);
    EXPECT_STREQ("http://home", me.m_info.szBlog);

    stSchoolPageValues school;
    school.university = Repeat(L"大", 20);
    school.game1 = L"不在表里的游戏";
    school.company = Repeat(L"x", 50);
    SaveSchoolPage(school, me);
    // Sixteen characters of two bytes fill 32 bytes; the other four are cut.
    EXPECT_EQ(Repeat(L"大", 16), LoadSchoolPage(me).university);
    EXPECT_EQ(L"不在表里的游戏", LoadSchoolPage(me).game1) << "a game typed in is kept as typed";
    EXPECT_EQ(std::wstring(40, L'x'), LoadSchoolPage(me).company);
}

// A fresh settings file: every record takes its defaults.
class FreshSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root comes before the read because the receive folder and the sound files expected
        // below lie under it.
        SetUserPathRoot(m_dir.Path());
        ReadMainCharSettings(m_dir.File(L"MainChar.ini").c_str(), m_me);
    }
    // The root outlives the fixture object, so it is set again here; otherwise later tests would
    // go on building paths below this test's folder.
    void TearDown() override { SetUserPathRoot(L""); }

    CTempDir m_dir;
    CMainCharBase m_me;
};

TEST_F(FreshSettings, PersonalPageShowsItsDefaults)
{
    const stPersonalPageValues values = LoadPersonalPage(m_me.m_sysSet.baseSet, m_me.m_sysSet.baseSetExtra);
    EXPECT_FALSE(values.bAutoPopupMsg);
    EXPECT_FALSE(values.bBlockWindowShake);
    EXPECT_TRUE(values.bAutoPlayMagicFace);
    EXPECT_TRUE(values.bDisableFriendOnlineTip);
    EXPECT_TRUE(values.bAcceptStrangerInvite);
    EXPECT_TRUE(values.bTabStyle);
}

TEST_F(FreshSettings, TransFilePageShowsTheReceiveFolderAndMediumLevel)
{
    const stTransFilePageValues values = LoadTransFilePage(m_me.m_sysSet.transFileSet);
    EXPECT_EQ(GetReceiveFilePath(), values.folder);
    // The helper's answer alone would not show a wrong folder name, so the literal path is
    // compared too. CTempDir's path already ends in a backslash, hence none before the name.
    EXPECT_EQ(m_dir.Path() + L"receivefile\\", values.folder);
    EXPECT_EQ(uint32_t(TRANSFILE_LEVEL_MEDIUM), values.dwLevel);
}

TEST_F(FreshSettings, SoundPageShowsEveryRowOnWithItsFileAndNoMute)
{
    const stSoundPageValues values = LoadSoundPage(m_me.m_sysSet.voiceSet, m_me.m_sysSet.voiceSetExtra);
    EXPECT_FALSE(values.bMuteAll);
    // The names stand in the page's row order, which the loop relies on when it compares by index.
    const wchar_t* const kFiles[SOUND_ROW_COUNT] = {L"friend_msg.wav",    L"flock_msg.wav",     L"sys_msg.wav",
                                                    L"friend_online.wav", L"vedio_request.wav", L"curtains_change.wav"};
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        EXPECT_TRUE(values.bRowOn[i]) << i;
        EXPECT_EQ(m_dir.Path() + L"sound\\" + kFiles[i], values.paths[i]) << i;
    }
}

// Bit 0 set means refuse, the opposite of the box. From 0x5A, accepting leaves 0x5A and refusing
// gives 0x5B; from 0xFF, accepting gives 0xFE.
TEST(PersonalPage, SavingKeepsEveryBitOfTheExtraWordButBitZero)
{
    for (uint8_t byFirst : {uint8_t(0x00), uint8_t(0xFE), uint8_t(0xFF), uint8_t(0x5A)}) {
        for (bool bAccept : {true, false}) {
            stSysBaseSetInfo base = {};
            stSysBaseSetInfoExtra extra;
            extra.byRefuseStrangerChannelInvite = byFirst;
            extra.byNoAskOnChatClose = 0x9F;
            // Each reserved byte gets its own value, so a moved byte is noticed as well as a
            // cleared one.
            for (size_t i = 0; i < sizeof(extra.reserved); ++i)
                extra.reserved[i] = static_cast<uint8_t>(0xA0 + i);
            stPersonalPageValues values = LoadPersonalPage(base, extra);
            values.bAcceptStrangerInvite = bAccept;
            SavePersonalPage(values, base, extra);
            EXPECT_EQ((byFirst & 0xFE) | (bAccept ? 0 : 1), extra.byRefuseStrangerChannelInvite)
                << int(byFirst) << " " << bAccept;
            EXPECT_EQ(0x9F, extra.byNoAskOnChatClose);
            for (size_t i = 0; i < sizeof(extra.reserved); ++i)
                EXPECT_EQ(0xA0 + i, extra.reserved[i]);
        }
    }
}

TEST(SystemPages, BasicAndPersonalPagesEachStoreOnlyTheirOwnBytes)
{
    stSysBaseSetInfo record;
    // Sevens mark the bytes a page does not write. After the basic page they remain at 2, 4, 6, 7
    // and 11, and those are the personal page's bytes.
    memset(&record, 7, sizeof(record));
    stSysBasicPageValues basic;
    basic.bAlwaysOnTop = true;
    basic.bExitOnClose = true;
    SaveSysBasicPage(basic, record);
    const uint8_t afterBasic[12] = {0, 1, 7, 0, 7, 0, 7, 7, 0, 1, 0, 7};
    EXPECT_EQ(0, memcmp(afterBasic, &record, sizeof(record)));

    stSysBaseSetInfoExtra extra = {};
    stPersonalPageValues personal;
    personal.bAutoPlayMagicFace = true;
    personal.bAcceptStrangerInvite = true;
    SavePersonalPage(personal, record, extra);
    // Just the five sevens have changed: byte 7 is 1 for the magic-face box and the other four are
    // 0. Bytes 1 and 9 keep what the basic page stored. The stranger-invite box is missing here
    // because it goes to the extra record.
    const uint8_t afterPersonal[12] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(0, memcmp(afterPersonal, &record, sizeof(record)));
}

TEST(SystemPages, DefaultStateListShowsFourStatesAndOnlineForAnyOther)
{
    // The stored number is a state code and not a list position: 6, 7, 4 and 2 give entries 0 to
    // 3, and the other codes tried fall back to entry 0.
    const struct {
        uint16_t state;
        int entry;
    } kCases[] = {{6, 0}, {7, 1}, {4, 2}, {2, 3}, {3, 0}, {5, 0}, {1, 0}, {0, 0}, {99, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.entry, DefaultStateEntry(c.state)) << c.state;
    EXPECT_STREQ(L"隐身", kDefaultStateEntries[3].pszText);
}

TEST(SoundPage, RowsSaveTheirFlagsAndPathsAndLeaveTheWaitFile)
{
    stSysVoiceSetInfo record;
    memset(&record, 0, sizeof(record));
    // Slot 5 lies between the slots of the last two rows. It is filled beforehand so that a save
    // which put row 5 into slot 5 would overwrite it and fail.
    strcpy(record.szSoundPath[5], "wait.wav");
    stSysVoiceSetInfoExtra extra = {};
    stSoundPageValues values;
    // Mute is kept beside the row flags and does not clear them: rows 0, 2 and 4 still store 1
    // below.
    values.bMuteAll = true;
    for (int i = 0; i < SOUND_ROW_COUNT; ++i) {
        values.bRowOn[i] = i % 2 == 0;
        values.paths[i] = L"c:\\声音\\" + std::to_wstring(i) + L".wav";
    }
    values.paths[5] = L"c:\\" + Repeat(L"长", 200);
    SaveSoundPage(values, record, extra);
    EXPECT_EQ(1, extra.byAllSoundsOff);
    const uint8_t flags[6] = {record.byFriendMsg,    record.byFlockMsg,     record.bySystemMsg,
                              record.byFriendOnline, record.byVideoRequest, record.byCurtain};
    const uint8_t expected[6] = {1, 0, 1, 0, 1, 0};
    EXPECT_EQ(0, memcmp(expected, flags, 6));
    EXPECT_EQ(appWideToAnsi(L"c:\\声音\\4.wav", CP_OEMCP), record.szSoundPath[4]);
    EXPECT_STREQ("wait.wav", record.szSoundPath[5]) << "the wait-accept file has no row";
    // Row 5 goes to slot 6. Of the 260 bytes one is the terminator, and the 259 left hold the
    // three of "c:\" and 128 characters of two bytes.
    EXPECT_EQ(259u, strlen(record.szSoundPath[6])) << "cut to 260 bytes without splitting a character";
    EXPECT_EQ(SOUND_PATH_COUNT - 1, SoundPathOfRow(SOUND_ROW_COUNT - 1));
}

TEST(TransFilePage, LevelsMapToTheirRadiosAndNoRadioKeepsTheLevel)
{
    stSysTransFileSetInfo record = {};
    for (uint32_t level : {1u, 2u, 3u}) {
        record.dwSecurityLevel = level;
        EXPECT_EQ(level, LoadTransFilePage(record).dwLevel);
    }
    for (uint32_t level : {0u, 4u, 0xFFFFFFFFu}) {
        record.dwSecurityLevel = level;
        EXPECT_EQ(0u, LoadTransFilePage(record).dwLevel) << "no radio for " << level;
        // The level is left unset here, which stands for no radio chosen: the save writes the
        // folder but keeps a level such as 4 in the record, so a value the page cannot show is not
        // lost.
        stTransFilePageValues values;
        values.folder = L"d:\\in\\";
        SaveTransFilePage(values, record);
        EXPECT_EQ(level, record.dwSecurityLevel);
        EXPECT_STREQ("d:\\in\\", record.szReceiveFolder);
    }
    stTransFilePageValues values;
    values.folder = std::wstring(300, L'f');
    values.dwLevel = TRANSFILE_LEVEL_HIGH;
    SaveTransFilePage(values, record);
    EXPECT_EQ(3u, record.dwSecurityLevel);
    EXPECT_EQ(259u, strlen(record.szReceiveFolder));

    // The trailing backslash is added so that a file name can be appended directly.
    EXPECT_EQ(L"d:\\files\\", ReceiveFolderOf(L"d:\\files"));
    EXPECT_EQ(L"", ReceiveFolderOf(L""));
}

// A chat window that takes every offer and records what befalls it.
class COfferRecorder : public IFileTransChatView {
public:
    // HWND_MESSAGE makes a message-only window, which is not shown but gives the notices a real
    // handle.
    COfferRecorder() : m_hWnd(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~COfferRecorder() { ::DestroyWindow(m_hWnd); }
    HWND GetChatWindow() override { return m_hWnd; }
    bool SetSendProgress(const stFileTransEventInfo&, const std::wstring&) override { return false; }
    bool SetRecvProgress(const stFileTransEventInfo&, const std::wstring&) override { return false; }
    void AddSysMsg(const std::wstring&, int) override {}
    void AddReceivedFileLinks(uint32_t) override {}
    void AddSecuritySettingsLink() override {}
    bool AddRecvTask(const stFileTransEventInfo&) override { return true; }
    bool HasRecvTask(uint32_t) override { return true; }
    void ShowOfferedFile(uint32_t, const std::wstring& name) override { shown = name; }
    void RefuseTask(uint32_t) override { ++nRefused; }
    int nRefused = 0;
    std::wstring shown;

private:
    HWND m_hWnd;
};

TEST(TransFilePage, HighLevelSavedByThePageRefusesEveryOffer)
{
    // The number matches dwPeerID below, so the offers come from a listed friend. The manager is a
    // singleton and is removed at the end so that it does not reach other tests.
    Singleton<CRelationManager>::NewInstance()->AddFriend(5005, 1, "peer");
    const struct {
        uint32_t level;
        bool refused;
    } kLevels[] = {{TRANSFILE_LEVEL_LOW, false}, {TRANSFILE_LEVEL_MEDIUM, false}, {TRANSFILE_LEVEL_HIGH, true}};
    for (const auto& c : kLevels) {
        stSysTransFileSetInfo record = {};
        stTransFilePageValues values;
        values.dwLevel = c.level;
        // The level passes through the page's save instead of going straight into the context, so
        // the test ties the stored number to the meaning the notices give it.
        SaveTransFilePage(values, record);
        for (const char* pszName : {"notes.txt", "photo.jpg", "setup.exe", "console.msc", "report.docm"}) {
            // A new recorder for each offer starts the count at 0 and the name empty. It is
            // declared before the context, whose lambda refers to it, and so outlives it.
            COfferRecorder chat;
            stFileTransContext context;
            context.findChat = [&](uint32_t) -> IFileTransChatView* { return &chat; };
            context.popMessages = [](uint32_t) {};
            context.raise = [](unsigned, unsigned, WPARAM, LPARAM) {};
            context.checkFileExt = [](const std::string& ext, const char* pszLevel) {
                return CFileTransSecurityHelper::CheckFileExt(ext, pszLevel, false);
            };
            context.timeText = [] { return std::wstring(); };
            context.pRelations = CRelationManager::GetSingleton();
            context.dwSecurityLevel = record.dwSecurityLevel;
            stFileTransEventInfo info = {};
            info.dwPeerID = 5005;
            info.dwTransID = 1;
            info.pszFileName = pszName;
            CFileTransNotices(context).OnEvent(WM_FILETRANS_RECV_REQUEST, info);
            EXPECT_EQ(c.refused ? 1 : 0, chat.nRefused) << c.level << " " << pszName;
            // At the middle level only plain data keeps its name.
            const bool bPlain = strstr(pszName, ".txt") || strstr(pszName, ".jpg");
            const bool bRenamed = c.level == TRANSFILE_LEVEL_MEDIUM && !bPlain;
            // Comparing two bools checks both ways: at the medium level setup.exe must gain the
            // suffix and notes.txt must not, while at the low and high levels no name may show it.
            EXPECT_EQ(bRenamed, chat.shown == appAnsiToWide(pszName) + L".重命名") << c.level << " " << pszName;
        }
    }
    Singleton<CRelationManager>::RemoveInstance();
}

struct stShortcut {
    std::wstring target;
    std::wstring folder;
};

// COM must already be initialised on the calling thread. A failed call gives false, and out is
// written only after the last call has succeeded.
bool ReadShortcut(const std::wstring& path, stShortcut& out)
{
    Microsoft::WRL::ComPtr<IShellLinkW> link;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) ||
        FAILED(link.As(&file)) || FAILED(file->Load(path.c_str(), STGM_READ)))
        return false;
    wchar_t szTarget[MAX_PATH] = {}, szFolder[MAX_PATH] = {};
    // SLGP_RAWPATH gives the target as stored, with environment variables left unexpanded.
    if (FAILED(link->GetPath(szTarget, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
        FAILED(link->GetWorkingDirectory(szFolder, MAX_PATH)))
        return false;
    out.target = szTarget;
    out.folder = szFolder;
    return true;
}

TEST(StartupShortcut, IsMadeInTheStartupFolderReadBackAndRemoved)
{
    const std::wstring path = GetStartupShortcutPath();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(std::wstring::npos, path.find(L"\\vorna.lnk"));
    // A missing shortcut counts as deleted. The call also removes one that may be there already,
    // so the creation below starts from nothing.
    EXPECT_TRUE(DeleteStartupShortcut()) << "no shortcut yet is no failure";

    CTempDir program;
    ASSERT_TRUE(CreateStartupShortcut(program.Path()));
    // The temporary path ends in a backslash, which the link's working directory does not carry.
    const std::wstring folder = program.Path().substr(0, program.Path().size() - 1);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path.c_str()));
    // CoInitialize gives S_OK for the first initialisation on a thread and S_FALSE for a repeated
    // one, so S_OK shows that the creation balanced its own.
    ASSERT_EQ(S_OK, ::CoInitialize(nullptr)) << "the shortcut's own COM use ended with it";
    stShortcut got;
    // A failure here must not leave the test before COM is closed, hence EXPECT. The interface
    // pointers are released inside ReadShortcut, ahead of CoUninitialize.
    EXPECT_TRUE(ReadShortcut(path, got));
    ::CoUninitialize();
    EXPECT_EQ(0, _wcsicmp((folder + L"\\vorna.exe").c_str(), got.target.c_str())) << appWideToAnsi(got.target);
    EXPECT_EQ(0, _wcsicmp(folder.c_str(), got.folder.c_str())) << appWideToAnsi(got.folder);

    // The shortcut stands in the real Startup folder, outside the temporary one, and would
    // otherwise run at the next logon.
    EXPECT_TRUE(DeleteStartupShortcut());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path.c_str()));
    EXPECT_TRUE(DeleteStartupShortcut());
}
} // namespace
