// The channel owner's dialogs after a real logon against the scripted
// gateway: the password of a channel being entered, the four steps of a
// channel's transfer and the creation of a main channel, with the bytes
// they send, their refusals and their pictures.
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Bus/ChannelCreateResult.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IM/VoiceChannel/Admin/ChannelTransferDlgs.h"
#include "IM/VoiceChannel/Admin/CreateMainChannelRecord.h"
#include "IM/VoiceChannel/Admin/EnterChannelInputPsdDlg.h"
#include "IM/VoiceChannel/Window/SkinMenuChar.h"
#include "IM/VoiceChannel/Admin/VoiceChannelCreateSuccDlg.h"
#include "IM/VoiceChannel/Admin/VoiceCreateMainChannelDlg.h"
#include "IM/ShellServices/ShellState.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/DataList/DataList.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "DrivenDialog.h"
#include "MainWindowTestBase.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// The high half is deliberately not zero: a record that carried only 32 bits of the channel would
// fail the comparisons with Field<uint64_t>, where a small ID would pass unnoticed.
const uint64_t kChannel = 0x0000000500015B81ull;  // high half 5, low half 88961
const stImageTolerance kTolerance = {8, 40};

// Copies the value out with memcpy because the records are packed and offsets such as 49 suit no
// alignment. The bytes are taken in the machine's own order, little-endian on Windows. There is no
// bounds check here, so the size has to be asserted before the first call.
template <class T>
T Field(const std::string& record, size_t nOffset)
{
    T value{};
    memcpy(&value, record.data() + nOffset, sizeof(value));
    return value;
}

// The count is passed explicitly because a literal made of zero characters would end at its first
// one and give an empty string.
std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

// Short records reach the server padded to whole cipher blocks.
::testing::AssertionResult IsRecordOf(const std::string& got, size_t nSize)
{
    // The size test has to come first: a search that starts beyond the end finds nothing, so a
    // record that is too short would otherwise count as one with zero padding. A record of exactly
    // nSize bytes passes both tests, and so does a longer one whose extra bytes are all zero.
    if (got.size() < nSize || got.find_first_not_of('\0', nSize) != std::string::npos)
        return ::testing::AssertionFailure() << got.size() << " bytes, not " << nSize << " and padding";
    return ::testing::AssertionSuccess();
}

// Adds to the logged-on main window of the base the two singletons that the tests reach through
// GetSingleton, the voice channel model and the channel directory. Both are taken down after each
// test, so a channel ID or a directory entry set by one test does not depend on the next one to
// undo it.
class ChannelAdminDialogs : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so the failure has to
        // be asked for here before anything is built on top of it.
        if (HasFatalFailure())
            return;
        if (!CMainVoiceChannel::GetSingleton())
            CMainVoiceChannel::NewInstance();
        if (!CVoiceChannelInfoManager::GetSingleton())
            CVoiceChannelInfoManager::NewInstance();
        // The creation test expects its new channel 88100 in both of these categories, and the
        // receiver's test puts his own channel into category 2.
        for (uint32_t dwCategory : {2u, 4u})
            CVoiceChannelInfoManager::GetSingleton()->AddCategory(dwCategory, "");
    }
    void TearDown() override
    {
        // A test that stops at an ASSERT can leave one of these modeless dialogs open. They are
        // destroyed first, while the singletons and the main window still exist. The casts give
        // the list one element type, and the pointer is tested because GetSingleton returns null
        // once a dialog has closed.
        for (CWnd* pWnd : {static_cast<CWnd*>(CVoiceCreateMainChannelDlg::GetSingleton()),
                           static_cast<CWnd*>(CVoiceChannelCreateSuccDlg::GetSingleton())})
            if (pWnd && pWnd->GetSafeHwnd())
                pWnd->DestroyWindow();
        CVoiceChannelInfoManager::RemoveInstance();
        CMainVoiceChannel::RemoveInstance();
        CMainWindowTestBase::TearDown();
    }
    // SendMessage returns only after the dialog's handler has run, so whatever the command does
    // directly can be checked on the next line. No real mouse click or control handle is involved.
    static void Press(CWnd& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // Sends single characters so that the edit treats them as typed input. SetWindowText would
    // replace the whole text at once, and a standard edit does not hold it to its length limit.
    static void Type(CWnd& edit, const std::wstring& text)
    {
        for (wchar_t ch : text)
            edit.SendMessage(WM_CHAR, ch, 0);
    }
    static std::wstring Text(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return static_cast<LPCWSTR>(text);
    }
    // Handles what is already queued, then has the window and its children paint before
    // RedrawWindow returns, and empties the queue once more, so the capture does not show a
    // half-updated state.
    static CPixelBuffer Shot(CWnd& wnd)
    {
        PumpPending();
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(wnd.m_hWnd);
    }
};

// ---- the password ----

typedef CDrivenDialog<CEnterChannelInputPsdDlg> CDrivenPassword;

// Layout checked here, 53 bytes: the command pair 0x19 0x02 at 0, the 64-bit channel at 6, six
// zero bytes at 14 and the password in a 33-byte field at 20. Sixteen characters leave 17 zeros in
// that field. The constructor takes the channel in two parts, the low half before the high half.
TEST_F(ChannelAdminDialogs, MainChannelPasswordGoesAsTwentyFiveTwo)
{
    std::vector<std::string> sent;
    // The callback is only handed over here and runs while DoModal is active. That is why the
    // results are captured by reference and the record is examined after the dialog has ended.
    CDrivenPassword dlg(
        [&](CDrivenPassword& d) {
            EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelPassword_dialog", kTolerance));
            // Seventeen characters are typed, a to p and then Q. The capital makes it plain which
            // one is missing if the limit of 16 moves.
            Type(d.m_edtPassword, L"abcdefghijklmnopQ");
            EXPECT_EQ(L"abcdefghijklmnop", Text(d.m_edtPassword)) << "the 17th character cannot be typed";
            sent = SentDuring([&] { Press(d, IDOK); });
        },
        nullptr, static_cast<uint32_t>(kChannel), static_cast<uint32_t>(kChannel >> 32),
        static_cast<uint8_t>(CEnterChannelInputPsdDlg::MODE_MAIN_CHANNEL));
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(1u, sent.size());
    const std::string& got = sent[0];
    ASSERT_TRUE(IsRecordOf(got, 53));
    EXPECT_EQ(0x19, got[0]);
    EXPECT_EQ(0x02, got[1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
    EXPECT_EQ(Zeros(6), got.substr(14, 6));
    EXPECT_EQ(std::string("abcdefghijklmnop") + Zeros(17), got.substr(20, 33));
}

// Real clicks and keys: a click anywhere on the box, its right end
// included, opens no soft keyboard, and the keys typed land in it, drawn
// as stars only.
TEST_F(ChannelAdminDialogs, ThePasswordBoxTakesTypedKeysAndOpensNoKeyboard)
{
    std::wstring typed;
    // These start at values the checks below reject, true for the keyboard and -1 for the
    // differing pixels, so a callback that did not run cannot look like a success.
    bool bKeyboard = true;
    int nButtonState = -1;
    int nUnmasked = -1;
    CDrivenPassword dlg(
        [&](CDrivenPassword& d) {
            d.SetForegroundWindow();
            CRect rc;
            d.m_edtPassword.GetClientRect(&rc);
            // One click lands 8 pixels from the right edge and one 10 pixels from the left, both
            // at half height, so both ends of the box are covered.
            for (const CPoint& pt : {CPoint(rc.right - 8, rc.CenterPoint().y), CPoint(10, rc.CenterPoint().y)}) {
                d.m_edtPassword.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
                d.m_edtPassword.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
                PumpPending();
            }
            // SendInput delivers to whichever window has the focus in the foreground, not to a
            // given handle. Both are set again here because the clicks before may have moved them.
            d.SetForegroundWindow();
            d.m_edtPassword.SetFocus();
            // These are virtual key codes, not characters. Without Shift the keys A, B and 7 give
            // "ab7", which is the text expected below.
            for (WORD wKey : {WORD('A'), WORD('B'), WORD('7')}) {
                // Each key gets a press and a release in one call. Without the release the key
                // would stay down for the whole system and disturb the input that follows.
                INPUT keys[2] = {};
                keys[0].type = keys[1].type = INPUT_KEYBOARD;
                keys[0].ki.wVk = keys[1].ki.wVk = wKey;
                keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
                ::SendInput(2, keys, sizeof(INPUT));
                PumpPending();
            }
            typed = Text(d.m_edtPassword);
            // The keyboard window may not have been created, in which case GetSafeHwnd gives null
            // and IsWindowVisible is not asked.
            const HWND hKeyboard = d.m_edtPassword.GetSoftKeyboard().GetSafeHwnd();
            bKeyboard = hKeyboard && ::IsWindowVisible(hKeyboard);
            nButtonState = d.m_edtPassword.GetKeyboardButtonState();

            // Without the focus, so no caret is in the pictures.
            d.GetDlgItem(IDCANCEL)->SetFocus();
            const CPixelBuffer shown = Shot(d.m_edtPassword);
            EXPECT_TRUE(MatchesReference(shown, L"ChannelPassword_typed", kTolerance));
            // Three literal stars have the same length as "ab7", so a box that masks its text
            // draws both alike. If a typed letter showed through, the two pictures would differ
            // and nDiffering would be above 0.
            d.m_edtPassword.SetWindowText(L"***");
            nUnmasked = CompareImages(Shot(d.m_edtPassword), shown, 0).nDiffering;
        },
        nullptr, static_cast<uint32_t>(kChannel), static_cast<uint32_t>(kChannel >> 32),
        static_cast<uint8_t>(CEnterChannelInputPsdDlg::MODE_MAIN_CHANNEL));
    dlg.DoModal();
    EXPECT_EQ(L"ab7", typed);
    EXPECT_FALSE(bKeyboard);
    EXPECT_EQ(CSkinPassEdit::BUTTON_NORMAL, nButtonState) << "the box has no keyboard button to press";
    EXPECT_EQ(0, nUnmasked) << "the box draws the typed password as it draws three stars";
}

TEST_F(ChannelAdminDialogs, SubChannelPasswordCarriesTheLowSixteenBitsAndTheNetworkType)
{
    // The main channel of this record comes from the hall in the model, not from the dialog's
    // arguments: the constructor gets 0x00050007 and 0, yet kChannel is expected at offset 6.
    CMainVoiceChannel::GetSingleton()->m_hall.qwChannelID = kChannel;
    // Both network types are run, since a single value could not show that the field at offset 49
    // follows the logon. The type is set before the dialog is built.
    for (uint8_t byNet : {0, 1}) {
        m_pRig->m_pSys->SetLoginNetType(byNet);
        std::vector<std::string> sent;
        CDrivenPassword dlg(
            [&](CDrivenPassword& d) {
                Type(d.m_edtPassword, L"密码12");
                sent = SentDuring([&] { Press(d, IDOK); });
            },
            nullptr, 0x00050007u, 0u, static_cast<uint8_t>(CEnterChannelInputPsdDlg::MODE_SUB_CHANNEL));
        // Layout checked here, 59 bytes: 0x0D 0x24 at 0, the main channel at 6, the 16-bit sub
        // channel at 14, a 33-byte password at 16, the 16-bit network type at 49 and eight zero
        // bytes at 51.
        EXPECT_EQ(IDOK, dlg.DoModal());
        ASSERT_EQ(1u, sent.size());
        const std::string& got = sent[0];
        ASSERT_TRUE(IsRecordOf(got, 59));
        EXPECT_EQ(0x0D, got[0]);
        EXPECT_EQ(0x24, got[1]);
        EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
        // 0x00050007 keeps only its low half, 0x0007. The 5 in the upper half is there to show
        // that it is dropped.
        EXPECT_EQ(7, Field<uint16_t>(got, 14)) << "the low 16 bits of the first value";
        const std::string password = appWideToAnsi(L"密码12", CP_ACP);
        // The password goes out in the system's ANSI code page, so its length in bytes has to be
        // measured. On code page 936 the two Chinese characters take two bytes each, which makes 6
        // bytes and 27 zeros.
        EXPECT_EQ(password + Zeros(33 - password.size()), got.substr(16, 33));
        EXPECT_EQ(byNet, Field<uint16_t>(got, 49));
        EXPECT_EQ(Zeros(8), got.substr(51, 8));
    }
}

TEST_F(ChannelAdminDialogs, AnEmptyPasswordOrCancelSendsNothing)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    std::vector<std::string> sent;
    bool bStayed = false;
    CDrivenPassword dlg(
        [&](CDrivenPassword& d) {
            sent = SentDuring([&] { Press(d, IDOK); });
            // The window has to be looked at inside the callback, because after DoModal it is gone
            // whether or not OK had closed it.
            bStayed = ::IsWindow(d.m_hWnd) != FALSE;
        },
        nullptr, 1u, 0u, static_cast<uint8_t>(CEnterChannelInputPsdDlg::MODE_MAIN_CHANNEL));
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "the driver cancels what stayed open";
    EXPECT_TRUE(bStayed);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"密码不能为空！", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
}

// ---- the transfer ----

TEST_F(ChannelAdminDialogs, TheReceiverMustBeAnotherUsersNumber)
{
    struct Case {
        const wchar_t* text;
        enTransferReceiver expected;
        uint32_t dwID;
    };
    const Case kCases[] = {
        {L"0", RECEIVER_INVALID, 0},
        {L"abc", RECEIVER_INVALID, 0},
        {L"", RECEIVER_INVALID, 0},
        {L"80001234", RECEIVER_SELF, kOwnID},
        {L"10002", RECEIVER_OK, 10002},
    };
    for (const Case& c : kCases) {
        // Starts at 99 so that the rows expecting 0 prove that the function writes the output on a
        // refusal too. For the user's own number it reports RECEIVER_SELF and still hands back the
        // ID.
        uint32_t dwID = 99;
        EXPECT_EQ(c.expected, CheckTransferReceiver(c.text, kOwnID, dwID)) << static_cast<const void*>(c.text);
        EXPECT_EQ(c.dwID, dwID);
    }
}

TEST_F(ChannelAdminDialogs, TheResultTableNamesTheUserWhereItsFormatPutsHim)
{
    struct Case {
        const char* name;
        uint8_t byCode;
        uint64_t qwChannel;
        uint32_t dwUser;
        const wchar_t* line1;
        const wchar_t* line2;
        UINT nIcon;
        int nLinkStart;  // -1: no link
        bool bRaised;
    };
    // In the row with code 7 the user's digits also occur inside the channel: "10002" first
    // appears at position 3, within 1100021. The link must start at 15, after 2 characters, 7
    // digits and 6 more characters. In the other linked rows the user follows the first two
    // characters, hence 2. Code 5 changes its wording when the user is 0, and codes 3, 6 and 9
    // share one failure text without a link.
    const Case kCases[] = {
        {"given to me", 1, 88001, 10002, L"频道88001已经转让给了您，您已成为", L"了该频道的频道主。", 471, -1, false},
        {"refused", 2, 88001, 10002, L"用户10002拒绝接收您转让频道88001。", L"", 473, 2, false},
        {"his count full", 5, 88001, 10002, L"用户10002的频道数已达上限！", L"无法接收频道88001。", 473, 2, true},
        {"my count full", 5, 88001, 0, L"您的频道数已达上限！", L"无法接收频道88001。", 473, -1, true},
        {"given away, id inside the channel's", 7, 1100021, 10002, L"频道1100021已转让给用户10002。", L"", 471, 15, false},
        {"code 3", 3, 88001, 10002, L"频道88001转让失败。", L"", 473, -1, false},
        {"code 6", 6, 88001, 10002, L"频道88001转让失败。", L"", 473, -1, false},
        {"code 9", 9, 88001, 10002, L"频道88001转让失败。", L"", 473, -1, false},
    };
    for (const Case& c : kCases) {
        const stTransferResultText text = TransferResultText(c.byCode, c.qwChannel, c.dwUser);
        EXPECT_EQ(c.line1, text.line1) << c.name;
        EXPECT_EQ(c.line2, text.line2) << c.name;
        EXPECT_EQ(c.nIcon, text.nIcon) << c.name;
        EXPECT_EQ(c.bRaised, text.bRaiseLine1) << c.name;
        if (c.nLinkStart < 0) {
            // A length of 0 is what says that there is no link, so the start position is not
            // looked at in these rows.
            EXPECT_EQ(0, text.nLinkLength) << c.name;
            continue;
        }
        EXPECT_EQ(c.nLinkStart, text.nLinkStart) << c.name;
        // The linked part must be exactly the digits of the user's ID, with no character of the
        // sentence around it.
        EXPECT_EQ(std::to_wstring(c.dwUser), text.line1.substr(text.nLinkStart, text.nLinkLength)) << c.name;
    }
}

typedef CDrivenDialog<CChannelTransferDlg> CDrivenTransfer;

TEST_F(ChannelAdminDialogs, TheOwnerNamesTheReceiverWithThirteenFortyOne)
{
    std::vector<std::string> sentSelf, sent;
    std::wstring tip;
    CDrivenTransfer dlg(
        [&](CDrivenTransfer& d) {
            EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelTransfer_dialog", kTolerance));
            d.m_edtReceiver.SetWindowText(L"80001234");
            // Naming oneself leaves the dialog open with a tip and sends nothing. The same dialog
            // is then corrected to 10002, which shows that a refusal does not block a later OK.
            sentSelf = SentDuring([&] { Press(d, IDC_ADMIN_OK); });
            tip = Text(d.m_tip);
            d.m_edtReceiver.SetWindowText(L"10002");
            sent = SentDuring([&] { Press(d, IDC_ADMIN_OK); });
        },
        nullptr);
    // The channel has to be set before DoModal, since the callback compares the picture and sends
    // the record while the dialog runs.
    dlg.SetChannel(kChannel, L"Vorna演示频道");
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(sentSelf.empty());
    EXPECT_EQ(L"不能将频道转让给自己", tip);
    ASSERT_EQ(1u, sent.size());
    // Eighteen bytes: the command pair at 0, the 64-bit channel at 6 and the receiver's 32-bit
    // number at 14.
    ASSERT_TRUE(IsRecordOf(sent[0], 18));
    EXPECT_EQ(0x0D, sent[0][0]);
    EXPECT_EQ(0x29, sent[0][1]);
    EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
    EXPECT_EQ(10002u, Field<uint32_t>(sent[0], 14));
}

typedef CDrivenDialog<CChannelTransferConfirmDlg> CDrivenConfirm;

TEST_F(ChannelAdminDialogs, TheConfirmationGoesOnlyWithBothIds)
{
    // The second round has channel 0. OK must then close the dialog as before but send no record,
    // so the two rounds differ only in what reaches the server.
    for (uint64_t qwChannel : {kChannel, uint64_t(0)}) {
        std::vector<std::string> sent;
        CDrivenConfirm dlg(
            [&](CDrivenConfirm& d) {
                if (qwChannel) {
                    EXPECT_TRUE(MatchesReference(d.m_shot, L"ChannelTransferConfirm_dialog", kTolerance));
                }
                EXPECT_EQ(L"【鲍勃】10002", Text(d.m_stcLink));
                // A failed ASSERT leaves only this callback, not the test. It guards the access to
                // the first element on the next line.
                ASSERT_EQ(1u, d.m_stcLink.m_vecItems.size());
                // The name and its two brackets take four characters, positions 0 to 3, so the
                // linked number begins at 4.
                EXPECT_EQ(4, d.m_stcLink.m_vecItems[0].nStart);
                sent = SentDuring([&] { Press(d, IDC_ADMIN_OK); });
            },
            nullptr);
        dlg.m_qwChannelID = qwChannel;
        dlg.SetTransferInfo(Narrow(L"鲍勃"), 10002);
        EXPECT_EQ(IDOK, dlg.DoModal()) << "it closes in any case";
        if (!qwChannel) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(1u, sent.size());
        ASSERT_TRUE(IsRecordOf(sent[0], 18));
        EXPECT_EQ(0x2B, sent[0][1]);
        EXPECT_EQ(kChannel, Field<uint64_t>(sent[0], 6));
        EXPECT_EQ(10002u, Field<uint32_t>(sent[0], 14));
    }
}

TEST_F(ChannelAdminDialogs, TheReceiverAnswersOnceAndNotForHisOwnChannel)
{
    struct Case {
        const char* name;
        UINT nCommand;  // 0: Escape
        bool bOwnChannel;
        int nAnswer;    // 0: nothing sent
    };
    // The row for his own channel has to stay last. It adds kChannel to the directory, where the
    // entry remains for the rest of the test, and a row after it would no longer be asked about a
    // foreign channel.
    const Case kCases[] = {
        {"accept", IDC_TRANS_REQUIRE_ACCEPT, false, 1},
        {"refuse", IDC_ADMIN_CANCEL, false, 2},
        {"escape", 0, false, 2},
        {"already mine", IDC_TRANS_REQUIRE_ACCEPT, true, 0},
    };
    CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    for (const Case& c : kCases) {
        if (c.bOwnChannel)
            pInfos->AddChannelInfo(VoiceChannelInfo(static_cast<uint32_t>(kChannel), static_cast<uint32_t>(kChannel >> 32), "x"), 2, true);
        auto* pDlg = new CChannelTransRequireDlg;
        ASSERT_TRUE(pDlg->Create());
        pDlg->SetRequireInfo(10002, Narrow(L"鲍勃"), kChannel, 1);
        pDlg->ShowWindow(SW_SHOWNORMAL);
        // The handle is copied before the answer, because the dialog closes itself during the
        // command and pDlg is not used again after that.
        const HWND hWnd = pDlg->m_hWnd;
        if (strcmp(c.name, "accept") == 0) {
            EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelTransRequire_dialog", kTolerance));
        }
        const std::vector<std::string> sent = SentDuring([&] {
            // Escape reaches a dialog as the command IDCANCEL, so that command is sent directly.
            // It must count as a refusal and send answer 2, just as the cancel button does.
            if (c.nCommand)
                Press(*pDlg, c.nCommand);
            else
                pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(::IsWindow(hWnd)) << c.name;
        if (!c.nAnswer) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, sent.size()) << c.name;
        const std::string& got = sent[0];
        // Layout, 23 bytes: 0x0D 0x2D at 0, the channel at 6, the answer byte at 14 (1 accepts, 2
        // refuses), a 32-bit zero at 15 and at 19 the number of the user who offers the channel.
        ASSERT_TRUE(IsRecordOf(got, 23));
        EXPECT_EQ(0x0D, got[0]);
        EXPECT_EQ(0x2D, got[1]);
        EXPECT_EQ(kChannel, Field<uint64_t>(got, 6));
        EXPECT_EQ(c.nAnswer, got[14]) << c.name;
        EXPECT_EQ(0u, Field<uint32_t>(got, 15));
        EXPECT_EQ(10002u, Field<uint32_t>(got, 19));
    }
}

TEST_F(ChannelAdminDialogs, TheResultDialogShowsTheTableAndItsLink)
{
    auto* pDlg = new CChannelTransferReturnDlg;
    ASSERT_TRUE(pDlg->Create());
    pDlg->SetTransferResult(7, 1100021, 10002);
    pDlg->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(L"频道1100021已转让给用户10002。", Text(pDlg->m_stcLink));
    ASSERT_EQ(1u, pDlg->m_stcLink.m_vecItems.size());
    EXPECT_EQ(15, pDlg->m_stcLink.m_vecItems[0].nStart) << "where the format puts the user, not inside the channel id";
    // Code 7 has no second line in the result table, and the control is expected to be hidden
    // here.
    EXPECT_FALSE(pDlg->m_stcLine.IsWindowVisible());
    EXPECT_EQ(471u, pDlg->GetIconID());
    EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"ChannelTransferReturn_dialog", kTolerance));
    const HWND hWnd = pDlg->m_hWnd;
    Press(*pDlg, IDC_ADMIN_OK);
    EXPECT_FALSE(::IsWindow(hWnd));
}

// ---- creating a main channel ----

class CreateMainChannel : public ChannelAdminDialogs {
protected:
    // The smallest input the builder accepts, with a name and an announcement. Each test then
    // changes only the field it is about, so a refusal has one possible cause.
    static stCreateMainChannelInput Input(const std::wstring& comment)
    {
        stCreateMainChannelInput input;
        input.name = L"新";
        input.comment = comment;
        return input;
    }
    static void WriteDefaultComment(const std::string& bytes)
    {
        // Creates the last folder of the path if needed. The result is not tested, because the
        // call also fails when the folder is already there; the open below decides. The file is
        // written in binary mode so that its bytes stay exactly as given.
        const std::wstring path = GetDefaultChannelCommentPath();
        ::CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
        FILE* pFile = _wfopen(path.c_str(), L"wb");
        ASSERT_TRUE(pFile);
        fwrite(bytes.data(), 1, bytes.size(), pFile);
        fclose(pFile);
    }
    // Takes the announcement out of a finished record: a 16-bit length at 104, then the text from
    // 106. The length counts the closing zero, so it must be at least 1, and one byte less is
    // returned. For 1054 letters the length is 1055 and the record has 1161 bytes. Call it only
    // after the builder has returned CREATE_OK.
    static std::string Comment(const std::vector<uint8_t>& record)
    {
        uint16_t n = 0;
        memcpy(&n, record.data() + 104, 2);
        EXPECT_EQ(record.size(), 106u + n);
        EXPECT_EQ(0, record.back()) << "the announcement ends with its zero";
        return std::string(reinterpret_cast<const char*>(record.data()) + 106, n - 1);
    }
};

TEST_F(CreateMainChannel, TheAnnouncementIsRefusedBeyondTenFiftyFourUtf8Bytes)
{
    struct Case {
        const char* name;
        std::wstring comment;
        size_t nSysFaces;
        enCreateMainChannelCheck expected;
    };
    // The limit counts UTF-8 bytes, not characters. This wide character takes three, so 351 of
    // them make 1053 bytes and pass, while 352 make 1056 and are refused. The number of faces is a
    // field of the input by itself: the text is just "x" in both rows, and 6 is still refused.
    const Case kCases[] = {
        {"1054 bytes", std::wstring(1054, L'a'), 0, CREATE_OK},
        {"1055 bytes", std::wstring(1055, L'a'), 0, CREATE_COMMENT_TOO_LONG},
        {"351 wide characters, 1053 bytes", std::wstring(351, L'好'), 0, CREATE_OK},
        {"352 wide characters, 1056 bytes", std::wstring(352, L'好'), 0, CREATE_COMMENT_TOO_LONG},
        {"five faces", L"x", 5, CREATE_OK},
        {"six faces", L"x", 6, CREATE_TOO_MANY_FACES},
    };
    for (const Case& c : kCases) {
        stCreateMainChannelInput input = Input(c.comment);
        input.nSysFaces = c.nSysFaces;
        std::vector<uint8_t> record;
        EXPECT_EQ(c.expected, BuildCreateMainChannelCmd(input, record)) << c.name;
        if (c.expected != CREATE_OK) {
            // A refused input must leave the record empty, so that nothing half built could be
            // sent.
            EXPECT_TRUE(record.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(appWideToAnsi(c.comment, CP_UTF8), Comment(record)) << c.name;
    }
    std::vector<uint8_t> record;
    stCreateMainChannelInput unnamed = Input(L"x");
    unnamed.name.clear();
    EXPECT_EQ(CREATE_NAME_EMPTY, BuildCreateMainChannelCmd(unnamed, record));
}

TEST_F(CreateMainChannel, AnEmptyEditorSendsTheDefaultAnnouncementCutOnACharacter)
{
    // 1023 bytes of text and one wide character whose second byte lies
    // past the first 1024.
    std::string bytes = std::string(1023, 'd') + appWideToAnsi(L"好", CP_ACP) + "tail";
    WriteDefaultComment(bytes);
    stCreateMainChannelInput input = Input(L"[VnT]2026-12-16 10:00:00[/VnT]");
    // The flag says that the user wrote nothing, although the comment is not empty: it still holds
    // the time stamp. With the flag set, the file's text takes the place of that comment.
    input.bCommentEmpty = true;
    std::vector<uint8_t> record;
    ASSERT_EQ(CREATE_OK, BuildCreateMainChannelCmd(input, record));
    // The first 1024 bytes end in the middle of the wide character. Its first byte alone is no
    // character, so it is dropped and the 1023 letters remain.
    EXPECT_EQ(std::string(1023, 'd'), Comment(record));

    // On a double-byte code page these 512 characters are exactly 1024 bytes and pass the first
    // limit whole. They grow to 1536 bytes in UTF-8, so here the second limit of 1054 cuts: 351
    // characters, 1053 bytes.
    WriteDefaultComment(appWideToAnsi(std::wstring(512, L'好'), CP_ACP));
    // The record still holds the previous result. Since Comment compares the total size with the
    // length field, the builder has to start afresh and not append.
    ASSERT_EQ(CREATE_OK, BuildCreateMainChannelCmd(input, record));
    EXPECT_EQ(appWideToAnsi(std::wstring(351, L'好'), CP_UTF8), Comment(record))
        << "512 characters are 1536 UTF-8 bytes: cut after the last whole one";

    ::DeleteFileW(GetDefaultChannelCommentPath().c_str());
    ASSERT_EQ(CREATE_OK, BuildCreateMainChannelCmd(input, record));
    EXPECT_EQ("[VnT]2026-12-16 10:00:00[/VnT]", Comment(record)) << "without the file the stamp stays";
}

// The types of the channel game table: one with groups (one of them
// empty), one without.
void FillGameTable()
{
    // This is a reference to the one shared table, so what is filled in here stays after the test.
    // The old items are cleared first, and a test that needs an empty table has to clear it
    // itself.
    stClassifyList& list = GetChannelGameList();
    list.items.clear();
    stClassifyInfo grouped{};
    grouped.index = 3;
    strcpy(grouped.name, appWideToAnsi(L"网游", CP_OEMCP).c_str());
    // Item 12 is the second child of the first group. In the flat list 11, 12, 21 it stands at
    // position 1, which is the selection the list test expects.
    grouped.defaultItem = 12;
    grouped.hasclassify = 1;
    stClassifyGroup first{}, empty{}, second{};
    strcpy(first.name, appWideToAnsi(L"角色", CP_OEMCP).c_str());
    first.children = {{11, "A"}, {12, "B"}};
    strcpy(empty.name, appWideToAnsi(L"空组", CP_OEMCP).c_str());
    strcpy(second.name, appWideToAnsi(L"竞技", CP_OEMCP).c_str());
    second.children = {{21, "C"}};
    grouped.groups = {first, empty, second};
    stClassifyInfo plain{};
    plain.index = 7;
    strcpy(plain.name, appWideToAnsi(L"休闲", CP_OEMCP).c_str());
    plain.defaultItem = 32;
    plain.children = {{31, "D"}, {32, "E"}};
    list.items = {grouped, plain};
    list.loaded = true;
}

// Opens the dialog through the same function the program uses. The result can be null or a dialog
// without a window, so the callers assert both before they touch a control.
CVoiceCreateMainChannelDlg* OpenCreateDialog()
{
    ShowVoiceCreateMainChannelDlg();
    CVoiceCreateMainChannelDlg* pDlg = CVoiceCreateMainChannelDlg::GetSingleton();
    PumpPending();
    return pDlg;
}

TEST_F(CreateMainChannel, TheGameListFollowsTheTypeAndItsGroups)
{
    FillGameTable();
    CVoiceCreateMainChannelDlg* pDlg = OpenCreateDialog();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    EXPECT_EQ(L"创建新频道", Text(*pDlg));
    EXPECT_EQ(2, pDlg->m_cmbType.GetCount());
    // The children of the groups are joined into one list: 11, 12 and 21. The headings are kept
    // beside it as first and last positions, both inclusive, so the first group covers 0 to 1 and
    // the one after the empty group covers 2 to 2.
    ASSERT_EQ(3, pDlg->m_cmbGame.GetCount());
    EXPECT_EQ(1, pDlg->m_cmbGame.GetCurSel()) << "the type's default game";
    const std::vector<stGameCategory>& headings = pDlg->m_gameDrop.GetCategories();
    ASSERT_EQ(2u, headings.size()) << "the empty group has no heading";
    EXPECT_EQ(L"角色", std::wstring(headings[0].strName));
    EXPECT_EQ(0, headings[0].nFirst);
    EXPECT_EQ(1, headings[0].nLast);
    EXPECT_EQ(L"竞技", std::wstring(headings[1].strName));
    EXPECT_EQ(2, headings[1].nFirst);
    EXPECT_EQ(2, headings[1].nLast);

    // A combo box sends no selection message when its selection is set by code, so the handler is
    // called by hand. Without that call the game list would still be that of the first type.
    pDlg->m_cmbType.SetCurSel(1);
    pDlg->OnMainTypeSelected();
    ASSERT_EQ(2, pDlg->m_cmbGame.GetCount());
    // The item data of an entry carries the game's ID, so the default is recognised by 32 and not
    // by its position.
    EXPECT_EQ(32, static_cast<int>(pDlg->m_cmbGame.GetItemData(pDlg->m_cmbGame.GetCurSel())));
    pDlg->DestroyWindow();
}

TEST_F(CreateMainChannel, TheToolButtonsTellWhatTheyInsertAndAScoreBelowThreeThousandRefuses)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CVoiceCreateMainChannelDlg* pDlg = OpenCreateDialog();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    const struct {
        int nTool;
        const wchar_t* tip;
        const wchar_t* box;  // null: none
    } kCases[] = {
        {0, L"插入表情", nullptr},
        {1, L"插入图片", L"对不起，您的频道积分不足3000分，不能插入图片！"},
        {2, L"插入Flash", L"对不起，您的频道积分不足3000分，不能插入Flash！"},
        {3, L"插入视频或音频", L"对不起，您的频道积分不足3000分，不能插入视频或音频！"},
    };
    for (const auto& c : kCases) {
        CFreeUIButton& tool = pDlg->m_btnTools[c.nTool];
        ASSERT_TRUE(tool.GetSafeHwnd());
        NMTTDISPINFOW info = {};
        // Builds the request a tooltip control sends when it needs its text. TTF_IDISHWND states
        // that idFrom holds the button's window handle and not a control ID.
        info.hdr.hwndFrom = pDlg->m_toolTip.m_hWnd;
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool.m_hWnd);
        info.hdr.code = TTN_NEEDTEXTW;
        info.uFlags = TTF_IDISHWND;
        pDlg->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        // A null text is turned into an empty one, so a tool without a tip fails the comparison
        // instead of crashing the test.
        EXPECT_EQ(std::wstring(c.tip), info.lpszText ? info.lpszText : L"");
        // The answerer keeps the boxes of the whole test, so each click is judged by how far the
        // count grows: by none for the face tool and by one for the other three.
        const size_t nBefore = boxes.Shown().size();
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(tool.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(tool.m_hWnd));
        ASSERT_EQ(nBefore + (c.box ? 1 : 0), boxes.Shown().size()) << c.nTool;
        if (c.box) {
            EXPECT_EQ(c.box, boxes.Shown().back().text);
        }
    }
    std::wstring markup;
    EXPECT_FALSE(pDlg->m_editor.GetContentByVornaFormat(markup)) << "nothing was inserted";
    ASSERT_TRUE(pDlg->m_pFacePicker);
    EXPECT_TRUE(pDlg->m_pFacePicker->IsWindowVisible()) << "the face tool shows the picker";
    // The face is handed over directly, as the picker would after a choice. The editor then counts
    // one system face, where before it reported no content.
    pDlg->InsertPickedFace(5);
    EXPECT_EQ(1u, pDlg->m_editor.GetSysFaceNumInContent()) << "the chosen face is in the editor";
    pDlg->DestroyWindow();
}

TEST_F(CreateMainChannel, TheLogonNetworkTypeChoosesTheLine)
{
    // Each pair is the logon's network type and the line expected in the box. Type 2 has no entry
    // of its own among the two and falls back to the first. The type is set before opening, and
    // the dialog is destroyed in each round so that the next one chooses anew.
    for (const auto& c : {std::make_pair(0, 0), std::make_pair(1, 1), std::make_pair(2, 0)}) {
        m_pRig->m_pSys->SetLoginNetType(static_cast<uint8_t>(c.first));
        CVoiceCreateMainChannelDlg* pDlg = OpenCreateDialog();
        ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
        ASSERT_EQ(2, pDlg->m_cmbNet.GetCount());
        EXPECT_EQ(c.second, pDlg->m_cmbNet.GetCurSel()) << c.first;
        pDlg->DestroyWindow();
    }
}

TEST_F(CreateMainChannel, OkSendsTwentyEightNineAndCloses)
{
    struct Case {
        const char* name;
        const wchar_t* password;
        bool bType;
    };
    const Case kCases[] = {{"with a password and a game", L"pw1234", true}, {"without either", L"", false}};
    for (const Case& c : kCases) {
        // The second case has to empty the shared table, which still holds the games of the first.
        // Without types and games the record must carry 0 at offsets 90 and 96.
        if (c.bType)
            FillGameTable();
        else
            GetChannelGameList().items.clear();
        m_pRig->m_pSys->SetLoginNetType(1);
        CVoiceCreateMainChannelDlg* pDlg = OpenCreateDialog();
        ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
        if (c.bType) {
            EXPECT_TRUE(MatchesReference(Shot(*pDlg), L"CreateMainChannel_dialog", kTolerance));
        }
        EXPECT_EQ(L"晨风", Text(pDlg->m_edtCreator));
        pDlg->m_edtName.SetWindowText(L"晨风的频道");
        pDlg->m_edtPassword.SetWindowText(c.password);
        // The angle brackets are escaped in the markup and must still be escaped in the bytes
        // sent, as the last check of the loop shows.
        pDlg->m_editor.SetContentByVornaFormat(L"欢迎&lt;来&gt;");
        pDlg->m_chkFindByID.SetCheck(BST_CHECKED);
        const HWND hWnd = pDlg->m_hWnd;
        const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_ADMIN_OK); });
        EXPECT_FALSE(::IsWindow(hWnd)) << c.name;
        EXPECT_EQ(nullptr, CVoiceCreateMainChannelDlg::GetSingleton());
        ASSERT_EQ(1u, sent.size()) << c.name;
        const std::string& got = sent[0];
        // The fixed part is 106 bytes, and the fields below lie inside it, so this has to hold
        // before any of them is read.
        ASSERT_GE(got.size(), 106u);
        EXPECT_EQ(0x1C, got[0]);
        EXPECT_EQ(0x09, got[1]);
        EXPECT_EQ(Zeros(8), got.substr(6, 8));
        const std::string name = appWideToAnsi(L"晨风的频道", CP_OEMCP);
        // The name field has 41 bytes. On code page 936 the five characters take 10 of them and 31
        // zeros follow.
        EXPECT_EQ(name + Zeros(41 - name.size()), got.substr(14, 41)) << c.name;
        const std::string password = appWideToAnsi(c.password, CP_OEMCP);
        // This byte tells whether there is a password; the 33-byte field after it is all zero when
        // there is none.
        EXPECT_EQ(password.empty() ? 0 : 1, got[55]) << c.name;
        EXPECT_EQ(password + Zeros(33 - password.size()), got.substr(56, 33)) << c.name;
        EXPECT_EQ(1, got[89]);
        EXPECT_EQ(c.bType ? 3 : 0, got[90]) << c.name;
        EXPECT_EQ(1, got[91]);
        EXPECT_EQ(0u, Field<uint32_t>(got, 92));
        // 12 is the default game of the type with index 3. The test does not choose it, so it
        // shows that the preset selection is what gets sent.
        EXPECT_EQ(c.bType ? 12u : 0u, Field<uint32_t>(got, 96)) << c.name;
        EXPECT_EQ(0u, Field<uint32_t>(got, 100));
        const uint16_t n = Field<uint16_t>(got, 104);
        // The size must match exactly here, with no padding accepted, and the length again
        // includes the closing zero.
        ASSERT_EQ(got.size(), 106u + n);
        const std::string comment = got.substr(106, n - 1);
        EXPECT_EQ(0, got.back());
        // The time inside the stamp changes from run to run. So only its opening at the very start
        // is checked, and then its closing tag directly followed by the text.
        EXPECT_EQ(0u, comment.find("[VnT]")) << comment;
        EXPECT_NE(std::string::npos, comment.find(appWideToAnsi(L"[/VnT]欢迎&lt;来&gt;", CP_UTF8))) << comment;
    }
}

TEST_F(CreateMainChannel, AnEmptyNameIsRefusedAndTheDialogStays)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    CVoiceCreateMainChannelDlg* pDlg = OpenCreateDialog();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_ADMIN_OK); });
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(::IsWindow(pDlg->m_hWnd));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"频道名称不能为空！", boxes.Shown()[0].text);
    // A name is needed now, or the first refusal would come again and hide the one for the
    // announcement. That second refusal, for 1100 letters against a limit of 1054, appears as a
    // tip in the dialog and not as a message box.
    pDlg->m_edtName.SetWindowText(L"n");
    pDlg->m_editor.SetContentByVornaFormat(std::wstring(1100, L'a'));
    const std::vector<std::string> tooLong = SentDuring([&] { Press(*pDlg, IDC_ADMIN_OK); });
    EXPECT_TRUE(tooLong.empty());
    EXPECT_EQ(L"您输入的频道公告太长，请截短。", Text(pDlg->m_tip));
    pDlg->DestroyWindow();
}

TEST_F(CreateMainChannel, FiveFacesInTheAnnouncementPassAndASixthIsRefused)
{
    CVoiceCreateMainChannelDlg* pDlg = OpenCreateDialog();
    ASSERT_TRUE(pDlg && pDlg->GetSafeHwnd());
    pDlg->m_edtName.SetWindowText(L"n");
    for (int i = 1; i <= 6; ++i)
        pDlg->InsertPickedFace(i);
    ASSERT_EQ(6u, pDlg->m_editor.GetSysFaceNumInContent());
    EXPECT_TRUE(SentDuring([&] { Press(*pDlg, IDC_ADMIN_OK); }).empty());
    EXPECT_EQ(L"公告中系统表情个数限制应在0-5之间，输入不合法！", Text(pDlg->m_tip));
    // Fatal on purpose, because the rest of the test goes on using this dialog.
    ASSERT_TRUE(::IsWindow(pDlg->m_hWnd));

    // Clears the editor so that the next round counts from zero; otherwise five more faces would
    // make eleven.
    pDlg->m_editor.SetContentByVornaFormat(L"");
    for (int i = 1; i <= 5; ++i)
        pDlg->InsertPickedFace(i);
    ASSERT_EQ(5u, pDlg->m_editor.GetSysFaceNumInContent());
    const std::vector<std::string> sent = SentDuring([&] { Press(*pDlg, IDC_ADMIN_OK); });
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x09, sent[0][1]);
}

TEST_F(CreateMainChannel, TheAnswerOpensTheDialogsOrSaysWhy)
{
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    struct Case {
        uint8_t byResult;
        const wchar_t* box;
    };
    // Results 2, 3, 5 and 7 each have their own box. Result 6 is expected to stay silent, which
    // the unchanged number of boxes shows.
    const Case kRefusals[] = {{2, L"您创建的语音频道数量已达到上限！"}, {3, L"您暂时没有创建语音频道的权限！"},
                              {5, L"创建语音频道失败！"},             {7, L"当前正在创建频道中，请稍后再试！"},
                              {6, nullptr}};
    for (const Case& c : kRefusals) {
        stCreateMainChannelReplyCmd reply;
        reply.byResult = c.byResult;
        const size_t nBefore = boxes.Shown().size();
        CreateMainChannelReturnOver(nullptr, reply);
        ASSERT_EQ(nBefore + (c.box ? 1 : 0), boxes.Shown().size()) << int(c.byResult);
        if (c.box) {
            EXPECT_EQ(c.box, boxes.Shown().back().text);
        }
    }

    stCreateMainChannelReplyCmd allowed;
    // This answer only gives permission: the dialog for entering the new channel's data opens. The
    // channel itself exists only with the second answer below, which also brings its ID and name.
    allowed.byResult = protocol::CREATE_CHANNEL_ALLOWED;
    CreateMainChannelReturnOver(nullptr, allowed);
    ASSERT_TRUE(CVoiceCreateMainChannelDlg::GetSingleton());
    CVoiceCreateMainChannelDlg::GetSingleton()->DestroyWindow();

    stCreateMainChannelReplyCmd created;
    created.byResult = protocol::CREATE_CHANNEL_CREATED;
    created.qwChannelID = 88100;
    strcpy(created.szName, Narrow(L"晨风的频道").c_str());
    CreateMainChannelReturnOver(nullptr, created);
    CVoiceChannelCreateSuccDlg* pSucc = CVoiceChannelCreateSuccDlg::GetSingleton();
    ASSERT_TRUE(pSucc && pSucc->GetSafeHwnd());
    EXPECT_EQ(L"频道ID: 88100", Text(*pSucc->GetDlgItem(IDC_ADMIN_CHANNEL_ID)));
    EXPECT_EQ(L"频道名称: 晨风的频道", Text(*pSucc->GetDlgItem(IDC_ADMIN_CHANNEL_NAME)));
    EXPECT_TRUE(MatchesReference(Shot(*pSucc), L"ChannelCreateSucc_dialog", kTolerance));
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    // The new channel must be listed under both categories that SetUp added, without a further
    // answer from the server.
    EXPECT_TRUE(pInfos->IsChannelInCategory(88100, 2));
    EXPECT_TRUE(pInfos->IsChannelInCategory(88100, 4));

    Press(*pSucc, IDOK);
    EXPECT_EQ(nullptr, CVoiceChannelCreateSuccDlg::GetSingleton());
    EXPECT_EQ(88100u, GetShellState().qwWantedChannelID) << "OK enters the new channel";
}

// The deletion of a channel closes its creation notice, not another's.
TEST_F(CreateMainChannel, TheDeletionOfTheChannelClosesItsSuccessNotice)
{
    stCreateMainChannelReplyCmd created;
    created.byResult = protocol::CREATE_CHANNEL_CREATED;
    created.qwChannelID = 88100;
    CreateMainChannelReturnOver(nullptr, created);
    ASSERT_TRUE(CVoiceChannelCreateSuccDlg::GetSingleton());
    CVoiceEventWindows windows;
    // The neighbouring ID 88101 is tried first. With 88100 alone, a version that closed the notice
    // for any deletion would pass as well.
    windows.CloseDeletedChannelDialogs(88101);
    EXPECT_TRUE(CVoiceChannelCreateSuccDlg::GetSingleton()) << "another channel's";
    windows.CloseDeletedChannelDialogs(88100);
    EXPECT_EQ(nullptr, CVoiceChannelCreateSuccDlg::GetSingleton());
}

TEST_F(CreateMainChannel, ClosingTheSuccessLeavesTheChannelEnteredMeanwhile)
{
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Puts the user into channel 88001 before the notice for 88100 appears. Closing the notice by
    // Cancel, unlike OK, which asks for the new channel, must leave both values as they are.
    pModel->m_hall.qwChannelID = 88001;
    pModel->m_byInChannel = 1;
    ShowVoiceChannelCreateSuccDlg();
    CVoiceChannelCreateSuccDlg* pSucc = CVoiceChannelCreateSuccDlg::GetSingleton();
    ASSERT_TRUE(pSucc && pSucc->GetSafeHwnd());
    pSucc->SetChannelInfo(88100, "x");
    pSucc->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(nullptr, CVoiceChannelCreateSuccDlg::GetSingleton());
    EXPECT_EQ(88001u, pModel->GetChannelID());
    EXPECT_EQ(1, pModel->m_byInChannel);
}

TEST_F(CreateMainChannel, ATypedCharacterPicksTheEnabledItemItMarks)
{
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuW(hMenu, MF_STRING, 1035, L"刷新(&F)");
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(hMenu, MF_STRING | MF_GRAYED, 1037, L"剪切(&T)");
    ::AppendMenuW(hMenu, MF_STRING, 1036, L"复制(&C)");
    const struct {
        wchar_t ch;
        int nID;
    } kCases[] = {{L'f', 1035}, {L'C', 1036}, {L'c', 1036}, {L't', -1}, {L'x', -1}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.nID, MatchMenuMnemonic(hMenu, c.ch)) << static_cast<char>(c.ch);
    ::DestroyMenu(hMenu);
}
} // namespace
