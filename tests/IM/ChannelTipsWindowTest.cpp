// The channel and member hover cards, the speaking meter and the recording
// strip of the channel window.
#include "FreeUI/FakeInput.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/VoiceChannel/Tree/ChannelInforTipsWnd.h"
#include "IM/VoiceChannel/Tree/ChannelMemberInforTipsWnd.h"
#include "IM/VoiceChannel/Tree/ChannelTipsRules.h"
#include "IM/VoiceChannel/Window/SpeakVolumeCtrl.h"
#include "IM/VoiceChannel/Window/VoiceRecordDlg.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Support/MessagePump.h"
#include "Support/Window/FileDialogAnswerer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Pumps messages until the capture reports a settled picture, so the window can paint in between.
// On a timeout it records a failure but still returns the last shot, and the test goes on.
CPixelBuffer SettledShot(HWND hWnd)
{
    CSettledCapture capture;
    EXPECT_TRUE(PumpUntil([&] { return capture.Take(hWnd); }));
    return capture.Shot();
}

TEST(ChannelTipsRules, IconRankLineAndIdentityTexts)
{
    // The rows fit 2 x number + 1999: 1 gives 2001, 2 gives 2003 and 2500 gives 6999. Number 0
    // falls back to the first picture, while 2501 comes back unchanged.
    const struct {
        uint32_t dwNumber;
        UINT nBitmap;
    } kIcons[] = {{0, 2001}, {1, 2001}, {2, 2003}, {2500, 6999}, {2501, 2501}};
    for (const auto& c : kIcons)
        EXPECT_EQ(c.nBitmap, CHeadImageManager::ChannelHeadResourceID(c.dwNumber)) << c.dwNumber;

    // Only 1 to 100 appear as numbers; 0 and anything above 100 share the general word. The card
    // writes an ASCII colon and a space, unlike the status row of the window with its full-width
    // colon.
    EXPECT_EQ(L"人气排名: 一般", ChannelRankText(0));
    EXPECT_EQ(L"人气排名: 1", ChannelRankText(1));
    EXPECT_EQ(L"人气排名: 100", ChannelRankText(100));
    EXPECT_EQ(L"人气排名: 一般", ChannelRankText(101));

    const struct {
        uint8_t byLine;
        const wchar_t* pszText;
        UINT nBitmap;
    } kLines[] = {{0, L"电信", 130}, {1, L"网通", 127}, {2, L"双线", 130}, {255, L"未知", 130}};
    for (const auto& c : kLines) {
        EXPECT_EQ(c.pszText, ChannelLineText(c.byLine)) << int(c.byLine);
        EXPECT_EQ(c.nBitmap, ChannelLineBitmap(c.byLine)) << int(c.byLine);
    }

    // A staff kind outranks the channel role: role 6 with staff 1 reads as the staff title. The
    // name's colour follows the staff kind alone, and staff 2 keeps the ordinary one. Roles 0 and
    // 8 both read as visitor.
    const struct {
        uint8_t byRole, byStaff;
        const wchar_t* pszIdentity;
        COLORREF crName;
    } kMembers[] = {
        {4, 0, L"子频道管理员", RGB(51, 102, 153)}, {0, 0, L"游客", RGB(51, 102, 153)},
        {8, 0, L"游客", RGB(51, 102, 153)},         {1, 2, L"玩家客服", RGB(51, 102, 153)},
        {6, 1, L"超管", RGB(222, 0, 255)},          {7, 3, L"官方管理员", RGB(222, 0, 255)},
        {5, 0, L"大厅管理员", RGB(51, 102, 153)},   {2, 0, L"频道总管", RGB(51, 102, 153)},
    };
    for (const auto& c : kMembers) {
        EXPECT_EQ(c.pszIdentity, MemberIdentityText(c.byRole, c.byStaff)) << int(c.byRole) << "/" << int(c.byStaff);
        EXPECT_EQ(c.crName, MemberNickNameColour(c.byStaff)) << int(c.byStaff);
    }

    // The width is the wider of the nickname and the guild name plus 80, and never under 235. 30 +
    // 80 = 110 is raised to 235; 400 is first cut to 16 x 12 = 192 and gives 272; a guild name of
    // 180 gives 260.
    EXPECT_EQ(235, MemberTipsWidth(30, 0, 12)) << "a short name keeps the least width";
    EXPECT_EQ(16 * 12 + 80, MemberTipsWidth(400, 0, 12)) << "a long name stops at sixteen characters";
    EXPECT_EQ(180 + 80, MemberTipsWidth(40, 180, 12)) << "the guild's name counts as well";
}

// The meter in a white popup of its own, so that whatever it leaves unpainted or clears can be
// compared with plain white.
class SpeakMeter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOOLWINDOW, pszClass, L"", WS_POPUP | WS_VISIBLE, 40, 40, 140, 30, nullptr, nullptr));
        // The rectangle makes the meter 110 x 12 pixels; the columns and the pixel count below
        // rest on that.
        ASSERT_TRUE(m_meter.Create(&m_parent, CRect(5, 5, 115, 17), 1));
    }
    void TearDown() override
    {
        // The child goes before its parent, which would otherwise destroy the window under it.
        m_meter.DestroyWindow();
        m_parent.DestroyWindow();
    }
    CPixelBuffer Painted()
    {
        // Paints at once, before the capture, instead of leaving a paint message in the queue.
        m_meter.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return CaptureWindow(m_meter.GetSafeHwnd());
    }

    CWnd m_parent;
    CSpeakVolumeCtrl m_meter;
};

TEST_F(SpeakMeter, LightsTheSegmentsUpToTheLevel)
{
    // Both values fit one level for each 25 of volume: 24 stays at 0 and 250 reaches 10.
    EXPECT_EQ(0, CSpeakVolumeCtrl::LevelOf(24));
    EXPECT_EQ(10, CSpeakVolumeCtrl::LevelOf(250));
    const COLORREF kBack = RGB(255, 255, 255);
    for (uint8_t byLevel : {0, 5, 10}) {
        m_meter.SetLevel(byLevel);
        const CPixelBuffer shot = Painted();
        ASSERT_EQ(110, shot.Width());
        for (int i = 0; i < CSpeakVolumeCtrl::kSegments; ++i) {
            // The level's own segment is lit as well, so level 0 still lights the first segment
            // and level 5 lights six.
            const COLORREF crWanted = i <= byLevel ? CSpeakVolumeCtrl::SegmentColour(i) : kBack;
            // Segments repeat every 11 pixels. Column 4 lies inside a segment and column 10 is the
            // gap behind it; for segment 9 these are 103 and 109, the last column of the meter.
            EXPECT_EQ(crWanted, shot.Pixel(11 * i + 4, 6)) << "level " << int(byLevel) << ", segment " << i;
            EXPECT_EQ(kBack, shot.Pixel(11 * i + 10, 6)) << "the gap after segment " << i;
        }
    }
    EXPECT_EQ(RGB(255, 60, 7), CSpeakVolumeCtrl::SegmentColour(9));
    EXPECT_EQ(RGB(0, 200, 0), CSpeakVolumeCtrl::SegmentColour(5));

    m_meter.ShowSegments(false);
    const CPixelBuffer plain = Painted();
    EXPECT_EQ(110 * 12, plain.CountColour(CRect(0, 0, 110, 12), kBack)) << "without segments only the background";

    // The same handle afterwards means that the picture was neither freed nor made anew for an
    // empty size.
    const HBITMAP hBefore = m_meter.MemoryBitmap();
    m_meter.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(hBefore, m_meter.MemoryBitmap()) << "a 0 x 0 size keeps the picture";
}

// The recording strip in a parent with a message view, a scripted engine
// behind the voice manager and the driven clock.
class VoiceRecord : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::OleInitialize(nullptr);
        LoadAppResources();
    }
    void SetUp() override
    {
        m_pVoice.reset(new CVoiceManager(m_devices, m_engines));
        // An engine has to be chosen and created here, because Engine() follows the pointer to the
        // last one the factory made.
        m_pVoice->SwitchEngine(2);
        m_pVoice->EnsureEngine();
        LPCWSTR pszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(0, pszClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 30, 30, 420, 260, nullptr, nullptr));
        // The view exists before any recording starts, since the strip writes its notices there.
        ASSERT_TRUE(m_view.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 200), &m_parent, 10));
        m_view.Init(m_parent.GetSafeHwnd());
        m_view.SetReadOnly(TRUE);
        ASSERT_TRUE(m_record.Create(CVoiceRecordDlg::IDD, &m_parent));
        m_record.SetWindowPos(nullptr, 10, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        // Replaces the opening of files and folders, so that a followed link is noted as verb and
        // path and no program starts.
        m_record.m_shellOpen = [this](const wchar_t* pszVerb, const std::wstring& path, int) {
            m_opened.push_back(std::wstring(pszVerb) + L" " + path);
        };
    }
    void TearDown() override
    {
        m_record.DestroyWindow();
        m_view.DestroyWindow();
        m_parent.DestroyWindow();
        // The manager goes while the devices and the engine factory it was given still exist.
        m_pVoice.reset();
    }
    CScriptedVoiceEngine& Engine() { return *m_engines.m_pLast; }
    // Starts a recording into the named file of the test's folder.
    int StartInto(const std::wstring& name, int nFilter = 1)
    {
        // The answerer must live through StartRecord, which does not return until the file dialog
        // is closed. It picks the filter, fills in the name and presses OK.
        CFileDialogAnswerer answerer([&](HWND hDlg) {
            // nFilter counts from 1 and the answerer from 0: 1 stands for mp3 and 2 for wav.
            CFileDialogAnswerer::ChooseFilter(hDlg, nFilter - 1);
            ::SetDlgItemTextW(hDlg, CFileDialogAnswerer::FILE_NAME_BOX, m_dir.File(name).c_str());
            CFileDialogAnswerer::PressButton(hDlg, IDOK);
        });
        return m_record.StartRecord();
    }
    std::wstring ViewText()
    {
        CString text;
        m_view.GetWindowText(text);
        return std::wstring(text);
    }

    // Stands in for the timers and the cursor: Advance runs the timers that fall due, and Armed
    // tells whether one is set.
    CFakeInput m_input;
    CFakeSoundSystem m_system;
    // Takes a reference to m_system at construction, so it has to be declared after it.
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    CTempDir m_dir;
    CWnd m_parent;
    CWYIMShowRichEdit m_view;
    // The strip gets a function for the view and not the view itself, so it asks for it when it
    // needs it.
    CVoiceRecordDlg m_record{[this] { return &m_view; }};
    std::vector<std::wstring> m_opened;
};

TEST_F(VoiceRecord, RecordsIntoTheChosenFileInTheSystemCodePage)
{
    ASSERT_EQ(1, StartInto(L"频道录音"));
    EXPECT_TRUE(m_record.IsRecording());
    const std::wstring path = m_dir.File(L"频道录音.mp3");
    EXPECT_EQ(path, m_record.RecordPath()) << "the filter's extension is added";
    // The engine takes the file name as bytes, so the wide path is converted to code page 936
    // before the comparison.
    char szWanted[MAX_PATH] = {};
    ::WideCharToMultiByte(936, 0, path.c_str(), -1, szWanted, MAX_PATH, nullptr, nullptr);
    EXPECT_EQ(std::string(szWanted), Engine().m_recordFile);
    EXPECT_TRUE(m_input.Armed(m_record.GetSafeHwnd(), CVoiceRecordDlg::TIMER_CLOCK));

    // Three ticks of the one-second clock.
    m_input.Advance(3000);
    EXPECT_EQ(3u, m_record.ElapsedSeconds());
    CString label;
    m_record.GetDlgItemText(IDC_RECORD_TIME, label);
    EXPECT_EQ(L"00:00:03", std::wstring(label));

    // The engine wrote nothing: the notice names no file to open.
    EXPECT_EQ(1, m_record.StopRecord());
    EXPECT_FALSE(m_record.IsRecording());
    // The scripted engine only notes the call and leaves no file, so the closing notice must come
    // without links.
    EXPECT_EQ(std::wstring::npos, ViewText().find(L"打开文件"));
    EXPECT_NE(std::wstring::npos, ViewText().find(L"录音结束"));
    EXPECT_EQ(1, m_record.StopRecord()) << "a stopped strip stops again without a word";
    EXPECT_FALSE(m_input.Armed(m_record.GetSafeHwnd(), CVoiceRecordDlg::TIMER_CLOCK));
}

TEST_F(VoiceRecord, TheNoticeLinksTheFileAndItsFolderWhenItExists)
{
    ASSERT_EQ(1, StartInto(L"a.wav", 2));
    // Written by the test in the engine's place: the links appear only when the file exists at the
    // stop.
    WriteWholeFile(m_record.RecordPath(), "RIFF");
    ASSERT_EQ(1, m_record.StopRecord());
    const std::wstring text = ViewText();
    EXPECT_NE(std::wstring::npos, text.find(L"录音结束，您可以选择打开文件，或打开文件夹查看此文件。")) << std::string(text.begin(), text.end());
    ASSERT_EQ(2u, m_view.Links().size());
    // Runs each link's action directly, as a click would, and m_opened collects what would have
    // been opened.
    for (const auto& link : m_view.Links())
        link.second.action(link.second.strText, 0);
    // The folder's path ends in a separator, which the link leaves out.
    const std::wstring folder = m_dir.Path().substr(0, m_dir.Path().size() - 1);
    EXPECT_EQ((std::vector<std::wstring>{L"open " + m_dir.File(L"a.wav"), L"explore " + folder}), m_opened);
}

TEST_F(VoiceRecord, AsksEveryFiveHoursAndStopsOnNo)
{
    ASSERT_EQ(1, StartInto(L"long.mp3"));
    CMessageBoxAnswerer boxes;
    // The answers are used in order: the first question goes on with the recording, the second
    // ends it.
    boxes.Then(IDYES).Then(IDNO);
    // Five hours of the level bars' ticks would only repaint.
    m_input.KillTimer(m_record.GetSafeHwnd(), CVoiceRecordDlg::TIMER_LEVELS);
    m_parent.ShowWindow(SW_HIDE);
    // One tick is a second, so this is five hours in milliseconds.
    m_input.Advance(CVoiceRecordDlg::kQuestionTicks * 1000u);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"您已经持续录音超过5个小时，是否需要继续录音？", boxes.Shown()[0].text);
    EXPECT_TRUE(m_record.IsRecording()) << "\"是\" goes on";
    // Stops one second short of the next five hours: the count starts again after the first
    // answer, and no question may come early.
    m_input.Advance(CVoiceRecordDlg::kQuestionTicks * 1000u - 1000u);
    EXPECT_EQ(1u, boxes.Shown().size()) << "the next question waits five hours more";
    m_input.Advance(1000);
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_FALSE(m_record.IsRecording()) << "\"否\" stops";
    // Hours are not limited to two digits: 360000 seconds are exactly 100 hours.
    EXPECT_EQ(L"100:00:00", CVoiceRecordDlg::ElapsedText(360000));
}

TEST_F(VoiceRecord, ANewStartStopsTheRunningOneAndTheBarsFollowTheLevels)
{
    ASSERT_EQ(1, StartInto(L"one.mp3"));
    // The bars are 5 pixels apart from column 59, so level 0 is drawn at 59, level 4 at 79 and
    // level 9 at 104. The sign is ignored, and 52500 fills the bar.
    Engine().m_nRecordLevels[0] = -52500;
    Engine().m_nRecordLevels[9] = 52500;
    Engine().m_nRecordLevels[4] = 26250;
    m_input.Advance(100);
    const CPixelBuffer shot = SettledShot(m_record.GetSafeHwnd());
    ASSERT_EQ(CVoiceRecordDlg::kWidth, shot.Width());
    // The counted strip is 4 pixels wide, as is a bar, so the count divided by 4 is the bar's
    // height in rows.
    EXPECT_EQ(18, shot.CountColour(CRect(59, 0, 63, 20), CVoiceRecordDlg::kBarColour) / 4) << "-52500 draws at full height";
    EXPECT_EQ(18, shot.CountColour(CRect(104, 0, 108, 20), CVoiceRecordDlg::kBarColour) / 4);
    EXPECT_EQ(10, shot.CountColour(CRect(79, 0, 83, 20), CVoiceRecordDlg::kBarColour) / 4) << "half the height";
    EXPECT_TRUE(MatchesReference(shot, L"VoiceRecordStrip"));

    // Forgets the calls of the first start, so only those of the second remain. The running
    // recording must be closed before the new one opens.
    Engine().m_calls.clear();
    ASSERT_EQ(1, StartInto(L"two.mp3"));
    EXPECT_EQ((std::vector<std::string>{"StopRecord", "StartRecord"}), Engine().m_calls);
    EXPECT_EQ(0u, m_record.ElapsedSeconds());
}

TEST_F(VoiceRecord, AnEngineThatCannotRecordIsRefused)
{
    Engine().m_nRecordAnswer = kVoiceResultNotSupported;
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    // The file dialog is answered first; the refusal comes only when the engine is asked to
    // record.
    EXPECT_EQ(0, StartInto(L"none.mp3"));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"当前的语音引擎不支持录音。", boxes.Shown()[0].text);
    EXPECT_FALSE(m_record.IsRecording());
    EXPECT_FALSE(m_input.Armed(m_record.GetSafeHwnd(), CVoiceRecordDlg::TIMER_CLOCK)) << "no clock runs";

    // The engine would record again, so the 0 below can only come from the cancelled dialog.
    Engine().m_nRecordAnswer = 0;
    CFileDialogAnswerer cancel([](HWND hDlg) { CFileDialogAnswerer::PressButton(hDlg, IDCANCEL); });
    EXPECT_EQ(0, m_record.StartRecord()) << "a cancelled file dialog starts nothing";
}

TEST_F(VoiceRecord, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    WriteWholeFile(m_dir.File(L"old.mp3"), "x");
    CMessageBoxAnswerer boxes;
    // The same file is chosen twice: refusing to overwrite returns 0 without recording, and
    // agreeing starts it.
    boxes.Then(IDCANCEL).Then(IDOK);
    EXPECT_EQ(0, StartInto(L"old.mp3"));
    EXPECT_EQ(1, StartInto(L"old.mp3"));
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"文件已存在，是否覆盖原文件？", boxes.Shown()[0].text);
}

// Both cards against the scripted server, with a channel the user is in.
class ChannelTips : public CSettingTestFixture {
protected:
    // The user is 10001, the number the member card must recognise as oneself.
    ChannelTips() : CSettingTestFixture(10001, nullptr) {}
    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        m_pModel = CMainVoiceChannel::NewInstance();
        // The channel the user is in. A guild with the same number earns its member card the
        // contribution row.
        m_pModel->m_hall.qwChannelID = 88001;
    }
    void TearDown() override
    {
        // The model is removed before the base fixture takes down what it set up.
        CMainVoiceChannel::RemoveInstance();
        CSettingTestFixture::TearDown();
    }
    static VoiceChannelInfo Channel(uint64_t qwID, const wchar_t* pszName, uint32_t dwIcon)
    {
        // One byte more than the conversion may fill, so the name always ends in a zero.
        char szName[41] = {};
        ::WideCharToMultiByte(936, 0, pszName, -1, szName, 40, nullptr, nullptr);
        // The constructor takes the 64-bit number as its low and high halves.
        VoiceChannelInfo info(static_cast<uint32_t>(qwID), static_cast<uint32_t>(qwID >> 32), szName);
        info.dwIconNumber = dwIcon;
        return info;
    }
    static std::string IDBody(uint64_t qwID) { return std::string(reinterpret_cast<const char*>(&qwID), 8); }

    CFakeInput m_input;
    CMainVoiceChannel* m_pModel = nullptr;
};

TEST_F(ChannelTips, TheChannelCardAsksForItsExtraValuesAndShowsThem)
{
    CChannelInforTipsWnd tips;
    ASSERT_TRUE(tips.CreateTips());
    ExpectSentRecords(m_server, [&] { tips.SetChannelInfo(Channel(88001, L"Vorna演示频道", 2)); },
                      {SentCmd(13, 0xC2, IDBody(88001))}, "the extra values are asked for");
    EXPECT_EQ(L"人气排名: 一般", ChannelRankText(tips.Rank())) << "1000 until the answer";
    EXPECT_EQ(255, tips.Line());
    // The second value is the line, which replaces the 255 that stands for unknown.
    tips.UpdateChannelExtrInfo(250, 1, 0, 7);
    EXPECT_EQ(L"网游", tips.TypeText()) << "an unknown type";
    EXPECT_EQ(L"其他游戏", tips.MainGameText());
    EXPECT_EQ(1, tips.Line());
    tips.ShowTips(CRect(100, 100, 350, 248), CChannelInforTipsDlg::MODE_PANEL);
    ASSERT_TRUE(tips.IsShown());
    EXPECT_TRUE(MatchesReference(SettledShot(tips.GetSafeHwnd()), L"ChannelInforTips", {8, 40}));

    // A link's click reaches the card as a plain command, so sending the command is enough.
    ExpectSentRecords(m_server, [&] { tips.SendMessage(WM_COMMAND, IDC_TIPS_CHANNEL_NAME); },
                      {SentCmd(28, 0x12, IDBody(88001))}, "the name link asks for the details");

    // The point lies inside the rectangle the card was shown at, so the hide timer must let the
    // card stay.
    m_input.PlaceCursor(POINT{120, 120});
    m_input.Advance(1000);
    EXPECT_TRUE(tips.IsShown()) << "the cursor on the card keeps it";
    m_input.PlaceCursor(POINT{700, 700});
    // Shown again in the channel window's mode, with the cursor far from the rectangle, so the
    // next tick has to hide the card.
    tips.ShowTips(CRect(100, 100, 350, 248), CChannelInforTipsDlg::MODE_CHANNEL_WINDOW);
    m_input.Advance(1000);
    EXPECT_FALSE(tips.IsShown()) << "without the channel window's head under the cursor it goes";
    // A hidden card must not leave its timer running.
    EXPECT_FALSE(m_input.Armed(tips.GetSafeHwnd(), CChannelInforTipsWnd::TIMER_HIDE));
}

TEST_F(ChannelTips, TheMemberCardSizesToItsNamesAndAddsTheContributionRow)
{
    CChannelMemberInforTipsWnd tips;
    ASSERT_TRUE(tips.CreateTips());
    tips.SetMemberLevel(5);
    tips.SetMedalVisible(true);
    tips.SetMemberInfo(10002, 4, 0, L"鲍勃");
    tips.SetGuildInfo(0, L"", 0);
    // The setters only store values; the sizes read below are those of the layout made here.
    tips.AdjustLayout();
    EXPECT_EQ(235, tips.TipsSize().cx);
    EXPECT_EQ(131, tips.TipsSize().cy);
    // Reads the style bit, because IsWindowVisible would say no for any button while the card
    // itself is still hidden.
    const auto visible = [](CWnd& wnd) { return (wnd.GetStyle() & WS_VISIBLE) != 0; };
    EXPECT_TRUE(visible(tips.AddFriendButton())) << "a stranger can be added";
    // The card has to be on the screen for the picture and for the comparison of the two buttons'
    // places.
    tips.ShowAt(POINT{60, 60}, false);
    CRect rcFriend, rcMedal;
    tips.AddFriendButton().GetWindowRect(&rcFriend);
    tips.MedalButton().GetWindowRect(&rcMedal);
    EXPECT_EQ(rcFriend.left + 25, rcMedal.left);
    EXPECT_TRUE(MatchesReference(SettledShot(tips.GetSafeHwnd()), L"ChannelMemberTips", {8, 40}));

    // 88001 is the hall's number, so this guild is the one of the current channel.
    tips.SetGuildInfo(88001, L"Vorna演示频道", 120);
    tips.AdjustLayout();
    EXPECT_TRUE(tips.ShowsContribution());
    EXPECT_EQ(131 + 18, tips.TipsSize().cy) << "the guild of this channel adds a row";

    // The user's own number, with a nickname of 40 characters to go past both limits.
    tips.SetMemberInfo(10001, 6, 0, std::wstring(40, L'长'));
    tips.AdjustLayout();
    EXPECT_FALSE(visible(tips.AddFriendButton())) << "not oneself";
    // rcFriend still holds the place from the first layout, when the add button was visible.
    tips.MedalButton().GetWindowRect(&rcMedal);
    EXPECT_EQ(rcFriend.left, rcMedal.left) << "the medal takes the button's place";
    CClientDC dc(nullptr);
    CFont* pOld = g_pDefaultFont ? dc.SelectObject(g_pDefaultFont) : nullptr;
    // The width of a character depends on the default font of the machine, so it is measured with
    // that font and not written as a number.
    const int nChar = dc.GetTextExtent(L"你", 1).cx;
    if (pOld)
        dc.SelectObject(pOld);
    EXPECT_EQ(16 * nChar + 80, tips.TipsSize().cx) << "32 characters of the nickname are kept, sixteen shown";

    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    // The button is hidden for oneself, but its command can still arrive and must be answered with
    // a refusal.
    tips.SendMessage(WM_COMMAND, IDC_TIPS_ADD_FRIEND);
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"不能添加自己为好友。", boxes.Shown()[0].text);
    tips.SetMemberInfo(10003, 7, 0, L"戴夫");
    // 10003 is 0x2713, sent as eight bytes with the lowest first: 13 27 and six zeros.
    ExpectSentRecords(m_server, [&] { tips.SendMessage(WM_COMMAND, IDC_TIPS_ADD_FRIEND); },
                      {SentCmd(5, 10, std::string("\x13\x27\0\0\0\0\0\0", 8))}, "a stranger is asked");
    // The guild set further up still holds: changing the member does not clear it.
    ExpectSentRecords(m_server, [&] { tips.SendMessage(WM_COMMAND, IDC_TIPS_GUILD); },
                      {SentCmd(28, 0x12, IDBody(88001))}, "the guild link asks for the guild's details");
    EXPECT_FALSE(tips.IsShown()) << "and the card goes";
}

} // namespace
