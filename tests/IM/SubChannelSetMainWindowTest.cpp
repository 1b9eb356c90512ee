// The settings window of a sub-channel and the dialog that creates one,
// after a real logon against the scripted gateway, over a channel model
// with the logged-on user owning it: what OK sends from the base, extra
// and announcement pages (and what it does not), the refused entries and
// tab switches, the tabs fixed when the window is made, the member-limit
// box of a sub-channel without a limit, what "确定" of the create dialog
// sends, and both as a user sees them.
#include "IM/VoiceChannel/Admin/CreateSubVoiceChannelDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSetMainDlg.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FrameAllocator.h"
#include "ChannelSetTestKit.h"
#include "DrivenDialog.h"
#include "MainWindowTestBase.h"
#include "Support/LogCapture.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Each test drives the real dialogs by messages, over a channel model that SetUp builds anew, and
// compares the bytes SentDuring collects with fixed offsets in the records. The settings window is
// a singleton: Open makes or reuses it, and a window left open keeps its tabs and entries for the
// next call. The create dialog is modal, so its steps are handed over as a function that runs
// inside DoModal, and its parent has to be set before that. The pages read the model while they
// are open, so a test can change the model underneath them.
const uint64_t kChannel = 88001;
const uint16_t kFirst = 7, kSecond = 8;
const stImageTolerance kTolerance = {8, 40};

using namespace channel_set_kit;

class SubChannelSetMainWindow : public CMainWindowTestBase {
protected:
    // This hides the base's static function of the same name, so the base has to be called by
    // hand. The frame allocator is set up once for the suite and not for each test.
    static void SetUpTestSuite()
    {
        CMainWindowTestBase::SetUpTestSuite();
        FrameAllocator::init(64 * 1024);
    }
    static void TearDownTestSuite() { FrameAllocator::destroy(); }

    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure in the base's SetUp only leaves that function. Without this check the
        // model would be built on a logon that did not happen.
        if (HasFatalFailure())
            return;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        SubChannel& hall = pModel->m_hall;
        hall.qwChannelID = kChannel;
        hall.byLevel = 1;
        strcpy(hall.szName, Narrow(L"老友频道").c_str());
        pModel->m_dwOwner = kOwnID;
        // Exactly the score from which the create dialog lets pictures, media and Flash in; one
        // point less is refused.
        pModel->m_dwScore = 3000;
        hall.powers[kOwnID] = POWER_OWNER;
        // The level-2 room has a limit, an interval, a microphone time and an announcement of its
        // own, so a test can tell stored values from defaults.
        SubChannel first(Narrow(L"一号房").c_str(), 2, kChannel, 0, 1, kFirst, 0);
        first.wMemberLimit = 100;
        first.wTextInterval = 5;
        first.dwMicTime = 120;
        first.byTextPermission = 1;
        strcpy(first.szAnnouncement, "[VnT]2011-07-27 09:05:00[/VnT]welcome");
        ASSERT_TRUE(pModel->AddSubChannel(first, true));
        // The level-3 room below it keeps its defaults. Its missing member limit and untouched
        // extra settings are what several tests start from.
        SubChannel second(Narrow(L"小间").c_str(), 3, kChannel, 0, 0, kSecond, kFirst);
        ASSERT_TRUE(pModel->AddSubChannel(second, true));
        ChannelMember me(kOwnID, "me", 2, kFirst, 0, POWER_OWNER, STAFF_NONE);
        pModel->FindSubChannel(kFirst)->AddMember(me);
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave the window open. It is destroyed first,
        // while the model and the main window still exist, and the handle is checked because the
        // object may be there without a window.
        if (CSubChannelSetMainDlg* pDlg = CSubChannelSetMainDlg::GetSingleton())
            if (pDlg->GetSafeHwnd())
                pDlg->DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    static CMainVoiceChannel& Model() { return *CMainVoiceChannel::GetSingleton(); }
    // Both helpers dereference without a check: they work only between SetUp and TearDown, and
    // only for an ID that SetUp added.
    static const SubChannel& Room(uint16_t wID) { return *Model().FindSubChannel(wID); }
    // The window in the callers' order: made, its mode, the record.
    static CSubChannelSetMainDlg* Open(const SubChannel& room, bool bEditing, bool bWithManagers = false)
    {
        EXPECT_EQ(1, ShowSubChannelSetMainDlg(bWithManagers, CWnd::GetDesktopWindow(), false));
        CSubChannelSetMainDlg* pDlg = CSubChannelSetMainDlg::GetSingleton();
        // ASSERT cannot be used in a function that returns a value, so a missing window is handed
        // back as null and the callers assert on it.
        if (!pDlg)
            return nullptr;
        pDlg->SetEditMode(bEditing);
        pDlg->InitChannelData(&room);
        // Messages still in the queue are handled here, so the callers see the controls in their
        // final state.
        PumpPending();
        return pDlg;
    }
    static bool Checked(CWnd& page, UINT nID) { return page.IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED; }
    // OK pressed on the window with a new member limit; what reached the server.
    std::vector<std::string> SaveLimit(const SubChannel& room, const std::wstring& limit)
    {
        CSubChannelSetMainDlg* pDlg = Open(room, true);
        if (!pDlg)
            return {};
        TypeInto(pDlg->m_baseSet, IDC_SUBBASE_MEMBER_LIMIT, limit);
        std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); });
        // A refused entry leaves the window open. It is destroyed so that the next case does not
        // begin with the old entries.
        if (CSubChannelSetMainDlg* pLeft = CSubChannelSetMainDlg::GetSingleton())
            pLeft->DestroyWindow();
        return sent;
    }
};

TEST_F(SubChannelSetMainWindow, TheBasePageSendsThirteenFiftySixWithTheLimitBeforeTheID)
{
    // A copy with the same ID and name but level 4. Only levels 2 and 3 have their limit checked,
    // so this is the way to get a number above 50000 into the record.
    SubChannel otherLevel = Room(kSecond);
    otherLevel.byLevel = 4;
    const struct {
        const char* pszName;
        const SubChannel* pRoom;
        const wchar_t* pszLimit;
        // What the 16-bit field holds: 500 and 50000 fit, while 70000 goes out as 70000 - 65536 =
        // 4464.
        uint16_t wSent;
    } kCases[] = {{"level 2", &Room(kFirst), L"500", 500}, {"level 3", &Room(kSecond), L"50000", 50000},
                  {"another level, unchecked", &otherLevel, L"70000", 70000 & 0xFFFF}};
    for (const auto& c : kCases) {
        const std::vector<std::string> sent = SaveLimit(*c.pRoom, c.pszLimit);
        ASSERT_EQ(1u, sent.size()) << c.pszName;
        const std::string& got = sent[0];
        // 0x0D and 0x38 are the 13 and 56 of the record's name, and 102 is its whole length.
        ASSERT_TRUE(IsRecordOf(got, 0x0D, 0x38, 102)) << c.pszName;
        EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
        EXPECT_EQ(c.wSent, Field<uint16_t>(got, 14)) << c.pszName;
        EXPECT_EQ(c.pRoom->wID, Field<uint16_t>(got, 16)) << c.pszName;
        // The name field is always 41 bytes, and the rest behind the name must be zeros.
        EXPECT_EQ(std::string(c.pRoom->szName) + std::string(41 - strlen(c.pRoom->szName), '\0'), got.substr(55, 41));
    }
    EXPECT_TRUE(SaveLimit(Room(kSecond), L"50001").empty()) << "level 3 refuses it";
}

TEST_F(SubChannelSetMainWindow, ThePlaceholderKeepsThePasswordAndAnEmptiedBoxDropsIt)
{
    // A null box means the test leaves the password box untouched, which is not the same as typing
    // an empty text into it.
    const struct {
        const char* pszName;
        const wchar_t* pszBox;
        uint8_t byRequired, byChanged;
        std::string password;
    } kCases[] = {{"placeholder", nullptr, 1, 0, std::string(33, '\0')},
                  {"emptied", L"", 0, 0, std::string(33, '\0')},
                  {"new", L"abc", 1, 1, std::string("abc") + std::string(30, '\0')}};
    for (const auto& c : kCases) {
        CSubChannelSetMainDlg* pDlg = Open(Room(kFirst), true);
        ASSERT_TRUE(pDlg);
        EXPECT_EQ(L"*****************", Text(pDlg->m_baseSet, IDC_SUBBASE_PASSWORD)) << "the stored password never comes in";
        // The name is changed in each case, because OK on an unchanged window closes it without
        // sending, and the placeholder case would have no record to look at.
        TypeInto(pDlg->m_baseSet, IDC_SUBBASE_NAME, L"一号房间");
        if (c.pszBox)
            TypeInto(pDlg->m_baseSet, IDC_SUBBASE_PASSWORD, c.pszBox);
        const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); });
        ASSERT_EQ(1u, sent.size()) << c.pszName;
        // Byte 20 says whether a password is required, byte 21 whether a new one follows, and the
        // 33 bytes from 22 hold it. An untouched placeholder gives 1, 0 and zeros; a new password
        // gives 1, 1 and its text.
        EXPECT_EQ(c.byRequired, sent[0][20]) << c.pszName;
        EXPECT_EQ(c.byChanged, sent[0][21]) << c.pszName;
        EXPECT_EQ(c.password, sent[0].substr(22, 33)) << c.pszName;
        // Byte 96 and the four bytes from 97 were not edited, so they carry the permission 1 and
        // the 120 seconds that SetUp stored.
        EXPECT_EQ(1, sent[0][96]) << "visitors may chat, not everyone";
        EXPECT_EQ(120u, Field<uint32_t>(sent[0], 97));
    }
}

TEST_F(SubChannelSetMainWindow, TheIntervalCountsOnlyWithItsBox)
{
    for (const wchar_t* pszInterval : {L"0", L"", L"-3"}) {
        CSubChannelSetMainDlg* pDlg = Open(Room(kFirst), true);
        ASSERT_TRUE(pDlg);
        // The room's stored interval of 5 ticks the box when the page is filled. The click further
        // down depends on this, since it toggles the box.
        ASSERT_TRUE(Checked(pDlg->m_baseSet, IDC_SUBBASE_HAS_INTERVAL));
        TypeInto(pDlg->m_baseSet, IDC_SUBBASE_INTERVAL, pszInterval);
        EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty()) << appWideToAnsi(pszInterval);
        EXPECT_EQ(L"文字聊天速度应在1-65535之间，输入不合法！", pDlg->m_baseSet.m_strLastTip);
        // The refusal must leave the same window open, because the rest of the case goes on with
        // it.
        ASSERT_EQ(pDlg, CSubChannelSetMainDlg::GetSingleton()) << "the window stays";
        // This unticks the box. The bad text stays in its field, but it is no longer checked, and
        // the record carries 0 instead.
        Click(pDlg->m_baseSet, IDC_SUBBASE_HAS_INTERVAL);
        EXPECT_FALSE(pDlg->m_baseSet.GetDlgItem(IDC_SUBBASE_INTERVAL)->IsWindowEnabled());
        const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); });
        ASSERT_EQ(1u, sent.size()) << "without its box any text goes";
        EXPECT_EQ(0, Field<uint16_t>(sent[0], 18));
    }
}

TEST_F(SubChannelSetMainWindow, TheExtraPageSendsOnlyWhatDiffersWithTheSubChannelsID)
{
    CSubChannelSetMainDlg* pDlg = Open(Room(kSecond), true);
    ASSERT_TRUE(pDlg);
    CSubChannelExtraSetDlg& extra = pDlg->m_extraSet;
    // The second room has no extra settings of its own, so these are the values the page shows for
    // a new sub-channel.
    const struct {
        UINT nID;
        const wchar_t* pszText;
    } kNewTexts[] = {{IDC_EXTRASET_FACES, L"5"}, {IDC_EXTRASET_LENGTH, L"20"}, {IDC_EXTRASET_DICE, L"20"}};
    for (const auto& c : kNewTexts)
        EXPECT_EQ(c.pszText, Text(extra, c.nID)) << c.nID;
    const struct {
        UINT nID;
        bool bChecked;
    } kNewBoxes[] = {{IDC_EXTRASET_DICE_VISITORS, true}, {IDC_EXTRASET_DICE_GUESTS, true}, {IDC_EXTRASET_DICE_MEMBERS, true},
                     {IDC_EXTRASET_GRAB_VISITORS, false}, {IDC_EXTRASET_GRAB_GUESTS, false}};
    for (const auto& c : kNewBoxes)
        EXPECT_EQ(c.bChecked, Checked(extra, c.nID)) << c.nID;

    EXPECT_TRUE(SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); }).empty()) << "nothing changed";
    // Typing the old value again raises the change notice. The page still compares the values
    // before it sends, so nothing goes out.
    TypeInto(extra, IDC_EXTRASET_LENGTH, L"20");
    EXPECT_TRUE(SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); }).empty()) << "a change notice, the same values";

    // The default has this box ticked, so the click clears bit 12 of the flag word and leaves the
    // other bits as they were.
    Click(extra, IDC_EXTRASET_DICE_MEMBERS);
    std::vector<std::string> sent = SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); });
    ASSERT_EQ(1u, sent.size()) << "a dice target alone: the flag word alone";
    ASSERT_TRUE(IsRecordOf(sent[0], 0x1A, 0x05, 27));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    // The extra page's records hold the sub-channel's ID in four bytes at 14, unlike the base
    // page's two bytes at 16.
    EXPECT_EQ(uint32_t(kSecond), Field<uint32_t>(sent[0], 14));
    EXPECT_EQ(SubChannel::kDefaultExtraInfo & ~(1u << 12), Field<uint32_t>(sent[0], 22));

    // Ticking the box again brings the flags back to the sub-channel's record. Only the length is
    // sent afterwards, so the page compares with that record and not with what it sent last.
    Click(extra, IDC_EXTRASET_DICE_MEMBERS);
    TypeInto(extra, IDC_EXTRASET_LENGTH, L"30");
    sent = SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); });
    ASSERT_EQ(1u, sent.size()) << "the length alone: the limits alone";
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xE0, 28));
    EXPECT_EQ(uint32_t(kSecond), Field<uint32_t>(sent[0], 14));
    // The limits travel together: the unchanged 5 faces go along with the new length of 30.
    EXPECT_EQ(5, Field<uint16_t>(sent[0], 22));
    EXPECT_EQ(30, Field<uint16_t>(sent[0], 25));
}

TEST_F(SubChannelSetMainWindow, TheAnnouncementGoesAsSeventeenFourteenUpTo1054Bytes)
{
    CSubChannelSetMainDlg* pDlg = Open(Room(kFirst), true);
    ASSERT_TRUE(pDlg);
    CSubChannelCommendSetDlg& page = pDlg->m_commendSet;
    ASSERT_TRUE(page.m_editor.GetSafeHwnd());
    // What the editor puts around a text: its stamp and markup.
    page.m_editor.SetContentByVornaFormat(L"a");
    std::wstring markup;
    ASSERT_TRUE(page.m_editor.GetContentByVornaFormat(markup));
    // The limit counts UTF-8 bytes, so the addition is measured in the same encoding.
    const size_t nAround = appWideToAnsi(markup, CP_UTF8).size() - 1;
    // Keeps the subtractions below from wrapping around, and leaves most of the 1054 bytes to the
    // text.
    ASSERT_LT(nAround, 200u);

    // Fills the announcement up to exactly the limit: if the editor adds 60 bytes, 994 letters
    // make 1054.
    page.m_editor.SetContentByVornaFormat(std::wstring(1054 - nAround, L'a'));
    // The text is put in by code and not typed, so the page is marked as changed by hand.
    page.m_bChanged = true;
    const std::vector<std::string> sent = SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); });
    ASSERT_EQ(1u, sent.size());
    // 22 bytes stand before the text; the 1055 after them are the 1054 bytes and the closing zero,
    // which the length at 20 counts too.
    ASSERT_TRUE(IsRecordOf(sent[0], 0x17, 0x14, 22 + 1055));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ(0u, Field<uint32_t>(sent[0], 14));
    EXPECT_EQ(kFirst, Field<uint16_t>(sent[0], 18));
    EXPECT_EQ(1055, Field<uint16_t>(sent[0], 20));
    EXPECT_EQ('\0', sent[0][22 + 1054]);

    // Two letters fewer and one character of three UTF-8 bytes make 1054 - 2 + 3 = 1055, one byte
    // over. In characters this text is shorter than the one that passed.
    page.m_editor.SetContentByVornaFormat(std::wstring(1054 - nAround - 2, L'a') + L"频");
    EXPECT_TRUE(SentDuring([&] { EXPECT_FALSE(pDlg->SaveAllPages()); }).empty()) << "1,055 bytes are refused, not cut";
    EXPECT_EQ(L"您输入的频道公告太长，请截短。", page.m_strLastTip);
}

TEST_F(SubChannelSetMainWindow, NothingChangedSendsNothingAndAWrongEntryBlocksEveryTab)
{
    CSubChannelSetMainDlg* pDlg = Open(Room(kFirst), true);
    ASSERT_TRUE(pDlg);
    EXPECT_EQ(3, pDlg->m_tab.GetTabCount());
    EXPECT_FALSE(pDlg->m_btnOK.IsWindowEnabled()) << "editing: OK waits for a change";
    // The press closes the window although the button is disabled, so a window without changes can
    // still be left through OK.
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty());
    EXPECT_EQ(nullptr, CSubChannelSetMainDlg::GetSingleton()) << "closed without sending";

    pDlg = Open(Room(kFirst), true);
    ASSERT_TRUE(pDlg);
    // One second above the highest time allowed. The entry stays wrong for the rest of this test.
    TypeInto(pDlg->m_baseSet, IDC_SUBBASE_MIC_TIME, L"3601");
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled());
    // Tab 0 is the one already shown, and even a click on it changes nothing. Page and selected
    // tab are both checked, since the two must not drift apart.
    for (int nTab : {1, 2, 0}) {
        pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, nTab);
        EXPECT_EQ(&pDlg->m_baseSet, pDlg->CurrentPage()) << "tab " << nTab;
        EXPECT_EQ(0, pDlg->m_tab.m_nSelectedTab);
    }
    EXPECT_EQ(L"麦序时间限制应在1-3600秒之间，输入不合法！", pDlg->m_baseSet.m_strLastTip);
    // There are three tabs, 0 to 2, so 3 names none and must be ignored.
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 3);
    EXPECT_EQ(&pDlg->m_baseSet, pDlg->CurrentPage());

    // The manager page is asked for here, but the window already exists and was made without it.
    ASSERT_EQ(1, ShowSubChannelSetMainDlg(true, CWnd::GetDesktopWindow(), false));
    EXPECT_EQ(pDlg, CSubChannelSetMainDlg::GetSingleton());
    EXPECT_EQ(3, pDlg->m_tab.GetTabCount()) << "a second opening keeps the tabs";
    EXPECT_FALSE(pDlg->m_managerPage.GetSafeHwnd());
    ASSERT_EQ(1, ShowSubChannelSetMainDlg(true, CWnd::GetDesktopWindow(), true));
    // The microphone time is still wrong, yet the extra page comes up: this way in is not held
    // back by the check that stops the tab clicks.
    EXPECT_EQ(&pDlg->m_extraSet, pDlg->CurrentPage()) << "the extra page on asking";
    EXPECT_EQ(1, pDlg->m_tab.m_nSelectedTab);

    // The window goes only with the channel it belongs to, so the neighbouring ID must leave it
    // open.
    CloseChannelOwnedWindows(kChannel + 1);
    EXPECT_EQ(pDlg, CSubChannelSetMainDlg::GetSingleton()) << "another channel";
    CloseChannelOwnedWindows(kChannel);
    EXPECT_EQ(nullptr, CSubChannelSetMainDlg::GetSingleton());
}

TEST_F(SubChannelSetMainWindow, ASubChannelWithoutALimitEmptiesTheLimitBox)
{
    CSubChannelSetMainDlg* pDlg = Open(Room(kFirst), true);
    ASSERT_TRUE(pDlg);
    EXPECT_EQ(L"100", Text(pDlg->m_baseSet, IDC_SUBBASE_MEMBER_LIMIT));
    // The open window is filled a second time without being made again, so whatever the new record
    // does not set has to be cleared by the page itself.
    pDlg->InitChannelData(&Room(kSecond));
    EXPECT_EQ(L"", Text(pDlg->m_baseSet, IDC_SUBBASE_MEMBER_LIMIT)) << "the last sub-channel's limit would go out";
    EXPECT_EQ(L"", Text(pDlg->m_baseSet, IDC_SUBBASE_PASSWORD)) << "and its placeholder";
    EXPECT_FALSE(Checked(pDlg->m_baseSet, IDC_SUBBASE_HAS_PASSWORD));
    // A change is needed for OK to run the checks; the emptied limit box is then refused instead
    // of being sent as a number.
    TypeInto(pDlg->m_baseSet, IDC_SUBBASE_NAME, L"小间二");
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty()) << "level 3 asks for a limit";
    EXPECT_EQ(L"三级频道人数限制应在1-50000之间，输入不合法！", pDlg->m_baseSet.m_strLastTip);
}

TEST_F(SubChannelSetMainWindow, ThePagesAsTheUserSeesThem)
{
    // The last argument asks for the manager page, which makes the fourth tab.
    CSubChannelSetMainDlg* pDlg = Open(Room(kFirst), false, true);
    ASSERT_TRUE(pDlg);
    EXPECT_EQ(4, pDlg->m_tab.GetTabCount());
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled()) << "viewing: OK closes";
    for (UINT nID : {IDC_SUBBASE_HAS_PASSWORD, IDC_SUBBASE_HAS_INTERVAL, IDC_SUBBASE_NO_PUBLIC_TEXT, IDC_SUBBASE_NO_VISITOR_TEXT,
                     IDC_SUBBASE_NO_TICKETS, IDC_SUBBASE_MEMBER_LIMIT, IDC_SUBBASE_MIC_TIME})
        EXPECT_FALSE(pDlg->m_baseSet.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled()) << "viewing: " << nID;
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"SubChannelSetMain_viewing", kTolerance));
    // The number of tabs is fixed when a window is made, so the editing pictures need a new one
    // without the manager page.
    pDlg->DestroyWindow();
    pDlg = Open(Room(kFirst), true);
    ASSERT_TRUE(pDlg);
    // No entry is wrong here, so the click does switch the page.
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 1);
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"SubChannelSetMain_extra", kTolerance));
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 2);
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"SubChannelSetMain_announcement", kTolerance));
}

// -- the create dialog -------------------------------------------------------------------------

typedef CDrivenDialog<CCreateSubVoiceChannelDlg> CDrivenCreate;

TEST_F(SubChannelSetMainWindow, CreatingSendsTwentyThreeSixteenUnderTheParentsOwnRecord)
{
    // The new level is the parent's plus one: 1 + 1 = 2 below the hall, whose ID is 0, and 2 + 1 =
    // 3 below the first room.
    const struct {
        const char* pszName;
        uint16_t wParent;
        const wchar_t* pszPassword;
        uint8_t byLevel;
        uint16_t wLimit;
    } kCases[] = {{"below the hall, no password", 0, L"", 2, 1000}, {"below a sub-channel", kFirst, L"pw12", 3, 500}};
    for (const auto& c : kCases) {
        CDrivenCreate dlg(
            [&](CDrivenCreate& d) {
                // There is one reference picture, so only the first case is compared with it.
                if (c.wParent == 0) {
                    EXPECT_TRUE(MatchesReference(d.m_shot, L"CreateSubChannel", kTolerance));
                }
                d.m_edtName.SetWindowText(L"新房间");
                d.m_edtPassword.SetWindowText(c.pszPassword);
                d.m_editor.SetContentByVornaFormat(L"hello");
                Press(d, IDOK);
            },
            CWnd::GetDesktopWindow());
        // The parent has to be known before DoModal, because the press on OK that builds the
        // record happens inside it.
        dlg.SetParentSubChannelID(c.wParent);
        std::vector<std::string> sent = SentDuring([&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
        ASSERT_EQ(1u, sent.size()) << c.pszName;
        const std::string& got = sent[0];
        // The length is taken from the record, as the editor adds markup around "hello". It
        // includes the closing zero that is checked further down.
        const uint16_t n = Field<uint16_t>(got, 221);
        ASSERT_TRUE(IsRecordOf(got, 0x17, 0x10, 223 + n)) << c.pszName;
        EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
        const std::string name = Narrow(L"新房间");
        EXPECT_EQ(name + std::string(41 - name.size(), '\0'), got.substr(14, 41));
        const std::string password = appWideToAnsi(c.pszPassword, CP_OEMCP);
        EXPECT_EQ(password.empty() ? 0 : 1, got[55]) << c.pszName;
        EXPECT_EQ(password + std::string(33 - password.size(), '\0'), got.substr(56, 33));
        // The 129 bytes between the password and the level must all be zero.
        EXPECT_EQ(std::string(129, '\0'), got.substr(89, 129));
        EXPECT_EQ(c.byLevel, got[218]) << c.pszName;
        EXPECT_EQ(c.wParent, Field<uint16_t>(got, 219));
        EXPECT_NE(std::string::npos, got.substr(223, n).find("hello"));
        EXPECT_EQ('\0', got[223 + n - 1]);
        ASSERT_TRUE(dlg.HasSent());
        SubChannel kept;
        dlg.GetSubChannel(kept);
        // The record kept after sending gets its member limit from its level, 1000 at level 2 and
        // 500 at level 3.
        EXPECT_EQ(c.wLimit, kept.wMemberLimit);
        EXPECT_EQ(c.wParent, kept.wParentID);
        EXPECT_EQ(c.byLevel, kept.byLevel);
    }
}

TEST_F(SubChannelSetMainWindow, AParentOfLevelZeroOr255SendsNothingAndIsLogged)
{
    for (uint8_t byLevel : {0, 255}) {
        // The level is changed in the model, where the dialog looks the parent up by its ID.
        Model().FindSubChannel(kFirst)->byLevel = byLevel;
        CDrivenCreate dlg(
            [&](CDrivenCreate& d) {
                d.m_edtName.SetWindowText(L"新房间");
                Press(d, IDOK);
            },
            CWnd::GetDesktopWindow());
        dlg.SetParentSubChannelID(kFirst);
        std::string logged;
        // The dialog still ends with IDOK, so the return value does not tell that nothing was
        // sent; HasSent does.
        EXPECT_TRUE(SentDuring([&] { logged = LoggedBy([&] { EXPECT_EQ(IDOK, dlg.DoModal()); }); }).empty());
        EXPECT_FALSE(dlg.HasSent());
        // The logged level is the new one, cut to 8 bits: a parent of 0 gives 1, and 255 + 1 wraps
        // to 0. The 7 in the text is kFirst.
        const std::wstring line = L"频道数据错误fatherid= 7，level = " + std::to_wstring(static_cast<uint8_t>(byLevel + 1));
        EXPECT_NE(std::string::npos, logged.find(appWideToAnsi(line))) << logged;
    }
}

TEST_F(SubChannelSetMainWindow, TheCreateDialogRefusesFacesNamesAndLowScores)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    int nAsked = 0;
    // Takes the place of the element dialog: it counts the calls and returns false, as if the user
    // had cancelled, so nothing gets into the announcement.
    const AskElementFn ask = [&](CWnd*, int, std::wstring&, uint32_t&, uint32_t&) {
        ++nAsked;
        return false;
    };
    std::vector<std::wstring> tips;
    CDrivenCreate dlg(
        [&](CDrivenCreate& d) {
            // The name is still empty, which gives the first of the expected boxes.
            Press(d, IDOK);
            // The score is read at each press and not when the dialog opens, so changing it here
            // takes effect at once.
            Model().m_dwScore = 2999;
            for (UINT nID : {IDC_CREATESUB_PICTURE, IDC_CREATESUB_MEDIA, IDC_CREATESUB_FLASH})
                Press(d, nID);
            Model().m_dwScore = 3000;
            for (UINT nID : {IDC_CREATESUB_PICTURE, IDC_CREATESUB_MEDIA, IDC_CREATESUB_FLASH})
                Press(d, nID);
            d.m_edtName.SetWindowText(L"新房间");
            // Six faces are one more than an announcement may hold. This refusal arrives as a tip
            // and not as a message box, so it is collected separately.
            for (int i = 0; i < 6; ++i)
                d.m_editor.InsertSysFace(i);
            Press(d, IDOK);
            tips.push_back(d.m_strLastTip);
        },
        CWnd::GetDesktopWindow(), CCreateSubVoiceChannelDlg::SendFn(), ask);
    // Both presses on OK are refused, so the modal loop ends with IDCANCEL when the steps are
    // over.
    EXPECT_TRUE(SentDuring([&] { EXPECT_EQ(IDCANCEL, dlg.DoModal()); }).empty()) << "the dialog stayed open";
    std::vector<std::wstring> shown;
    for (const auto& box : boxes.Shown())
        shown.push_back(box.text);
    EXPECT_EQ((std::vector<std::wstring>{L"频道名称不能为空！", L"对不起，您的频道积分不足3000分，不能插入图片！",
                                         L"对不起，您的频道积分不足3000分，不能插入视频或音频！",
                                         L"对不起，您的频道积分不足3000分，不能插入Flash！"}),
              shown);
    EXPECT_EQ(3, nAsked) << "3000 opens the element dialog";
    EXPECT_EQ(std::vector<std::wstring>{L"公告中系统表情个数限制应在0-5之间，输入不合法！"}, tips);
}
} // namespace
