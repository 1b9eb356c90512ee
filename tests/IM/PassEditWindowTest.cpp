// The password fields and their soft keyboard on real windows: what typing
// leaves in the private store and on the screen, what the field refuses,
// what the dialogs' masked fields show and give their owner, the keyboard's
// layout, rotation, characters by shift state and clicks.
#include "IM/Skin/AppResources.h"
#include "IM/Skin/SkinSuperPassEdit.h"
#include "IM/Skin/SoftKeyboard.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const int kEditId = 101;

// Takes the password out of the field, which empties its store, so a second call finds nothing. A
// negative result becomes a text that matches no expected password and so fails the comparison.
std::wstring Take(CSkinSuperPassEdit& edit)
{
    // Room for a full store and a terminator.
    wchar_t buf[CSkinSuperPassEdit::CInternalXXStory::CAPACITY + 1] = {};
    int n = edit.TakePassword(buf, static_cast<int>(std::size(buf)));
    return n < 0 ? L"<too small>" : std::wstring(buf, n);
}

// What the control itself holds, read past WM_GETTEXT.
std::wstring ControlText(CWnd& edit)
{
    // EM_GETLINE reads the buffer's size in characters from its first WORD, so that must be
    // written before the message is sent.
    wchar_t buf[64] = {};
    *reinterpret_cast<WORD*>(buf) = static_cast<WORD>(std::size(buf));
    // The copied line has no terminator, so the string is built from the returned length.
    LRESULT n = edit.SendMessage(EM_GETLINE, 0, reinterpret_cast<LPARAM>(buf));
    return std::wstring(buf, static_cast<size_t>(n));
}

// Lower-case letters and digits as key presses, which the pump turns into
// characters as a real keyboard's; everything else as characters.
void TypeInto(CWnd& edit, const std::wstring& text)
{
    // VkKeyScanW gives the virtual key in its low byte and the needed shift state in the high
    // byte, which is dropped here. That is why capitals and signs go as WM_CHAR: as bare key
    // presses they would lose their Shift.
    for (wchar_t ch : text) {
        bool bKey = (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'\b';
        if (bKey) {
            edit.PostMessage(WM_KEYDOWN, LOBYTE(::VkKeyScanW(ch)), 1);
            // The lParam of a real key release: repeat count 1, with the previous-state and
            // transition bits set.
            edit.PostMessage(WM_KEYUP, LOBYTE(::VkKeyScanW(ch)), 0xC0000001);
        } else {
            edit.PostMessage(WM_CHAR, ch, 1);
        }
    }
    // The messages were only posted, so the field has seen nothing until the pump has run.
    PumpPending();
}

// Puts a password EDIT on a small pop-up and subclasses it. The members are public because the
// case table in RefusedInputChangesNothing reaches them through a PassEdit&, which protected
// access would refuse even in the derived test class.
class PassEdit : public ::testing::Test {
public:
    void SetUp() override
    {
        // Turns every row by 0, so keys sit in their unrotated places and the layout can be
        // checked. The rotation source and the shift state are static, shared by all keyboards, so
        // TearDown resets both for the tests that follow.
        CSoftKeyboard::SetRotationSource([](int, int) { return 0; });
        CSoftKeyboard::SetShiftState(0);
        m_hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 400, 200, 200, 40, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_hParent);
        HWND hEdit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD,
                                       10, 8, 180, 24, m_hParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr,
                                       nullptr);
        // From here the EDIT's messages pass through m_edit. The icon, the limit and the focus
        // need the attached window.
        ASSERT_TRUE(m_edit.SubclassWindow(hEdit));
        m_edit.SetKeyboardIcon(g_AppResources.hPixbank, 739);
        // The full-field tests count on this limit of 16.
        m_edit.LimitText(16);
        m_edit.SetFocus();
    }
    void TearDown() override
    {
        m_edit.DestroyWindow();
        ::DestroyWindow(m_hParent);
        CSoftKeyboard::SetRotationSource(nullptr);
        CSoftKeyboard::SetShiftState(0);
    }
    void Type(const std::wstring& text) { TypeInto(m_edit, text); }
    // For keys named by their virtual key, such as Delete and the caret keys, which TypeInto
    // cannot express as a character.
    void Key(UINT nVirtKey)
    {
        m_edit.PostMessage(WM_KEYDOWN, nVirtKey, 1);
        m_edit.PostMessage(WM_KEYUP, nVirtKey, 0xC0000001);
        PumpPending();
    }
    // Clicks the keyboard button; the keyboard opens under it.
    CSoftKeyboard& OpenKeyboard()
    {
        // The button's rectangle is in the field's client coordinates, as mouse messages expect.
        CPoint pt = m_edit.GetKeyboardButtonRect().CenterPoint();
        m_edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        PumpPending();
        return m_edit.GetSoftKeyboard();
    }
    // Returns null when no key has this code. The key still belongs to the keyboard.
    static const stSoftKey* FindKey(CSoftKeyboard& keyboard, BYTE nVirtKey)
    {
        for (const auto& pKey : keyboard.Keys())
            if (pKey->nVirtKey == nVirtKey)
                return pKey.get();
        return nullptr;
    }
    // Looks the key up by code and clicks the middle of its present place, so it works however the
    // rows are turned. A failed assertion leaves this helper only; the test itself goes on.
    static void Click(CSoftKeyboard& keyboard, BYTE nVirtKey)
    {
        const stSoftKey* pKey = FindKey(keyboard, nVirtKey);
        ASSERT_TRUE(pKey) << int(nVirtKey);
        CPoint pt = pKey->rect.CenterPoint();
        keyboard.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        keyboard.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }

    // The field loads its keyboard's images when it is made.
    struct stResources {
        stResources() { LoadAppResources(); }
    } m_resources;
    HWND m_hParent = nullptr;
    // Must stay below m_resources: members are constructed in the order of declaration, and the
    // resources have to be loaded first.
    CSkinSuperPassEdit m_edit;
};

} // namespace

TEST_F(PassEdit, TypedCharactersGoToTheStoreAndTheFieldShowsStars)
{
    Type(L"ab");
    EXPECT_EQ(2, m_edit.GetWindowTextLength());
    EXPECT_EQ(L"**", ControlText(m_edit)) << "the control holds no character of the password";
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_hParent), L"PassEdit_two_chars", {8, 30}));

    // The store and the control are separate. Taking the password empties the store, while the two
    // stars remain until the field is cleared, so the two lengths differ from here on.
    EXPECT_EQ(L"ab", Take(m_edit));
    EXPECT_EQ(0, m_edit.GetPassLength()) << "reading takes the password out";
    EXPECT_EQ(2, m_edit.GetWindowTextLength()) << "the field keeps its stars until cleared";
}

TEST_F(PassEdit, TheTextIsNeverReadableThroughTheWindow)
{
    Type(L"secret");
    // The buffer starts with text so that the check can tell an emptied buffer from one left
    // alone.
    wchar_t buf[32] = L"untouched";
    EXPECT_EQ(0, m_edit.SendMessage(WM_GETTEXT, std::size(buf), reinterpret_cast<LPARAM>(buf)));
    EXPECT_STREQ(L"", buf);

    // Copying leaves the clipboard as it was.
    ASSERT_TRUE(::OpenClipboard(m_hParent));
    ::EmptyClipboard();
    ::CloseClipboard();
    // Everything is selected, so copying and cutting have something to take. The clipboard was
    // emptied first; text found there afterwards could only have come from the field.
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(WM_COPY);
    m_edit.SendMessage(WM_CUT);
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
    // The store still holds everything, so the refused cut removed nothing either.
    EXPECT_EQ(L"secret", Take(m_edit));
}

TEST_F(PassEdit, BackspaceEmptiesTheFieldAndTheStore)
{
    Type(L"abc");
    // One backspace clears the whole field, not just the last character: three characters become
    // none, in the control and in the store alike.
    Type(L"\b");
    EXPECT_EQ(0, m_edit.GetWindowTextLength());
    EXPECT_EQ(0, m_edit.GetPassLength());
    Type(L"x");
    EXPECT_EQ(L"x", Take(m_edit)) << "nothing of the cleared password is left behind";
}

TEST_F(PassEdit, AFullFieldIgnoresFurtherCharacters)
{
    Type(L"0123456789abcdef");
    // The seventeenth character must be refused by both sides. If the store took it while the
    // control did not, stars and password would no longer match.
    Type(L"g");
    EXPECT_EQ(16, m_edit.GetWindowTextLength());
    EXPECT_EQ(L"0123456789abcdef", Take(m_edit));
}

TEST_F(PassEdit, WideCharactersAreStoredWhole)
{
    // The first two characters arrive as WM_CHAR and z as a key press. Each is a single UTF-16
    // unit, so the length is 3.
    Type(L"é密z");
    EXPECT_EQ(3, m_edit.GetWindowTextLength());
    EXPECT_EQ(L"é密z", Take(m_edit));
}

TEST_F(PassEdit, RefusedInputChangesNothing)
{
    Type(L"ab");
    // The cases run one after another on the same field without a reset, so a change made by one
    // of them also shows in those after it. Caret moves and a double-click matter because they
    // could make the next character land in the middle or replace a selection.
    struct stCase {
        const char* what;
        std::function<void(PassEdit&)> act;
    } cases[] = {
        {"space", [](PassEdit& t) { t.Type(L" "); }},
        {"Ctrl+V as a character", [](PassEdit& t) { t.Type(L"\x16"); }},
        {"Delete", [](PassEdit& t) { t.Key(VK_DELETE); }},
        {"caret keys",
         [](PassEdit& t) {
             t.Key(VK_LEFT);
             t.Key(VK_HOME);
         }},
        {"paste",
         [](PassEdit& t) {
             ASSERT_TRUE(::OpenClipboard(t.m_hParent));
             ::EmptyClipboard();
             // Eight bytes hold "zzz" and its terminator at two bytes each. Clipboard memory must
             // be movable, and after SetClipboardData it belongs to the system, so it is not freed
             // here.
             HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 8);
             wcscpy(static_cast<wchar_t*>(::GlobalLock(h)), L"zzz");
             ::GlobalUnlock(h);
             ::SetClipboardData(CF_UNICODETEXT, h);
             ::CloseClipboard();
             t.m_edit.SendMessage(WM_PASTE);
             PumpPending();
         }},
        {"double-click", [](PassEdit& t) { t.m_edit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10)); }},
    };
    for (const stCase& c : cases) {
        c.act(*this);
        EXPECT_EQ(2, m_edit.GetWindowTextLength()) << c.what;
        EXPECT_EQ(L"**", ControlText(m_edit)) << c.what;
    }
    // Shows that the caret is still at the end and nothing is selected: c follows ab.
    Type(L"c");
    EXPECT_EQ(L"abc", Take(m_edit)) << "the characters stay in typing order";
}

// The dialogs' masked field: the owner reads the typed text, the box draws
// what it draws for as many stars.
TEST(MaskedPassEdit, ShowsOnlyStarsAndGivesItsOwnerTheText)
{
    LoadAppResources();
    struct stCase {
        const char* what;
        DWORD dwStyle;
        bool bKeyboardButton;
    } cases[] = {
        {"as the dialogs' templates make it", ES_AUTOHSCROLL | ES_PASSWORD, false},
        {"made without the password style", ES_AUTOHSCROLL, false},
        {"with the keyboard button", ES_AUTOHSCROLL | ES_PASSWORD, true},
    };
    for (const stCase& c : cases) {
        // The destructor takes the windows down even when an assertion leaves the loop early, the
        // edit before its parent.
        struct stBox {
            HWND hParent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 400, 200, 200, 36, nullptr, nullptr,
                                             nullptr, nullptr);
            CSkinPassEdit edit;
            ~stBox()
            {
                edit.DestroyWindow();
                ::DestroyWindow(hParent);
            }
        } box;
        ASSERT_TRUE(box.hParent) << c.what;
        HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | c.dwStyle, 10, 8, 180, 20, box.hParent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        ASSERT_TRUE(box.edit.SubclassWindow(hEdit)) << c.what;
        if (c.bKeyboardButton)
            box.edit.SetKeyboardIcon(g_AppResources.hPixbank, 739);
        box.edit.SetFocus();
        TypeInto(box.edit, L"secret");
        CString text;
        // Unlike CSkinSuperPassEdit, this field answers GetWindowText with the typed text; the
        // masking is in the drawing alone.
        box.edit.GetWindowText(text);
        EXPECT_EQ(CString(L"secret"), text) << c.what;

        // Without the focus, so no caret is in the pictures.
        auto shot = [&] {
            ::SetFocus(box.hParent);
            PumpPending();
            box.edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            return CaptureWindow(box.hParent);
        };
        CPixelBuffer typed = shot();
        // Six stars, as many as "secret" has letters, so both pictures must agree pixel for pixel.
        box.edit.SetWindowText(L"******");
        CPixelBuffer stars = shot();
        box.edit.SetWindowText(L"");
        CPixelBuffer empty = shot();
        EXPECT_EQ(0, CompareImages(stars, typed, 0).nDiffering) << c.what << ": a letter of the password shows";
        // Guards the comparison above: a field that drew nothing at all would also look the same
        // for both texts.
        EXPECT_LT(0, CompareImages(empty, typed, 0).nDiffering) << c.what << ": the stars are drawn";
    }
}

TEST(PassStore, KeepsTypingOrderUpToItsCapacity)
{
    CSkinSuperPassEdit::CInternalXXStory store;
    wchar_t ch = 0;
    EXPECT_FALSE(store.Pop(ch));
    // The letters repeat after Z, but the first one in is A, and the Pop below must return it: the
    // store gives characters back in the order they came.
    for (int i = 0; i < CSkinSuperPassEdit::CInternalXXStory::CAPACITY; ++i)
        ASSERT_TRUE(store.Push(static_cast<wchar_t>(L'A' + i % 26)));
    EXPECT_FALSE(store.Push(L'!')) << "a full store refuses";
    ASSERT_TRUE(store.Pop(ch));
    EXPECT_EQ(L'A', ch);
    // The place freed at the front is used again, so the capacity limits how many characters are
    // held at once, not how many are ever pushed.
    EXPECT_TRUE(store.Push(L'!')) << "a taken place can be used again";
    store.Clear();
    EXPECT_EQ(0, store.GetCount());
    EXPECT_FALSE(store.Pop(ch));
}

// State 3 is Shift and Caps Lock together. For letters the two cancel out, so Q gives q again;
// digits and signs follow Shift alone, so 5 stays % in state 3. Keys without a character, such as
// Backspace and Shift, give 0.
TEST(SoftKeyboardChars, FollowTheShiftState)
{
    struct stCase {
        BYTE vk;
        int state;
        wchar_t expected;
    } cases[] = {
        {190, 0, L'.'}, {190, SOFTKEY_SHIFT, L'>'}, {190, SOFTKEY_CAPS, L'.'}, {190, 3, L'>'},
        {'Q', 0, L'q'}, {'Q', SOFTKEY_SHIFT, L'Q'}, {'Q', SOFTKEY_CAPS, L'Q'}, {'Q', 3, L'q'},
        {'5', 0, L'5'}, {'5', SOFTKEY_SHIFT, L'%'}, {'5', SOFTKEY_CAPS, L'5'}, {'5', 3, L'%'},
        {'0', SOFTKEY_SHIFT, L')'}, {'1', 3, L'!'}, {192, SOFTKEY_SHIFT, L'~'}, {222, SOFTKEY_SHIFT, L'"'},
        {220, SOFTKEY_SHIFT, L'|'}, {VK_BACK, 0, 0}, {VK_SHIFT, 1, 0},
    };
    for (const stCase& c : cases)
        EXPECT_EQ(c.expected, CSoftKeyboard::KeyChar(c.vk, c.state)) << "vk " << int(c.vk) << " state " << c.state;
    // The ampersand is doubled because Windows text drawing takes a single one as the mark of an
    // underlined letter.
    EXPECT_EQ(CString(L"&&"), CSoftKeyboard::KeyLabel('7', SOFTKEY_SHIFT));
    EXPECT_EQ(CString(L"←"), CSoftKeyboard::KeyLabel(VK_BACK, 3));
}

TEST(SoftKeyboardPlace, StaysOnTheScreen)
{
    // The keyboard is 360 x 110 and starts 260 left of the button and 3 below it: 500 - 260 = 240
    // and 324 + 3 = 327. A left edge of 100 - 260 = -160 becomes 0, and 1010 - 260 = 750 moves
    // back to 1024 - 360 = 664. Under the last button the bottom would be 724 + 3 + 110 = 837,
    // past 768, so the keyboard ends 3 above the button, at 697.
    SIZE screen = {1024, 768};
    struct stCase {
        const char* what;
        CRect button;
        CRect expected;
    } cases[] = {
        {"under the button", CRect(500, 300, 523, 324), CRect(240, 327, 600, 437)},
        {"kept off the left edge", CRect(100, 300, 123, 324), CRect(0, 327, 360, 437)},
        {"kept off the right edge", CRect(1010, 300, 1033, 324), CRect(664, 327, 1024, 437)},
        {"above when it would pass the bottom", CRect(500, 700, 523, 724), CRect(240, 587, 600, 697)},
    };
    for (const stCase& c : cases)
        EXPECT_EQ(c.expected, CSkinPassEdit::KeyboardRect(c.button, screen)) << c.what;
}

TEST_F(PassEdit, KeyboardOpensUnderTheButtonWithItsFixedLayout)
{
    CSoftKeyboard& keyboard = OpenKeyboard();
    ASSERT_TRUE(keyboard.m_hWnd);
    EXPECT_TRUE(keyboard.IsWindowVisible());
    CRect rcButton = m_edit.GetKeyboardButtonRect();
    // KeyboardRect measures against the screen, so the button's client rectangle must be converted
    // first.
    m_edit.ClientToScreen(&rcButton);
    CRect rcKeyboard;
    keyboard.GetWindowRect(&rcKeyboard);
    EXPECT_EQ(CSkinPassEdit::KeyboardRect(rcButton, {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}), rcKeyboard);

    // Keys in the upper two rows are 22 wide and 25 apart, so 0, ten places after key 192, starts
    // at 6 + 10 * 25 = 256. Letters are 24 wide and 27 apart, so M starts at 6 + 12 * 27 = 330.
    struct stCase {
        BYTE vk;
        CRect rect;
    } cases[] = {
        {192, CRect(6, 5, 28, 27)},       {'0', CRect(256, 5, 278, 27)},    {VK_BACK, CRect(281, 5, 330, 27)},
        {VK_SHIFT, CRect(6, 31, 42, 53)}, {189, CRect(45, 31, 67, 53)},     {191, CRect(270, 31, 292, 53)},
        {VK_CAPITAL, CRect(295, 31, 354, 53)}, {'A', CRect(6, 57, 30, 79)}, {'M', CRect(330, 57, 354, 79)},
        {'N', CRect(6, 83, 30, 105)},     {'Z', CRect(330, 83, 354, 105)},
    };
    for (const stCase& c : cases) {
        const stSoftKey* pKey = FindKey(keyboard, c.vk);
        ASSERT_TRUE(pKey) << int(c.vk);
        EXPECT_EQ(c.rect, pKey->rect) << int(c.vk);
    }
    // Twelve keys in each of the upper two rows, counting Backspace, Shift and Caps Lock, and
    // thirteen letters in each of the lower two.
    EXPECT_EQ(50u, keyboard.Keys().size());
    EXPECT_EQ(nullptr, keyboard.HitTest(CPoint(28, 5))) << "right edges are outside";
    EXPECT_EQ(nullptr, keyboard.HitTest(CPoint(10, 27))) << "the gap between rows is no key";
    EXPECT_EQ(FindKey(keyboard, 'A'), keyboard.HitTest(CPoint(6, 57))) << "left and top edges are inside";

    PumpPending();
    keyboard.UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(keyboard.m_hWnd), L"SoftKeyboard_plain", {8, 200}));
}

TEST_F(PassEdit, RowsTurnByTheChosenAmounts)
{
    // Replaces the zero rotation from SetUp and must be set before the keyboard opens. Each key
    // moves right by its row's amount, and those pushed off the end come back at the front. With
    // 2, the first row starts 9, 0, 192; with 12 in a row of thirteen, N goes to the last place
    // and O comes first.
    CSoftKeyboard::SetRotationSource([](int nRow, int) {
        const int amounts[] = {2, 1, 0, 12};
        return amounts[nRow];
    });
    CSoftKeyboard& keyboard = OpenKeyboard();
    auto row = [&](int y, int x0, int step, int n) {
        std::vector<int> keys;
        for (int i = 0; i < n; ++i) {
            // One pixel inside each place's top-left corner. A miss is recorded as -1, so a hole
            // shows up in the comparison.
            const stSoftKey* pKey = keyboard.HitTest(CPoint(x0 + step * i + 1, y + 1));
            keys.push_back(pKey ? pKey->nVirtKey : -1);
        }
        return keys;
    };
    EXPECT_EQ((std::vector<int>{'9', '0', 192, '1', '2', '3', '4', '5', '6', '7', '8'}), row(5, 6, 25, 11));
    EXPECT_EQ((std::vector<int>{191, 189, 187, 219, 221, 220, 186, 222, 188, 190}), row(31, 45, 25, 10));
    auto keyAt = [&](int x, int y) {
        const stSoftKey* pKey = keyboard.HitTest(CPoint(x, y));
        return pKey ? pKey->nVirtKey : -1;
    };
    EXPECT_EQ(VK_BACK, keyAt(281, 5)) << "fixed keys stay";
    EXPECT_EQ(VK_SHIFT, keyAt(6, 31));
    EXPECT_EQ(VK_CAPITAL, keyAt(295, 31));
    EXPECT_EQ('A', keyAt(6, 57));
    EXPECT_EQ('O', keyAt(6, 83));
    EXPECT_EQ('N', keyAt(330, 83));
}

TEST_F(PassEdit, ClickedKeysFillTheStoreWithoutKeyMessages)
{
    CSoftKeyboard& keyboard = OpenKeyboard();
    // The clicks give, in turn: a point; > with Shift; q, as Shift is spent; Q and 5 under Caps
    // Lock; q with Shift on top of Caps Lock; and 5 again, because that q used up the Shift.
    Click(keyboard, 190);
    Click(keyboard, VK_SHIFT);
    Click(keyboard, 190);
    Click(keyboard, 'Q');
    EXPECT_EQ(0, CSoftKeyboard::GetShiftState()) << "Shift acts for one character";
    Click(keyboard, VK_CAPITAL);
    Click(keyboard, 'Q');
    Click(keyboard, '5');
    Click(keyboard, VK_SHIFT);
    Click(keyboard, 'Q');
    Click(keyboard, '5');
    EXPECT_EQ(L"*******", ControlText(m_edit));
    // Click sends mouse messages only, so a key message in the queue could only come from the
    // keyboard passing its characters on as key presses.
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) << "no key travels through the input stream";
    EXPECT_EQ(L".>qQ5q5", Take(m_edit));
}

TEST_F(PassEdit, KeyboardBackspaceClearsAndAFullFieldTakesNoMore)
{
    CSoftKeyboard& keyboard = OpenKeyboard();
    Click(keyboard, 'A');
    Click(keyboard, VK_BACK);
    EXPECT_EQ(0, m_edit.GetWindowTextLength());
    // Seventeen keys, A to Q, against a limit of 16: the q is refused and the store ends with p.
    for (int i = 0; i < 17; ++i)
        Click(keyboard, static_cast<BYTE>('A' + i));
    EXPECT_EQ(16, m_edit.GetWindowTextLength());
    EXPECT_EQ(L"abcdefghijklmnop", Take(m_edit));
}

TEST_F(PassEdit, TheCloseButtonHidesTheKeyboard)
{
    CSoftKeyboard& keyboard = OpenKeyboard();
    // Both states are set so that the check can tell dropping Shift from clearing everything.
    CSoftKeyboard::SetShiftState(SOFTKEY_SHIFT | SOFTKEY_CAPS);
    CPoint pt = keyboard.CloseRect().CenterPoint();
    // The close button acts on the release, so no press is sent.
    keyboard.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(keyboard.IsWindowVisible());
    EXPECT_EQ(SOFTKEY_CAPS, CSoftKeyboard::GetShiftState()) << "hiding drops Shift only";
    EXPECT_EQ(0, m_edit.GetWindowTextLength());
}
