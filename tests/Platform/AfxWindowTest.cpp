/*
 * Drives real windows, dialogs, menus and device contexts and checks which object a message
 * reaches and what comes back to the sender. Recording classes note the calls; a test then sends
 * messages and compares the notes and results. Messages from controls go to the parent, which may
 * hand them back to the control's own map before its own handlers see them. Tests that run a
 * message pump must arrange its end beforehand or from within, by a posted message, EndDialog or a
 * quit, or they would hang.
 */
#include "Platform/Afx/Afx.h"

#include "AfxTestIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain window whose handlers record what reached them.
class CRecordingWnd : public CWnd {
public:
    std::vector<std::string> m_log;
    // The -1 stands until a WM_SIZE arrives, so a missing size differs from a size of zero.
    int m_cx = -1, m_cy = -1;
    UINT_PTR m_nTimer = 0;

    BOOL CreateTop()
    {
        // The style lacks WS_VISIBLE, so the window stays hidden until a test shows it.
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"rec", WS_POPUP | WS_BORDER, 10, 10, 300, 200, nullptr, nullptr);
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        m_log.push_back("create");
        // The base's answer must be passed on, because -1 from WM_CREATE makes the creation fail.
        return CWnd::OnCreate(lpcs);
    }
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs)
    {
        m_log.push_back("nccreate");
        // FALSE here would also stop the creation, before WM_CREATE is sent.
        return CWnd::OnNcCreate(lpcs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CWnd::OnSize(nType, cx, cy);
        m_cx = cx;
        m_cy = cy;
    }
    // An answer other than the usual TRUE shows that the handler's own value reaches the sender.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return 77; }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_nTimer = nIDEvent; }
    // The sum depends on both parameters, so one lost on the way changes the answer.
    afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
    afx_msg void OnDestroy()
    {
        m_log.push_back("destroy");
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

// The second name is the class whose map is searched when no entry here fits.
BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_NCCREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 5, OnUser)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// A derived class overrides one message and leaves the others to its base.
class CDerivedRecordingWnd : public CRecordingWnd {
protected:
    afx_msg LRESULT OnUserDerived(WPARAM, LPARAM) { return 1000; }
    DECLARE_MESSAGE_MAP()
};

// Naming CRecordingWnd as the base keeps its handlers in reach; with CWnd here they would be
// skipped.
BEGIN_MESSAGE_MAP(CDerivedRecordingWnd, CRecordingWnd)
    ON_MESSAGE(WM_USER + 5, OnUserDerived)
END_MESSAGE_MAP()

} // namespace

TEST(CWnd, CreationBindsTheObjectBeforeTheFirstMessages)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    // The test stops here if the log is too short for the two indexed reads below.
    ASSERT_GE(wnd.m_log.size(), 2u);
    EXPECT_EQ("nccreate", wnd.m_log[0]);
    EXPECT_EQ("create", wnd.m_log[1]);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));

    // Destruction clears m_hWnd, so the handle is copied first for the last lookup.
    HWND hWnd = wnd.m_hWnd;
    wnd.DestroyWindow();
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ("destroy", wnd.m_log.back());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST(CWnd, MessageMapCracksParametersAndResults)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    // Only the message is sent and the window keeps its real size. The low word, 123, is the width
    // and the high word, 45, the height.
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(123, 45));
    EXPECT_EQ(123, wnd.m_cx);
    EXPECT_EQ(45, wnd.m_cy);
    EXPECT_EQ(77, wnd.SendMessage(WM_ERASEBKGND, 0, 0));
    EXPECT_EQ(7, wnd.SendMessage(WM_USER + 5, 3, 4));
    wnd.SendMessage(WM_TIMER, 42, 0);
    EXPECT_EQ(42u, wnd.m_nTimer);
    // Unmapped messages reach the default procedure.
    EXPECT_EQ(HTCLIENT, wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(150, 100)));
}

TEST(CWnd, DerivedMapsComeFirstAndFallBackToTheBase)
{
    CDerivedRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    // The base's handler would answer 3 + 4 = 7, so 1000 proves that the derived entry was found
    // first.
    EXPECT_EQ(1000, wnd.SendMessage(WM_USER + 5, 3, 4));
    EXPECT_EQ(77, wnd.SendMessage(WM_ERASEBKGND, 0, 0));
    // Neither recording class declares a runtime class of its own, so the nearest one above them
    // answers.
    EXPECT_STREQ("CWnd", wnd.GetRuntimeClass()->m_lpszClassName);
}

TEST(CWnd, SubclassingTakesOverAndUnsubclassingGivesBack)
{
    // The system creates this window without any framework object, so its procedure is still the
    // one of the STATIC class.
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);
    // Read before the subclassing, as this is the value that must be back in place at the end.
    WNDPROC pfnBefore = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
    {
        CRecordingWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hWnd));
        EXPECT_EQ(7, SendMessageW(hWnd, WM_USER + 5, 3, 4));
        wchar_t text[16] = {};
        GetWindowTextW(hWnd, text, 16);
        EXPECT_STREQ(L"plain", text) << "the static's own procedure still answers";
        // The window is given back inside the block, so wnd has no window left when its destructor
        // runs.
        EXPECT_EQ(hWnd, wnd.UnsubclassWindow());
    }
    EXPECT_EQ(pfnBefore, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hWnd, GWLP_WNDPROC)));
    EXPECT_TRUE(IsWindow(hWnd)) << "an unsubclassed window outlives its former object";
    DestroyWindow(hWnd);
}

TEST(CWnd, FromHandleGivesTemporaryObjectsForForeignWindows)
{
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    CWnd* pTemp = CWnd::FromHandle(hWnd);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hWnd, pTemp->m_hWnd);
    // A second lookup finds the same temporary object as long as the temporary ones have not been
    // deleted.
    EXPECT_EQ(pTemp, CWnd::FromHandle(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    // pTemp must not be used after this call; only hWnd is still good.
    AfxDeleteTempObjects();
    EXPECT_TRUE(IsWindow(hWnd)) << "deleting a temporary object leaves the window alone";
    DestroyWindow(hWnd);
    CWnd* pNull = nullptr;
    EXPECT_EQ(nullptr, CWnd::GetSafeHwnd(pNull));
}

// Calls whose pointer argument may be null reach the system with a null
// handle instead of reading through the pointer.
TEST(CWnd, OptionalPointerArgumentsMayBeNull)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    CPoint pt(3, 4), expected(3, 4);
    // A null target stands for the screen, so the mapped point must equal the one from
    // ClientToScreen.
    wnd.MapWindowPoints(nullptr, &pt, 1);
    wnd.ClientToScreen(&expected);
    EXPECT_EQ(expected, pt);
    EXPECT_FALSE(wnd.IsChild(nullptr));

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr)) << "a memory DC like the screen's";
    // SelectClipRgn answers the kind of the resulting region, and ERROR is its failure value.
    EXPECT_NE(ERROR, dc.SelectClipRgn(nullptr)) << "no region lifts the clipping";
    EXPECT_EQ(nullptr, dc.SelectObject(static_cast<CFont*>(nullptr)));
    wnd.DestroyWindow();
}

namespace {
// A window object that frees itself with its window. It must be created with new, and the flag it
// points to must outlive it.
class CSelfDeletingWnd : public CWnd {
public:
    explicit CSelfDeletingWnd(bool* pDeleted) : m_pDeleted(pDeleted) {}
    ~CSelfDeletingWnd() override { *m_pDeleted = true; }

protected:
    // This has to be the last step of destruction, since no member may be touched after the
    // delete.
    void PostNcDestroy() override { delete this; }
    bool* m_pDeleted;
};
} // namespace

TEST(CWnd, PostNcDestroyMayDeleteTheObject)
{
    bool bDeleted = false;
    CSelfDeletingWnd* pWnd = new CSelfDeletingWnd(&bDeleted);
    ASSERT_TRUE(pWnd->CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The object is gone after the next call, so the handle is kept apart for the checks.
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

namespace {
const UINT kNotifyEnter = 2524;

// A parent that records the commands and notifications that reach it.
class CParentWnd : public CRecordingWnd {
public:
    std::vector<UINT> m_clicked;
    std::vector<UINT> m_ranged;
    std::vector<UINT> m_notified;
    LRESULT m_nNotifyResult = 0;

protected:
    afx_msg void OnClicked1() { m_clicked.push_back(1); }
    afx_msg void OnClicked2() { m_clicked.push_back(2); }
    afx_msg void OnClicked3() { m_clicked.push_back(3); }
    // A range entry passes the command's id, as one handler serves all the ids from 100 to 110.
    afx_msg void OnRange(UINT nID) { m_ranged.push_back(nID); }
    // The handler returns nothing; its answer travels through pResult and becomes the result of
    // the sender's WM_NOTIFY.
    afx_msg void OnEnter(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_notified.push_back(static_cast<UINT>(pNMHDR->idFrom));
        *pResult = 55;
    }
    DECLARE_MESSAGE_MAP()
};

// The two notify entries share a handler, which tells the senders apart by idFrom.
BEGIN_MESSAGE_MAP(CParentWnd, CRecordingWnd)
    ON_BN_CLICKED(1, OnClicked1)
    ON_BN_CLICKED(2, OnClicked2)
    ON_BN_CLICKED(3, OnClicked3)
    ON_COMMAND_RANGE(100, 110, OnRange)
    ON_NOTIFY(kNotifyEnter, 1, OnEnter)
    ON_NOTIFY(kNotifyEnter, 2, OnEnter)
END_MESSAGE_MAP()

// A button that takes its own click back from the parent.
class CReflectingButton : public CButton {
public:
    int m_nReflected = 0;
    BOOL m_bLetThrough = FALSE;

protected:
    // A plain reflected handler has no return value and ends the routing, so the parent never sees
    // this click.
    afx_msg void OnReflectedClick() { ++m_nReflected; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class CReflectingExButton : public CButton {
public:
    int m_nReflected = 0;

protected:
    // FALSE says the click is not finished with, so the parent's map gets it as well; TRUE would
    // keep it here.
    afx_msg BOOL OnReflectedClick()
    {
        ++m_nReflected;
        return FALSE;
    }
    afx_msg void OnSelfNotify(NMHDR*, LRESULT* pResult) { *pResult = 99; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingExButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
    ON_NOTIFY_REFLECT(NM_CLICK, OnSelfNotify)
END_MESSAGE_MAP()

class COwnerDrawButton : public CButton {
public:
    int m_nDrawn = 0;
    UINT m_nLastState = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_nDrawn;
        m_nLastState = lpDIS->itemState;
        // The device context belongs to the sender of the message, so it gets only a temporary
        // wrapper.
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 200, 0));
    }
};

class CColouredEdit : public CEdit {
public:
    // The brush is a member because the system still paints with its handle after the handler has
    // returned; a local brush would be deleted by then.
    CBrush m_brush{RGB(10, 20, 30)};
    int m_nAsked = 0;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT)
    {
        ++m_nAsked;
        // The colour is set on the context that came with the message, which is where the control
        // draws its text.
        pDC->SetTextColor(RGB(255, 0, 0));
        return m_brush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouredEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

LRESULT SendNotify(HWND hTo, HWND hFrom, UINT nID, UINT nCode)
{
    // The header may live on the stack because SendMessageW returns only after it was handled. The
    // id is carried in the header alone, as wParam is 0.
    NMHDR hdr = {hFrom, nID, nCode};
    return SendMessageW(hTo, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}
} // namespace

TEST(CWnd, CommandsReachTheParentsMapUnlessTheControlTakesThem)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateTop());
    CButton plain;
    CReflectingButton reflecting;
    CReflectingExButton reflectingEx;
    // The last argument is the control's id, which the parent's map matches against its click
    // entries.
    ASSERT_TRUE(plain.Create(L"1", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 1));
    ASSERT_TRUE(reflecting.Create(L"2", WS_CHILD | WS_VISIBLE, CRect(0, 30, 40, 50), &parent, 2));
    ASSERT_TRUE(reflectingEx.Create(L"3", WS_CHILD | WS_VISIBLE, CRect(0, 60, 40, 80), &parent, 3));

    // BM_CLICK makes the button send its BN_CLICKED command to the parent before the call returns,
    // so no pump is needed.
    plain.SendMessage(BM_CLICK);
    reflecting.SendMessage(BM_CLICK);
    reflectingEx.SendMessage(BM_CLICK);
    EXPECT_EQ((std::vector<UINT>{1, 3}), parent.m_clicked) << "a plain reflection hides the click from the parent";
    EXPECT_EQ(1, reflecting.m_nReflected);
    EXPECT_EQ(1, reflectingEx.m_nReflected);

    // With lParam 0 no control is named, as for a menu command. 105 lies in the mapped range,
    // while 111 is one past its end and finds no handler.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0), 0);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0);
    EXPECT_EQ((std::vector<UINT>{105}), parent.m_ranged);
}

TEST(CWnd, NotificationsCarryTheirResultBothWays)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateTop());
    CButton plain;
    CReflectingExButton self;
    ASSERT_TRUE(plain.Create(L"1", WS_CHILD, CRect(0, 0, 40, 20), &parent, 1));
    ASSERT_TRUE(self.Create(L"2", WS_CHILD, CRect(0, 30, 40, 50), &parent, 2));

    EXPECT_EQ(55, SendNotify(parent, plain, 1, kNotifyEnter));
    EXPECT_EQ((std::vector<UINT>{1}), parent.m_notified);
    // The sending window is the same as before and only the id differs, so the lookup must go by
    // the id in the header.
    EXPECT_EQ(0, SendNotify(parent, plain, 7, kNotifyEnter)) << "no entry for that id";
    // A control that notifies its own window gets the notice as a reflected one.
    EXPECT_EQ(99, SendNotify(self, self, 2, static_cast<UINT>(NM_CLICK)));
}

TEST(CWnd, OwnerDrawAndColourMessagesAreReflected)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateTop());
    COwnerDrawButton button;
    CColouredEdit edit;
    // Without BS_OWNERDRAW the button would paint itself and never ask its parent for a drawing.
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &parent, 1));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &parent, 2));
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    parent.UpdateWindow();
    // The system may ask for more than one drawing, so only a lower limit is checked.
    EXPECT_GE(button.m_nDrawn, 1);

    CClientDC dc(&edit);
    // The message is sent by hand to the parent, naming the edit in lParam. The result must be the
    // edit's brush, and the text colour must show on this same context.
    LRESULT hbr = parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(reinterpret_cast<LRESULT>(edit.m_brush.GetSafeHandle()), hbr);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetTextColor());
}

TEST(CWnd, ModifyStyleReportsAChange)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    EXPECT_TRUE(wnd.ModifyStyle(0, WS_CLIPCHILDREN));
    EXPECT_TRUE(wnd.GetStyle() & WS_CLIPCHILDREN);
    // The style is already set, so nothing changes and the answer is false.
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_CLIPCHILDREN));
    EXPECT_TRUE(wnd.ModifyStyle(WS_CLIPCHILDREN, 0));
    EXPECT_FALSE(wnd.GetStyle() & WS_CLIPCHILDREN);
}

namespace {
// The dialog of the test resources, with its controls bound by DDX.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(CWnd* pParent = nullptr) : CDialog(IDD_AFX_TEST, pParent) {}

    // The initial text is what the first data exchange writes into the edit control.
    CString m_strText = L"初始";
    int m_nInits = 0;
    // Zero means that the dialog stays open after its initialisation; another value ends it with
    // that result.
    int m_nEndInInit = 0;
    int m_nCancelled = 0;
    CEdit m_edit;
    COwnerDrawButton m_button;

    BOOL OnInitDialog() override
    {
        // The base comes first because its data exchange binds m_edit and m_button to their
        // windows, which derived dialogs rely on right after this call.
        CDialog::OnInitDialog();
        ++m_nInits;
        if (m_nEndInInit)
            EndDialog(m_nEndInInit);
        // No focus: an inactive window leaves the screen without waiting
        // for a window manager.
        return FALSE;
    }

protected:
    // The same code serves both directions, and pDX says which one. It runs again on each
    // UpdateData, when the two controls are already bound.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_AFX_EDIT, m_edit);
        DDX_Control(pDX, IDC_AFX_OWNERDRAW, m_button);
        DDX_Text(pDX, IDC_AFX_EDIT, m_strText);
    }
    void OnCancel() override
    {
        ++m_nCancelled;
        CDialog::OnCancel();
    }
};
} // namespace

TEST(CDialog, ModelessFromAResourceTemplateExchangesData)
{
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_AFX_TEST));
    EXPECT_EQ(1, dlg.m_nInits);
    EXPECT_EQ(dlg.m_edit.m_hWnd, dlg.GetDlgItem(IDC_AFX_EDIT)->m_hWnd);
    // The permanent object for the control is the member itself, so messages to the edit reach
    // m_edit and not a temporary wrapper.
    EXPECT_EQ(&dlg.m_edit, CWnd::FromHandlePermanent(dlg.m_edit.m_hWnd));
    CString text;
    dlg.m_edit.GetWindowText(text);
    EXPECT_STREQ(L"初始", text);

    dlg.m_edit.SetWindowText(L"改了");
    // SetWindowText changed only the control; the member holds the old text until TRUE asks for a
    // copy from the controls.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ(L"改了", dlg.m_strText);

    dlg.ShowWindow(SW_SHOWNOACTIVATE);
    dlg.UpdateWindow();
    EXPECT_GE(dlg.m_button.m_nDrawn, 1) << "the owner-drawn control of the template draws itself";

    CString hello;
    EXPECT_TRUE(hello.LoadString(IDS_AFX_HELLO));
    EXPECT_STREQ(L"你好, Afx", hello);
    dlg.DestroyWindow();
}

TEST(CDialog, ModalRunsUntilEndDialogAndRestoresTheOwner)
{
    CRecordingWnd owner;
    ASSERT_TRUE(owner.CreateTop());
    owner.ShowWindow(SW_SHOWNOACTIVATE);

    struct CEndLater : CTestDialog {
        using CTestDialog::CTestDialog;
        BOOL bOwnerEnabledInside = TRUE;
        BOOL OnInitDialog() override
        {
            CTestDialog::OnInitDialog();
            // The owner is disabled only while the dialog runs, so its state has to be read from
            // inside.
            bOwnerEnabledInside = GetParent()->IsWindowEnabled();
            // The command is posted, not sent, so it waits in the queue until the modal loop is
            // running and takes the normal way to OnOK.
            PostMessage(WM_COMMAND, IDOK);
            return TRUE;
        }
    } dlg(&owner);
    // The text goes into the edit control at the start and comes back through OnOK, so it must
    // survive both copies.
    dlg.m_strText = L"x";
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(dlg.bOwnerEnabledInside);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_STREQ(L"x", dlg.m_strText) << "OnOK saved the controls' data";
}

TEST(CDialog, EndDialogInsideOnInitDialogSkipsTheLoop)
{
    CTestDialog dlg;
    dlg.m_nEndInInit = 1234;
    // The result is kept although EndDialog came before the loop began. A loop that started anyway
    // would wait without end, as nothing else closes this dialog.
    EXPECT_EQ(1234, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_nInits);
}

TEST(CDialog, EscapeReachesOnCancelThroughTheDialogManager)
{
    struct CPressEscape : CTestDialog {
        BOOL OnInitDialog() override
        {
            CTestDialog::OnInitDialog();
            // The base call has already bound m_edit, so the control has a window for the focus
            // and the key.
            m_edit.SetFocus();
            ::PostMessageW(m_edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            // FALSE keeps the focus set above; TRUE would let the system move it to the template's
            // default control.
            return FALSE;
        }
    } dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_nCancelled);
}

TEST(CDialog, TemplateBuiltInMemory)
{
    // The controls are added before the template is taken, and their ids, 77 and 78, are how the
    // finished dialog finds them again.
    CDlgTemplateBuilder tmpl(WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 60, L"内存", L"宋体", 9);
    tmpl.AddControl(L"BUTTON", L"按钮", 77, 5, 5, 50, 14, WS_VISIBLE | BS_PUSHBUTTON);
    tmpl.AddControl(0x0082, L"静态", 78, 5, 25, 50, 10, WS_VISIBLE);
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(tmpl.GetTemplate()));
    CString caption, text;
    dlg.GetWindowText(caption);
    dlg.GetDlgItemText(78, text);
    EXPECT_STREQ(L"内存", caption);
    EXPECT_STREQ(L"静态", text);
    EXPECT_NE(nullptr, dlg.GetDlgItem(77));
    dlg.DestroyWindow();
}

TEST(CDialog, MissingTemplateFailsWithoutAWindow)
{
    CDialog dlg(4321);
    // -1 reports that no dialog came up, which keeps it apart from results such as IDOK and
    // IDCANCEL.
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.Create(4321));
}

namespace {
class CIdleApp : public CWinApp {
public:
    int m_nIdle = 0;
    // The quit message carries 0, so 17 shows that Run answers with this value.
    int ExitInstance() override { return 17; }
    BOOL OnIdle(LONG lCount) override
    {
        CWinApp::OnIdle(lCount);
        // The test for exactly 3 posts one quit only. A counter that starts above 3 never gets
        // there in practice, which leaves the ending to something else.
        if (++m_nIdle == 3)
            AfxPostQuitMessage(0);
        // TRUE asks for more idle time, so the count goes on without new messages in the queue.
        return TRUE;
    }
};

class CMainWnd : public CRecordingWnd {
protected:
    // The object lives on the test's stack, so nothing may be deleted here.
    void PostNcDestroy() override {}
};
} // namespace

TEST(CWinApp, RunGivesIdleTimeUntilQuit)
{
    CIdleApp app;
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_EQ(17, app.Run());
    EXPECT_EQ(3, app.m_nIdle);
}

TEST(CWinApp, DestroyingTheMainWindowEndsThePump)
{
    CIdleApp app;
    // Starting past 3 turns off the quit in OnIdle, so only the window's end can stop the pump.
    app.m_nIdle = 100;
    CMainWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    // The window must be known as the main one before Run, or its destruction would not end the
    // pump.
    app.m_pMainWnd = &wnd;
    wnd.PostMessage(WM_CLOSE);
    EXPECT_EQ(17, app.Run());
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

TEST(AfxMessageBox, GoesThroughTheHook)
{
    // A static is reachable from a lambda without a capture, and only a lambda without captures
    // converts to a plain function pointer.
    static std::wstring s_text;
    AFX_MESSAGEBOX_HOOK pfnOld = AfxSetMessageBoxHook([](HWND, LPCWSTR lpszText, LPCWSTR, UINT nType) -> int {
        s_text = lpszText;
        return (nType & MB_YESNO) ? IDNO : IDOK;
    });
    EXPECT_EQ(IDNO, AfxMessageBox(L"要替换它吗？", MB_YESNO));
    EXPECT_EQ(L"要替换它吗？", s_text);
    // The hook is shared by the whole process, so the old one is put back for the tests that
    // follow.
    AfxSetMessageBoxHook(pfnOld);
}

namespace {
class CMeasuredMenu : public CMenu {
public:
    UINT m_nMeasured = 0;
    // The height is written into the sender's structure, and that is how the answer gets back.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        m_nMeasured = lpMIS->itemID;
        lpMIS->itemHeight = 23;
    }
};
} // namespace

TEST(CMenu, OwnerDrawnItemsReachTheMenuObject)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    CMeasuredMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 4711, nullptr);
    EXPECT_EQ(&menu, CMenu::FromHandle(menu.m_hMenu));
    // The structure names an item but no menu, so the menu object has to be found through the id
    // 4711.
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 4711, 0, 0, 0};
    wnd.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(4711u, menu.m_nMeasured);
    EXPECT_EQ(23u, mis.itemHeight);
}

TEST(CDC, SelectObjectAnswersThePreviousObject)
{
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bmp;
    // The bitmap is made to match the screen and not dc, because a fresh memory context holds a
    // monochrome bitmap and a match for it could not keep the colour.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 8, 8));
    CBitmap* pOld = dc.SelectObject(&bmp);
    ASSERT_NE(nullptr, pOld);
    dc.FillSolidRect(0, 0, 8, 8, RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(4, 4));
    CSize size = dc.GetTextExtent(CString(L"好好"));
    EXPECT_GT(size.cx, 0);
    // The old bitmap goes back in before the end of the scope. bmp is destroyed before dc, and a
    // bitmap still selected into a context cannot be deleted.
    EXPECT_EQ(bmp.GetSafeHandle(), dc.SelectObject(pOld)->GetSafeHandle());
}
