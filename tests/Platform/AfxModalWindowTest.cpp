// Modal dialogs: the temporary wrappers their loop makes, and the dialog
// data exchange that keeps a dialog open.
#include "Platform/Afx/Afx.h"

#include <gtest/gtest.h>

#include <algorithm>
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
