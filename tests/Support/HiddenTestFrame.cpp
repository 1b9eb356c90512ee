/*
 * Creates a message-only window and answers its messages from the handlers stored in the object.
 * Proc is static, so the object's pointer travels as the creation parameter into the window's user
 * data, where Proc finds it for each later message.
 */
#include "Support/HiddenTestFrame.h"

namespace {
const wchar_t kClassName[] = L"VornaHiddenTestFrame";
} // namespace

CHiddenTestFrame::CHiddenTestFrame()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassW(&wc);
    // A second frame finds the class already registered; creation goes by name, so that failed
    // registration does no harm.
    m_hWnd = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
}

CHiddenTestFrame::~CHiddenTestFrame()
{
    ::DestroyWindow(m_hWnd);
}

int CHiddenTestFrame::Count(UINT nMsg) const
{
    auto it = m_counts.find(nMsg);
    return it == m_counts.end() ? 0 : it->second;
}

LRESULT CALLBACK CHiddenTestFrame::Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCCREATE) {
        auto* pCreate = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
    }
    auto* pThis = reinterpret_cast<CHiddenTestFrame*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pThis)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    auto it = pThis->m_handlers.find(nMsg);
    if (it == pThis->m_handlers.end())
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    // Counted before the call, so a handler that asks Count sees its own message included.
    ++pThis->m_counts[nMsg];
    return it->second(wParam, lParam);
}
