// The chat window bases under a virtual display, through a small chat
// window built on them: the frame with both panes and the font bar, the
// keys as posted to the window (send keys, Alt+S, Alt+C, Esc and its
// question, typing into the record view, face hot keys), the minimum
// size, the menus, a picture that cannot be loaded and the scroll-to-end
// button; and a private chat window on the bases in the chat manager.
#include "FreeUI/SkinMenu.h"
#include "FreeUI/windowlessre/FreeRichEditMessages.h"
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/ChatBase/ChatIds.h"
#include "IM/ChatBase/ChatLeftBaseDlg.h"
#include "IM/ChatBase/ChatMainBaseDlg.h"
#include "IM/ChatBase/CloseChatNotifyDlg.h"
#include "IM/ChatBase/HotKeyText.h"
#include "IM/Face/ShowFaceDlg.h"
#include "IM/Managers/ChatManager.h"
#include "Platform/Afx/Image.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"

#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/PointerDrag.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The size every test window gets. The drag points and the expected position of a private chat are
// worked out from it, and the reference picture of the frame is taken at this size.
const int kWidth = 560;
const int kHeight = 480;
// Width set aside for the right pane while it is shown; ReLayOut takes its gaps out of this width.
const int kRightWidth = 160;

// A dialog template with no controls, of the given style.
std::vector<WORD> DialogTemplate(DWORD dwStyle)
{
    // A DLGTEMPLATE is 18 bytes, so 9 words, and the 3 zero words after it are the empty menu, the
    // default window class and the empty title that must follow. With 12 zeroed words the control
    // count is 0 too. The vector owns the memory, so the caller keeps it until CreateIndirect has
    // returned.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    DLGTEMPLATE* pTemplate = reinterpret_cast<DLGTEMPLATE*>(words.data());
    pTemplate->style = dwStyle;
    // These are dialog units and only a placeholder; the callers set the real size in pixels
    // afterwards.
    pTemplate->cx = 100;
    pTemplate->cy = 100;
    return words;
}

class CTestLeft : public CChatLeftBaseDlg {
public:
    CTestLeft() : CChatLeftBaseDlg(0, nullptr) {}
    // Counts the typing notices of the input box. It must still be 0 once the window is open,
    // because applying the saved font is not typing.
    int m_nTyped = 0;

protected:
    void OnRichSendInput() override { ++m_nTyped; }
};

// The chat window of the tests: a left pane on the base, a plain right
// pane, and the calls the bases make recorded.
class CTestChat : public CChatMainBaseDlg {
public:
    // Set before any window exists, so the first layout in OnInitDialog already leaves room for
    // the right pane.
    CTestChat() : CChatMainBaseDlg(0, nullptr) { m_bRightPaneShown = true; }
    ~CTestChat() override
    {
        // Done here, while both panes are still alive as members; the base destructor would run
        // only after they are gone.
        if (m_hWnd)
            DestroyWindow();
    }
    bool Open()
    {
        const std::vector<WORD> words = DialogTemplate(WS_POPUP | WS_CLIPCHILDREN);
        // OnInitDialog runs inside this call, so the panes already exist when the window gets its
        // size below.
        if (!CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(words.data()), nullptr))
            return false;
        SetWindowPos(nullptr, 40, 30, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(SW_SHOW);
        return true;
    }
    BOOL OnInitDialog() override
    {
        CChatMainBaseDlg::OnInitDialog();
        // The owner is set before the pane is created, so the pane has it while it initialises.
        m_left.m_pOwner = this;
        const std::vector<WORD> words = DialogTemplate(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        m_left.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(words.data()), this);
        // The plain pane starts with an empty rectangle; the ReLayOut that follows gives it its
        // place.
        m_right.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(0, 0, 0, 0), this, 2000);
        ReLayOut();
        return TRUE;
    }
    void ReLayOut() override
    {
        // Until the left pane has its window there is nothing to arrange, so a call made early
        // during creation simply returns.
        if (!m_left.m_hWnd)
            return;
        CRect rc;
        GetClientRect(&rc);
        // The left pane ends 4 pixels before the right one starts, and the right one ends 4 pixels
        // before the margin: of the 160 set aside it is 156 wide. Hidden, it claims nothing and
        // the left pane takes the room. Both panes end at the same nBottom, though their tops are
        // set separately.
        const int nRight = m_bRightPaneShown ? kRightWidth : 0;
        const int nBottom = rc.Height() - m_nLeftDlgToBottomY;
        m_left.MoveWindow(m_nLeftDlgX, m_nLeftDlgY, rc.Width() - m_nLeftDlgX - m_nRightMargin - nRight - 4, nBottom - m_nLeftDlgY);
        m_right.MoveWindow(rc.Width() - m_nRightMargin - nRight, m_nRightDlgY, nRight - 4, nBottom - m_nRightDlgY);
        m_right.ShowWindow(m_bRightPaneShown ? SW_SHOWNA : SW_HIDE);
        m_stcCaption.MoveWindow(26, 7, 200, 16);
    }
    void SendMsg() override { m_calls.push_back(L"send"); }
    // Only notes the request and its argument, as in "close 1". The window stays open, so one test
    // can ask for a close several times.
    void Close(int nAsk) override
    {
        m_calls.push_back(L"close " + std::to_wstring(nAsk));
    }
    void SwitchRightDlg() override
    {
        m_bRightPaneShown = !m_bRightPaneShown;
        ReLayOut();
    }
    bool IsInputEmpty() override { return m_left.m_richSend.GetTextLength() == 0; }

    CTestLeft m_left;
    CWnd m_right;
    std::vector<std::wstring> m_calls;
};

// A private chat window on the bases as its maker gives it to the chat
// manager: created hidden and unplaced, unregistering while it is
// destroyed.
class CTestPrivateChat : public CTestChat, public CPrivateChatDlg2 {
public:
    explicit CTestPrivateChat(uint32_t dwUserID) : m_dwUserID(dwUserID) {}
    bool Make()
    {
        const std::vector<WORD> words = DialogTemplate(WS_POPUP | WS_CLIPCHILDREN);
        if (!CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(words.data()), nullptr))
            return false;
        // Sets the size but, through SWP_NOMOVE, not the position, and shows nothing; both are
        // left to the manager and checked by the test.
        SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        return true;
    }
    CWnd* GetChatWnd() override { return this; }
    bool PushMsg(const stChatMessage&) override { return true; }
    void SendGlimmerMsgToSelf() override {}
    CWnd* GetRecordView() override { return &m_left.m_richChat; }
    void ShowFriendInviteToEnterChannel(uint32_t, uint64_t, const std::string&) override {}

protected:
    // Runs whenever the window is destroyed, by the test or by the manager. The user id is read
    // after the base has had its turn, so the base must not delete the object. The manager is
    // looked up anew because it may already be gone.
    void PostNcDestroy() override
    {
        CTestChat::PostNcDestroy();
        if (CChatManager* pChats = CChatManager::GetSingleton())
            pChats->RemovePrivateChatDlg(m_dwUserID);
    }

private:
    uint32_t m_dwUserID;
};

class ChatBases : public ::testing::Test {
protected:
    // Runs once for the whole suite. The temporary folder is static so that the files in it
    // outlast this function and serve every test.
    static void SetUpTestSuite()
    {
        LoadAppResources();
        ::LoadLibraryW(L"Smileset.dll");
        // The animated-face table of an installation, which the face
        // picker lays out: two small groups.
        static CTempDir s_config;
        ::CreateDirectoryW(s_config.File(L"data").c_str(), nullptr);
        // Three Faces entries, with bases 0, 101 and 200.
        const char kTable[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<AnimationFace>\n"
                              "  <Faces base=\"0\" num=\"20\" facewidth=\"26\" faceheight=\"26\"><Face transstr=\"a\" faceid=\"0\"/></Faces>\n"
                              "  <Faces base=\"101\" num=\"10\" facewidth=\"25\" faceheight=\"25\"><Face transstr=\"b\" faceid=\"101\"/></Faces>\n"
                              "  <Faces base=\"200\" num=\"5\" facewidth=\"25\" faceheight=\"25\"><Face transstr=\"c\" faceid=\"200\"/></Faces>\n"
                              "</AnimationFace>\n";
        // Binary mode writes the bytes as they stand, with no line-end translation, and the size
        // less one leaves out the terminating null.
        FILE* pFile = _wfopen(s_config.File(L"data\\animationface.xml").c_str(), L"wb");
        ASSERT_NE(nullptr, pFile);
        fwrite(kTable, 1, sizeof(kTable) - 1, pFile);
        fclose(pFile);
        // Configuration and user folders share the one temporary root, so tests that save settings
        // write nowhere else.
        SetConfigFolder(s_config.Path());
        SetUserPathRoot(s_config.Path());
    }
    void SetUp() override
    {
        // The objects are made in the order they lean on each other, the chat window last;
        // TearDown takes them away in exactly the reverse order.
        CCommonDlgManager::NewInstance();
        m_logon = std::make_unique<CTestLogon>(BuiltSkinFolder());
        m_pParam = CUserParameter::NewInstance();
        m_pParam->SetChatFontFace(L"宋体");
        m_pSelf = CMainCharacter::NewInstance();
        m_pSelf->m_id = 4321;
        m_pSelf->ResetQuickFaces();
        // 1 means Enter sends and Ctrl+Enter breaks the line; 0 is the other way round. Tests that
        // need the other setting change it themselves.
        m_pSelf->m_sysSet.hotKeySet.dwSendKey = 1;
        m_chat = std::make_unique<CTestChat>();
        ASSERT_TRUE(m_chat->Open());
        // Handles whatever creation and showing have posted, so that no test starts with those
        // messages still waiting.
        PumpPending(AfxPreTranslateMessage);
    }
    void TearDown() override
    {
        // The window goes first, while the character, the parameters and the skin it was built
        // with still exist.
        m_chat.reset();
        CMainCharacter::RemoveInstance();
        CUserParameter::RemoveInstance();
        m_logon.reset();
        CCommonDlgManager::RemoveInstance();
    }
    CTestLeft& Left() { return m_chat->m_left; }
    CWYIMSendRichEdit& Input() { return m_chat->m_left.m_richSend; }
    // A key as the system posts it to the focused window: with Alt held a
    // system key-down marked so; Ctrl through the thread's key state.
    void Key(HWND hWnd, UINT nKey, bool bAlt = false, bool bCtrl = false)
    {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        // The high bit, 0x80, marks a key as held. Ctrl is not posted as a key of its own; the
        // handler finds it in this state.
        state[VK_CONTROL] = bCtrl ? 0x80 : 0;
        ::SetKeyboardState(state);
        // The low word is a repeat count of 1, and bit 29 is the context code that says Alt is
        // down.
        const LPARAM lParam = 1 | (bAlt ? (1 << 29) : 0);
        ::PostMessageW(hWnd, bAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, nKey, lParam);
        // The key has to be handled before Ctrl is released below, or it would be seen without it.
        // AfxPreTranslateMessage gives the windows their look at the key before it is dispatched,
        // as MFC's own loop does. If the key opens a modal dialog, this returns only after the
        // dialog has closed.
        PumpPending(AfxPreTranslateMessage);
        state[VK_CONTROL] = 0;
        ::SetKeyboardState(state);
    }
    void Type(const wchar_t* pszText)
    {
        // 0 to -1 selects the whole text, so the new text replaces what was there instead of being
        // added to it.
        Input().SetSel(0, -1);
        Input().ReplaceSel(pszText);
    }
    std::wstring InputText()
    {
        CString text;
        Input().GetWindowText(text);
        return static_cast<const wchar_t*>(text);
    }
    std::vector<std::wstring> TakeCalls()
    {
        std::vector<std::wstring> calls;
        // Swapping empties the record as it is read, so each check sees only the calls made since
        // the last one.
        calls.swap(m_chat->m_calls);
        return calls;
    }

    std::unique_ptr<CTestLogon> m_logon;
    // These two are borrowed: the singletons own them, and they are valid only until TearDown
    // removes the instances.
    CUserParameter* m_pParam = nullptr;
    CMainCharacter* m_pSelf = nullptr;
    std::unique_ptr<CTestChat> m_chat;
};

typedef std::vector<std::wstring> Calls;

// What the file-open dialog of the next picture command answers.
std::wstring g_pickedPath;
// Stands in for the file dialog. An empty g_pickedPath plays the user's cancel, and the filter has
// to begin with the entry for all supported formats.
bool PickPicture(CWnd*, const std::wstring& filter, std::wstring& path)
{
    EXPECT_EQ(0u, filter.find(L"所有支持的格式(*.bmp;*.jpg;*.gif)|"));
    path = g_pickedPath;
    return !path.empty();
}

bool WritePng(const std::wstring& path)
{
    CImage image;
    if (!image.Create(18, 12, 24))
        return false;
    HDC hdc = image.GetDC();
    RECT rc = {0, 0, 18, 12};
    ::FillRect(hdc, &rc, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    // The DC is given back before saving, so the drawing is finished and the bitmap is free when
    // it is written.
    image.ReleaseDC();
    return SUCCEEDED(image.Save(path.c_str(), Gdiplus::ImageFormatPNG));
}

TEST_F(ChatBases, FrameWithBothPanesAndTheFontBar)
{
    EXPECT_EQ(static_cast<DWORD>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX), m_chat->GetStyle() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    for (UINT nID : {1003u, 1004u, 1005u, 1127u})
        EXPECT_NE(nullptr, m_chat->GetDlgItem(nID)) << nID;
    for (UINT nID : {1026u, 1027u, 1030u, 1031u, 1032u, 1033u, 1300u, 32803u})
        EXPECT_TRUE(Left().GetDlgItem(nID) && Left().GetDlgItem(nID)->IsWindowVisible()) << nID;
    // The button stays hidden until the record view reports that its scroll bar is shown.
    EXPECT_FALSE(Left().m_btnScrollEnd.IsWindowVisible());
    EXPECT_EQ(2, Left().m_midToolBar.GetButtonCount());
    EXPECT_EQ(CChatLeftBaseDlg::kInputLimit, Input().GetLimitText());
    EXPECT_EQ(CChatLeftBaseDlg::kRecordLimit, Left().m_richChat.GetLimitText());
    EXPECT_EQ(0, Left().m_nTyped) << "the saved font reached the input box without a typing notice";

    // The same command shows the font bar and, sent again below, hides it. The bar object is kept
    // when hidden, so its pointer may still be used.
    Left().SendMessage(WM_COMMAND, ID_CHAT_FONT);
    ASSERT_TRUE(Left().m_bFontBarShown);
    ASSERT_TRUE(Left().m_pFontBar && Left().m_pFontBar->IsWindowVisible());
    m_chat->m_stcCaption.SetWindowText(L"和 测试 聊天中");
    // Paints the frame and all its children at once, so the new caption is on screen before the
    // capture starts polling.
    m_chat->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CSettledCapture capture;
    ASSERT_TRUE(PumpUntil([&] { return capture.Take(m_chat->m_hWnd); }, kPumpWaitMs, AfxPreTranslateMessage));
    EXPECT_TRUE(MatchesReference(capture.Shot(), L"ChatBasesFrame", {8, 60}));

    Left().SendMessage(WM_COMMAND, ID_CHAT_FONT);
    EXPECT_FALSE(Left().m_bFontBarShown);
    EXPECT_FALSE(Left().m_pFontBar->IsWindowVisible());
}

TEST_F(ChatBases, SendKeysAltKeysAndEsc)
{
    struct Case {
        const char* name;
        uint32_t dwSendKey;
        UINT nKey;
        bool bAlt;
        bool bCtrl;
        Calls calls;
        bool bLineBreak;
    };
    // The first four rows cross both settings with plain Enter and Ctrl+Enter: one of the two
    // sends and the other breaks the line. The last three must work whatever the setting and leave
    // no character in the box.
    const Case kCases[] = {
        {"Enter, Enter sends", 1, VK_RETURN, false, false, {L"send"}, false},
        {"Ctrl+Enter, Enter sends", 1, VK_RETURN, false, true, {}, true},
        {"Enter, Ctrl+Enter sends", 0, VK_RETURN, false, false, {}, true},
        {"Ctrl+Enter, Ctrl+Enter sends", 0, VK_RETURN, false, true, {L"send"}, false},
        {"Alt+S", 0, 'S', true, false, {L"send"}, false},
        {"Alt+C", 0, 'C', true, false, {L"close 1"}, false},
        {"Esc, nothing typed", 0, VK_ESCAPE, false, false, {L"close 1"}, false},
    };
    for (const Case& c : kCases) {
        m_pSelf->m_sysSet.hotKeySet.dwSendKey = c.dwSendKey;
        Input().Clear();
        Input().SetFocus();
        Key(Input().m_hWnd, c.nKey, c.bAlt, c.bCtrl);
        EXPECT_EQ(c.calls, TakeCalls()) << c.name;
        // SendMsg and Close only record here and do not touch the box, so any text found now was
        // put there by the key itself.
        EXPECT_EQ(c.bLineBreak, Input().GetTextLength() > 0) << c.name;
    }
    // The same keys reach the window from its record view.
    Left().m_richChat.SetFocus();
    // Both keys are pressed before one check, which also fixes their order. The input box is empty
    // at this point, so Esc closes without asking.
    Key(Left().m_richChat.m_hWnd, 'S', true);
    Key(Left().m_richChat.m_hWnd, VK_ESCAPE);
    EXPECT_EQ((Calls{L"send", L"close 1"}), TakeCalls());
}

// Esc with typed text asks; a thread timer answers the question from
// inside its modal loop.
struct stNoticeAnswer {
    bool bNoAsk = false;
    int nButton = IDCANCEL;
    bool bSeen = false;
};
// Global because a timer procedure gets no pointer of the test's own; each case sets it anew
// before the timer starts.
stNoticeAnswer g_answer;

void CALLBACK AnswerNotice(HWND, UINT, UINT_PTR nID, DWORD)
{
    HWND hNotice = ::GetActiveWindow();
    // Only a window that already has its MFC object is found this way, and the cast then lets
    // through nothing but the question itself. Until the question is up and visible the timer is
    // left running and tries again at its next tick.
    CWnd* pWnd = CWnd::FromHandlePermanent(hNotice);
    CCloseChatNotifyDlg* pNotice = pWnd ? dynamic_cast<CCloseChatNotifyDlg*>(pWnd) : nullptr;
    if (!pNotice || !pNotice->IsWindowVisible())
        return;
    ::KillTimer(nullptr, nID);
    g_answer.bSeen = true;
    if (g_answer.bNoAsk)
        pNotice->m_chkNoAsk.SendMessage(BM_CLICK);
    // The box is ticked with a sent message, so it is set before the button arrives. The button is
    // posted, so this procedure has returned before the dialog handles it and closes.
    pNotice->PostMessage(WM_COMMAND, g_answer.nButton, 0);
}

TEST_F(ChatBases, EscWithTextAsksFirst)
{
    struct Case {
        const char* name;
        bool bNoAsk;
        int nButton;
        bool bAsked;
        Calls calls;
    };
    // The rows build on each other and must stay in this order: the second ticks the box and
    // confirms, and the third passes only because that choice was kept.
    const Case kCases[] = {
        {"cancelled", false, IDCANCEL, true, {}},
        {"confirmed, never again", true, IDOK, true, {L"close 1"}},
        {"never asked again", false, IDCANCEL, false, {L"close 1"}},
    };
    for (const Case& c : kCases) {
        g_answer = stNoticeAnswer{c.bNoAsk, c.nButton, false};
        Type(L"还没发出去");
        Input().SetFocus();
        // Started before the key, because Key does not return while the question is open. In the
        // last case no question appears, so the timer is stopped after the key instead.
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 20, AnswerNotice);
        Key(Input().m_hWnd, VK_ESCAPE);
        ::KillTimer(nullptr, nTimer);
        EXPECT_EQ(c.bAsked, g_answer.bSeen) << c.name;
        EXPECT_EQ(c.calls, TakeCalls()) << c.name;
        // Neither answer may lose the text; Close only records, so the box can still be read after
        // a confirmed close.
        EXPECT_EQ(L"还没发出去", InputText()) << c.name;
    }
    EXPECT_EQ(1, m_pSelf->m_sysSet.baseSetExtra.byNoAskOnChatClose);
}

TEST_F(ChatBases, TypingInTheRecordViewGoesToTheInputBox)
{
    Type(L"ab");
    // Puts the caret behind "ab", so a character passed on at the caret gives "abc".
    Input().SetSel(2, 2);
    Left().m_richChat.SetFocus();
    Left().m_richChat.SendMessage(WM_CHAR, L'c', 1);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(L"abc", InputText());
    EXPECT_EQ(Input().m_hWnd, ::GetFocus());

    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const wchar_t kPasted[] = L"贴";
    // The size counts the terminating null, which CF_UNICODETEXT needs: one character and the null
    // make 4 bytes. Once SetClipboardData succeeds the block belongs to the system, so it is not
    // freed here.
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(kPasted));
    memcpy(::GlobalLock(hText), kPasted, sizeof(kPasted));
    ::GlobalUnlock(hText);
    ::SetClipboardData(CF_UNICODETEXT, hText);
    ::CloseClipboard();
    Left().m_richChat.SetFocus();
    // Character 22 is what Ctrl+V produces. It has to act as a paste into the input box, not
    // arrive there as a character.
    Left().m_richChat.SendMessage(WM_CHAR, 22, 1);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(L"abc贴", InputText());
    EXPECT_GT(Left().m_nTyped, 0);
}

TEST_F(ChatBases, FaceHotKeysNeedAltAndAMatchingEntry)
{
    // One entry per outcome: a system face, a custom face in the table, a custom face number with
    // nothing in the table, and a kind that does not exist. The remaining entries are emptied, so
    // 'Z' matches none.
    m_pSelf->m_quickFace[0] = {2, 12, 'Q', 1};
    m_pSelf->m_quickFace[1] = {1, 0, 'W', 1};
    m_pSelf->m_quickFace[2] = {1, 40, 'E', 1};
    m_pSelf->m_quickFace[3] = {7, 13, 'R', 1};
    m_pSelf->m_quickFace[4] = {};
    m_pSelf->m_quickFace[5] = {};
    // The first custom face, number 0, which the 'W' entry refers to. Its file is never created,
    // so loading it fails.
    m_pSelf->AddUserFace("missing.gif", "", 0);
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    struct Case {
        const char* name;
        UINT nKey;
        bool bAlt;
        int nInserted;
        size_t nBoxes;
    };
    const Case kCases[] = {
        {"system face", 'Q', true, 1, 0},
        {"without Alt", 'Q', false, 0, 0},
        {"custom face whose file is gone", 'W', true, 0, 1},
        {"custom face not in the table", 'E', true, 0, 1},
        {"unknown kind", 'R', true, 0, 1},
        {"no entry", 'Z', true, 0, 1},
    };
    for (const Case& c : kCases) {
        Input().Clear();
        Input().SetFocus();
        // The count is compared with its value before the key, so faces inserted by earlier cases
        // do not matter.
        const int nBefore = Input().m_nInsertedObjCount;
        Key(Input().m_hWnd, c.nKey, c.bAlt);
        EXPECT_EQ(c.nInserted, Input().m_nInsertedObjCount - nBefore) << c.name;
        // The number of boxes is the total so far, not that of one case. Only 'W' raises one, so
        // the total goes from 0 to 1 there and stays 1 through the later rows.
        EXPECT_EQ(c.nBoxes, boxes.Shown().size()) << c.name;
    }
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"图片加载失败！", boxes.Shown()[0].text);
    EXPECT_EQ(L"Vorna提示", boxes.Shown()[0].caption);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ChatBases, MinimumSizeAndMinimising)
{
    MINMAXINFO info = {};
    m_chat->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(514, info.ptMinTrackSize.x);
    EXPECT_EQ(480, info.ptMinTrackSize.y);

    CRect before;
    Left().GetWindowRect(&before);
    // Only the message is sent; the window is not really minimised. The pane must keep its
    // rectangle rather than be laid out anew.
    m_chat->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    CRect after;
    Left().GetWindowRect(&after);
    EXPECT_EQ(before, after);
}

TEST_F(ChatBases, SendKeyAndCaptureMenus)
{
    for (uint32_t dwKey : {0u, 1u}) {
        m_pSelf->m_sysSet.hotKeySet.dwSendKey = dwKey;
        CSkinMenu menu;
        Left().BuildSendKeyMenu(menu);
        EXPECT_EQ(1u, menu.m_mapIcons.size());
        // Exactly one of the two choices carries the mark: key 2 when Enter sends, key 1 when
        // Ctrl+Enter does.
        EXPECT_EQ(dwKey ? 2 : 1, menu.m_mapIcons.begin()->first);
    }
    Left().SendMessage(WM_COMMAND, ID_SEND_CTRL_ENTER);
    EXPECT_EQ(0u, m_pSelf->m_sysSet.hotKeySet.dwSendKey);
    EXPECT_EQ(Input().m_hWnd, ::GetFocus());
    Left().SendMessage(WM_COMMAND, ID_SEND_ENTER);
    EXPECT_EQ(1u, m_pSelf->m_sysSet.hotKeySet.dwSendKey);

    // The modifier flags sit in the high word and the virtual key in the low one: Ctrl 2 and Alt 4
    // make 6, so with 'A', 0x41, the code is 0x60041.
    m_pSelf->m_sysSet.hotKeySet.dwCaptureKey = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 16 | 'A';
    m_pSelf->m_sysSet.hideCurrentWnd = 1;
    CSkinMenu capture;
    Left().BuildCatchScreenMenu(capture);
    CString text;
    for (const auto& pItem : capture.m_vecItems) {
        if (pItem->nID == ID_CHAT_CATCH_SCREEN)
            text = pItem->strText;
    }
    EXPECT_STREQ(L"屏幕截图 Ctrl+Alt+A", static_cast<const wchar_t*>(text));
    EXPECT_EQ(1u, capture.m_mapIcons.count(2));
}

TEST_F(ChatBases, HotKeyTexts)
{
    struct Case {
        uint32_t dwCode;
        std::wstring expected;
    };
    // Modifiers come out in words before the key. HOTKEYF_EXT adds no word of its own: with 'B'
    // alone the text is just "B", and Shift with it and VK_HOME, 0x90024, is "Shift+Home".
    const Case kCases[] = {
        {(HOTKEYF_CONTROL | HOTKEYF_ALT) << 16 | 'A', L"Ctrl+Alt+A"},
        {HOTKEYF_ALT << 16 | 'X', L"Alt+X"},
        {HOTKEYF_SHIFT << 16 | 'Z', L"Shift+Z"},
        {(HOTKEYF_SHIFT | HOTKEYF_EXT) << 16 | VK_HOME, L"Shift+Home"},
        {HOTKEYF_EXT << 16 | 'B', L"B"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, GetHotKeyText(c.dwCode)) << c.dwCode;
}

TEST_F(ChatBases, ScrollToEndButtonFollowsTheRecordViewsBar)
{
    // The message names the control in wParam and says in lParam whether its bar is shown; the
    // test sends it in the control's place.
    Left().SendMessage(WM_FREEUI_RE_SHOWSCROLLBAR, IDC_CHAT_RECORD_VIEW, TRUE);
    EXPECT_TRUE(Left().m_btnScrollEnd.IsWindowVisible());
    Left().SendMessage(WM_FREEUI_RE_SHOWSCROLLBAR, IDC_CHAT_INPUT, FALSE);
    EXPECT_TRUE(Left().m_btnScrollEnd.IsWindowVisible()) << "the input box's bar does not hide it";
    Left().SendMessage(WM_FREEUI_RE_SHOWSCROLLBAR, IDC_CHAT_RECORD_VIEW, FALSE);
    EXPECT_FALSE(Left().m_btnScrollEnd.IsWindowVisible());
}

TEST_F(ChatBases, SwitchButtonTogglesTheRightPane)
{
    Left().SendMessage(WM_COMMAND, IDC_CHAT_SWITCH_RIGHT);
    EXPECT_FALSE(m_chat->m_bRightPaneShown);
    EXPECT_FALSE(m_chat->m_right.IsWindowVisible());
    Left().SendMessage(WM_COMMAND, IDC_CHAT_SWITCH_RIGHT);
    EXPECT_TRUE(m_chat->m_right.IsWindowVisible());
    Left().SendMessage(WM_COMMAND, IDC_CHAT_SEND);
    Left().SendMessage(WM_COMMAND, IDC_CHAT_CLOSE);
    m_chat->SendMessage(WM_COMMAND, CChatMainBaseDlg::IDC_CLOSE_BUTTON);
    m_chat->SendMessage(WM_CLOSE);
    // The pane's close button, the frame's close button and WM_CLOSE all end in the same Close(1).
    // None of them destroys the window, because Close here only records.
    EXPECT_EQ((Calls{L"send", L"close 1", L"close 1", L"close 1"}), TakeCalls());
}

TEST_F(ChatBases, PicturesFromTheFilePicker)
{
    CTempDir dir;
    const std::wstring picture = dir.File(L"a.png");
    const std::wstring text = dir.File(L"b.txt");
    ASSERT_TRUE(WritePng(picture));
    ::CloseHandle(::CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // The hook is static and shared by all panes, so it is cleared again at the end of the test;
    // otherwise later tests would still get this picker.
    CChatLeftBaseDlg::SetOpenDialog(PickPicture);
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    struct Case {
        const char* name;
        std::wstring path;
        int nInserted;
        size_t nBoxes;
    };
    // The box count is again the total so far: the text file raises the only one, and cancelling
    // adds neither a picture nor a box.
    const Case kCases[] = {{"a picture", picture, 1, 0}, {"not a picture", text, 0, 1}, {"cancelled", L"", 0, 1}};
    for (const Case& c : kCases) {
        g_pickedPath = c.path;
        const int nBefore = Input().m_nInsertedObjCount;
        Left().OnSendPicture();
        EXPECT_EQ(c.nInserted, Input().m_nInsertedObjCount - nBefore) << c.name;
        EXPECT_EQ(c.nBoxes, boxes.Shown().size()) << c.name;
    }
    CChatLeftBaseDlg::SetOpenDialog(nullptr);
}

TEST_F(ChatBases, FacePickerStandsAtThePanesBottom)
{
    Left().SendMessage(WM_COMMAND, ID_CHAT_FACE);
    CShowFaceDlg* pPicker = Left().GetShowFaceDlg();
    ASSERT_TRUE(pPicker && pPicker->IsWindowVisible());
    EXPECT_EQ(pPicker, Left().GetShowFaceDlg()) << "made once";
    CRect rcPane, rcPicker;
    Left().GetWindowRect(&rcPane);
    pPicker->GetWindowRect(&rcPicker);
    // The picker is centred on the pane's left edge, moved 85 to the right and never placed left
    // of 0. With a pane at 50 and a picker 400 wide, 50 - 200 + 85 is -65, so it stands at 0.
    EXPECT_EQ(std::max(0L, rcPane.left - rcPicker.Width() / 2 + 85), rcPicker.left);
    EXPECT_EQ(rcPane.bottom, rcPicker.bottom);
}

TEST_F(ChatBases, MaximiseButtonAndDoubleClickToggle)
{
    m_chat->SendMessage(WM_COMMAND, CChatMainBaseDlg::IDC_MAX_BUTTON);
    EXPECT_TRUE(m_chat->IsZoomed());
    // The point lies in the strip at the top of the window, where a double click does the same as
    // the maximise button.
    m_chat->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 10));
    EXPECT_FALSE(m_chat->IsZoomed());
    m_chat->SendMessage(WM_COMMAND, CChatMainBaseDlg::IDC_MIN_BUTTON);
    EXPECT_TRUE(m_chat->IsIconic());
}

// Animated pictures are not redrawn while the pane paints, and again 20 ms
// after its last paint.
TEST_F(ChatBases, PaintingPausesTheAnimations)
{
    // RDW_UPDATENOW paints inside this call and nothing is pumped afterwards, so the two flags are
    // read before any timer could turn them on again.
    Left().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(Input().m_bAnimationRefresh);
    EXPECT_FALSE(Left().m_richChat.m_bAnimationRefresh);
    EXPECT_TRUE(PumpUntil([&] { return Input().m_bAnimationRefresh && Left().m_richChat.m_bAnimationRefresh; }));
}

TEST_F(ChatBases, CaptureHidesTheWindowWhenAskedAndBringsItBack)
{
    m_pSelf->m_sysSet.hideCurrentWnd = 1;
    Left().SendMessage(WM_COMMAND, ID_CHAT_CATCH_SCREEN);
    // Already true when the command returns, before the capture has started; the wait that follows
    // is for the capture engine to reach its selecting state.
    EXPECT_TRUE(m_chat->IsIconic());
    ASSERT_TRUE(PumpUntil([] {
        CCatchScreen* pEngine = CCatchScreen::GetSingleton();
        return pEngine && pEngine->GetState() == CCatchScreen::STATE_SELECTING;
    }));
    CCatchScreen::GetSingleton()->Exit();
    // The engine goes away while messages are pumped, not necessarily within Exit, so the window
    // is checked only once it is gone.
    ASSERT_TRUE(PumpUntil([] { return CCatchScreen::GetSingleton() == nullptr; }));
    EXPECT_FALSE(m_chat->IsIconic());
}

TEST_F(ChatBases, HideOptionOfTheCaptureIsToggledAndSaved)
{
    // Writing a profile string creates the file but not its folders, so the user's folder has to
    // exist before the option is saved.
    CreateUsersFolder();
    ::CreateDirectoryW(GetUserFolderPath(m_pSelf->m_id).c_str(), nullptr);
    const std::wstring ini = GetMainCharSettingPath(m_pSelf->m_id);
    // The option starts at 0, so the first command turns it on and the second off again.
    for (int nExpected : {1, 0}) {
        Left().SendMessage(WM_COMMAND, ID_CHAT_CATCH_HIDE);
        EXPECT_EQ(nExpected, m_pSelf->m_sysSet.hideCurrentWnd);
        // The default of 7 is a value the option never takes, so a missing entry cannot pass for a
        // saved 0.
        EXPECT_EQ(static_cast<UINT>(nExpected), ::GetPrivateProfileIntW(L"SysCatchScreenSetInfo", L"HideCurrentWnd", 7, ini.c_str()));
    }
}

TEST_F(ChatBases, SplitterKeepsTheDraggedShare)
{
    CRect rc;
    Left().GetClientRect(&rc);
    EXPECT_EQ(80, Left().m_splitter.m_nMin);
    // The splitter keeps at least 80 pixels above it and 100 below it, within the height of the
    // pane.
    EXPECT_EQ(rc.Height() - 100, Left().m_splitter.m_nMax);
    // Puts the splitter where a drag would leave it and then sends the notice of a finished drag
    // by hand, so the pane reads the new position.
    Left().m_splitter.MoveWindow(0, 150, rc.Width(), 1);
    stSplitterNotify notify = {};
    notify.hdr.hwndFrom = Left().m_splitter.m_hWnd;
    notify.hdr.idFrom = IDC_CHAT_SPLITTER;
    notify.hdr.code = SPN_SIZED;
    Left().SendMessage(WM_NOTIFY, IDC_CHAT_SPLITTER, reinterpret_cast<LPARAM>(&notify));
    // The share is the part of the pane below the splitter: in a pane 400 high, 1 - 150 / 400
    // gives 0.625.
    EXPECT_NEAR(1.0 - 150.0 / rc.Height(), Left().m_fInputShare, 0.01);
    CRect rcInput, rcBar;
    Input().GetWindowRect(&rcInput);
    Left().m_midToolBar.GetWindowRect(&rcBar);
    Left().ScreenToClient(&rcInput);
    Left().ScreenToClient(&rcBar);
    // The splitter is 1 pixel high and stands at 150, so the tool bar starts at 151 and the input
    // box directly below the bar.
    EXPECT_EQ(151, rcBar.top);
    EXPECT_EQ(rcBar.bottom, rcInput.top);

    // The pane keeps that share when the window grows.
    m_chat->SetWindowPos(nullptr, 0, 0, kWidth, kHeight + 100, SWP_NOMOVE | SWP_NOZORDER);
    Left().GetClientRect(&rc);
    Left().m_midToolBar.GetWindowRect(&rcBar);
    Left().ScreenToClient(&rcBar);
    // Turns the share back into a splitter position, one pixel above the bar: a share of 0.625 in
    // a pane 500 high puts it at 187.5. The tolerance takes up the rounding to whole pixels.
    EXPECT_NEAR(rc.Height() * (1.0 - Left().m_fInputShare), rcBar.top - 1, 1.5);
}

// A press on the window's body or its pane's, with the button held, moves
// the whole window by the pointer's travel, unless it is maximised; a press
// handled after its release moves nothing and leaves the quit to the pump.
// The window is resizable, as the chat windows are: its frame turns the
// caption press into a system move of its own, which follows the pointer.
TEST_F(ChatBases, PressOnTheBodyDragsTheWindow)
{
    ASSERT_TRUE(m_chat->m_bResizable);
    // The first point is above the caption text, which starts at 7, and the second is at the left
    // edge of the pane. The asserts below make sure no child lies there; a child would take the
    // press and the test would prove nothing.
    const POINT ptBody = {kWidth / 2, 4}, ptPane = {0, 100};
    ASSERT_EQ(m_chat->m_hWnd, ::ChildWindowFromPointEx(m_chat->m_hWnd, ptBody, CWP_SKIPINVISIBLE));
    ASSERT_EQ(Left().m_hWnd, ::ChildWindowFromPointEx(Left().m_hWnd, ptPane, CWP_SKIPINVISIBLE));
    const SIZE kTravel = {30, 20};
    const struct {
        const char* name;
        HWND hPressed;
        POINT at;
    } kPresses[] = {
        {"the window's body", m_chat->m_hWnd, ptBody},
        {"the pane's body", Left().m_hWnd, ptPane},
    };
    for (const auto& c : kPresses) {
        const SIZE moved = DragWithPointer(c.hPressed, c.at, kTravel);
        EXPECT_EQ(kTravel.cx, moved.cx) << c.name;
        EXPECT_EQ(kTravel.cy, moved.cy) << c.name;
        EXPECT_TRUE(LatePressLetsTheQuitThrough(c.hPressed, c.at)) << c.name;
    }
    // A maximised window must stay where it is, so the same press and the same travel have to move
    // it by nothing.
    m_chat->ShowWindow(SW_SHOWMAXIMIZED);
    const SIZE moved = DragWithPointer(Left().m_hWnd, ptPane, kTravel);
    EXPECT_EQ(0, moved.cx);
    EXPECT_EQ(0, moved.cy);
}

// The chat manager made, and taken away after the windows it holds.
struct CChatManagerScope {
    CChatManager* pChats = Singleton<CChatManager>::NewInstance();
    ~CChatManagerScope() { Singleton<CChatManager>::RemoveInstance(); }
};

CRect RestoredRect(CWnd& wnd)
{
    // The length must be filled in or the call fails. The rectangle is the one the window returns
    // to, even while it is minimised, which GetWindowRect would not give. It is in workspace
    // coordinates, which match the screen's as long as no bar takes up the top or left edge.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    wnd.GetWindowPlacement(&placement);
    return CRect(placement.rcNormalPosition);
}

TEST_F(ChatBases, PrivateChatOnTheBasesLivesInTheChatManager)
{
    // Declared before the vector of windows, so it is destroyed after it and the manager outlives
    // the windows.
    const CChatManagerScope scope;
    CChatManager& chats = *scope.pChats;
    std::vector<std::unique_ptr<CTestPrivateChat>> made;
    chats.SetPrivateChatMaker([&made](uint32_t dwUserID) -> CPrivateChatDlg2* {
        // The window is stored before it is created, so one that fails to open is still owned here
        // while the manager is given null. The vector holds pointers, so its growth does not move
        // the windows and the reference to the first stays good.
        made.push_back(std::make_unique<CTestPrivateChat>(dwUserID));
        return made.back()->Make() ? made.back().get() : nullptr;
    });

    ASSERT_TRUE(chats.OpenPrivateChatDlg(7));
    ASSERT_EQ(1u, made.size());
    CTestPrivateChat& first = *made[0];
    EXPECT_EQ(&first, chats.FindPrivateChatDlg(7));
    EXPECT_TRUE(first.IsWindowVisible());
    CRect desk;
    CWnd::GetDesktopWindow()->GetClientRect(&desk);
    CRect rc;
    first.GetWindowRect(&rc);
    // Centred on the desktop, one pixel to the right: on a desktop of 1920 by 1080 the corner is
    // at 960 - 280 + 1 = 681 and 540 - 240 = 300.
    EXPECT_EQ(CRect(CPoint((desk.left + desk.right) / 2 - kWidth / 2 + 1, (desk.top + desk.bottom) / 2 - kHeight / 2), CSize(kWidth, kHeight)), rc);

    // Unsent text and the record survive a minimising and a second
    // opening; the next window cascades from the restored rectangle.
    first.m_left.m_richSend.SetWindowText(L"还没发出去");
    first.m_left.m_richChat.SetWindowText(L"你好");
    first.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(chats.OpenPrivateChatDlg(8));
    ASSERT_EQ(2u, made.size());
    CRect second;
    made[1]->GetWindowRect(&second);
    EXPECT_EQ(rc.TopLeft() + CPoint(25, 25), second.TopLeft());
    // The minimised window must not have lost its place: this is the rectangle the second window
    // was offset from, by 25 each way.
    EXPECT_EQ(rc, RestoredRect(first));
    // Opening for a user who already has a window makes no new one; it restores the window and
    // shows it with its text.
    ASSERT_TRUE(chats.OpenPrivateChatDlg(7));
    EXPECT_EQ(2u, made.size());
    EXPECT_FALSE(first.IsIconic());
    EXPECT_TRUE(first.IsWindowVisible());
    CString text;
    first.m_left.m_richSend.GetWindowText(text);
    EXPECT_EQ(L"还没发出去", std::wstring(text));
    first.m_left.m_richChat.GetWindowText(text);
    EXPECT_EQ(L"你好", std::wstring(text));

    // Destroying the window directly has to unregister it through PostNcDestroy, which leaves only
    // the first window in the manager.
    made[1]->DestroyWindow();
    EXPECT_EQ(nullptr, chats.FindPrivateChatDlg(8));
    EXPECT_EQ(std::vector<CWnd*>{&first}, chats.GetAllWindows());

    chats.CloseAllChatDlg();
    // The manager destroys the windows but not the objects, which the vector still owns, so
    // reading first here is valid.
    EXPECT_EQ(nullptr, first.m_hWnd);
    EXPECT_TRUE(chats.GetAllWindows().empty());
    EXPECT_TRUE(chats.GetPrivateChatMap().empty());
    // Closing again with nothing left must do no harm.
    chats.CloseAllChatDlg();
    EXPECT_TRUE(chats.GetAllWindows().empty());
}

} // namespace
