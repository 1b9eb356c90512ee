// The audio settings window over a scripted voice engine: one window for
// its owner, the device lists and volumes it reads, Cancel putting devices
// and volumes back, the microphone test of both engines, the boost setting,
// and its picture.
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Personal/VoiceSettingDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
const uint32_t kOwnID = 70001;
// The types given to SwitchEngine. The first has the test that records and plays back, the second
// the one that shows a live level, and the window labels its two buttons accordingly.
const int kICEClient = 1;
const int kVOIP = 2;

device Device(int32_t nID, const char* pszName, int32_t nKind)
{
    // Zeroed first and copied one byte short, so a name that is too long is cut and still ends in
    // a null.
    device entry = {};
    entry.id = nID;
    strncpy(entry.name, pszName, sizeof(entry.name) - 1);
    entry.kind = nKind;
    return entry;
}

std::wstring Text(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

std::vector<std::wstring> Items(CComboBox& combo)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.push_back(static_cast<LPCWSTR>(text));
    }
    return items;
}

// The window runs over scripted parts: the engine notes each call in m_calls and holds plain
// device and volume fields. Engine() has to come before Open(), since the window reads its lists
// and volumes when it opens.
class VoiceSetting : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        // Paths under the user's folder lead into the temporary one while a test runs.
        SetUserPathRoot(m_dir.Path());
        CCommonDlgManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        CMainCharacter::NewInstance()->m_id = kOwnID;
        m_pVoice = std::make_unique<CVoiceManager>(m_devices, m_engines);
        m_hOwner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                     nullptr, nullptr);
    }
    void TearDown() override
    {
        // Some tests leave the window open. It has to close while its owner, the voice manager and
        // the main character still exist.
        if (CVoiceSettingDlg* pOpen = CVoiceSettingDlg::GetOpen())
            pOpen->DestroyWindow();
        ::DestroyWindow(m_hOwner);
        m_pVoice.reset();
        CMainCharacter::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
        SetUserPathRoot(std::wstring());
    }
    // The engine of that type with two microphones, one speaker and an
    // entry of no kind; the second microphone and the speaker are current.
    CScriptedVoiceEngine& Engine(int nType)
    {
        // The switch makes the factory build an engine, which m_pLast then points to, so the order
        // of these two lines matters.
        m_pVoice->SwitchEngine(nType);
        CScriptedVoiceEngine& engine = *m_engines.m_pLast;
        // Ids are unique only within a kind: both the first microphone and the speaker have 0. The
        // last entry has no kind and must appear in neither list.
        engine.m_devices = {Device(0, "Microphone (USB)", VOICE_DEVICE_RECORDING), Device(1, "Line In", VOICE_DEVICE_RECORDING),
                            Device(0, "Speakers", VOICE_DEVICE_PLAYBACK), Device(5, "Nothing", 0)};
        engine.m_nCaptureDevice = 1;
        engine.m_nOutputDevice = 0;
        // The sliders run in steps of 65.535. 13107 is exactly 200 steps, while 32767 is just
        // short of 500 and shows as 499.
        engine.m_nCaptureVolume = 32767;
        engine.m_nOutputVolume = 13107;
        return engine;
    }
    CVoiceSettingWnd& Open()
    {
        OpenVoiceSettings(CWnd::FromHandle(m_hOwner));
        CVoiceSettingWnd* pOpen = static_cast<CVoiceSettingWnd*>(CVoiceSettingDlg::GetOpen());
        EXPECT_NE(nullptr, pOpen);
        return *pOpen;
    }
    // Sends the timer message itself, so a hundred ticks take no real time and their number is
    // exact.
    static void Tick(CVoiceSettingWnd& dlg, int nTimes)
    {
        for (int i = 0; i < nTimes; ++i)
            dlg.SendMessage(WM_TIMER, CVoiceSettingWnd::TIMER_MIC_TEST, 0);
    }
    static void Press(CVoiceSettingWnd& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    static void Slide(CVoiceSettingWnd& dlg, CSliderCtrl& slider, int nPos)
    {
        // Setting the position from code does not notify the parent, so the scroll message that a
        // user's drag would cause is sent by hand.
        slider.SetPos(nPos);
        dlg.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos), reinterpret_cast<LPARAM>(slider.m_hWnd));
    }
    static void Choose(CVoiceSettingWnd& dlg, CComboBox& combo, int nItem)
    {
        // SetCurSel sends no CBN_SELCHANGE either; without the second line the window would not
        // learn of the choice.
        combo.SetCurSel(nItem);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    }
    // Compares the whole text, arguments included, and finds the call at any place in the record,
    // so it says nothing about order or number.
    static bool Called(const CScriptedVoiceEngine& engine, const char* pszCall)
    {
        return std::find(engine.m_calls.begin(), engine.m_calls.end(), pszCall) != engine.m_calls.end();
    }

    CTempDir m_dir;
    std::unique_ptr<CTestLogon> m_logon;
    // The members build on each other from here down: the device manager takes the sound system,
    // and the voice manager takes the device manager and the engine factory. Their order must
    // stay.
    CFakeSoundSystem m_system;
    CVoiceDeviceMgr m_devices{m_system};
    CScriptedEngineFactory m_engines;
    std::unique_ptr<CVoiceManager> m_pVoice;
    HWND m_hOwner = nullptr;
};

TEST_F(VoiceSetting, OneWindowListsTheDevicesOverItsDisabledOwner)
{
    CScriptedVoiceEngine& engine = Engine(kICEClient);
    CVoiceSettingWnd& dlg = Open();
    EXPECT_EQ(&dlg, &Open()) << "a second opening reuses the window";
    // The owner is disabled while the window is open, which makes it behave as modal, and must be
    // enabled again after OK.
    EXPECT_FALSE(::IsWindowEnabled(m_hOwner));
    EXPECT_TRUE(Called(engine, "SetDeviceMicMute(0)")) << "the refresh unmutes the device microphone";
    EXPECT_EQ(L"音频设置", Text(dlg));
    EXPECT_EQ((std::vector<std::wstring>{L"Microphone (USB)", L"Line In"}), Items(dlg.m_cboCapture));
    EXPECT_EQ(std::vector<std::wstring>{L"Speakers"}, Items(dlg.m_cboOutput));
    EXPECT_EQ(1, dlg.m_cboCapture.GetCurSel());
    EXPECT_EQ(0, dlg.m_cboOutput.GetCurSel());
    EXPECT_EQ(L"开始录音", Text(dlg.m_btnTestStart));
    EXPECT_EQ(L"播放录音", Text(dlg.m_btnTestStop));
    EXPECT_EQ(499, dlg.m_sldCapture.GetPos()) << "32767 in steps of 65.535";
    EXPECT_EQ(200, dlg.m_sldOutput.GetPos());
    CRect rc;
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(CSize(CVoiceSettingWnd::kWidth, CVoiceSettingWnd::kHeight), rc.Size());
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(dlg.m_hWnd), L"VoiceSetting", {8, 40}));

    Press(dlg, IDOK);
    EXPECT_EQ(nullptr, CVoiceSettingDlg::GetOpen());
    EXPECT_TRUE(::IsWindowEnabled(m_hOwner));
    EXPECT_TRUE(Called(engine, "StopMicTest"));
    EXPECT_TRUE(Called(engine, "Disconnect")) << "no channel is entered";
    // Nothing was chosen, so closing with OK must not set a device again.
    EXPECT_EQ(0, engine.m_nDeviceSets);
}

TEST_F(VoiceSetting, CancelPutsBackTheDevicesAndVolumesItFound)
{
    CScriptedVoiceEngine& engine = Engine(kICEClient);
    // Added before the window opens, or the list would lack it. It becomes item 1 of the output
    // list but has id 3, so a mix-up of item number and device id would show.
    engine.m_devices.push_back(Device(3, "Headphones", VOICE_DEVICE_PLAYBACK));
    CVoiceSettingWnd& dlg = Open();
    Slide(dlg, dlg.m_sldCapture, 800);
    Slide(dlg, dlg.m_sldOutput, 100);
    EXPECT_EQ(52428, engine.m_nCaptureVolume) << "800 steps of 65.535, truncated";
    // 100 steps make 6553.5, which is cut to 6553.
    EXPECT_EQ(6553, engine.m_nOutputVolume);
    // Item 0 is the USB microphone with id 0. The output device is checked as well, since a
    // capture choice must leave it alone.
    Choose(dlg, dlg.m_cboCapture, 0);
    EXPECT_EQ(0, engine.m_nCaptureDevice);
    EXPECT_EQ(0, engine.m_nOutputDevice);
    Choose(dlg, dlg.m_cboOutput, 1);
    EXPECT_EQ(3, engine.m_nOutputDevice);
    Press(dlg, IDCANCEL);
    EXPECT_EQ(nullptr, CVoiceSettingDlg::GetOpen());
    // The four values are those Engine() set, not the slider positions turned back: 499 steps
    // would give only 32700.
    EXPECT_EQ(32767, engine.m_nCaptureVolume);
    EXPECT_EQ(13107, engine.m_nOutputVolume);
    EXPECT_EQ(1, engine.m_nCaptureDevice);
    EXPECT_EQ(0, engine.m_nOutputDevice);
}

TEST_F(VoiceSetting, TheRecordingTestPlaysBackAfterTenSeconds)
{
    CScriptedVoiceEngine& engine = Engine(kICEClient);
    CVoiceSettingWnd& dlg = Open();
    Press(dlg, IDC_VSET_TEST_START);
    EXPECT_TRUE(Called(engine, "StartMicTestPhase1"));
    // Each tick moves the bar by 10, so 99 ticks show 990. The next one would fill it at 1000 and
    // instead starts the playback with the bar back at 0.
    Tick(dlg, 99);
    EXPECT_EQ(990, dlg.m_prgTest.GetPos());
    EXPECT_FALSE(Called(engine, "StartMicTestPhase2"));
    Tick(dlg, 1);
    EXPECT_TRUE(Called(engine, "StartMicTestPhase2")) << "the hundredth tick plays the recording";
    EXPECT_EQ(0, dlg.m_prgTest.GetPos());
}

TEST_F(VoiceSetting, TheLevelTestShowsFortyTimesTheLevelUpToTheEnd)
{
    CScriptedVoiceEngine& engine = Engine(kVOIP);
    CVoiceSettingWnd& dlg = Open();
    EXPECT_EQ(L"开始测试", Text(dlg.m_btnTestStart));
    EXPECT_EQ(L"停止测试", Text(dlg.m_btnTestStop));
    Press(dlg, IDC_VSET_TEST_START);
    // 10 times 40 is 400 and 25 times 40 is 1000, the end of the bar. 30 would give 1200 and stays
    // at 1000. The last case checks that the bar also falls again.
    const struct {
        int nLevel;
        int nShown;
    } kCases[] = {{10, 400}, {25, 1000}, {30, 1000}, {0, 0}};
    for (const auto& c : kCases) {
        engine.m_nTestLevel = c.nLevel;
        Tick(dlg, 1);
        EXPECT_EQ(c.nShown, dlg.m_prgTest.GetPos()) << c.nLevel;
    }
    Press(dlg, IDC_VSET_TEST_STOP);
    EXPECT_TRUE(Called(engine, "StopMicTest"));
    // Stopping the level test ends it; this engine has no recording to play.
    EXPECT_FALSE(Called(engine, "StartMicTestPhase2"));
}

TEST_F(VoiceSetting, TheBoostBoxKeepsTheUsersSetting)
{
    Engine(kICEClient);
    uint32_t& dwBits = CMainCharacter::GetSingleton()->m_sysSet.voiceChannelSet.dwOptionBits;
    // A bit that is not the boost's, set before the window opens because the box takes its state
    // from here. It has to survive both clicks, so the handler may change only its own bit.
    dwBits = 0x08;
    CVoiceSettingWnd& dlg = Open();
    EXPECT_EQ(BST_UNCHECKED, dlg.m_chkBoost.GetCheck());
    // The box is set by hand because Press sends only the click message, which does not toggle it.
    dlg.m_chkBoost.SetCheck(BST_CHECKED);
    Press(dlg, IDC_VSET_BOOST);
    EXPECT_EQ(0x08u | kVoiceOptionMicBoost, dwBits);
    dlg.m_chkBoost.SetCheck(BST_UNCHECKED);
    Press(dlg, IDC_VSET_BOOST);
    EXPECT_EQ(0x08u, dwBits);
}

} // namespace
