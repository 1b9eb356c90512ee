#pragma once
// A modal dialog driven from inside its own loop: once it is drawn and its
// picture settled, the test's act runs with it, and whatever the act left
// open is cancelled, so that DoModal always returns.
#include "Support/PixelBuffer.h"

#include <functional>
#include <utility>

template <class TDialog>
class CDrivenDialog : public TDialog {
public:
    enum { ACT_TIMER = 77 };

    template <class... Args>
    explicit CDrivenDialog(std::function<void(CDrivenDialog&)> act, Args&&... args)
        : TDialog(std::forward<Args>(args)...), m_act(std::move(act))
    {
    }
    BOOL OnInitDialog() override
    {
        TDialog::OnInitDialog();
        ::SetTimer(this->m_hWnd, ACT_TIMER, 10, nullptr);
        return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_TIMER || wParam != ACT_TIMER)
            return TDialog::OnWndMsg(message, wParam, lParam, pResult);
        const bool bGoOn = m_capture.Settle(this->m_hWnd);
        m_shot = m_capture.Shot();
        if (!bGoOn)
            return TRUE;
        ::KillTimer(this->m_hWnd, ACT_TIMER);
        m_act(*this);
        if (this->m_hWnd)
            this->PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }

    std::function<void(CDrivenDialog&)> m_act;
    CSettledCapture m_capture;
    // The dialog as it stood when the act began.
    CPixelBuffer m_shot;
};
