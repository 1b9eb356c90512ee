// Modal dialogs: the temporary wrappers their loop makes, and the dialog
// data exchange that keeps a dialog open.
#include "Platform/Afx/Afx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A dialog that, message after message, wraps handles no object holds:
// in its handler and in the loop's pre-translation.
class CBusyDialog : public CDialog {
public:
    CBusyDialog(const std::vector<HWND>& windows, const std::vector<HBRUSH>& brushes) : m_windows(windows), m_brushes(brushes)
    {
        m_tmpl.AddControl(L"STATIC", L"忙", 1, 5, 5, 50, 10, WS_VISIBLE);
        InitModalIndirect(m_tmpl.GetTemplate());
    }

    size_t m_nMostTemps = 0;
    int m_nSteps = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        PostMessage(WM_APP);
        return FALSE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_APP)
            CWnd::FromHandle(m_windows[(m_nSteps + 1) % m_windows.size()]);
        return CDialog::PreTranslateMessage(pMsg);
    }
    afx_msg LRESULT OnStep(WPARAM, LPARAM)
    {
        m_nMostTemps = std::max(m_nMostTemps, AfxGetTempObjectCount());
        CWnd::FromHandle(m_windows[m_nSteps % m_windows.size()]);
        CBrush::FromHandle(m_brushes[m_nSteps]);
        if (++m_nSteps == static_cast<int>(m_brushes.size()))
            EndDialog(IDOK);
        else
            PostMessage(WM_APP);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    CDlgTemplateBuilder m_tmpl{WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 60, L"忙", L"宋体", 9};
    const std::vector<HWND>& m_windows;
    const std::vector<HBRUSH>& m_brushes;
};

BEGIN_MESSAGE_MAP(CBusyDialog, CDialog)
    ON_MESSAGE(WM_APP, OnStep)
END_MESSAGE_MAP()
} // namespace

TEST(TemporaryObjects, AModalLoopDeletesWhatItsMessagesMade)
{
    std::vector<HWND> windows;
    for (int i = 0; i < 50; ++i)
        windows.push_back(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 400; ++i)
        brushes.push_back(::CreateSolidBrush(RGB(i % 256, 0, 0)));
    AfxDeleteTempObjects();
    CWnd* pHeld = CWnd::FromHandle(windows[0]);

    CBusyDialog dlg(windows, brushes);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(400, dlg.m_nSteps);
    EXPECT_LE(dlg.m_nMostTemps, 4u) << "the wrappers of earlier messages are gone";
    EXPECT_EQ(pHeld, CWnd::FromHandle(windows[0])) << "a wrapper made before the loop outlives it";
    EXPECT_EQ(windows[0], pHeld->m_hWnd);

    AfxDeleteTempObjects();
    EXPECT_EQ(0u, AfxGetTempObjectCount());
    for (HBRUSH hBrush : brushes)
        ::DeleteObject(hBrush);
    for (HWND hWnd : windows)
        ::DestroyWindow(hWnd);
}

namespace {
const UINT kIdCount = 10, kIdName = 11, kIdLater = 12;

struct stBox {
    HWND hWndOwner;
    std::wstring text;
    UINT nType;
};
std::vector<stBox> g_boxes;

int AnswerBox(HWND hWndOwner, LPCWSTR lpszText, LPCWSTR, UINT nType)
{
    g_boxes.push_back({hWndOwner, lpszText, nType});
    return IDOK;
}

// A number, a name of at most four characters, and a number after them.
class CFormDialog : public CDialog {
public:
    CFormDialog()
    {
        m_tmpl.AddControl(L"EDIT", L"", kIdCount, 5, 5, 60, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER);
        m_tmpl.AddControl(L"EDIT", L"", kIdName, 5, 20, 60, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER);
        m_tmpl.AddControl(L"EDIT", L"", kIdLater, 5, 35, 60, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER);
        InitModalIndirect(m_tmpl.GetTemplate());
    }

    BOOL CreateModeless() { return CreateIndirect(m_tmpl.GetTemplate()); }
    void Fill(LPCWSTR lpszCount, LPCWSTR lpszName, LPCWSTR lpszLater)
    {
        SetDlgItemText(kIdCount, lpszCount);
        SetDlgItemText(kIdName, lpszName);
        SetDlgItemText(kIdLater, lpszLater);
    }

    int m_nCount = -1;
    CString m_strName;
    int m_nLater = -1;
    int m_nExchangesEnded = 0;
    LPCWSTR m_lpszInitialCount = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kIdCount, m_nCount);
        DDX_Text(pDX, kIdName, m_strName);
        DDV_MaxChars(pDX, m_strName, 4);
        DDX_Text(pDX, kIdLater, m_nLater);
        ++m_nExchangesEnded;
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_lpszInitialCount) {
            Fill(m_lpszInitialCount, L"", L"1");
            PostMessage(WM_COMMAND, IDOK);
            PostMessage(WM_COMMAND, IDCANCEL);
        }
        return FALSE;
    }

private:
    CDlgTemplateBuilder m_tmpl{WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 60, L"表单", L"宋体", 9};
};
} // namespace

// A value that does not pass: UpdateData answers FALSE, the control gets
// the focus, one box says why, and the exchange returns to its caller
// instead of unwinding through it.
TEST(DataExchange, AFailingValueEndsTheExchangeWithABox)
{
    struct Case {
        const char* name;
        LPCWSTR count, text, later;
        BOOL bPassed;
        UINT nFocusId;
        LPCWSTR box;
        int nCount, nLater;
    };
    const Case kCases[] = {
        {"not a number", L"七", L"ab", L"5", FALSE, kIdCount, L"请输入一个整数。", -1, -1},
        {"name too long", L"7", L"abcde", L"5", FALSE, kIdName, L"最多只能输入 4 个字符。", 7, -1},
        {"all good", L" 7 ", L"abcd", L"-5", TRUE, 0, nullptr, 7, -5},
    };
    AFX_MESSAGEBOX_HOOK pfnOld = AfxSetMessageBoxHook(&AnswerBox);
    for (const Case& c : kCases) {
        CFormDialog dlg;
        ASSERT_TRUE(dlg.CreateModeless()) << c.name;
        dlg.Fill(c.count, c.text, c.later);
        ::SetFocus(nullptr);
        g_boxes.clear();
        dlg.m_nExchangesEnded = 0;
        EXPECT_EQ(c.bPassed, dlg.UpdateData(TRUE)) << c.name;
        EXPECT_EQ(1, dlg.m_nExchangesEnded) << c.name << ": DoDataExchange ran to its end";
        EXPECT_EQ(c.nCount, dlg.m_nCount) << c.name;
        EXPECT_EQ(c.nLater, dlg.m_nLater) << c.name << ": nothing is exchanged after a failure";
        if (c.box) {
            ASSERT_EQ(1u, g_boxes.size()) << c.name;
            EXPECT_EQ(c.box, g_boxes[0].text) << c.name;
            EXPECT_EQ(dlg.m_hWnd, g_boxes[0].hWndOwner) << c.name;
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), g_boxes[0].nType) << c.name;
            EXPECT_EQ(dlg.GetDlgItem(c.nFocusId)->m_hWnd, ::GetFocus()) << c.name;
        } else {
            EXPECT_TRUE(g_boxes.empty()) << c.name;
        }
        dlg.DestroyWindow();
    }
    AfxSetMessageBoxHook(pfnOld);
}

TEST(DataExchange, OkWithAFailingValueKeepsTheModalDialogOpen)
{
    AFX_MESSAGEBOX_HOOK pfnOld = AfxSetMessageBoxHook(&AnswerBox);
    g_boxes.clear();
    CFormDialog dlg;
    dlg.m_lpszInitialCount = L"x";
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "OK did not end the dialog; Cancel did";
    EXPECT_EQ(1u, g_boxes.size());
    AfxSetMessageBoxHook(pfnOld);
}

namespace {

// Opens away from the tool, waits longer than the tip's delay, and notes
// whether the tip showed meanwhile.
class CTipWatchDialog : public CDialog {
public:
    explicit CTipWatchDialog(CToolTipCtrl& tip) : m_tip(tip) { InitModalIndirect(m_tmpl.GetTemplate()); }
    bool m_bTipShown = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowPos(nullptr, 600, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetTimer(1, 400, nullptr);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        KillTimer(1);
        m_bTipShown = m_tip.IsWindowVisible() != FALSE;
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()

private:
    CDlgTemplateBuilder m_tmpl{WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 120, 60, L"设置", L"宋体", 9};
    CToolTipCtrl& m_tip;
};

BEGIN_MESSAGE_MAP(CTipWatchDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

// The pointer came onto a tool and clicked it at once: the tip's wait ends
// with the dialog the click opens, the tip does not show over it. Resting
// on the tool later shows it as before.
TEST(ModalTips, ADialogOpenedBeforeATipShowedGetsNoTipOverIt)
{
    CWnd host;
    // SS_NOTIFY: a plain static lets the pointer through to what is under it.
    ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_NOTIFY, CRect(100, 100, 300, 200), nullptr, 0));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
    tip.Activate(TRUE);
    tip.SetDelayTime(TTDT_INITIAL, 50);
    const CRect rcTool(0, 0, 200, 100);
    ASSERT_TRUE(tip.AddTool(&host, L"我的状态", &rcTool, 1));
    ::SetCursorPos(150, 150);
    MSG move = {};
    move.hwnd = host.m_hWnd;
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(50, 50);
    move.pt = {150, 150};
    move.time = ::GetTickCount();
    tip.RelayEvent(&move);

    CTipWatchDialog dialog(tip);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(dialog.m_bTipShown);

    tip.RelayEvent(&move);
    const DWORD dwStart = ::GetTickCount();
    while (!tip.IsWindowVisible() && ::GetTickCount() - dwStart < 2000) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
    EXPECT_TRUE(tip.IsWindowVisible()) << "the tip itself still shows after its wait";
    tip.DestroyWindow();
    host.DestroyWindow();
}
