// The rules of a main channel's settings window without a window: the
// pages by level, how the channel-information answer opens the window for
// each role, the three-way number checks with their balloon texts, the
// 13/55, 13/224 and 26/5 records the pages build, the allowed-sites file
// and who may take Flash from where.
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/DataList/ValidFlashFile.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/TempDir.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
using namespace ChannelSettings;

// Calls the settings rules directly: a test fills a page struct as the window's boxes would,
// passes it to a check or a record builder, and compares the refusal or the raw bytes. The fixture
// supplies the two singletons the rules look at, the logged-on character and the channel model,
// and PlaceMe puts the user into the hall with a given role. Tests that need several roles call
// TearDown and SetUp themselves between cases, so these two must stay a balanced pair that can run
// repeatedly within one test.
const uint32_t kOwnID = 10001;
const uint64_t kChannel = 88001;

// Views a command as the bytes in memory, so the tests pin offsets and total size. A changed field
// order or packing in the struct then fails here.
std::string Bytes(const void* p, size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

// Copies with memcpy because the fields are not aligned: the microphone time, for example, is a
// 32-bit value at offset 97.
template <class T>
T Field(const std::string& record, size_t nOffset)
{
    T value{};
    memcpy(&value, record.data() + nOffset, sizeof(value));
    return value;
}

// A base page as the model of a plain channel fills it.
stBasePage PlainPage()
{
    stBasePage page;
    page.name = L"老友频道";
    // Numbers are kept as text, the way an edit box holds them; parsing and range checks are part
    // of what is tested. Both values here lie inside their ranges, so a case fails only through
    // its own change.
    page.memberLimit = L"100";
    page.micTime = L"300";
    page.nType = 2;
    page.nGame = 31;
    return page;
}

// Starts with a channel of level 1 and no member in it; a test that needs a role calls PlaceMe.
class ChannelSettingsRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same number PlaceMe gives the member record, so that GetMyMember can find the
        // logged-on user.
        CMainCharacter::NewInstance()->m_id = kOwnID;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        pModel->m_hall.qwChannelID = kChannel;
        pModel->m_hall.byLevel = 1;
    }
    void TearDown() override
    {
        CMainVoiceChannel::RemoveInstance();
        CMainCharacter::RemoveInstance();
    }
    static CMainVoiceChannel& Model() { return *CMainVoiceChannel::GetSingleton(); }
    // The user in the hall with the power and staff kind.
    static const ChannelMember* PlaceMe(uint8_t byPower, uint8_t byStaff, bool bStealth = false)
    {
        CMainVoiceChannel& model = Model();
        // The power goes into the hall's table and into the member record, so both sources agree
        // on the role.
        model.m_hall.powers[kOwnID] = byPower;
        ChannelMember me(kOwnID, "me", 1, 0, 0, byPower, byStaff);
        model.m_hall.AddMember(me);
        // Written in both cases, so a call without stealth also clears the flag.
        model.m_byStealthEntry = bStealth ? 1 : 0;
        return model.GetMyMember();
    }
};

TEST_F(ChannelSettingsRules, TheLevelGivesThePages)
{
    // Levels 0 and 9 get the 3 pages of level 1: a level outside the known ones falls back to the
    // smallest set, and a high number does not count as more than 3.
    for (const auto& c : {std::make_pair(3, 8), std::make_pair(2, 6), std::make_pair(1, 3), std::make_pair(0, 3), std::make_pair(9, 3)})
        EXPECT_EQ(c.second, PageCount(c.first)) << c.first;
}

TEST_F(ChannelSettingsRules, TheAnnouncementAnswerOpensTheWindowByRole)
{
    struct Case {
        const char* who;
        uint8_t byPower;
        uint8_t byStaff;
        bool bStealth;
        int nLevel;
        bool bEditing;
    };
    // Power 8 appears both for the super managers and for the visitor, so the staff kind is what
    // raises the first two above him. Stealth then takes a super manager down from level 3 with
    // editing to level 2 without it, and a hall manager sees the level 3 pages but may not edit.
    const Case kCases[] = {
        {"owner", POWER_OWNER, STAFF_NONE, false, 3, true},
        {"general manager", POWER_GENERAL_MANAGER, STAFF_NONE, false, 3, true},
        {"super manager", 8, STAFF_SUPER_ADMIN, false, 3, true},
        {"hall manager", POWER_HALL_MANAGER, STAFF_NONE, false, 3, false},
        {"viewer-restricted super manager", 8, STAFF_SUPER_ADMIN, true, 2, false},
        {"member", 6, STAFF_NONE, false, 1, false},
        {"visitor", 8, STAFF_NONE, false, 1, false},
    };
    for (const Case& c : kCases) {
        // A new model for each role; otherwise the member record and the power of the case before
        // would still be in the hall.
        TearDown();
        SetUp();
        const ChannelMember* pMe = PlaceMe(c.byPower, c.byStaff, c.bStealth);
        ASSERT_TRUE(pMe) << c.who;
        const stOpening opening = OpeningForAnnouncement(Model(), kOwnID, pMe);
        EXPECT_TRUE(opening.bOpen) << c.who;
        EXPECT_EQ(c.nLevel, opening.nLevel) << c.who;
        EXPECT_EQ(c.bEditing, opening.bEditing) << c.who;
    }
    TearDown();
    SetUp();
    // The model is fresh and the user has no record in it. The answer must leave the window closed
    // instead of falling back to a visitor's view.
    EXPECT_FALSE(OpeningForAnnouncement(Model(), kOwnID, nullptr).bOpen) << "no member record opens nothing";
}

TEST_F(ChannelSettingsRules, TheBasePageChecksItsNumbersThreeWays)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one changes a fresh PlainPage.
        void (*change)(stBasePage&);
        unsigned nControl;
        const wchar_t* text;
    };
    const wchar_t kInterval[] = L"文字聊天速度应在1-65535之间，输入不合法！";
    const wchar_t kLimit[] = L"频道人数限制应在1-50000之间，输入不合法！";
    const wchar_t kMic[] = L"麦序时间限制应在1-3600秒之间，输入不合法！";
    // Control 0 with an empty text means accepted; otherwise the control is the box the balloon
    // belongs to. The cases sit on both sides of each limit, such as 65535 and 65536, and an
    // empty, negative or non-numeric entry gets the same text as one out of range. An interval of
    // 0 passes while its box is not ticked, since the value is then not used.
    const Case kCases[] = {
        {"unchanged", [](stBasePage&) {}, 0, L""},
        {"no name", [](stBasePage& p) { p.name.clear(); }, IDC_BASESET_NAME, L"频道名称不能为空！"},
        {"interval 0", [](stBasePage& p) { p.bInterval = true; p.interval = L"0"; }, IDC_BASESET_INTERVAL, kInterval},
        {"interval 65536", [](stBasePage& p) { p.bInterval = true; p.interval = L"65536"; }, IDC_BASESET_INTERVAL, kInterval},
        {"interval abc", [](stBasePage& p) { p.bInterval = true; p.interval = L"abc"; }, IDC_BASESET_INTERVAL, kInterval},
        {"interval 020", [](stBasePage& p) { p.bInterval = true; p.interval = L"020"; }, 0, L""},
        {"interval 65535", [](stBasePage& p) { p.bInterval = true; p.interval = L"65535"; }, 0, L""},
        {"interval 0 not asked for", [](stBasePage& p) { p.interval = L"0"; }, 0, L""},
        {"limit 0", [](stBasePage& p) { p.memberLimit = L"0"; }, IDC_BASESET_MEMBER_LIMIT, kLimit},
        {"limit 50001", [](stBasePage& p) { p.memberLimit = L"50001"; }, IDC_BASESET_MEMBER_LIMIT, kLimit},
        {"limit empty", [](stBasePage& p) { p.memberLimit.clear(); }, IDC_BASESET_MEMBER_LIMIT, kLimit},
        {"limit 50000", [](stBasePage& p) { p.memberLimit = L"50000"; }, 0, L""},
        {"mic 3601", [](stBasePage& p) { p.micTime = L"3601"; }, IDC_BASESET_MIC_TIME, kMic},
        {"mic empty", [](stBasePage& p) { p.micTime.clear(); }, IDC_BASESET_MIC_TIME, kMic},
        {"mic -5", [](stBasePage& p) { p.micTime = L"-5"; }, IDC_BASESET_MIC_TIME, kMic},
        {"mic 3600", [](stBasePage& p) { p.micTime = L"3600"; }, 0, L""},
    };
    for (const Case& c : kCases) {
        stBasePage page = PlainPage();
        c.change(page);
        // Without a model the comparison of line and karaoke is left out, so this table tests the
        // entries alone.
        const stRefusal refusal = CheckBasePage(page, nullptr);
        EXPECT_EQ(c.nControl, refusal.nControl) << c.what;
        EXPECT_EQ(std::wstring(c.text), refusal.text) << c.what;
    }
}

TEST_F(ChannelSettingsRules, LineAndKaraokeChangeOneAtATime)
{
    Model().m_byNetLine = 0;
    Model().m_hall.byVoiceMode = 0;
    const wchar_t kBoth[] = L"您已经修改了网络类型，不能一次性再修改卡拉OK模式！";
    stBasePage page = PlainPage();
    page.nNetRow = 1;
    page.bKaraoke = true;
    EXPECT_EQ(kBoth, CheckBasePage(page, &Model()).text);
    // A refusal counts as true, so EXPECT_FALSE here means that the page was accepted.
    EXPECT_FALSE(CheckBasePage(page, nullptr)) << "viewing or without a model the pair is not checked";
    page.bKaraoke = false;
    EXPECT_FALSE(CheckBasePage(page, &Model())) << "the line alone";
    page.nNetRow = 0;
    page.bKaraoke = true;
    EXPECT_FALSE(CheckBasePage(page, &Model())) << "karaoke alone";
    Model().m_byNetLine = CVoiceChannel::kDefaultNetLine;
    page.bKaraoke = false;
    EXPECT_FALSE(CheckBasePage(page, &Model())) << "an unknown line shows as the first row, unchanged";
}

TEST_F(ChannelSettingsRules, TheBaseRecordKeepsChangesOrRemovesThePassword)
{
    stBasePage page = PlainPage();
    page.bInterval = true;
    page.interval = L"15";
    page.bMembersOnly = true;
    page.bNoVisitorText = true;
    page.bNoTickets = true;
    page.nNetRow = 1;
    page.bPassword = true;
    // Stands for a password the user did not touch. Its text must not reach the record, or the
    // asterisks would become the new password.
    page.password = kPasswordPlaceholder;
    ChannelBaseSetCmd cmd = BuildBaseSetCmd(page, kChannel);
    std::string got = Bytes(&cmd, sizeof(cmd));
    // The last field is the 32-bit sub type at offset 105, and 105 + 4 = 109 bytes: the record has
    // no padding at its end.
    ASSERT_EQ(109u, got.size());
    EXPECT_EQ(0x0D, got[0]);
    EXPECT_EQ(0x37, got[1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
    EXPECT_EQ(100, Field<uint16_t>(got, 14));
    EXPECT_EQ(15, Field<uint16_t>(got, 16));
    EXPECT_EQ(1, got[18]);
    EXPECT_EQ(0, got[19]);
    EXPECT_EQ(1, got[20]) << "the placeholder keeps the password";
    EXPECT_EQ(0, got[21]);
    EXPECT_EQ(std::string(33, '\0'), got.substr(22, 33)) << "and sends none";
    // The name is sent in the system's OEM code page, not in UTF-8, and is filled up with zeros to
    // 41 bytes.
    const std::string name = appWideToAnsi(L"老友频道", CP_OEMCP);
    EXPECT_EQ(name + std::string(41 - name.size(), '\0'), got.substr(55, 41));
    // The permission is one number, not a flag: 3 is the default, and barring visitors from text
    // lowers it to 2.
    EXPECT_EQ(2, got[96]) << "visitors may not, everybody else may";
    EXPECT_EQ(300u, Field<uint32_t>(got, 97));
    EXPECT_EQ(1, got[101]);
    EXPECT_EQ(1, got[102]);
    EXPECT_EQ(2, got[103]);
    EXPECT_EQ(0, got[104]);
    EXPECT_EQ(31u, Field<uint32_t>(got, 105));

    // The two password bytes tell three cases apart: 1 and 0 keep the old one, 0 and 0 remove it,
    // 1 and 1 set the text that follows. The password box stays ticked in all three; its text
    // alone makes the difference.
    page.password.clear();
    cmd = BuildBaseSetCmd(page, kChannel);
    EXPECT_EQ(0, cmd.settings.byPassword) << "an emptied box removes the password";
    EXPECT_EQ(0, cmd.settings.byPasswordChanged);

    page.password = L"vorna88";
    cmd = BuildBaseSetCmd(page, kChannel);
    EXPECT_EQ(1, cmd.settings.byPassword);
    EXPECT_EQ(1, cmd.settings.byPasswordChanged);
    EXPECT_STREQ("vorna88", cmd.settings.szPassword);

    // The page still holds game 31 and the interval text 15. With no type selected and the
    // interval not ticked, neither may get into the record.
    page.nType = -1;
    page.bInterval = false;
    cmd = BuildBaseSetCmd(page, kChannel);
    EXPECT_EQ(0, cmd.settings.byChannelType) << "no type selected: neither is sent";
    EXPECT_EQ(0u, cmd.settings.dwSubType);
    EXPECT_EQ(0, cmd.settings.wTextInterval);

    // A command nobody has filled already carries values of its own, 3 for the text permission and
    // 300 for the microphone time, not zeros.
    const ChannelBaseSetCmd fresh;
    EXPECT_EQ(3, fresh.settings.byTextPermission);
    EXPECT_EQ(300u, fresh.settings.dwMicTime);
}

TEST_F(ChannelSettingsRules, TheExtraPageChecksAndKeepsTheHighBits)
{
    struct Case {
        const char* what;
        const wchar_t* faces;
        const wchar_t* length;
        const wchar_t* dice;
        unsigned nControl;
    };
    // The upper limits are 20 faces, 500 characters and 255 seconds, each tried at the limit and
    // one above it. An empty dice box is accepted, unlike an empty member limit on the base page.
    const Case kCases[] = {
        {"limits", L"20", L"500", L"255", 0},
        {"020 faces", L"020", L"20", L"20", 0},
        {"21 faces", L"21", L"20", L"20", IDC_EXTRASET_FACES},
        {"501 characters", L"5", L"501", L"20", IDC_EXTRASET_LENGTH},
        {"256 seconds", L"5", L"20", L"256", IDC_EXTRASET_DICE},
        {"negative", L"-1", L"20", L"20", IDC_EXTRASET_FACES},
        {"empty dice", L"5", L"20", L"", 0},
    };
    for (const Case& c : kCases) {
        stExtraPage page;
        page.faces = c.faces;
        page.length = c.length;
        page.dice = c.dice;
        // The two numbers are the first and last step to check, both included: 1 to 3 covers
        // faces, length and dice.
        EXPECT_EQ(c.nControl, CheckExtraPage(page, 1, 3).nControl) << c.what;
    }
    stExtraPage page;
    // Two wrong entries at once. Asked for step 3 alone, the check must pass over the faces and
    // name the dice box.
    page.faces = L"21";
    page.dice = L"256";
    EXPECT_EQ(static_cast<unsigned>(IDC_EXTRASET_DICE), CheckExtraPage(page, 3, 3).nControl) << "only the steps asked for";
    EXPECT_EQ(L"非管理员用户摇骰子时间应在0-255之间，输入不合法！", CheckExtraPage(page, 3, 3).text);

    stExtraPage flags;
    flags.dice = L"37";
    flags.bNoGrabGuests = true;
    // Target 2 lands on bit 12, since the targets start at bit 10.
    flags.abDiceTargets[2] = true;
    // Worked out: 37 << 2 is 0x94, the guest flag is bit 0 and the target is 0x1000. With the
    // model's upper bits 0xFFFFE000 the word is 0xFFFFF095; the model's own bits 1 to 12 are
    // replaced, not merged.
    EXPECT_EQ(0xFFFFE000u | (37u << 2) | 1u | (1u << 12), BuildRuleFlags(flags, 0xFFFFFFFFu)) << "bits 13 and up as the model has them";
    flags.dice.clear();
    // The old word 0x3FF has nothing above bit 12, so none of it survives and the result is
    // 0x1001.
    EXPECT_EQ(1u | (1u << 12), BuildRuleFlags(flags, 0x3FFu)) << "an empty box sends 0 seconds";

    stExtraPage limits;
    limits.faces = L"7";
    limits.length = L"120";
    // Targets 0 and 2 set bits 0 and 2 of the flag byte, 1 + 4 = 5, as expected at offset 24.
    limits.abLengthTargets[0] = limits.abLengthTargets[2] = true;
    const TextChatLimitCmd cmd = BuildTextChatLimit(limits, kChannel, 0);
    const std::string got = Bytes(&cmd, sizeof(cmd));
    ASSERT_EQ(28u, got.size());
    EXPECT_EQ(0x0D, got[0]);
    // The string holds plain char, which is signed here, so 0xE0 reads back as a negative number.
    // The cast puts both sides in the same type.
    EXPECT_EQ(static_cast<char>(0xE0), got[1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
    EXPECT_EQ(std::string(8, '\0'), got.substr(14, 8));
    EXPECT_EQ(7, Field<uint16_t>(got, 22));
    EXPECT_EQ(5, got[24]);
    EXPECT_EQ(120, Field<uint16_t>(got, 25));
    EXPECT_EQ(0, got[27]);
}

TEST_F(ChannelSettingsRules, TheSitesFileNamesItsPageAtTheSecondLevel)
{
    CTempDir dir;
    struct Case {
        const char* what;
        const char* xml;  // null: no file
        enValidFlashRead expected;
        const char* page;
    };
    // The page is an attribute two levels below the root. A missing file and a root without
    // children count as unread; a file with children but no page in the right place gives
    // VALIDFLASH_NO_PAGE. The root's name matters too: the same structure under another root is
    // not accepted.
    const Case kCases[] = {
        {"missing", nullptr, VALIDFLASH_UNREAD, ""},
        {"root alone", "<validflash/>", VALIDFLASH_UNREAD, ""},
        {"no second level", "<validflash><sites/></validflash>", VALIDFLASH_NO_PAGE, ""},
        {"no page", "<validflash><sites><site name=\"a\"/></sites></validflash>", VALIDFLASH_NO_PAGE, ""},
        {"another root", "<flash><sites><site page=\"http://x/\"/></sites></flash>", VALIDFLASH_NO_PAGE, ""},
        {"page", "<validflash><sites><site page=\"http://help.vorna.example/flash.htm\"/></sites></validflash>", VALIDFLASH_PAGE,
         "http://help.vorna.example/flash.htm"},
    };
    int n = 0;
    for (const Case& c : kCases) {
        // Each case has a file name of its own, so the missing file is really missing and no case
        // reads what another wrote.
        const std::wstring path = dir.File(L"validflash" + std::to_wstring(n++) + L".xml");
        if (c.xml) {
            FILE* pFile = _wfopen(path.c_str(), L"wb");
            ASSERT_TRUE(pFile);
            fputs(c.xml, pFile);
            fclose(pFile);
        }
        // Filled beforehand to show that a read without a result empties the string; a caller
        // never sees the page of an earlier read.
        std::string page = "left over";
        EXPECT_EQ(c.expected, ReadValidFlashPage(path, page)) << c.what;
        EXPECT_EQ(c.page, page) << c.what;
    }
}

TEST_F(ChannelSettingsRules, FlashComesFromListedSitesUnlessASuperManagerInserts)
{
    // This singleton is made by the test and not by the fixture, so it survives the TearDown and
    // SetUp calls below and is removed at the end.
    CSysParameter* pSys = CSysParameter::NewInstance();
    pSys->LoadFlashHostList();
    const struct {
        const wchar_t* address;
        // The host decides, either the listed one or a name under it. The listed name in the query
        // string or at the front of a longer foreign host does not count, and neither does a
        // scheme other than http or https.
        bool allowed;
    } kCases[] = {
        {L"http://video.vorna.example/a.swf", true},
        {L"https://cdn.video.vorna.example/a.swf", true},
        {L"http://evil.example/a.swf?src=video.vorna.example", false},
        {L"http://video.vorna.example.evil.example/a.swf", false},
        {L"ftp://video.vorna.example/a.swf", false},
    };
    // Being the owner gives no exemption, so the table really tests the list.
    PlaceMe(POWER_OWNER, STAFF_NONE);
    for (const auto& c : kCases)
        EXPECT_EQ(c.allowed, IsAllowedFlashAddress(c.address)) << appWideToAnsi(c.address, CP_UTF8);
    TearDown();
    SetUp();
    PlaceMe(8, STAFF_SUPER_ADMIN);
    EXPECT_TRUE(IsAllowedFlashAddress(L"http://evil.example/a.swf")) << "a super manager who is not only watching";
    TearDown();
    SetUp();
    // The same role as before with stealth added: the exemption ends and the list applies again.
    PlaceMe(8, STAFF_SUPER_ADMIN, true);
    EXPECT_FALSE(IsAllowedFlashAddress(L"http://evil.example/a.swf")) << "a watching super manager is checked";
    CSysParameter::RemoveInstance();
}

TEST_F(ChannelSettingsRules, TheSitesPageOpensOnlyWebAddresses)
{
    // False means that the address was refused. A local file is refused as a file address and as a
    // plain path, and an http prefix is not enough by itself: the last address, with a quote and
    // spaces in it, is refused as well.
    EXPECT_FALSE(OpenFlashSitesPage(L""));
    EXPECT_FALSE(OpenFlashSitesPage(L"file:///C:/windows/win.ini"));
    EXPECT_FALSE(OpenFlashSitesPage(L"C:\\windows\\notepad.exe"));
    EXPECT_FALSE(OpenFlashSitesPage(L"http://x.example/\" -new calc"));
}
} // namespace
