// The combo box on a window of its own: the item API with its limits and
// bad indexes, the CB_ answers, sorting, the notices of a choice, a cancel
// and an outside click, the drop list's layout and scrolling, the font
// combo, and what combo and list paint.
#include "FreeUI/FontComboBox.h"
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinDropDownList.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/ScreenOrder.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Codes keeps the notices of this id alone, so a second combo in a test takes kComboId + 1 and
// stays out of the recorded sequence.
const int kComboId = 201;

// Each test makes its combos as locals of the test body, so they are gone before TearDown destroys
// the parent they are children of.
class ComboBox : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body but still run TearDown.
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 320, 80));
        // On the screen, as a dialog is: the list it opens gives the
        // activation back to it when it closes.
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    }
    // An open list holds the mouse capture, and a test that stops at a failed ASSERT may leave it
    // held. Releasing it here keeps it out of the next test.
    void TearDown() override
    {
        ::ReleaseCapture();
        // SetUp may have failed before the parent had a window.
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // The ASSERT leaves this helper but not the test that called it, so after a failed Create the
    // test body runs on with a combo without a window. The default rectangle asks for 30 pixels of
    // height, of which the combo keeps 20.
    void Make(CFreeComboBox& combo, DWORD dwType, const CRect& rc = CRect(10, 10, 170, 40), int nID = kComboId)
    {
        ASSERT_TRUE(combo.Create(L"FreeComboBox", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | dwType, rc, &m_parent, nID));
    }
    // In an unsorted, empty combo the number in the text equals the index: Fill(combo, 3) gives
    // 第0项 item to 第2项 item at 0 to 2. Several tests recognise an item by that number after others
    // have moved it.
    static void Fill(CFreeComboBox& combo, int n)
    {
        for (int i = 0; i < n; ++i)
            combo.AddString((L"第" + std::to_wstring(i) + L"项 item").c_str());
    }
    // Reads the text from the edit window itself and not from the item list, so a selection that
    // fails to reach the edit shows up.
    static CString EditText(CFreeComboBox& combo)
    {
        CString text;
        combo.m_edit.GetWindowText(text);
        return text;
    }
    // A press at the combo's centre, as the user's.
    static void PressCombo(CFreeComboBox& combo)
    {
        // The message is sent straight to the combo, so it arrives even while the list has the
        // capture, and its effects are there when the call returns. Tests of a CBS_DROPDOWN combo
        // press the button's rectangle instead, because a press on the editable text does not open
        // the list.
        CRect rc;
        combo.GetClientRect(&rc);
        combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    // The CBN_ codes the parent received, in order, without the focus ones.
    static std::vector<UINT> Codes(const CMessageRecorder& recorder)
    {
        std::vector<UINT> codes;
        for (const stSeenMessage& m : recorder.Messages()) {
            // WM_FREEUI_VALUECHANGED is a message of its own and not a WM_COMMAND code, so it is
            // missing from this sequence and the tests count it separately.
            if (m.nMsg == WM_COMMAND && m.nId == kComboId && m.nCode != CBN_SETFOCUS && m.nCode != CBN_KILLFOCUS)
                codes.push_back(m.nCode);
        }
        return codes;
    }

    CFakeInput m_input;
    CWnd m_parent;
};

} // namespace

TEST_F(ComboBox, ItemsKeepTheirLimitsAndRefuseBadIndexes)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    EXPECT_EQ(-1, combo.FindString(L"a")) << "no items";
    EXPECT_EQ(0, combo.AddString(L"abc"));
    EXPECT_EQ(1, combo.AddString(L"Def"));
    // The length limit is inclusive: 1025 characters are refused and 1024 accepted. The refused
    // text takes no place, which is why the next one still answers index 2.
    EXPECT_EQ(CFreeComboBox::ERR_LIMIT, combo.AddString(std::wstring(1025, L'x').c_str()));
    EXPECT_EQ(2, combo.AddString(std::wstring(1024, L'x').c_str()));
    // Of the negative indexes -1 means the end and -2 is an error. After these calls the order is
    // first, abc, Def, the long text, last, and the searches below count on it.
    EXPECT_EQ(-1, combo.InsertString(-2, L"no"));
    EXPECT_EQ(3, combo.InsertString(-1, L"last"));
    EXPECT_EQ(0, combo.InsertString(0, L"first"));
    EXPECT_EQ(5, combo.GetCount());

    // Case-insensitive, anywhere in the text.
    EXPECT_EQ(1, combo.FindString(L"BC"));
    EXPECT_EQ(2, combo.FindString(L"dE"));
    EXPECT_EQ(-1, combo.FindString(L"zz"));

    // Bad indexes answer their failure values and change nothing.
    EXPECT_EQ(0u, combo.GetItemData(5));
    EXPECT_EQ(-1, combo.SetItemData(-1, 7));
    EXPECT_EQ(-1, combo.GetLBTextLen(99));
    EXPECT_TRUE(combo.GetItemRect(5).IsRectNull());
    EXPECT_EQ(-1, combo.DeleteString(5));
    // The parameter is unsigned, so -1 arrives as the largest UINT and has to fail the same range
    // check as 5 does.
    EXPECT_EQ(-1, combo.DeleteString(static_cast<UINT>(-1)));
    CString text = L"unchanged";
    // The output string must stay as the caller had it when the index is bad, not be emptied.
    combo.GetLBText(-1, text);
    EXPECT_EQ(CString(L"unchanged"), text);
    EXPECT_EQ(5, combo.GetCount());

    // Data words hold pointers whole.
    int nTarget = 0;
    // DWORD_PTR is as wide as a pointer. In a 64-bit build, storage of only 32 bits would cut the
    // address and fail the comparison below.
    DWORD_PTR dwPointer = reinterpret_cast<DWORD_PTR>(&nTarget);
    EXPECT_EQ(0, combo.SetItemData(2, dwPointer));
    EXPECT_EQ(dwPointer, combo.GetItemData(2));

    // The count limit.
    combo.ResetContent();
    // The limit is lowered after the reset, so the three items of Fill reach it exactly. Appending
    // and inserting must both refuse the fourth.
    combo.m_nMaxCount = 3;
    Fill(combo, 3);
    EXPECT_EQ(CFreeComboBox::ERR_LIMIT, combo.AddString(L"one too many"));
    EXPECT_EQ(CFreeComboBox::ERR_LIMIT, combo.InsertString(0, L"one too many"));
}

TEST_F(ComboBox, SelectionFillsTheEditWithoutNotices)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWN);
    Fill(combo, 3);
    // The recorder starts after the combo is made and filled, so the zero counts further down
    // cover just the calls from here on.
    CMessageRecorder recorder(m_parent.m_hWnd);
    EXPECT_EQ(1, combo.SetCurSel(1));
    EXPECT_EQ(CString(L"第1项 item"), EditText(combo));
    // Index 3 is one past the last item. The call fails and the selection stays at 1 instead of
    // being cleared.
    EXPECT_EQ(-1, combo.SetCurSel(3));
    EXPECT_EQ(1, combo.GetCurSel());
    // Inserting before the selected item moves it from index 1 to 2, and the selection index has
    // to move with it.
    EXPECT_EQ(0, combo.InsertString(0, L"new first"));
    EXPECT_EQ(2, combo.GetCurSel()) << "the selection stays on its item";
    // Renaming the selected item must also rewrite the edit, which holds its own copy of the text.
    combo.SetItemString(2, L"renamed");
    EXPECT_EQ(CString(L"renamed"), EditText(combo));
    // The answer is the number of items left, 3 of 4. Because the deleted item was the selected
    // one, the selection becomes -1 and the edit is emptied.
    EXPECT_EQ(3, combo.DeleteString(2));
    EXPECT_EQ(-1, combo.GetCurSel());
    EXPECT_EQ(CString(), EditText(combo));
    // The search matches inside the text, and 第0项 item now stands at index 1 behind the item
    // inserted in front of it.
    EXPECT_EQ(1, combo.SelectString(L"0项"));
    EXPECT_EQ(CString(L"第0项 item"), EditText(combo));
    // Pumping first lets a notice that was posted rather than sent reach the recorder before it is
    // expected to be absent.
    PumpPending();
    EXPECT_EQ(0, recorder.Count(WM_COMMAND));
    EXPECT_EQ(0, recorder.Count(WM_FREEUI_VALUECHANGED));

    // The user's typing is announced.
    combo.m_edit.SendMessage(WM_CHAR, L'x', 1);
    PumpPending();
    EXPECT_EQ(1, recorder.CountCommand(kComboId, CBN_EDITCHANGE));
    EXPECT_EQ(1, recorder.CountCommand(kComboId, CBN_EDITUPDATE));
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_VALUECHANGED));
}

TEST_F(ComboBox, SortedAddStringAnswersWhereTheItemWent)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWNLIST | CBS_SORT);
    EXPECT_EQ(0, combo.AddString(L"b"));
    // Selects b while it is alone. The later additions push it from 0 to 1 with a, to 2 with the
    // second a and to 3 with B, and the selection is expected to end there.
    combo.SetCurSel(0);
    EXPECT_EQ(0, combo.AddString(L"a"));
    EXPECT_EQ(2, combo.AddString(L"c"));
    // Equal texts keep the order they came in.
    int nSecondA = combo.AddString(L"a");
    EXPECT_EQ(1, nSecondA);
    // The mark tells the two equal texts apart. It sits on index 1 now and must be found at 2 once
    // B has been put in front.
    combo.SetItemData(nSecondA, 42);
    // Ordinal order compares character codes: B is 0x42 and a is 0x61, so B goes before both a
    // items instead of next to b.
    EXPECT_EQ(0, combo.AddString(L"B")) << "ordinal: upper case first";

    std::vector<CString> texts;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        texts.push_back(text);
    }
    EXPECT_EQ((std::vector<CString>{L"B", L"a", L"a", L"b", L"c"}), texts);
    EXPECT_EQ(42u, combo.GetItemData(2));
    EXPECT_EQ(0u, combo.GetItemData(1));
    EXPECT_EQ(3, combo.GetCurSel()) << "the selection follows its item";

    // Insertion never sorts.
    EXPECT_EQ(0, combo.InsertString(0, L"z"));
}

TEST_F(ComboBox, MessagesAnswerAsTheSystemsDo)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    EXPECT_EQ(0, combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"apple")));
    combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"banana"));
    combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"apricot"));
    EXPECT_EQ(3, combo.SendMessage(CB_GETCOUNT));

    wchar_t buffer[16];
    // The filler makes a missing terminator visible: banana takes six characters, and without a
    // zero in the seventh place the comparison would read on into the # signs.
    wmemset(buffer, L'#', 16);
    EXPECT_EQ(6, combo.SendMessage(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_STREQ(L"banana", buffer);
    EXPECT_EQ(CB_ERR, combo.SendMessage(CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_EQ(7, combo.SendMessage(CB_GETLBTEXTLEN, 2));

    // A prefix, ignoring case, searched after the given index and round.
    EXPECT_EQ(2, combo.SendMessage(CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(L"AP")));
    EXPECT_EQ(0, combo.SendMessage(CB_SELECTSTRING, 2, reinterpret_cast<LPARAM>(L"ap")));
    EXPECT_EQ(CB_ERR, combo.SendMessage(CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(L"cherry")));
    EXPECT_EQ(0, combo.SendMessage(CB_GETCURSEL)) << "no match keeps the selection";
    EXPECT_EQ(-1, combo.SendMessage(CB_SETCURSEL, 7));
    EXPECT_EQ(2, combo.SendMessage(CB_SETCURSEL, 2));

    // Index 3 is just past the three items, so it is refused and the top index stays 0.
    EXPECT_EQ(CB_ERR, combo.SendMessage(CB_SETTOPINDEX, 3));
    EXPECT_EQ(0, combo.SendMessage(CB_GETTOPINDEX));
    EXPECT_EQ(1, combo.SendMessage(CB_RESETCONTENT));
    EXPECT_EQ(0, combo.SendMessage(CB_GETCOUNT));
    // Item 2 was selected just before the reset, so the selection has to go together with the
    // items.
    EXPECT_EQ(-1, combo.SendMessage(CB_GETCURSEL));
}

TEST_F(ComboBox, DropListIsAsHighAsItsRowsUpToSix)
{
    // One opening of the list: how many items there are and which is selected, then the expected
    // window height, whether the scroll bar shows, and the first row in view.
    struct Case {
        int nItems;
        int nSelected;
        int nHeight;
        bool bBar;
        int nFirstRow;
    };
    // A row is 20 pixels and the list adds 4: three rows give 3 * 20 + 4 = 64 and ten are cut to 6
    // * 20 + 4 = 124. The selected row goes to the top as far as it can; with 2 selected the first
    // row is 2, but with 8 it is 10 - 6 = 4. An empty list is open yet has no height.
    const Case kCases[] = {
        {0, -1, 0, false, 0}, {3, -1, 64, false, 0}, {10, -1, 124, true, 0}, {10, 2, 124, true, 2}, {10, 8, 124, true, 4},
    };
    for (const Case& c : kCases) {
        CFreeComboBox combo;
        Make(combo, CBS_DROPDOWNLIST);
        Fill(combo, c.nItems);
        combo.SetCurSel(c.nSelected);
        PressCombo(combo);
        CSkinDropDownListBase& list = *combo.m_pDropList;
        ASSERT_TRUE(combo.m_bDropped) << c.nItems;
        EXPECT_TRUE(list.IsWindowVisible());
        CRect rcCombo, rcList;
        combo.GetWindowRect(&rcCombo);
        list.GetWindowRect(&rcList);
        // The list starts one pixel below the combo and is one pixel wider on either side.
        EXPECT_EQ(CRect(rcCombo.left - 1, rcCombo.bottom + 1, rcCombo.right + 1, rcCombo.bottom + 1 + c.nHeight), rcList)
            << c.nItems << " items";
        // The bar keeps a BOOL, so it is compared with FALSE first to match the bool of the case.
        EXPECT_EQ(c.bBar, list.m_vBar.m_bVisible != FALSE) << c.nItems;
        EXPECT_EQ(c.nFirstRow, list.m_nFirstVisible) << c.nItems << " with " << c.nSelected;
        EXPECT_EQ(c.nSelected, list.m_nHotItem) << "opening selects nothing new";
        if (c.nItems) {
            EXPECT_EQ(list.m_hWnd, ::GetCapture());
        }
        combo.HideDropList(false);
        combo.DestroyWindow();
    }
}

TEST_F(ComboBox, NoticesOfAChoiceACancelAndAnOutsideClick)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    Fill(combo, 3);
    combo.SetCurSel(0);
    // The list object is there before the first opening, and the same one serves the openings
    // below, so this reference may be held across them.
    CSkinDropDownListBase& list = *combo.m_pDropList;

    // A choice: the row under the press.
    CMessageRecorder recorder(m_parent.m_hWnd);
    PressCombo(combo);
    EXPECT_EQ(std::vector<UINT>{CBN_DROPDOWN}, Codes(recorder));
    // Item rectangles do not include scrolling. Three rows are shown without any, so the rectangle
    // can be used directly as client coordinates of the list.
    CRect rcRow = combo.GetItemRect(2);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcRow.left + 10, rcRow.top + 5));
    PumpPending();
    // The order is part of the contract: the parent hears that the choice was accepted, then that
    // the selection changed, and last that the list closed.
    EXPECT_EQ((std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_SELCHANGE, CBN_CLOSEUP}), Codes(recorder));
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(CString(L"第2项 item"), EditText(combo));
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_VALUECHANGED));
    EXPECT_FALSE(combo.m_bDropped);
    EXPECT_FALSE(list.IsWindowVisible());
    EXPECT_NE(list.m_hWnd, ::GetCapture());

    // The empty part below the rows confirms the selection there is.
    recorder.Clear();
    PressCombo(combo);
    CRect rcList;
    list.GetClientRect(&rcList);
    // The last pixel line lies below the third row, so no item is hit. The old selection is
    // confirmed with the full set of notices, although its index does not change.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, rcList.bottom - 1));
    EXPECT_EQ((std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_SELCHANGE, CBN_CLOSEUP}), Codes(recorder));
    EXPECT_EQ(2, combo.GetCurSel());

    // A press outside the list (it holds the capture) cancels.
    PumpPending();
    recorder.Clear();
    PressCombo(combo);
    // The coordinates relate to the list, so negative ones lie left of it and above it. They
    // travel as 16-bit words and have to be read back signed, since -40 read unsigned would be
    // 65496.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-40, -30));
    PumpPending();
    EXPECT_EQ((std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}), Codes(recorder));
    EXPECT_EQ(0, recorder.Count(WM_FREEUI_VALUECHANGED));
    EXPECT_EQ(2, combo.GetCurSel());

    // Another application taking over cancels too.
    recorder.Clear();
    PressCombo(combo);
    // FALSE in wParam means that the application is being deactivated.
    list.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ((std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}), Codes(recorder));
    EXPECT_FALSE(combo.m_bDropped);

    // A second press on the combo while open closes it.
    recorder.Clear();
    PressCombo(combo);
    ::ReleaseCapture();
    // There is a single CBN_DROPDOWN in the sequence, so the second press closed the list and did
    // not open it again.
    PressCombo(combo);
    EXPECT_EQ((std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}), Codes(recorder));
}

TEST_F(ComboBox, OpenListLiesAboveItsOwnerAndTypingStaysInTheEdit)
{
    // The owner active and in front, as a dialog the user works in.
    m_parent.ShowWindow(SW_SHOW);
    // SendInput delivers its keys to the foreground window, so without this the typing below could
    // land in another program.
    m_parent.SetForegroundWindow();
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWN);
    Fill(combo, 3);
    PumpPending();
    // The second round opens the list after it has been hidden once, where its place in the window
    // order has to be restored.
    for (int nOpen = 0; nOpen < 2; ++nOpen) {
        CRect rcButton;
        combo.GetBtnRect(&rcButton);
        combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcButton.CenterPoint().x, rcButton.CenterPoint().y));
        PumpPending();
        CSkinDropDownListBase& list = *combo.m_pDropList;
        ASSERT_TRUE(list.IsWindowVisible());
        EXPECT_TRUE(IsAboveInWindowOrder(list.m_hWnd, m_parent.m_hWnd)) << "open " << nOpen;
        // The owner raised while the list is open: the list stays above it.
        ::SetWindowPos(m_parent.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PumpPending();
        EXPECT_TRUE(IsAboveInWindowOrder(list.m_hWnd, m_parent.m_hWnd)) << "open " << nOpen;
        // Showing the list must move neither activation nor focus: the parent stays active and the
        // edit keeps the keyboard, which is what makes the typing below work.
        EXPECT_EQ(m_parent.m_hWnd, ::GetActiveWindow());
        EXPECT_EQ(combo.m_edit.m_hWnd, ::GetFocus());
        // The screen shows the list where it lies, over what is below it.
        CRect rcList;
        list.GetWindowRect(&rcList);
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
        // One picture is of the list window and the other of the screen area it covers. Any window
        // lying over the list would make them differ, and not one differing pixel is accepted.
        const stImageComparison shown = CompareImages(CaptureWindow(list.m_hWnd), CaptureScreen(rcList), 0);
        EXPECT_TRUE(shown.bSameSize);
        EXPECT_EQ(0, shown.nDiffering) << "pixels of the list hidden, open " << nOpen;

        // Keys typed while the list is open land in the edit.
        combo.m_edit.SetWindowText(L"");
        // One press and one release. With KEYEVENTF_UNICODE the character travels in wScan and the
        // virtual key stays 0, so the result does not depend on the keyboard layout.
        INPUT keys[2] = {};
        for (INPUT& key : keys) {
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = L'q';
            key.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        // SendInput answers how many events it put into the input stream, so less than 2 means the
        // system blocked them and the text check would prove nothing.
        ASSERT_EQ(2u, ::SendInput(2, keys, sizeof(INPUT)));
        PumpPending();
        EXPECT_EQ(CString(L"q"), EditText(combo)) << "open " << nOpen;
        EXPECT_TRUE(list.IsWindowVisible());
        combo.HideDropList(false);
    }
}

TEST_F(ComboBox, EditableTextTakesTheCaretAndOnlyTheButtonOpens)
{
    CFreeComboBox editable, fixed;
    Make(editable, CBS_DROPDOWN, CRect(10, 10, 170, 40), kComboId);
    Make(fixed, CBS_DROPDOWNLIST, CRect(10, 40, 170, 70), kComboId + 1);
    Fill(editable, 2);
    Fill(fixed, 2);
    // Both kinds of combo have an edit child; in the CBS_DROPDOWNLIST one it is read-only.
    EXPECT_FALSE(editable.m_edit.GetStyle() & ES_READONLY);
    EXPECT_TRUE(fixed.m_edit.GetStyle() & ES_READONLY);

    editable.m_edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    editable.m_edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(editable.m_bDropped);
    CRect rcButton;
    editable.GetBtnRect(&rcButton);
    editable.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcButton.CenterPoint().x, rcButton.CenterPoint().y));
    EXPECT_TRUE(editable.m_bDropped);
    editable.HideDropList(false);

    // The same press at the same point as on the editable combo: in the read-only edit it opens
    // the list, since there is no caret to place.
    fixed.m_edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(fixed.m_bDropped);
    fixed.HideDropList(false);
}

TEST_F(ComboBox, HeightIsTwentyPixelsAtMost)
{
    // As a dialog template makes it: the window first, then taken over.
    CFreeComboBox combo;
    // The window exists here before any CFreeComboBox object is attached to it. For a child window
    // the menu argument carries the control id, widened to pointer size by the casts.
    HWND hWnd = ::CreateWindowExW(0, L"FreeComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 60, m_parent.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr, nullptr);
    ASSERT_TRUE(combo.SubclassWindow(hWnd));
    // The edit must be there after SubclassWindow too, because this way of making a combo does not
    // pass through Create.
    ASSERT_TRUE(combo.m_edit.m_hWnd);
    CRect rc;
    combo.GetWindowRect(&rc);
    // The height of 60 is cut to 20 and the width is left alone. The limit also holds for later
    // resizing: 30 becomes 20, while 16 is below it and stays.
    EXPECT_EQ(CSize(150, 20), rc.Size());
    combo.SetWindowPos(nullptr, 0, 0, 150, 30, SWP_NOMOVE | SWP_NOZORDER);
    combo.GetWindowRect(&rc);
    EXPECT_EQ(20, rc.Height());
    combo.SetWindowPos(nullptr, 0, 0, 150, 16, SWP_NOMOVE | SWP_NOZORDER);
    combo.GetWindowRect(&rc);
    EXPECT_EQ(16, rc.Height());
    CRect rcEdit, rcExpected;
    combo.m_edit.GetWindowRect(&rcEdit);
    // GetEditRect answers in the combo's client coordinates, so the edit's screen rectangle is
    // converted before the two are compared.
    combo.ScreenToClient(&rcEdit);
    combo.GetEditRect(&rcExpected);
    EXPECT_EQ(rcExpected, rcEdit);
}

TEST_F(ComboBox, ListScrollsByWholeRows)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    Fill(combo, 10);
    PressCombo(combo);
    CSkinDropDownListBase& list = *combo.m_pDropList;
    // Each wheel message is one row, whatever its size.
    for (short delta : {short(-WHEEL_DELTA), short(-1), short(-WHEEL_DELTA)})
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    // Three wheel messages, one of them with a delta of just -1, give three rows, and 3 * 20 = 60
    // pixels. The bar's position is in pixels as well, so all three values must agree.
    EXPECT_EQ(3, list.m_nFirstVisible);
    EXPECT_EQ(60, list.m_nScrollOffset);
    EXPECT_EQ(60, list.m_vBar.m_si.nPos);
    for (int i = 0; i < 5; ++i)
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    // Five more steps from row 3 would reach 8, but with ten rows and six in view the first row
    // cannot go past 4, which is an offset of 80.
    EXPECT_EQ(4, list.m_nFirstVisible) << "the last six rows at the bottom";
    EXPECT_EQ(80, list.m_nScrollOffset);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(3, list.m_nFirstVisible);
    list.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, list.m_nFirstVisible);
    EXPECT_EQ(0, list.m_nScrollOffset);

    // A press on a row after scrolling picks the row shown there.
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // The rows begin 2 pixels down, so this point is 5 pixels into the topmost visible row.
    // Scrolled to the bottom, that is row 4 and not row 0.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2 + 5));
    EXPECT_EQ(4, combo.GetCurSel());
}

namespace {
// Lets a test offer faces to the font combo as the enumeration does.
class CTestFontCombo : public CFontComboBox {
public:
    using CFontComboBox::AddFace;
};
} // namespace

TEST_F(ComboBox, FontListHoldsTrueTypeFacesButNoPrivateUseOnes)
{
    struct Case {
        const wchar_t* face;
        DWORD dwType;
        bool bKept;
    };
    // Two rules show here: a face ending in -PUA is dropped with or without the leading @, and the
    // type must be TRUETYPE_FONTTYPE without the raster or device flag.
    const Case kCases[] = {
        {L"宋体-PUA", TRUETYPE_FONTTYPE, false}, {L"@宋体-PUA", TRUETYPE_FONTTYPE, false}, {L"@宋体", TRUETYPE_FONTTYPE, true},
        {L"宋体", TRUETYPE_FONTTYPE, true},       {L"Courier", RASTER_FONTTYPE, false},
        {L"Device TT", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, false},
    };
    CTestFontCombo fonts;
    // Set before the window is made, so that the combo does not fill itself and the count changes
    // through AddFace alone.
    fonts.m_bNoFill = TRUE;
    Make(fonts, CBS_DROPDOWNLIST | CBS_SORT);
    for (const Case& c : kCases) {
        LOGFONTW lf{};
        wcscpy_s(lf.lfFaceName, c.face);
        int nBefore = fonts.GetCount();
        fonts.AddFace(lf, c.dwType);
        // The count must grow by exactly one for a kept face. The name is converted to narrow
        // characters for gtest's message stream.
        EXPECT_EQ(c.bKept, fonts.GetCount() == nBefore + 1) << CStringA(c.face).GetString();
    }
}

TEST_F(ComboBox, FontListFillsItselfAndFindsTheSavedFace)
{
    CFontComboBox fonts;
    Make(fonts, CBS_DROPDOWNLIST | CBS_SORT);
    // The list is not full when Create returns; the filling happens while messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return fonts.m_bFilled != FALSE; }));
    ASSERT_GT(fonts.GetCount(), 0);
    EXPECT_EQ(static_cast<size_t>(fonts.GetCount()), fonts.m_vecFonts.size());
    std::set<std::wstring> faces;
    for (int i = 0; i < fonts.GetCount(); ++i) {
        CString text;
        fonts.GetLBText(i, text);
        faces.insert(text.GetString());
        // The data word of an item is an index into m_vecFonts. Sorting moves the items but not
        // the records, so the position in the list must not be used to find a record.
        size_t nFont = fonts.GetItemData(i);
        ASSERT_LT(nFont, fonts.m_vecFonts.size());
        EXPECT_EQ(text, CString(fonts.m_vecFonts[nFont].lfFaceName)) << "each item names its own record";
    }
    EXPECT_EQ(0u, faces.count(L"宋体-PUA"));

    CString face;
    fonts.GetLBText(fonts.GetCount() - 1, face);
    CString shouted = face;
    // MakeUpper changes the copy, and face keeps the spelling of the list. The name has to be
    // found regardless of case.
    fonts.SelectFontName(shouted.MakeUpper());
    // Clearing the flag makes the combo fill itself again, and the selected face has to be found
    // again in the new list.
    fonts.m_bFilled = FALSE;
    ASSERT_TRUE(PumpUntil([&] { return fonts.m_bFilled != FALSE; }));
    ASSERT_GE(fonts.GetCurSel(), 0);
    CString selected;
    fonts.GetLBText(fonts.GetCurSel(), selected);
    EXPECT_EQ(0, selected.CompareNoCase(face));
}

TEST_F(ComboBox, PicturesMatchTheirReferences)
{
    CFreeComboBox closed, hover;
    Make(closed, CBS_DROPDOWNLIST, CRect(10, 10, 150, 30), kComboId);
    Make(hover, CBS_DROPDOWN, CRect(160, 10, 300, 30), kComboId + 1);
    Fill(closed, 10);
    Fill(hover, 3);
    closed.SetCurSel(7);
    hover.SetCurSel(1);
    // The hover state is set by hand, so the picture does not depend on where the mouse is.
    hover.m_bHover = true;
    m_parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_parent.m_hWnd), L"ComboBox_closed", {8, 40}));

    // Open at the selection, the row under the mouse highlighted.
    PressCombo(closed);
    CSkinDropDownListBase& list = *closed.m_pDropList;
    CRect rcRow = closed.GetItemRect(8);
    // Item rectangles ignore scrolling, so the offset is taken off. With 7 selected the first row
    // is 4 and the offset 80, which puts row 8 in the fifth place.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcRow.left + 10, rcRow.top - list.m_nScrollOffset + 5));
    EXPECT_EQ(8, list.m_nHotItem);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(list.m_hWnd), L"ComboBox_list", {8, 40}));
    closed.HideDropList(false);
}

TEST_F(ComboBox, ACutRowShowsItsWholeTextInATip)
{
    CFreeComboBox combo;
    Make(combo, CBS_DROPDOWNLIST, CRect(10, 10, 110, 30));
    combo.AddString(L"短");
    combo.AddString(L"这一项的文字比下拉列表宽得多 and wider still");
    combo.m_pDropList->m_bShowTip = true;
    PressCombo(combo);
    CSkinDropDownListBase& list = *combo.m_pDropList;
    // The tip is placed by the cursor and not by the coordinates in the message: from (500, 400)
    // it goes 22 pixels down to (500, 422).
    m_input.PlaceCursor(CPoint(500, 400));
    CRect rcLong = combo.GetItemRect(1);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcLong.left + 10, rcLong.top + 5));
    // The checks that follow need the tip's window, so the test stops here without one.
    ASSERT_TRUE(list.m_Tip.m_hWnd);
    EXPECT_TRUE(list.m_Tip.IsWindowVisible());
    EXPECT_EQ(CString(L"这一项的文字比下拉列表宽得多 and wider still"), list.m_Tip.m_strText);
    wchar_t szClass[32] = {};
    ::GetClassNameW(list.m_Tip.m_hWnd, szClass, 32);
    EXPECT_STREQ(L"FreeDropList", szClass);
    EXPECT_TRUE(IsAboveInWindowOrder(list.m_Tip.m_hWnd, list.m_hWnd));
    CRect rcTip;
    list.m_Tip.GetWindowRect(&rcTip);
    EXPECT_EQ(CPoint(500, 422), rcTip.TopLeft());

    CRect rcShort = combo.GetItemRect(0);
    // The short text fits its row, so moving onto it must hide the tip that the long row brought
    // up.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcShort.left + 10, rcShort.top + 5));
    EXPECT_FALSE(list.m_Tip.IsWindowVisible());
    combo.HideDropList(false);
}
