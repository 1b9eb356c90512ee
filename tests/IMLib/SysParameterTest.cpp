/*
 * Checks how CSysParameter reads its settings from config.ini and imsetup.ini, limits them, and
 * writes them back. The fixture writes the files as raw text and reads single keys through the
 * Windows profile functions, so what is on disk is judged apart from the object's own fields. Most
 * tests load an object, change it, and then compare either its getters, the file or a second
 * object loaded from the same folder. The history tests follow two lists of accounts, one for
 * Vorna accounts and one for the others, each kept in its own section. The last test reaches these
 * lists through CHistoryUserHelper, which finds the settings object by itself.
 */
#include "IMLib/Config/SysParameter.h"
#include "IMLib/HistoryUserHelper.h"

#include "ConfigFolderFixture.h"
#include "Support/LogCapture.h"
#include "WySystem/Log.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
class SysSettings : public ConfigFolderTest {
protected:
    void WriteConfig(const std::string& text) const { WriteWholeFile(Path(L"config.ini"), text); }
    void WriteSetup(const std::string& text) const { WriteWholeFile(Path(L"imsetup.ini"), text); }

    // A key of config.ini as the file holds it; "-" when it is missing.
    std::string Config(const char* section, const char* key) const
    {
        char sz[512];
        // The full path matters: given a bare file name, this function would look in the Windows
        // folder.
        GetPrivateProfileStringA(section, key, "-", sz, sizeof(sz), AnsiPath(Path(L"config.ini")).c_str());
        return sz;
    }
    static std::string AnsiPath(const std::wstring& path)
    {
        // Twice MAX_PATH, since a character can take two bytes in the ANSI code page. The length
        // of -1 makes the call copy the terminating zero as well.
        char sz[MAX_PATH * 2] = {};
        WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, sz, sizeof(sz), nullptr, nullptr);
        return sz;
    }

    // One list as "account/id/type" entries, most recent first.
    static std::string Listing(const CSysParameter& sys, bool bVorna)
    {
        std::string out;
        for (const stHistoryUserInfo& e : sys.GetHistoryList(bVorna)) {
            out += out.empty() ? "" : " ";
            out += e.strAccount + "/" + std::to_string(e.dwUserID) + "/" + std::to_string(e.byNetType);
        }
        return out;
    }

    // A section of config.ini as "count: account/id/type ..." from its keys.
    std::string Section(const char* section) const
    {
        std::string out = Config(section, "UserCount") + ":";
        // Looks two slots past the limit of ten entries, so keys left behind a shortened list show
        // up too.
        for (int i = 0; i < 12; ++i) {
            std::string n = std::to_string(i);
            std::string user = Config(section, ("User" + n).c_str());
            std::string id = Config(section, ("UserID" + n).c_str());
            std::string type = Config(section, ("NetType" + n).c_str());
            // A slot is skipped only when all three keys are missing. One left over key is enough
            // to print it, with "-" for the others.
            if (user != "-" || id != "-" || type != "-")
                out += " " + user + "/" + id + "/" + type;
        }
        return out;
    }
};
} // namespace

TEST_F(SysSettings, MissingFilesGiveTheDefaults)
{
    CSysParameter sys;
    // Constructing the object is enough to make it the one that GetSingleton returns.
    EXPECT_EQ(&sys, CSysParameter::GetSingleton());
    // Missing files are no failure: loading still returns true and leaves the defaults.
    ASSERT_TRUE(sys.LoadParameter());
    EXPECT_EQ(11, sys.GetGame());
    EXPECT_EQ(1, sys.GetZone());
    EXPECT_STRNE("", sys.GetLoginAddress());
    EXPECT_STREQ("7000", sys.GetLoginPort());
    EXPECT_STREQ("animation/animation.action?type=HTML_TEXT&hiddenTitle=yes&hiddenScroll=yes",
                 sys.GetSetupPage(PAGE_GLIMMER_PATH));
    EXPECT_STREQ("8080", sys.GetSetupPage(PAGE_GLIMMER_PORT));
    EXPECT_STREQ("about:blank", sys.GetSetupPage(PAGE_GUILD_MGR));
    EXPECT_NE(std::string::npos, std::string(sys.GetSetupPage(PAGE_REGISTER)).find(":8383/registe/register.jsp"));
    EXPECT_EQ(3, sys.GetReCheckInterval());
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The default place follows the screen: with a work area ending at 1920 the window starts at
    // 1635 and, being 265 wide, leaves 20 pixels on the right.
    EXPECT_EQ(work.right - 285, sys.GetMainPosX());
    EXPECT_EQ(30, sys.GetMainPosY());
    EXPECT_EQ(265, sys.GetMainPosCX());
    EXPECT_EQ(640, sys.GetMainPosCY());
    EXPECT_FALSE(sys.IsLastVornaAccount());
    EXPECT_EQ(0, sys.GetEngineLogOutput());
    EXPECT_EQ(0, sys.GetHistoryUserCount(false));
    EXPECT_EQ((std::vector<std::string>{"video.vorna.example", "clips.kestrin.example", "tv.tessaly.example"}),
              sys.GetFlashHosts());
    EXPECT_FALSE(sys.AreNoticesSettled());
    EXPECT_EQ(0, sys.GetProxyHelper().GetCurProxyType());
}

TEST_F(SysSettings, ConfigValuesAreClamped)
{
    struct Case {
        const char* text;
        int interval, x, y;
        bool vorna;
    };
    // The interval is kept between 1 and 10, so 0 and -7 become 1 and 250 becomes 10. Positions
    // have only the lower bound of 1. The login flag is read as a number and must equal 1: "01"
    // counts, while 2, -1 and "x" do not.
    const Case kCases[] = {
        {"ReCheckInterval=0\nMainPosX=0\nMainPosY=-4\nLoginFlag=1", 1, 1, 1, true},
        {"ReCheckInterval=-7\nMainPosX=-20\nMainPosY=0\nLoginFlag=2", 1, 1, 1, false},
        {"ReCheckInterval=1\nMainPosX=1\nMainPosY=1\nLoginFlag=0", 1, 1, 1, false},
        {"ReCheckInterval=7\nMainPosX=300\nMainPosY=40\nLoginFlag=01", 7, 300, 40, true},
        {"ReCheckInterval=9\nMainPosX=2\nMainPosY=2\nLoginFlag=-1", 9, 2, 2, false},
        {"ReCheckInterval=10\nMainPosX=2\nMainPosY=2\nLoginFlag=x", 10, 2, 2, false},
        {"ReCheckInterval=250\nMainPosX=2\nMainPosY=2\nLoginFlag=1", 10, 2, 2, true},
    };
    for (const Case& c : kCases) {
        std::string text = c.text;
        // Each key into its own section, as the file keeps them.
        auto put = [&](const char* key, const char* section) {
            // Inserts the section line just before the key. The section then holds until the next
            // inserted one, so MainPosY falls under MainUIPos with MainPosX. This relies on the
            // order of the keys in the rows.
            size_t at = text.find(key);
            text.insert(at, std::string("[") + section + "]\n");
        };
        put("ReCheckInterval", "Debug");
        put("MainPosX", "MainUIPos");
        put("LoginFlag", "LoginType");
        WriteConfig(text + "\n[EngineLog]\nlogOutput=1\nlogLevel=3\n");
        CSysParameter sys;
        sys.LoadParameter();
        EXPECT_EQ(c.interval, sys.GetReCheckInterval()) << c.text;
        EXPECT_EQ(c.x, sys.GetMainPosX()) << c.text;
        EXPECT_EQ(c.y, sys.GetMainPosY()) << c.text;
        EXPECT_EQ(c.vorna, sys.IsLastVornaAccount()) << c.text;
        EXPECT_EQ(1, sys.GetEngineLogOutput());
        EXPECT_EQ(3, sys.GetEngineLogLevel());
    }
}

TEST_F(SysSettings, SetupFileValuesAreReadAndCut)
{
    // 307 characters, more than a page address can hold.
    const std::string longPage = "http://" + std::string(300, 'p');
    // Address and port may be lists joined by colons and must come back unsplit, and the negative
    // zone is kept as it is. The bytes above 0x7F in the last value must survive unchanged.
    WriteSetup("[Server]\ngame=20\nzone=-3\nloginAddress=a.example:b.example\nloginPort=7001:7002\n"
               "[Setup]\nHome=http://home.example/\nOfficBBSPage=" + longPage + "\n"
               "[Glimmer]\nGlimmerServerIP=\xB7\xFE\xCE\xF1.example\n");
    CSysParameter sys;
    sys.LoadParameter();
    EXPECT_EQ(20, sys.GetGame());
    EXPECT_EQ(-3, sys.GetZone());
    EXPECT_STREQ("a.example:b.example", sys.GetLoginAddress());
    EXPECT_STREQ("7001:7002", sys.GetLoginPort());
    EXPECT_STREQ("http://home.example/", sys.GetSetupPage(PAGE_HOME));
    EXPECT_EQ(longPage.substr(0, 260), sys.GetSetupPage(PAGE_OFFIC_BBS));
    EXPECT_STREQ("\xB7\xFE\xCE\xF1.example", sys.GetSetupPage(PAGE_GLIMMER_SERVER_IP));
}

TEST_F(SysSettings, WritesWindowPlaceLogSwitchesAndAccountType)
{
    CSysParameter sys;
    sys.LoadParameter();
    // Position values below 1 are raised to 1 at once, in the fields and so in the file.
    sys.SetMainUIPos(-5, 0, 300, 400);
    EXPECT_EQ(1, sys.GetMainPosX());
    EXPECT_EQ(1, sys.GetMainPosY());
    sys.SetLastVornaAccount(true);
    // With false the account type stays out of the file, although it was set just before.
    sys.SaveConfigFile(false);
    EXPECT_EQ("1 1 300 400", Config("MainUIPos", "MainPosX") + " " + Config("MainUIPos", "MainPosY") + " " +
                                 Config("MainUIPos", "MainPosCX") + " " + Config("MainUIPos", "MainPosCY"));
    EXPECT_EQ("0", Config("EngineLog", "logOutput"));
    EXPECT_EQ("-", Config("LoginType", "LoginFlag"));
    sys.SaveConfigFile(true);
    EXPECT_EQ("1", Config("LoginType", "LoginFlag"));
    sys.SetLastVornaAccount(false);
    sys.SaveConfigFile(true);
    EXPECT_EQ("0", Config("LoginType", "LoginFlag"));

    RECT rc = {-10, 20, 250, 700};
    // Writes the rectangle straight to the file, without the lower bound: the width is 250 - (-10)
    // = 260 and the height 700 - 20 = 680.
    sys.SaveMainUIPosByRect(rc);
    EXPECT_EQ("-10 20 260 680", Config("MainUIPos", "MainPosX") + " " + Config("MainUIPos", "MainPosY") + " " +
                                    Config("MainUIPos", "MainPosCX") + " " + Config("MainUIPos", "MainPosCY"));
    EXPECT_EQ(1, sys.GetMainPosX());  // the fields stay

    CSysParameter reread;
    reread.LoadParameter();
    EXPECT_EQ(1, reread.GetMainPosX());  // an x below 1 reads as 1
    EXPECT_EQ(260, reread.GetMainPosCX());
}

TEST_F(SysSettings, NetworkTypeAboveOneBecomesZero)
{
    CSysParameter sys;
    EXPECT_FALSE(sys.IsNetTypeKnown());
    sys.SetLoginNetType(1);
    EXPECT_EQ(1, sys.GetNetType());
    EXPECT_EQ(1, sys.GetServerNetType());
    // A type out of range is stored as 0 but still counts as chosen, so IsNetTypeKnown tells it
    // apart from a type that was never set.
    sys.SetLoginNetType(3);
    EXPECT_TRUE(sys.IsNetTypeKnown());
    EXPECT_EQ(0, sys.GetNetType());
    EXPECT_EQ(0, sys.GetServerNetType());
}

TEST_F(SysSettings, FlashAddressesMustComeFromAListedHost)
{
    // The doubled colon makes an empty item, which must be left out. Names are stored in lower
    // case, and the list in the file replaces the built-in hosts instead of adding to them.
    WriteSetup("[Setup]\nFlashHosts=Player.Clipwell.example::reel.example\n");
    CSysParameter sys;
    sys.LoadFlashHostList();
    EXPECT_EQ((std::vector<std::string>{"player.clipwell.example", "reel.example"}), sys.GetFlashHosts());
    struct Case {
        const char* address;
        bool allowed;
    };
    // The host must equal a listed name or end in a dot and that name, so "cdn.reel.example"
    // passes and "notreel.example" does not. Case and port are ignored. A listed name in the
    // query, before an "@" or in front of another domain does not help, and an address without
    // http or https is refused.
    const Case kCases[] = {
        {"http://cdn.reel.example/player.php/sid/XNz/v.swf", true},
        {"http://reel.example/v.swf", true},
        {"HTTPS://Player.CLIPWELL.example:8080/v.swf", true},
        {"http://www.player.clipwell.example/v/abc/&resourceId=0/v.swf", true},
        {"http://clipwell.example/v.swf", false},
        {"http://video.vorna.example/v.swf", false},
        {"http://evil.example/v.swf?src=reel.example", false},
        {"http://reel.example.evil.example/v.swf", false},
        {"http://notreel.example/v.swf", false},
        {"http://reel.example@evil.example/v.swf", false},
        {"file://reel.example/v.swf", false},
        {"reel.example/v.swf", false},
        {"", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.allowed, sys.IsFlashHostAddress(c.address)) << c.address;
    EXPECT_FALSE(sys.IsFlashHostAddress(nullptr));
}

TEST_F(SysSettings, HistoryLoadClampsTheCountAndDefaultsEntries)
{
    // The file claims 25 entries and holds 12, of which 10 are loaded.
    std::string text = "[HistoryUser]\nUserCount=25\n";
    for (int i = 0; i < 12; ++i)
        text += "User" + std::to_string(i) + "=p" + std::to_string(i) + "\nUserID" + std::to_string(i) + "=" +
                std::to_string(100 + i) + "\n";
    // These lines still belong to HistoryUser, so UserID1 now appears twice there.
    text += "NetType0=1\nUserID1=4000000000\n";
    // A negative count reads as 0, and the entry below it is ignored.
    text += "[HistoryVornaUser]\nUserCount=-3\nUser0=10001\nUserID0=10001\n";
    WriteConfig(text);
    CSysParameter sys;
    sys.LoadParameter();
    EXPECT_EQ(10, sys.GetHistoryUserCount(false));
    EXPECT_EQ(0, sys.GetHistoryUserCount(true));
    uint32_t id = 0;
    sys.GetHistoryUserID(1, id, false);
    EXPECT_EQ(101u, id);  // the first UserID1 of the section counts

    // The count promises two entries, but the account of the first and all keys of the second are
    // missing. Missing numbers read as 0. The second load replaces the lists of the first.
    WriteConfig("[HistoryVornaUser]\nUserCount=2\nUserID0=7\nNetType0=1\n");
    sys.LoadParameter();
    EXPECT_EQ(" /7/1  /0/0", Listing(sys, true));  // a missing account reads as one space
}

TEST_F(SysSettings, LogonPurgesStaleEntriesAndMovesTheAccountToTheFront)
{
    WriteConfig("[HistoryVornaUser]\nUserCount=5\n"
                "User0=a\nUserID0=1\nUser1=b\nUserID1=2\nUser2=c\nUserID2=3\nUser3=d\nUserID3=4\nUser4=e\nUserID4=5\n"
                "[HistoryUser]\nUserCount=2\nUser0=e\nUserID0=99\nUser1=f\nUserID1=6\n");
    CSysParameter sys;
    sys.LoadParameter();
    // Set before the account is added, because AddHistoryUser takes the entry's type from here and
    // the list it goes into from the account kind below.
    sys.SetLoginNetType(1);
    sys.SetLastVornaAccount(true);
    // The account was last in its list with type 0. It moves to the front with the new type 1,
    // while the other four keep their order and their own type.
    sys.AddHistoryUser("e", 5);
    EXPECT_EQ("e/5/1 a/1/0 b/2/0 c/3/0 d/4/0", Listing(sys, true));
    // The pass list held "e" under another id: removed, and both sections written.
    EXPECT_EQ("f/6/0", Listing(sys, false));
    EXPECT_EQ("5: e/5/1 a/1/0 b/2/0 c/3/0 d/4/0", Section("HistoryVornaUser"));
    EXPECT_EQ("1: f/6/0", Section("HistoryUser").substr(0, 8));
}

TEST_F(SysSettings, PurgeRules)
{
    struct Case {
        const char* name;
        const char* list;     // "account/id" entries
        // Whether an entry with both the same account and the same id goes too. That is needed for
        // the list the account is about to be put in front of, where it would otherwise stand
        // twice.
        bool bSameEntry;
        const char* expected;
        bool removed;
    };
    // The purge runs for account "x" with id 7. Entries with the account under another id go, and
    // so do entries of any account that lack a name or an id. Names are compared by exact case,
    // and an equal id under another name is no reason to remove an entry.
    const Case kCases[] = {
        {"same account other id", "x/1 y/2", false, "y/2", true},
        {"same account no id", "x/0 y/2", false, "y/2", true},
        {"same entry kept in the other list", "x/7 y/2", false, "x/7 y/2", false},
        {"same entry leaves the target", "x/7 y/2", true, "y/2", true},
        {"other accounts without id", "y/0 z/3", true, "z/3", true},
        {"other accounts without name", "/4 z/3", false, "z/3", true},
        {"case matters", "X/1 z/3", false, "X/1 z/3", false},
        {"same id other account stays", "w/7", true, "w/7", false},
    };
    stHistoryUserInfo entry;
    entry.strAccount = "x";
    entry.dwUserID = 7;
    for (const Case& c : kCases) {
        HistoryUserList list;
        std::string text = c.list;
        // Cuts the text at its spaces and each item at its slash. "/4" gives an empty account, and
        // after the last item the position is set to the end, which stops the loop.
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find(' ', pos);
            std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            size_t slash = item.find('/');
            stHistoryUserInfo e;
            e.strAccount = item.substr(0, slash);
            e.dwUserID = static_cast<uint32_t>(std::stoul(item.substr(slash + 1)));
            list.push_back(e);
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        // The result tells whether the list lost an entry, which the remaining list is then
        // checked against.
        EXPECT_EQ(c.removed, CSysParameter::RemoveStaleHistoryUsers(list, entry, c.bSameEntry)) << c.name;
        std::string out;
        for (const stHistoryUserInfo& e : list)
            out += (out.empty() ? "" : " ") + e.strAccount + "/" + std::to_string(e.dwUserID);
        EXPECT_EQ(c.expected, out) << c.name;
    }
}

TEST_F(SysSettings, EleventhAccountPushesOutTheOldest)
{
    CSysParameter sys;
    sys.LoadParameter();
    // Each new account goes to the front, so p11 ends at index 0 and p2 at index 9, while p1 drops
    // out.
    for (uint32_t i = 1; i <= 11; ++i)
        sys.AddHistoryUser(("p" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(10, sys.GetHistoryUserCount(false));
    std::string account;
    sys.GetHistoryUserAccount(0, account, false);
    EXPECT_EQ("p11", account);
    sys.GetHistoryUserAccount(9, account, false);
    EXPECT_EQ("p2", account);
    // No save was called: adding an account writes its section by itself. The other section was
    // not touched and stays absent.
    EXPECT_EQ("10", Config("HistoryUser", "UserCount"));
    EXPECT_EQ("p2", Config("HistoryUser", "User9"));
    EXPECT_EQ("-", Config("HistoryUser", "NetType0"));  // the type was never chosen
    EXPECT_EQ("-", Config("HistoryVornaUser", "UserCount"));

    sys.SetLoginNetType(1);
    // p3 is already in the list, so it moves to the front and nothing is pushed out.
    sys.AddHistoryUser("p3", 3);
    EXPECT_EQ("1", Config("HistoryUser", "NetType0"));
    CSysParameter reread;
    reread.LoadParameter();
    EXPECT_EQ(Listing(sys, false), Listing(reread, false));
    // Starts at a value the file cannot have supplied, so the 1 must come from the call.
    uint8_t type = 9;
    reread.GetHistoryUserNetType(0, type, false);
    EXPECT_EQ(1, type);
}

TEST_F(SysSettings, ClearingTheLastOfThreeLeavesNoStaleKeys)
{
    WriteConfig("[HistoryUser]\nUserCount=3\nUser0=a\nUserID0=1\nNetType0=1\nUser1=b\nUserID1=2\nUser2=c\nUserID2=3\n"
                "NetType2=0\n");
    CSysParameter sys;
    sys.LoadParameter();
    // Deleting goes by exact case, so "C" leaves "c" in the list.
    sys.DeleteHistoryUser("C");
    EXPECT_EQ(3, sys.GetHistoryUserCount(false));
    sys.DeleteHistoryUser("c");
    // Writes both lists. The three keys of slot 2 must leave the file with the entry, and the
    // empty list is written as a count of 0. The account "b" had no type in the file, so it comes
    // back with 0.
    sys.SaveHistoryUsers();
    EXPECT_EQ("2: a/1/1 b/2/0", Section("HistoryUser"));
    EXPECT_EQ("0:", Section("HistoryVornaUser"));
}

TEST_F(SysSettings, HelperLooksUpBothLists)
{
    WriteConfig("[HistoryUser]\nUserCount=1\nUser0=pass\nUserID0=500\nNetType0=1\n"
                "[HistoryVornaUser]\nUserCount=1\nUser0=num\nUserID0=600\n");
    {
        // Lives in its own block, so that the settings object is gone before the checks after it.
        CSysParameter sys;
        sys.LoadParameter();
        uint32_t id = 1;
        CHistoryUserHelper::GetHistoryUserIDByKestrinAccount("pass", id, true);
        EXPECT_EQ(500u, id);  // found in the other list
        // A name that is not found sets the id to 0 instead of leaving the 500 from the call
        // before.
        CHistoryUserHelper::GetHistoryUserIDByKestrinAccount("PASS", id, false);
        EXPECT_EQ(0u, id);
        std::string account = "x";
        CHistoryUserHelper::GetHistoryUserKestrinAccountByID(600, account, false);
        EXPECT_EQ("num", account);
        // An unknown id empties the account, whereas reading an index past the end of a list, as
        // below, gives one space.
        CHistoryUserHelper::GetHistoryUserKestrinAccountByID(700, account, false);
        EXPECT_EQ("", account);
        uint8_t type = 0;
        CHistoryUserHelper::GetHistoryUserNetType(0, type, false);
        EXPECT_EQ(1, type);
        EXPECT_EQ(1, CHistoryUserHelper::GetHistoryUserCount(true));

        sys.DeleteHistoryUser("pass");
        // The list is empty after the deletion, so index 0 is already out of range.
        CHistoryUserHelper::GetHistoryUserKestrinAccount(0, account, false);
        EXPECT_EQ(" ", account);
        CHistoryUserHelper::GetHistoryUserID(0, id, false);
        EXPECT_EQ(0u, id);
    }
    // Without the settings object the helper reports it and changes nothing.
    uint32_t id = 42;
    EXPECT_EQ(0, CHistoryUserHelper::GetHistoryUserCount(false));
    CHistoryUserHelper::GetHistoryUserIDByKestrinAccount("pass", id, false);
    EXPECT_EQ(42u, id);
    // The message is looked for in what DumpCachLog puts out, so it must be called after the
    // helper calls above.
    EXPECT_NE(std::string::npos, LoggedBy(DumpCachLog).find("pSysParam"));
}
