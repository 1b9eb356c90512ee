// The personal channel settings window against the scripted server: the
// sheet's tabs and buttons, the nickname and speak page (3/27 only for a
// changed nickname, a refused key leaving everything as it was), the key
// box fed real key messages, the hot-key page with another program holding
// a key, the chat bar's speak popup, the guild page's replies, menu and
// requests, and each page and the popup as a user sees them.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_Voice.h"
#include "IM/VoiceChannel/Bus/AppCommandParser_VoiceSecondary.h"
#include "IM/VoiceChannel/Chat/SpeakSetDlg.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Personal/ChannelUserInforSetDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Voice.h"
#include "IMLib/AppCommand/AppEvents_VoiceSecondary.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/StringConv.h"

#include "HotKeyHolder.h"
#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// The signed-in user the fixture is built for, and a second user whose lists and records must not
// touch the first one's data.
const uint32_t kUser = 80004321;
const uint32_t kOther = 80005555;
const stImageTolerance kTolerance = {8, 40};

// The user model and the server records hold narrow text, so every expected Chinese string goes
// through this one conversion and can then be compared byte for byte.
std::string Narrow(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

// Copies the object's memory as it lies, padding included, so it fits only plain structs and
// integers. On Windows an integer comes out low byte first.
template <class T>
std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// One row of a scripted guild list. The name is a borrowed pointer, which is enough for the string
// literals the tests pass.
struct stGuild {
    uint64_t qwChannelID;
    const wchar_t* pszName;
    uint8_t byRole;
};

// 13/148 about the user, as the server sends it.
std::string GuildReply(uint32_t dwUserID, uint64_t qwResident, const std::vector<stGuild>& guilds)
{
    stGuildListHead head;
    head.dwUserID = dwUserID;
    head.qwResidentGuild = qwResident;
    // The count is taken from the rows themselves, so head and body agree unless a test cuts the
    // finished record afterwards.
    head.wCount = static_cast<uint16_t>(guilds.size());
    std::string record = Bytes(head);
    for (const stGuild& guild : guilds) {
        stGuildListEntry entry;
        entry.qwChannelID = guild.qwChannelID;
        // Copies at most one byte less than the field holds: a longer name is cut, and the name
        // never reaches the field's last byte.
        strncpy(entry.szName, Narrow(guild.pszName).c_str(), sizeof(entry.szName) - 1);
        entry.byRole = guild.byRole;
        record += Bytes(entry);
    }
    return record;
}

std::wstring IniValue(const std::wstring& path, const wchar_t* pszSection, const wchar_t* pszKey)
{
    // A value longer than 511 characters would be cut. That does not matter here, as the tests
    // only ask whether anything was stored at all.
    wchar_t sz[512] = {};
    ::GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 512, path.c_str());
    return sz;
}

// Runs the personal settings sheet for kUser with a head image manager and a hidden window to
// which the hot keys are registered. A test opens the sheet with Open, drives it with Press,
// Choose and Keys, and then looks at the user model, the sent records, the ini file or the
// system's hot keys.
class ChannelUserSettings : public CSettingTestFixture {
protected:
    ChannelUserSettings() : CSettingTestFixture(kUser, nullptr) {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before m_pMe is used.
        if (HasFatalFailure())
            return;
        // The nickname each test starts with; the tests that must not save compare against it
        // again at the end.
        appCopyText(m_pMe->m_channelNickName, Narrow(L"晨风").c_str());
        m_pMe->m_info.bySex = 1;
        m_pHeads = std::make_unique<CHeadImageManager>();
        m_pHeads->InitVoiceMemberIcons();
        // Hot keys are registered against a window handle. Using a window of the fixture's own
        // lets a test ask the system which identifiers are registered; without WS_VISIBLE it never
        // shows.
        m_hHolder = ::CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    // Undoes SetUp from the outside in: first the sheet, which may still use the holder window and
    // the head images, then the hot keys, the holder, the channel model and the images.
    void TearDown() override
    {
        // Closes a sheet that the test left open or that a failed assertion abandoned; after OK or
        // Cancel there is no singleton left to close.
        if (CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton())
            if (pDlg->GetSafeHwnd())
                pDlg->DestroyWindow();
        // Must run while the holder window still exists, because an identifier belongs to its
        // window. For an identifier that was never registered the call just fails, and the result
        // is ignored.
        for (int nID : CChannelUserHotKeySetDlg::kHotKeyIDs)
            ::UnregisterHotKey(m_hHolder, nID);
        ::DestroyWindow(m_hHolder);
        // One guild test creates the channel model; removing it here keeps it from leaking into
        // the next test.
        CMainVoiceChannel::RemoveInstance();
        m_pHeads.reset();
        CSettingTestFixture::TearDown();
    }

    // Creates and shows the sheet, or returns null. The caller does not delete the result: only a
    // failed Create is deleted here, and an open sheet goes by its buttons or by DestroyWindow.
    CChannelUserInforSetDlg* Open()
    {
        // The sheet gets a function rather than a handle. It captures the fixture, so the sheet
        // must be gone before the fixture is, which TearDown sees to.
        auto* pDlg = new CChannelUserInforSetDlg(nullptr, [this] { return m_hHolder; });
        if (!pDlg->Create(CChannelUserInforSetDlg::IDD, CWnd::GetDesktopWindow())) {
            delete pDlg;
            return nullptr;
        }
        // Shown without being activated, so opening the sheet does not take the activation from
        // another window.
        pDlg->ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending(AfxPreTranslateMessage);
        return pDlg;
    }
    // Runs the action and compares what reached the scripted server with the expected records; an
    // empty list means that nothing may be sent.
    void ExpectSent(const std::function<void()>& act, const std::vector<std::string>& expected, const char* pszCase)
    {
        ExpectSentRecords(m_server, act, expected, pszCase);
    }
    std::wstring IniPath() const { return GetMainCharSettingPath(kUser); }
    // The saved voice settings as raw text. The tests compare it only with the value an absent key
    // gives, to tell written from not written.
    std::wstring StoredBlock() const { return IniValue(IniPath(), L"VoiceChannelSysSet", L"VoiceChannelSysSetValue"); }

    // The command is sent, not posted, so its handler has finished on return, and the pump then
    // handles whatever it posted. The window may be destroyed by its own button, so it is not
    // touched after the send.
    static void Press(CWnd& wnd, UINT nID)
    {
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
        PumpPending(AfxPreTranslateMessage);
    }
    // A click on a radio button: it is checked and its page told.
    static void Choose(CWnd& page, UINT nID)
    {
        CButton* pRadio = static_cast<CButton*>(page.GetDlgItem(static_cast<int>(nID)));
        ASSERT_TRUE(pRadio);
        // A bare WM_COMMAND does not change a radio button's state, so the states are set by hand
        // first. The list joins the identifiers of the sheet's page and of the popup; those the
        // given window lacks are skipped.
        for (UINT nOther : {IDC_SPEAK_KEY_RADIO, IDC_SPEAK_MOUSE_RADIO, IDC_USERBASE_FREE_RADIO, IDC_SPEAKSET_FREE_RADIO})
            if (CWnd* p = page.GetDlgItem(static_cast<int>(nOther)))
                static_cast<CButton*>(p)->SetCheck(nOther == nID ? BST_CHECKED : BST_UNCHECKED);
        Press(page, nID);
    }
    // Real key messages to the box, through the program's message pump.
    static void Keys(CWnd& box, const std::vector<std::pair<UINT, UINT>>& keys)
    {
        box.SetFocus();
        for (const auto& key : keys) {
            // Posted rather than sent, because only messages taken from the queue pass through
            // PreTranslateMessage. Each one is pumped before the next, which keeps the order of
            // the keys certain.
            box.PostMessage(key.first, key.second, 0);
            PumpPending(AfxPreTranslateMessage);
        }
    }
    // Drains the queue, forces a full repaint of the window and its children, and drains again, so
    // that the picture does not depend on paint messages still waiting.
    static CPixelBuffer Shot(CWnd& wnd)
    {
        PumpPending(AfxPreTranslateMessage);
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending(AfxPreTranslateMessage);
        return CaptureWindow(wnd.m_hWnd);
    }

    std::unique_ptr<CHeadImageManager> m_pHeads;
    HWND m_hHolder = nullptr;
};

// -- the sheet ---------------------------------------------------------------------------

TEST_F(ChannelUserSettings, OneWindowWhoseOkWaitsForAChangeAndWhoseGuildTabAsksEveryTime)
{
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    ShowChannelUserInforSetDlg();
    EXPECT_EQ(pDlg, CChannelUserInforSetDlg::GetSingleton()) << "a second opening brings the same window";
    EXPECT_EQ(&pDlg->m_basePage, pDlg->CurrentPage());
    EXPECT_FALSE(pDlg->m_btnOK.IsWindowEnabled());
    // Stands in for an edit on the page: the page is told that a value changed, and the sheet's OK
    // button must follow.
    pDlg->m_basePage.SendMessage(WM_FREEUI_VALUECHANGED, 0, 0);
    EXPECT_TRUE(pDlg->m_btnOK.IsWindowEnabled()) << "the first change enables OK";

    // The body is eight zero bytes followed by the four bytes of the user's number, twelve in all.
    const std::string ask = SentCmd(13, 147, Bytes(uint64_t{0}) + Bytes(kUser));
    ExpectSent(
        [&] {
            // The second and third clicks hit a tab that is already current and must ask the
            // server again all the same.
            for (int i = 0; i < 3; ++i)
                pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_GUILD);
        },
        {ask, ask, ask}, "the guild tab three times");
    EXPECT_EQ(&pDlg->m_unionPage, pDlg->CurrentPage());

    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_BASE);
    pDlg->m_basePage.m_edtNick.SetWindowText(L"");
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_HOTKEY);
    EXPECT_EQ(&pDlg->m_basePage, pDlg->CurrentPage()) << "an empty nickname keeps the first page";
    EXPECT_EQ(L"用户频道昵称不能为空！", pDlg->m_basePage.m_strLastTip);
    // The hot-key page gets its window only when its tab is first shown, so a missing window
    // proves that the switch was refused before the page was made.
    EXPECT_FALSE(pDlg->m_hotKeyPage.GetSafeHwnd());
}

TEST_F(ChannelUserSettings, OkWhileOfflineSaysSoAndClosesWithoutSaving)
{
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    pDlg->m_basePage.m_edtNick.SetWindowText(L"新昵称");
    // Set after the sheet is open, so it is the OK button that meets the offline state, not the
    // opening.
    m_pMe->m_state = IMSTATE_OFFLINE;
    CMessageBoxAnswerer boxes;
    // The answer has to be queued before the action, since the message box runs inside it and
    // would otherwise wait for a person.
    boxes.Then(IDOK);
    ExpectSent([&] { Press(*pDlg, IDC_USERSET_OK); }, {}, "offline");
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"您目前处于离线状态，请上线后再次尝试。", boxes.Shown()[0].text);
    EXPECT_EQ(nullptr, CChannelUserInforSetDlg::GetSingleton());
    EXPECT_EQ(Narrow(L"晨风"), m_pMe->m_channelNickName);
    EXPECT_EQ(L"", StoredBlock());
}

// -- the nickname and speak page -----------------------------------------------------------

TEST_F(ChannelUserSettings, OnlyAChangedNicknameGoesAsThreeTwentySevenAndTheSpeakSettingsAreWrittenEveryTime)
{
    // 0x08 is the bit for speaking by key, so the sheet must open in that mode; 0x40 belongs to
    // none of the speak modes and must survive the save.
    m_pMe->m_sysSet.voiceChannelSet.dwOptionBits = 0x28 | 0x40;
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    CChannelUserBaseInforSetDlg& page = pDlg->m_basePage;
    EXPECT_EQ(L"晨风", CChannelSetPageDlg::TextOf(page.m_edtNick));
    EXPECT_EQ(BST_CHECKED, page.m_speak.m_radios[CChannelSpeakChoice::MODE_KEY].GetCheck());
    EXPECT_TRUE(page.m_speak.m_key.IsWindowEnabled());
    EXPECT_FALSE(page.m_speak.m_level.IsWindowEnabled());

    // An unchanged nickname costs no request, but the speak settings are still written to the ini
    // file. The hot-key page differs: there an unchanged save writes nothing.
    ExpectSent([&] { EXPECT_TRUE(page.SaveResult()); }, {}, "the same nickname");
    EXPECT_NE(L"", StoredBlock()) << "written although nothing changed";

    page.m_edtNick.SetWindowText(L"夜航船");
    Choose(page, IDC_USERBASE_FREE_RADIO);
    page.m_speak.m_level.SetPos(42);
    stChannelCardMainCharCmd card;
    strcpy(card.szNickName, Narrow(L"夜航船").c_str());
    // The expected body is the card without its first six bytes; the command numbers 3 and 27 are
    // given separately.
    ExpectSent([&] { Press(*pDlg, IDC_USERSET_OK); }, {SentCmd(3, 27, Bytes(card).substr(6))}, "a new nickname");
    EXPECT_EQ(nullptr, CChannelUserInforSetDlg::GetSingleton()) << "saved and closed";
    // The reference is into the user model, not into the sheet, so it stays valid although the
    // sheet has just closed.
    const stVoiceChannelSysSet& set = m_pMe->m_sysSet.voiceChannelSet;
    // The bits were 0x68. Free speech has no bit of its own, so only 0x08 is dropped and 0x60 is
    // left.
    EXPECT_EQ(0x20u | 0x40u, set.dwOptionBits) << "free speech; bit 6 kept";
    EXPECT_EQ(0x11u, set.dwSpeakKey) << "free speech keeps the key";
    EXPECT_EQ(42, m_pMe->m_sysSet.voiceChannelSetExtra.byVoiceLevel);
    EXPECT_EQ(Narrow(L"夜航船"), m_pMe->m_channelNickName);
}

TEST_F(ChannelUserSettings, ARefusedOrEmptySpeakKeyLeavesTheNicknameAsItWas)
{
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    CChannelUserBaseInforSetDlg& page = pDlg->m_basePage;
    page.m_edtNick.SetWindowText(L"夜航船");
    // The key pressed first is in the low byte and the second in the byte above: 0x11 is Ctrl and
    // 0x41 is A, so 0x4111 is Ctrl, then A.
    page.m_speak.m_key.SetKey(0x4111);
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // The nickname has been changed too, yet no 3/27 goes out: the speak key is checked before
        // anything is sent or stored.
        ExpectSent([&] { EXPECT_FALSE(page.SaveResult()); }, {}, "Ctrl+A");
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"系统常用快捷键Ctrl+A不允许设置为快捷键！", boxes.Shown()[0].text);
    }
    // A missing key is reported by the page's own tip and not by a message box, so no answer is
    // queued for it.
    page.m_speak.m_key.SetKey(0);
    ExpectSent([&] { EXPECT_FALSE(page.SaveResult()); }, {}, "no key");
    EXPECT_EQ(L"按键说话快捷键不能为空！", page.m_strLastTip);
    EXPECT_EQ(Narrow(L"晨风"), m_pMe->m_channelNickName);
    EXPECT_EQ(L"", StoredBlock());
    EXPECT_EQ(pDlg, CChannelUserInforSetDlg::GetSingleton());
}

TEST_F(ChannelUserSettings, TheKeyBoxTakesTwoKeysInTheOrderTheyWentDown)
{
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    CFastKeyCtrl& box = pDlg->m_basePage.m_speak.m_key;
    // Ctrl goes down first and fills the low byte with 0x11, then A puts 0x41 above it, which
    // gives 0x4111.
    Keys(box, {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'A'}});
    EXPECT_EQ(0x4111u, box.GetKey());
    EXPECT_EQ(CFastKeyCtrl::KeyText(0x4111), CChannelSetPageDlg::TextOf(box));
    EXPECT_NE(std::wstring::npos, CChannelSetPageDlg::TextOf(box).find(L" + "));
    {
        // A forbidden key is reported in a message box, so the check needs an answer ready even
        // when it is called directly.
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        EXPECT_FALSE(IsSpeakKeyAllowed(box.GetKey(), pDlg));
    }
    // Ctrl and A have not been released yet, so the capture is still full with its two keys.
    Keys(box, {{WM_KEYDOWN, 'B'}});
    EXPECT_EQ(0x4111u, box.GetKey()) << "a third key is ignored";
    Keys(box, {{WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_F1}});
    EXPECT_EQ(0x4111u, box.GetKey()) << "Tab and F1 pass";
    // Both keys must go up before the box starts afresh; F5 then replaces the old pair instead of
    // joining it.
    Keys(box, {{WM_KEYUP, 'A'}, {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, VK_F5}});
    EXPECT_EQ(static_cast<uint32_t>(VK_F5), box.GetKey()) << "a new capture after both went up";
    EXPECT_EQ(CFastKeyCtrl::KeyText(VK_F5), CChannelSetPageDlg::TextOf(box));
    // The same two keys in the other order: A gives 0x41 in the low byte and Ctrl 0x11 above it.
    // Only Ctrl followed by A is the refused shortcut, so this one is allowed.
    Keys(box, {{WM_KEYUP, VK_F5}, {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_CONTROL}});
    EXPECT_EQ(0x1141u, box.GetKey());
    EXPECT_TRUE(IsSpeakKeyAllowed(box.GetKey(), pDlg)) << "A, then Ctrl";
}

// -- the hot-key page ----------------------------------------------------------------------

TEST_F(ChannelUserSettings, AKeyAnotherProgramHoldsStoresNothingAndCancelPutsTheStoredKeyBack)
{
    // Hot keys are unique across the whole desktop session, so this holder makes Ctrl+Alt+U
    // impossible to register for anyone else. Without it the test would prove nothing, hence the
    // assertion that follows.
    CHotKeyHolder holder(MOD_CONTROL | MOD_ALT, 'U');
    ASSERT_TRUE(holder.IsHeld());
    // The stored form keeps the HOTKEYF modifiers in the high word and the key in the low one:
    // Ctrl is 2, Alt is 4 and J is 0x4A, which makes 0x0006004A.
    const uint32_t dwStored = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 16 | 'J';
    m_pMe->m_sysSet.voiceChannelSet.dwHotKey[0] = dwStored;
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_HOTKEY);
    CChannelUserHotKeySetDlg& page = pDlg->m_hotKeyPage;
    ASSERT_TRUE(page.GetSafeHwnd());
    EXPECT_EQ(dwStored, page.BoxValue(0));

    ExpectSent([&] { EXPECT_TRUE(page.SaveResult()); }, {}, "unchanged");
    EXPECT_EQ(L"", StoredBlock()) << "an unchanged save writes nothing";

    // The hot-key control wants a different packing from the stored one: the key in the low byte
    // and the modifiers in the high byte, so Ctrl+Alt+K is 0x064B.
    page.m_boxes[0].SendMessage(HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    page.m_boxes[1].SendMessage(HKM_SETHOTKEY, MAKEWORD('U', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        // The first box's K can be registered and the second box's U cannot. One refused key fails
        // the whole save, so not even the good first key is stored.
        EXPECT_FALSE(page.SaveResult());
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"[增大声音热键]已经被其它应用程序使用，请更换热键。", boxes.Shown()[0].text);
    }
    EXPECT_EQ(dwStored, m_pMe->m_sysSet.voiceChannelSet.dwHotKey[0]) << "nothing stored";
    EXPECT_EQ(0u, m_pMe->m_sysSet.voiceChannelSet.dwHotKey[1]);
    EXPECT_EQ(L"", StoredBlock());
    // A second window used as a probe: RegisterHotKey fails for a combination that is already
    // taken, so success or failure tells whether the page holds it.
    HWND hOther = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(::RegisterHotKey(hOther, 1, MOD_CONTROL | MOD_ALT, 'K')) << "the changed first key is registered";

    // Cancel has to undo more than the boxes, because the failed save has already swapped the
    // registered key from J to K.
    Press(*pDlg, IDC_USERSET_CANCEL);
    EXPECT_EQ(nullptr, CChannelUserInforSetDlg::GetSingleton());
    EXPECT_TRUE(::RegisterHotKey(hOther, 1, MOD_CONTROL | MOD_ALT, 'K')) << "Cancel let the typed key go";
    EXPECT_FALSE(::RegisterHotKey(hOther, 2, MOD_CONTROL | MOD_ALT, 'J')) << "and registered the stored one again";
    ::UnregisterHotKey(hOther, 1);
    ::DestroyWindow(hOther);
}

TEST_F(ChannelUserSettings, ARefusedHotKeyAndAClearedOne)
{
    // Stored before the sheet opens, so that emptying the third box later counts as a change.
    m_pMe->m_sysSet.voiceChannelSet.dwHotKey[2] = (HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 16 | 'D';
    CChannelUserInforSetDlg* pDlg = Open();
    ASSERT_TRUE(pDlg);
    pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_HOTKEY);
    CChannelUserHotKeySetDlg& page = pDlg->m_hotKeyPage;
    page.m_boxes[0].SendMessage(HKM_SETHOTKEY, MAKEWORD('A', HOTKEYF_CONTROL), 0);
    {
        CMessageBoxAnswerer boxes;
        boxes.Then(IDOK);
        EXPECT_FALSE(page.SaveResult());
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"系统常用热键Ctrl+A不能注册为热键！", boxes.Shown()[0].text);
    }
    // Replaces the refused Ctrl+A in the same box, so the next save can go through.
    page.m_boxes[0].SendMessage(HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    // A zero value empties the control; saved, it becomes a stored key of 0.
    page.m_boxes[2].SendMessage(HKM_SETHOTKEY, 0, 0);
    EXPECT_TRUE(page.SaveResult());
    EXPECT_EQ(static_cast<uint32_t>((HOTKEYF_CONTROL | HOTKEYF_ALT) << 16 | 'K'), m_pMe->m_sysSet.voiceChannelSet.dwHotKey[0]);
    EXPECT_EQ(0u, m_pMe->m_sysSet.voiceChannelSet.dwHotKey[2]);
    EXPECT_NE(L"", StoredBlock());
    // UnregisterHotKey succeeds only for an identifier registered to that window, so it serves as
    // a question here. The first box uses 4129 and the third 4131.
    EXPECT_TRUE(::UnregisterHotKey(m_hHolder, 4129));
    EXPECT_FALSE(::UnregisterHotKey(m_hHolder, 4131)) << "the cleared key went";
}

// -- the speak popup -----------------------------------------------------------------------

TEST_F(ChannelUserSettings, ThePopupSavesOnceWhenAnotherWindowIsActivated)
{
    // A plain window in the part of the chat bar: it owns the popup and is later named as the
    // window that takes the activation.
    CWnd owner;
    owner.CreateEx(0, L"STATIC", L"bar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    CSpeakSetDlg popup;
    ASSERT_TRUE(popup.Create(CSpeakSetDlg::IDD, &owner));
    // Changed after the popup was created but before it is shown: the popup reads the settings
    // each time it is shown, not when it is made.
    m_pMe->m_sysSet.voiceChannelSet.dwSpeakKey = 0;
    popup.ShowAbove(CPoint(400, 400));
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(L"", CChannelSetPageDlg::TextOf(popup.m_speak.m_key)) << "an empty key shows empty";
    Choose(popup, IDC_SPEAK_MOUSE_RADIO);
    EXPECT_TRUE(popup.m_speak.m_mouse.IsWindowEnabled());
    EXPECT_FALSE(popup.m_speak.m_key.IsWindowEnabled());
    popup.m_speak.m_mouse.SetCurSel(2);

    // With WA_INACTIVE the second parameter names the window being activated. When that is the
    // popup itself it must neither hide nor save.
    popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(popup.m_hWnd));
    EXPECT_TRUE(popup.IsWindowVisible()) << "its own activation";
    EXPECT_EQ(L"", StoredBlock());
    popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(owner.m_hWnd));
    EXPECT_FALSE(popup.IsWindowVisible());
    const stVoiceChannelSysSet& set = m_pMe->m_sysSet.voiceChannelSet;
    // Speaking by mouse is bit 0x80, and it takes the place of the key bit 0x08.
    EXPECT_EQ(0x80u | 0x20u, set.dwOptionBits);
    EXPECT_EQ(2, m_pMe->m_sysSet.voiceChannelSetExtra.byMouseButton);
    EXPECT_EQ(1, m_pMe->m_sysSet.voiceChannelSetExtra.byMouseMode);
    EXPECT_NE(L"", StoredBlock());
    ::WritePrivateProfileStringW(L"VoiceChannelSysSet", nullptr, nullptr, IniPath().c_str());
    // The section has been deleted from the ini file just before, so a second save by the hidden
    // popup would show up as a new value.
    popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(owner.m_hWnd));
    EXPECT_EQ(L"", StoredBlock()) << "hidden, it saves no more";

    popup.ShowAbove(CPoint(400, 400));
    Choose(popup, IDC_SPEAK_KEY_RADIO);
    popup.SaveSettings();
    // Unlike the sheet's page, which refuses an empty speak key, the popup stores it.
    EXPECT_EQ(0u, set.dwSpeakKey) << "an empty key is stored as it is";
    EXPECT_EQ(0x08u | 0x20u, set.dwOptionBits);
    EXPECT_EQ(0, m_pMe->m_sysSet.voiceChannelSetExtra.byMouseMode);
    // Both objects live on the stack, so their windows are destroyed before the destructors run,
    // the popup ahead of its owner.
    popup.DestroyWindow();
    owner.DestroyWindow();
}

// A real click on each radio button, through the system's own press: only
// the one pressed stays chosen, and the popup opened again shows it.
TEST_F(ChannelUserSettings, ThePopupsClickedRadioIsTheOnlyOneChosenAndStaysSo)
{
    CWnd owner;
    owner.CreateEx(0, L"STATIC", L"bar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    CSpeakSetDlg popup;
    ASSERT_TRUE(popup.Create(CSpeakSetDlg::IDD, &owner));
    m_pMe->m_sysSet.voiceChannelSet.dwSpeakKey = VK_CONTROL;
    m_pMe->m_sysSet.voiceChannelSet.dwOptionBits = 0x08;
    const UINT kRadios[] = {IDC_SPEAK_KEY_RADIO, IDC_SPEAK_MOUSE_RADIO, IDC_SPEAKSET_FREE_RADIO};
    // Runs parallel to kRadios: the mode bit each button must store, with 0 for free speech.
    const uint32_t kFlags[] = {0x08, 0x80, 0};
    // Starts from key mode and ends on the button it began with, so the free button is clicked
    // both from key mode as loaded and from key mode as chosen by a click.
    for (UINT nClicked : {IDC_SPEAKSET_FREE_RADIO, IDC_SPEAK_MOUSE_RADIO, IDC_SPEAK_KEY_RADIO, IDC_SPEAKSET_FREE_RADIO}) {
        popup.ShowAbove(CPoint(400, 400));
        PumpPending(AfxPreTranslateMessage);
        // BM_CLICK makes the button act as if pressed with the mouse. Unlike Choose, nothing here
        // sets the check marks, so the buttons and the popup must do it themselves.
        popup.GetDlgItem(static_cast<int>(nClicked))->SendMessage(BM_CLICK);
        PumpPending(AfxPreTranslateMessage);
        for (UINT nRadio : kRadios)
            EXPECT_EQ(nRadio == nClicked ? BST_CHECKED : BST_UNCHECKED,
                      static_cast<CButton*>(popup.GetDlgItem(static_cast<int>(nRadio)))->GetCheck())
                << nClicked << " clicked, " << nRadio;
        popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(owner.m_hWnd));
        const size_t nIndex = std::find(std::begin(kRadios), std::end(kRadios), nClicked) - std::begin(kRadios);
        // The mask 0x88 leaves just the key and mouse bits: 0x80 after the mouse button, 0x08
        // after the key button and 0 after the free one.
        EXPECT_EQ(kFlags[nIndex], m_pMe->m_sysSet.voiceChannelSet.dwOptionBits & 0x88u) << nClicked;
        popup.ShowAbove(CPoint(400, 400));
        PumpPending(AfxPreTranslateMessage);
        EXPECT_EQ(BST_CHECKED, static_cast<CButton*>(popup.GetDlgItem(static_cast<int>(nClicked)))->GetCheck())
            << nClicked << " shown again";
        // Hides the popup again, so that each round starts by showing it afresh.
        popup.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(owner.m_hWnd));
    }
    popup.DestroyWindow();
    owner.DestroyWindow();
}

// -- the guild page ------------------------------------------------------------------------

class GuildPage : public ChannelUserSettings {
protected:
    // Opens the sheet on its guild tab and uses up the 13/147 this sends, so that later checks see
    // only their own requests. It returns a value, which rules out the ASSERT macros.
    CChannelUnionInfo& OpenGuilds()
    {
        m_pDlg = Open();
        EXPECT_TRUE(m_pDlg);
        ExpectSent([&] { m_pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_GUILD); },
                   {SentKind(13, 147)}, "the guild tab");
        return m_pDlg->m_unionPage;
    }
    // Each row as name and rank joined by a slash, top to bottom, so one comparison covers the
    // contents and the order.
    static std::vector<std::wstring> Names(CChannelUnionInfo& page)
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < page.m_list.GetItemCount(); ++i)
            names.push_back((page.m_list.GetItemText(i, 1) + L"/" + page.m_list.GetItemText(i, 3)).GetString());
        return names;
    }
    // Hands the record straight to the page, without the server or the event parser; the way
    // through the parser has its own test below.
    static void Deliver(CChannelUnionInfo& page, const std::string& record) { page.OnRecvUnionList(record.data(), record.size()); }
    static void Select(CChannelUnionInfo& page, int nRow) { page.m_list.SetCurSel(nRow); }

    CChannelUserInforSetDlg* m_pDlg = nullptr;
};

TEST_F(GuildPage, RepliesReplaceTheRowsSortedByRankAndKeepTheResidentGuild)
{
    CChannelUnionInfo& page = OpenGuilds();
    // The rows are sorted by rank and not by the role's number: 1 is the owner, then comes 5 for
    // the hall, then 3 for a sub-channel, then 6, with the visitor's 9 last.
    Deliver(page, GuildReply(kUser, 88002, {{88001, L"老友频道", 6}, {88002, L"夜话", 3}, {88003, L"闲谈", 9}, {88004, L"大厅", 5},
                                           {88005, L"自家", 1}}));
    EXPECT_EQ((std::vector<std::wstring>{L"自家/频道主", L"大厅/大厅管理员", L"夜话/子频道管理员", L"老友频道/会员", L"闲谈/游客"}),
              Names(page));
    EXPECT_EQ(88002u, m_pMe->m_guildID);
    EXPECT_EQ(Narrow(L"夜话"), m_pMe->m_guildName);
    // Guild 88002 was second in the reply and third after sorting, so the resident mark must
    // follow the guild and not its position.
    EXPECT_TRUE(page.m_list.IsResidentRow(2));

    Deliver(page, GuildReply(kUser, 88001, {{88001, L"老友频道", 7}}));
    EXPECT_EQ((std::vector<std::wstring>{L"老友频道/嘉宾"}), Names(page)) << "a second reply replaces the first";
    EXPECT_EQ(88001u, m_pMe->m_guildID);
    Deliver(page, GuildReply(kUser, 0, {}));
    EXPECT_EQ(0, page.m_list.GetItemCount());
    EXPECT_EQ(0u, m_pMe->m_guildID) << "count 0 and no resident guild clear it";

    std::string shortReply = GuildReply(kUser, 0, {{88001, L"老友频道", 6}});
    // One byte less than a count of 1 requires.
    shortReply.resize(shortReply.size() - 1);
    // A whole reply first, so there is a row that the short one could wrongly remove.
    Deliver(page, GuildReply(kUser, 88001, {{88001, L"老友频道", 6}}));
    Deliver(page, shortReply);
    EXPECT_EQ(1, page.m_list.GetItemCount()) << "a short reply is dropped, the rows stay";
}

TEST_F(GuildPage, AnotherUsersListGreysTheOwnCommandsAndLeavesTheOwnGuild)
{
    // A guild that appears in neither reply, so any overwriting by the other user's resident guild
    // 88001 would be seen.
    m_pMe->SetResidentGuild("own", 88009);
    CChannelUnionInfo& page = OpenGuilds();
    Deliver(page, GuildReply(kOther, 88001, {{88001, L"老友频道", 6}, {88002, L"夜话", 2}}));
    EXPECT_EQ(88009u, m_pMe->m_guildID);
    EXPECT_FALSE(page.IsOwnList());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(page.CanSetResident(i));
        EXPECT_FALSE(page.CanLeave(i));
    }
    // After sorting, the owner's guild 88005 is row 0 and the resident guild 88001 is row 1, the
    // reverse of the order sent.
    Deliver(page, GuildReply(kUser, 88001, {{88001, L"老友频道", 6}, {88005, L"自家", 1}}));
    EXPECT_FALSE(page.CanLeave(0)) << "the owner never leaves his channel";
    EXPECT_FALSE(page.CanSetResident(1)) << "already the resident guild";
    EXPECT_TRUE(page.CanSetResident(0));
    EXPECT_TRUE(page.CanLeave(1));
}

TEST_F(GuildPage, TheQuestionsComeBeforeTheRequests)
{
    CChannelUnionInfo& page = OpenGuilds();
    Deliver(page, GuildReply(kUser, 88001, {{88001, L"老友频道", 6}, {88002, L"夜话", 7}}));
    // The new resident guild's eight-byte number followed by four zero bytes.
    const std::string resident = SentCmd(3, 38, Bytes(uint64_t{88002}) + Bytes(uint32_t{0}));
    const std::string leaveOther = SentCmd(13, 151, Bytes(uint64_t{88002}));
    const std::string leaveResident = SentCmd(13, 151, Bytes(uint64_t{88001}));
    CMessageBoxAnswerer boxes;
    // Four answers for five commands: leaving a guild that is not the resident one asks nothing.
    // The first pair is for changing the resident guild, the second for leaving it.
    boxes.Then(IDCANCEL).Then(IDOK).Then(IDCANCEL).Then(IDOK);
    Select(page, 1);
    ExpectSent([&] { page.OnUnionCommand(ID_UNION_SET_RESIDENT); }, {}, "a new resident guild, cancelled");
    ExpectSent([&] { page.OnUnionCommand(ID_UNION_SET_RESIDENT); }, {resident}, "a new resident guild");
    ExpectSent([&] { page.OnUnionCommand(ID_UNION_EXIT); }, {leaveOther}, "another guild is left unasked");
    // Row 0 is 88001. The request for a new resident guild has been sent, but the page still
    // treats 88001 as resident until it is told otherwise, so leaving it asks first.
    Select(page, 0);
    ExpectSent([&] { page.OnUnionCommand(ID_UNION_EXIT); }, {}, "leaving the resident guild, cancelled");
    ExpectSent([&] { page.OnUnionCommand(ID_UNION_EXIT); }, {leaveResident}, "leaving the resident guild");
    ASSERT_EQ(4u, boxes.Shown().size());
    EXPECT_EQ(L"如果更换常驻公会，您在原常驻公会的会员贡献将清空，您确定要更换？", boxes.Shown()[0].text);
    EXPECT_EQ(L"如果退出常驻公会，您在原常驻公会的会员贡献将清空，您确定要退出？", boxes.Shown()[2].text);

    // These two calls are what changes the page: the row of 88002 goes, and the resident mark
    // moves to a guild no longer listed, so no remaining row carries it.
    page.OnExitGuild(88002);
    page.SetResidentGuild(88002);
    EXPECT_EQ((std::vector<std::wstring>{L"老友频道/会员"}), Names(page));
    EXPECT_FALSE(page.m_list.IsResidentRow(0));

    CMainVoiceChannel* pModel = CMainVoiceChannel::NewInstance();
    // Puts the user into the hall of the selected guild, the case in which asking for its
    // information opens a window and sends no request.
    pModel->m_hall.qwChannelID = 88001;
    Select(page, 0);
    ExpectSent([&] { page.OnUnionCommand(ID_UNION_SEE_INFO); }, {}, "the channel the user is in");
    CChannelSetMainDlg* pSettings = CChannelSetMainDlg::GetSingleton();
    ASSERT_TRUE(pSettings && pSettings->GetSafeHwnd()) << "its settings window opens instead";
    EXPECT_FALSE(pSettings->IsEditing());
    // Closed here because TearDown closes only the personal settings sheet.
    pSettings->DestroyWindow();
}

// The voice events' guild list reaches the pages that show that user.
class CGuildPages : public CVoiceEventWindows {
public:
    explicit CGuildPages(CChannelUnionInfo& page) : m_page(page) {}
    // Notes the user number it was asked for and always offers the one page, so a test can check
    // which user the parser read from the record.
    std::vector<IChannelUnionPage*> GuildPages(uint32_t dwUserID) override
    {
        m_asked.push_back(dwUserID);
        return {&m_page};
    }
    IChannelUnionPage* NickNamePage(uint32_t dwUserID) override
    {
        m_asked.push_back(dwUserID);
        return &m_page;
    }
    // A borrowed page: the sheet that owns it must stay open as long as this object is used.
    CChannelUnionInfo& m_page;
    std::vector<uint32_t> m_asked;
};

TEST_F(GuildPage, TheGuildListEventFillsThePagesOfItsUser)
{
    CChannelUnionInfo& page = OpenGuilds();
    CGuildPages windows(page);
    CAppCommandParser_Voice parser(&windows, nullptr);
    const std::string record = GuildReply(kOther, 0, {{88001, L"老友频道", 6}});
    // The event only points at the record's bytes, so the record must outlive the call to Parse.
    stAppEventRecord event{record.data(), record.size()};
    EXPECT_TRUE(parser.Parse(VOICEEVT_GUILD_LIST, reinterpret_cast<WPARAM>(&event), static_cast<LPARAM>(record.size())));
    EXPECT_EQ((std::vector<uint32_t>{kOther}), windows.m_asked);
    EXPECT_EQ(1, page.m_list.GetItemCount());
    // The tab was opened for kUser; the page now goes by the user named in the record it received.
    EXPECT_EQ(kOther, page.ShownUser());
}

// The answer to a guild tab's 28/1 puts the user's channel nickname into
// the box of the page that shows him; a short record is dropped.
TEST_F(GuildPage, TheGuildTabsAnswerFillsTheNicknameBox)
{
    CChannelUnionInfo& page = OpenGuilds();
    page.ShowNickName();
    CGuildPages windows(page);
    CAppCommandParser_VoiceNormal parser(nullptr, nullptr, &windows);
    stGuildCardCmd card;
    card.dwUserID = kOther;
    strcpy(card.szText, Narrow(L"夜猫子").c_str());
    // Sends the same card with a chosen length. Parse returns true for the short record as well,
    // so only the list of asked users tells whether it was used.
    const auto deliver = [&](size_t nLen) {
        stAppEventRecord event{&card, nLen};
        EXPECT_TRUE(parser.Parse(VOICENORMALEVT_RESIDENT_GUILD, reinterpret_cast<WPARAM>(&event), 0));
    };
    deliver(sizeof(card) - 1);
    EXPECT_TRUE(windows.m_asked.empty()) << "a record short of its layout";
    deliver(sizeof(card));
    EXPECT_EQ((std::vector<uint32_t>{kOther}), windows.m_asked);
    CString text;
    page.m_edtNick.GetWindowText(text);
    EXPECT_EQ(L"夜猫子", std::wstring(text));
}

// -- as a user sees them -------------------------------------------------------------------

TEST_F(GuildPage, ThePagesAndThePopupAsTheyShow)
{
    // Both settings are put into the model before the sheet opens, because the pages load from
    // there.
    m_pMe->m_sysSet.voiceChannelSet.dwHotKey[0] = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 16 | 'K';
    m_pMe->m_sysSet.voiceChannelSet.dwSpeakKey = 0x1141;
    CChannelUnionInfo& page = OpenGuilds();
    ASSERT_TRUE(m_pDlg);
    Deliver(page, GuildReply(kUser, 88001, {{88001, L"老友频道", 6}, {88005, L"自家", 1}, {88002, L"夜话", 7}}));
    EXPECT_TRUE(MatchesReference(Shot(*m_pDlg), L"ChannelUserSettings_guilds", kTolerance));
    m_pDlg->SendMessage(WM_SKINTAB_CLICKED, 0, CChannelUserInforSetDlg::TAB_HOTKEY);
    EXPECT_TRUE(MatchesReference(Shot(*m_pDlg), L"ChannelUserSettings_hotkeys", kTolerance));
    m_pDlg->ShowBasePage();
    // Loads the page from the model again, so the picture shows the stored settings.
    m_pDlg->m_basePage.LoadSettings();
    EXPECT_TRUE(MatchesReference(Shot(*m_pDlg), L"ChannelUserSettings_base", kTolerance));

    CSpeakSetDlg popup;
    ASSERT_TRUE(popup.Create(CSpeakSetDlg::IDD, m_pDlg));
    popup.ShowAbove(CPoint(400, 400));
    EXPECT_TRUE(MatchesReference(Shot(popup), L"ChannelUserSettings_speakpopup", kTolerance));
    // Destroyed before the stack object ends and while the sheet that owns it is still open.
    popup.DestroyWindow();
}
} // namespace
