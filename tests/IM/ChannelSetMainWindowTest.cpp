// The settings window of a main channel after a real logon against the
// scripted gateway, over a channel model with the logged-on user in it:
// what OK sends from the base, extra and announcement pages (and what it
// does not), the refused entries and tab switches, a window filled from a
// channel-information answer, the insert-element dialog, and the window as
// a user sees it viewing and editing.
#include "IM/VoiceChannel/Chat/AddHtmlElementDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/FrameAllocator.h"
#include "ChannelSetTestKit.h"
#include "DrivenDialog.h"
#include "MainWindowTestBase.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Drives the settings window through its own controls and compares what the scripted gateway
// received. The fixture's SetUp adds a channel model with known values to the logged-on session.
// Open shows the window, fills it from that model and discards what opening sends, so that a later
// SentDuring holds only the records of the step under test. Tests then change a control and either
// press OK, which goes through the window's command handling, or call SaveAllPages, which leaves
// the window open for a second step. The window and the model are singletons, so each test has to
// leave neither behind.
const uint64_t kChannel = 88001;
// Bits 22 to 31 hold a mixed pattern, well above bits 0 to 12 that the extra page edits. A save
// that cleared or shifted the upper part of the flag word would show in the comparison.
const uint32_t kHighFlags = 0xABC00000u;
const stImageTolerance kTolerance = {8, 40};

using namespace channel_set_kit;

// Owns the model and the frame allocator, while the base fixture owns the logon. The user is the
// channel's owner, an ordinary role for the Flash address check, which lets a super manager
// through.
class ChannelSetMainWindow : public CMainWindowTestBase {
protected:
    static void SetUpTestSuite()
    {
        // A static function is not virtual: this one hides the base's version, so the base's suite
        // setup runs only because it is called here.
        CMainWindowTestBase::SetUpTestSuite();
        FrameAllocator::init(64 * 1024);
    }
    static void TearDownTestSuite() { FrameAllocator::destroy(); }

    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal failure in the base only returns from the base's SetUp. Without this test the
        // model would be built on a logon that did not happen. GoogleTest still runs TearDown
        // afterwards.
        if (HasFatalFailure())
            return;
        CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
        SubChannel& hall = pModel->m_hall;
        hall.qwChannelID = kChannel;
        hall.byLevel = 1;
        strcpy(hall.szName, Narrow(L"老友频道").c_str());
        hall.wMemberLimit = 100;
        hall.dwMicTime = 300;
        // Marks the channel as having a password, which is why the password box shows the row of
        // asterisks instead of being empty.
        hall.byPassword = 1;
        hall.wFaceLimit = 5;
        hall.wLengthLimit = 20;
        hall.byLengthFlag = 1;
        // The flag word: the dice seconds start at bit 2 and the dice targets at bit 10. Here 20
        // << 2 is 0x50 and 1 << 10 is 0x400, so the model starts with 0xABC00450.
        hall.dwExtraInfo = kHighFlags | (20u << 2) | (1u << 10);
        strcpy(hall.szAnnouncement, "[VnT]2011-07-27 09:05:00[/VnT]欢迎光临");
        pModel->m_dwOwner = kOwnID;
        pModel->m_dwRank = 0;
        pModel->m_dwScore = 3000;
        pModel->m_byNetLine = 0;
        // The owner's power is set both in the hall's table and in the member record below, so
        // code reading either one finds the same role.
        hall.powers[kOwnID] = POWER_OWNER;
        ChannelMember me(kOwnID, "me", 1, 0, 0, POWER_OWNER, STAFF_NONE);
        hall.AddMember(me);
    }
    void TearDown() override
    {
        // The window goes first, while the model it was filled from still exists; then the model,
        // then what the base set up. A test whose OK closed the window finds no singleton here and
        // skips this step.
        if (CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton())
            if (pDlg->GetSafeHwnd())
                pDlg->DestroyWindow();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    static CMainVoiceChannel& Model() { return *CMainVoiceChannel::GetSingleton(); }
    // The window at the level, filled from the model, then in the mode;
    // what opening sends (the manager page's question) is not the test's.
    CChannelSetMainDlg* Open(int nLevel, bool bEditing)
    {
        // Stays null when no window came up, so callers assert the result before they use it.
        CChannelSetMainDlg* pDlg = nullptr;
        SentDuring([&] {
            EXPECT_EQ(1, ShowChannelSetMainDlg(nLevel, CWnd::GetDesktopWindow()));
            pDlg = CChannelSetMainDlg::GetSingleton();
            if (!pDlg)
                return;
            pDlg->InitChannelData(&Model());
            pDlg->SetEditMode(bEditing);
            // Pumped inside SentDuring, so that messages queued by the opening are handled here
            // and their records are not counted in the caller's next SentDuring.
            PumpPending();
        });
        return pDlg;
    }
};

TEST_F(ChannelSetMainWindow, AnUnchangedPageSendsNothingAndANewNameGoesAsThirteenFiftyFive)
{
    CChannelSetMainDlg* pDlg = Open(3, true);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_EQ(8, pDlg->m_tab.GetTabCount());
    EXPECT_FALSE(pDlg->m_btnOK.IsWindowEnabled()) << "editing: OK waits for a change";
    EXPECT_EQ(L"*****************", Text(pDlg->m_baseSet, IDC_BASESET_PASSWORD)) << "the stored password never comes in";
    EXPECT_EQ(L"0", Text(pDlg->m_baseSet, IDC_BASESET_RANK)) << "rank 0 from the model";
    EXPECT_TRUE(pDlg->SaveAllPages());
    EXPECT_TRUE(SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); }).empty()) << "nothing was changed";

    // Selects the whole old name, so the first typed character replaces it. The selection and the
    // characters are posted and therefore handled in this order, but only once PumpPending runs.
    pDlg->m_baseSet.m_edtName.PostMessage(EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"新名字"))
        pDlg->m_baseSet.m_edtName.PostMessage(WM_CHAR, c, 1);
    PumpPending();
    EXPECT_EQ(L"新名字", Text(pDlg->m_baseSet, IDC_BASESET_NAME)) << "typed";
    EXPECT_TRUE(pDlg->m_baseSet.m_bChanged);
    // The change flag belongs to a page, not to the window: typing a name must not mark the other
    // pages, or OK would send more than the one record expected below.
    EXPECT_FALSE(pDlg->m_extraSet.m_bChanged);
    EXPECT_FALSE(pDlg->m_commendSet.m_bChanged);
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled());
    const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); });
    ASSERT_EQ(1u, sent.size());
    const std::string& got = sent[0];
    ASSERT_TRUE(IsRecordOf(got, 0x0D, 0x37, 109));
    EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
    EXPECT_EQ(100, Field<uint16_t>(got, 14));
    EXPECT_EQ(1, got[20]) << "the placeholder keeps the password";
    EXPECT_EQ(0, got[21]);
    // The password field takes 33 bytes from offset 22 and ends at 55, where the name field
    // starts; its 41 bytes end at 96. The unused rest of both must be zero.
    EXPECT_EQ(std::string(33, '\0'), got.substr(22, 33));
    const std::string name = Narrow(L"新名字");
    EXPECT_EQ(name + std::string(41 - name.size(), '\0'), got.substr(55, 41));
    EXPECT_EQ(3, got[96]);
    EXPECT_EQ(300u, Field<uint32_t>(got, 97));
    EXPECT_EQ(nullptr, CChannelSetMainDlg::GetSingleton()) << "the window closed";
}

TEST_F(ChannelSetMainWindow, ARefusedEntryKeepsTheWindowAndItsTab)
{
    CChannelSetMainDlg* pDlg = Open(1, true);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_EQ(3, pDlg->m_tab.GetTabCount());
    // One above the upper limit of 50000. The value stays in the box through the next steps, so
    // each of them meets the same refusal.
    TypeInto(pDlg->m_baseSet, IDC_BASESET_MEMBER_LIMIT, L"50001");
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 1);
    EXPECT_EQ(&pDlg->m_baseSet, pDlg->CurrentPage()) << "the switch is refused";
    EXPECT_EQ(L"频道人数限制应在1-50000之间，输入不合法！", pDlg->m_baseSet.m_strLastTip);
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty());
    ASSERT_EQ(pDlg, CChannelSetMainDlg::GetSingleton()) << "the window stays";

    // Changing the mode does not restore the box: 50001 is still there, and leaving the page is
    // checked in viewing mode as well.
    pDlg->SetEditMode(false);
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 2);
    EXPECT_EQ(&pDlg->m_baseSet, pDlg->CurrentPage()) << "also in viewing mode";
    // A valid value frees the tab switch. It also differs from the model's 100, so the OK below
    // shows that viewing mode sends nothing even when a box was changed.
    TypeInto(pDlg->m_baseSet, IDC_BASESET_MEMBER_LIMIT, L"500");
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 2);
    EXPECT_EQ(&pDlg->m_commendSet, pDlg->CurrentPage());
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty()) << "viewing: OK only closes";
    EXPECT_EQ(nullptr, CChannelSetMainDlg::GetSingleton());
}

TEST_F(ChannelSetMainWindow, TheLineAndKaraokeGoOneAtATime)
{
    Model().m_hall.byVoiceFlag = 1;
    Model().m_byNetLine = 2;
    CChannelSetMainDlg* pDlg = Open(3, true);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    ASSERT_EQ(3, pDlg->m_baseSet.m_cmbNet.GetCount()) << "双线 only for a channel on line 2";
    pDlg->m_baseSet.m_cmbNet.SetCurSel(1);
    Click(pDlg->m_baseSet, IDC_BASESET_KARAOKE);
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty());
    EXPECT_EQ(L"您已经修改了网络类型，不能一次性再修改卡拉OK模式！", pDlg->m_baseSet.m_strLastTip);
    // Back to the model's own line: karaoke is now the single change of the pair, and the same OK
    // that was refused goes through.
    pDlg->m_baseSet.m_cmbNet.SetCurSel(2);
    const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); });
    ASSERT_EQ(1u, sent.size()) << "karaoke alone";
    EXPECT_EQ(1, sent[0][104]);
    EXPECT_EQ(2, sent[0][101]);
}

TEST_F(ChannelSetMainWindow, TheExtraPageSendsOnlyWhatDiffers)
{
    CChannelSetMainDlg* pDlg = Open(3, true);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    CChannelExtraSetDlg& extra = pDlg->m_extraSet;
    EXPECT_EQ(L"20", Text(extra, IDC_EXTRASET_DICE));
    // Turns on the target at bit 12, which the model has off. The limits are untouched, so no
    // 13/224 record may appear beside the flag word.
    Click(extra, IDC_EXTRASET_DICE_MEMBERS);
    std::vector<std::string> sent = SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); });
    ASSERT_EQ(1u, sent.size()) << "a dice target alone: the flag word alone";
    ASSERT_TRUE(IsRecordOf(sent[0], 0x1A, 0x05, 27));
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    // Worked out: 0xABC00450 from the model plus 0x1000 for the new target gives 0xABC01450.
    EXPECT_EQ(kHighFlags | (20u << 2) | (1u << 10) | (1u << 12), Field<uint32_t>(sent[0], 22)) << "bits 13 and up sent back";

    // Two edits with different fates: 8 faces is valid and goes out in the limits record, while
    // 256 seconds is one above the dice limit and is refused.
    TypeInto(extra, IDC_EXTRASET_FACES, L"8");
    TypeInto(extra, IDC_EXTRASET_DICE, L"256");
    // A second click on the same box turns the target off again.
    Click(extra, IDC_EXTRASET_DICE_MEMBERS);
    sent = SentDuring([&] { EXPECT_FALSE(pDlg->SaveAllPages()); });
    // The extra page saves in steps, each checked and sent before the next. A false result
    // therefore does not mean that nothing was sent.
    ASSERT_EQ(1u, sent.size()) << "the limits went before the dice check failed";
    ASSERT_TRUE(IsRecordOf(sent[0], 0x0D, 0xE0, 28));
    EXPECT_EQ(8, Field<uint16_t>(sent[0], 22));
    // The length flag and the length of 20 are the model's values: the limits travel together, so
    // the unchanged ones are sent along with the new face limit.
    EXPECT_EQ(1, sent[0][24]);
    EXPECT_EQ(20, Field<uint16_t>(sent[0], 25));
    EXPECT_EQ(L"非管理员用户摇骰子时间应在0-255之间，输入不合法！", extra.m_strLastTip);
}

TEST_F(ChannelSetMainWindow, TheAnnouncementIsRefusedOverTheWireLimitNotCut)
{
    CChannelSetMainDlg* pDlg = Open(3, true);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    CChannelCommendSetDlg& page = pDlg->m_commendSet;
    ASSERT_TRUE(page.m_editor.GetSafeHwnd());
    // 400 characters of three UTF-8 bytes each make 1,200 bytes. The limit is on the encoded text,
    // not on the character count.
    page.m_editor.SetContentByVornaFormat(std::wstring(400, L'频'));
    // Set by hand because the content is put in by a call and not typed; an unmarked page would
    // have nothing to save.
    page.m_bChanged = true;
    EXPECT_TRUE(SentDuring([&] { EXPECT_FALSE(pDlg->SaveAllPages()); }).empty());
    EXPECT_EQ(L"您输入的频道公告太长，请截短。", page.m_strLastTip) << "1,200 UTF-8 bytes and the stamp";
    page.m_editor.SetContentByVornaFormat(L"你好");
    const std::vector<std::string> sent = SentDuring([&] { EXPECT_TRUE(pDlg->SaveAllPages()); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x17, sent[0][0]);
    EXPECT_EQ(0x13, sent[0][1]);
    // The text is preceded by its length in bytes at offset 18 and starts at offset 20. The length
    // counts the closing zero, as the last check shows.
    const uint16_t n = Field<uint16_t>(sent[0], 18);
    const std::string text = sent[0].substr(20, n);
    EXPECT_NE(std::string::npos, text.find(appWideToAnsi(L"你好", CP_UTF8))) << "UTF-8 after the stamp";
    EXPECT_EQ('\0', text.back());
}

TEST_F(ChannelSetMainWindow, AWindowFilledFromAReplyIsOnlyToLookAt)
{
    stChannelInfoReplyCmd reply;
    reply.qwChannelID = 88002;
    strcpy(reply.szName, Narrow(L"别人的频道").c_str());
    reply.wMemberLimit = 200;
    reply.dwMicTime = 120;
    reply.dwRank = 0;
    reply.byPassword = 1;
    // The answer is a fixed struct followed directly by the announcement in UTF-8 with its closing
    // zero, so the test joins the two into one buffer and passes the total size.
    std::string record(reinterpret_cast<const char*>(&reply), sizeof(reply));
    record += appWideToAnsi(L"[VnT]2011-07-27 09:05:00[/VnT]别处的公告", CP_UTF8) + '\0';
    // Does not use Open, which would fill the window from the model. Here the data comes from the
    // answer alone and GetModel stays null.
    ASSERT_EQ(1, ShowChannelSetMainDlg(1, CWnd::GetDesktopWindow()));
    CChannelSetMainDlg* pDlg = CChannelSetMainDlg::GetSingleton();
    pDlg->InitChannelDataFromReply(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    pDlg->SetViewingFromReply();
    PumpPending();
    EXPECT_EQ(88002u, pDlg->GetChannelID());
    EXPECT_EQ(nullptr, pDlg->GetModel());
    EXPECT_EQ(L"别人的频道", Text(pDlg->m_baseSet, IDC_BASESET_NAME));
    EXPECT_EQ(L"无", Text(pDlg->m_baseSet, IDC_BASESET_RANK)) << "rank 0 from a reply";
    EXPECT_EQ(L"*****************", Text(pDlg->m_baseSet, IDC_BASESET_PASSWORD));
    EXPECT_FALSE(pDlg->m_btnChangeHead.IsWindowVisible());
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled());
    EXPECT_TRUE(pDlg->m_commendSet.m_editor.m_bReadOnly);
    // Level 3 would give 8 tabs to a new window. The one already open was made at level 1 and
    // keeps its 3.
    ASSERT_EQ(1, ShowChannelSetMainDlg(3, CWnd::GetDesktopWindow()));
    EXPECT_EQ(3, CChannelSetMainDlg::GetSingleton()->m_tab.GetTabCount()) << "a second opening keeps the page set";
    // The number matches the window's channel, yet the window stays, because it has no model
    // behind it.
    CloseChannelOwnedWindows(88002);
    ASSERT_EQ(pDlg, CChannelSetMainDlg::GetSingleton()) << "leaving a channel closes only a window of its model";
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_SETMAIN_OK); }).empty());
}

TEST_F(ChannelSetMainWindow, LeavingTheChannelClosesTheWindowOfItsModel)
{
    ASSERT_TRUE(Open(1, false));
    // The wrong number comes first: if it closed the window, the second call would prove nothing.
    CloseChannelOwnedWindows(kChannel + 1);
    EXPECT_NE(nullptr, CChannelSetMainDlg::GetSingleton()) << "another channel";
    CloseChannelOwnedWindows(kChannel);
    EXPECT_EQ(nullptr, CChannelSetMainDlg::GetSingleton());
}

TEST_F(ChannelSetMainWindow, ViewingAndEditingAsTheUserSeesThem)
{
    CChannelSetMainDlg* pDlg = Open(1, false);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelSetMain_viewing", kTolerance));
    // An open window keeps the tabs it was made with, so the level 1 window must be gone before
    // Open can show the level 3 set.
    pDlg->DestroyWindow();
    pDlg = Open(3, true);
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelSetMain_editing", kTolerance));
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, 2);
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelSetMain_announcement", kTolerance));
}

// The callback is the user: it works on the open dialog while DoModal is running, and the fields
// are read after DoModal returns.
typedef CDrivenDialog<CAddHtmlElementDlg> CDrivenElement;

TEST_F(ChannelSetMainWindow, TheInsertDialogKeepsAFlashFromAnUnlistedSite)
{
    CMessageBoxAnswerer boxes;
    // Answers each message box with OK; a box left waiting would block the modal dialog and the
    // test with it.
    boxes.Always(IDOK);
    // Copied out inside the callback, because the control's window no longer exists once DoModal
    // has returned.
    bool bRefusedShown = false;
    CDrivenElement dlg(
        [&](CDrivenElement& d) {
            EXPECT_TRUE(MatchesReference(d.m_shot, L"AddHtmlElement_flash", kTolerance));
            // The listed site appears only in the query string. The host is evil.example, and the
            // host decides.
            d.m_edtAddress.SetWindowText(L"http://evil.example/a.swf?src=video.vorna.example");
            Press(d, IDOK);
            bRefusedShown = d.m_stcRefused.IsWindowVisible() != FALSE;
            // The address is still the refused one, but with the width emptied the last box shown
            // is the one about the width.
            d.m_edtWidth.SetWindowText(L"");
            Press(d, IDOK);
        },
        nullptr, static_cast<int>(CAddHtmlElementDlg::KIND_FLASH));
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "the dialog stayed open";
    EXPECT_TRUE(bRefusedShown) << "该链接地址不支持使用!";
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(L"宽度信息没有设置！", boxes.Shown().back().text);

    // The same unlisted host is accepted for a picture, and the untouched size boxes give 100 by
    // 100.
    CDrivenElement picture([&](CDrivenElement& d) {
        d.m_edtAddress.SetWindowText(L"http://evil.example/a.gif");
        Press(d, IDOK);
    }, nullptr, static_cast<int>(CAddHtmlElementDlg::KIND_PICTURE));
    EXPECT_EQ(IDOK, picture.DoModal()) << "a picture's address is never checked";
    EXPECT_EQ(L"http://evil.example/a.gif", picture.m_strAddress);
    EXPECT_EQ(100u, picture.m_nWidth);
    EXPECT_EQ(100u, picture.m_nHeight);
}
} // namespace
