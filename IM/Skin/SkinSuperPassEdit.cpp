/*
 * Keeps the typed characters in a store of its own and puts just a placeholder into the edit for
 * each, so the window text never receives the password from typing. OnChar filters a character,
 * stores it and then adds its placeholder; GetPassChar and TakePassword read the store in typing
 * order and empty it as they go. The store can give up characters at its front but not in the
 * middle, so keys and messages that would edit, move or copy inside the box are swallowed, and
 * Backspace clears everything.
 */
#include "IM/Skin/SkinSuperPassEdit.h"

BEGIN_MESSAGE_MAP(CSkinSuperPassEdit, CSkinPassEdit)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_RBUTTONUP, OnSwallow)
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnSwallow)
    ON_MESSAGE(WM_RBUTTONDBLCLK, OnSwallow)
    ON_MESSAGE(WM_MBUTTONDOWN, OnSwallow)
    ON_MESSAGE(WM_MBUTTONUP, OnSwallow)
    ON_MESSAGE(WM_MBUTTONDBLCLK, OnSwallow)
    ON_MESSAGE(WM_SYSKEYDOWN, OnSwallow)
    ON_MESSAGE(WM_SYSKEYUP, OnSwallow)
    ON_MESSAGE(WM_CONTEXTMENU, OnSwallow)
    ON_MESSAGE(WM_CUT, OnSwallow)
    ON_MESSAGE(WM_COPY, OnSwallow)
    ON_MESSAGE(WM_PASTE, OnSwallow)
    ON_MESSAGE(WM_CLEAR, OnSwallow)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
END_MESSAGE_MAP()

namespace {
// Delete would remove a placeholder and leave its character stored. Backspace, Tab and Enter are
// not listed, because OnChar deals with them.
bool IsSwallowedKey(UINT nChar)
{
    switch (nChar) {
    case VK_CANCEL:
    case VK_CLEAR:
    case VK_CONTROL:
    case VK_ESCAPE:
    case VK_DELETE:
    case VK_APPS:
        return true;
    default:
        // Space, the page and caret keys, Select.
        return nChar >= VK_SPACE && nChar <= VK_SELECT;
    }
}

bool ControlHeld()
{
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}
} // namespace

CSkinSuperPassEdit::CInternalXXStory::~CInternalXXStory()
{
    Clear();
}

bool CSkinSuperPassEdit::CInternalXXStory::Push(wchar_t ch)
{
    if (m_nCount == CAPACITY)
        return false;
    // The store is a ring: if CAPACITY were 8, with the head at 6 and 3 characters held, the next
    // would go to (6 + 3) % 8 = 1.
    m_chars[(m_nHead + m_nCount) % CAPACITY] = ch;
    ++m_nCount;
    return true;
}

void CSkinSuperPassEdit::CInternalXXStory::Clear()
{
    // SecureZeroMemory is not optimised away, as a plain memset before the memory is freed may be.
    SecureZeroMemory(m_chars, sizeof(m_chars));
    m_nHead = 0;
    m_nCount = 0;
}

bool CSkinSuperPassEdit::CInternalXXStory::Pop(wchar_t& ch)
{
    if (m_nCount == 0)
        return false;
    ch = m_chars[m_nHead];
    SecureZeroMemory(&m_chars[m_nHead], sizeof(wchar_t));
    m_nHead = (m_nHead + 1) % CAPACITY;
    --m_nCount;
    return true;
}

CSkinSuperPassEdit::CSkinSuperPassEdit() : m_pStorage(std::make_unique<CInternalXXStory>())
{
    m_bShowKeyboardBtn = TRUE;
    m_bAllowPaste = FALSE;
}

CSkinSuperPassEdit::~CSkinSuperPassEdit() = default;

bool CSkinSuperPassEdit::GetPassChar(wchar_t& ch)
{
    return m_pStorage && m_pStorage->Pop(ch);
}

int CSkinSuperPassEdit::GetPassLength() const
{
    return m_pStorage ? m_pStorage->GetCount() : 0;
}

int CSkinSuperPassEdit::TakePassword(wchar_t* pBuf, int nBufChars)
{
    int nCount = GetPassLength();
    // Room for the terminator is required: six characters need a buffer of seven. On -1 the store
    // is untouched, so the caller can try again with a larger one.
    if (!pBuf || nBufChars <= nCount)
        return -1;
    for (int i = 0; i < nCount; ++i)
        m_pStorage->Pop(pBuf[i]);
    pBuf[nCount] = L'\0';
    // The placeholders stay in the box after this; ClearPassword empties both.
    m_pStorage->Clear();
    return nCount;
}

// Either function may be empty: without a rule OnChar's own filter decides, and without a refusal
// handler the character is dropped silently.
void CSkinSuperPassEdit::SetCharRule(std::function<bool(wchar_t)> isAccepted, std::function<void()> onRefused)
{
    m_isAccepted = std::move(isAccepted);
    m_onRefused = std::move(onRefused);
}

void CSkinSuperPassEdit::ClearPassword()
{
    if (m_pStorage)
        m_pStorage->Clear();
    if (m_hWnd)
        SetWindowText(L"");
}

BOOL CSkinSuperPassEdit::PreTranslateMessage(MSG* pMsg)
{
    // This sees just messages taken from the queue; those sent straight to the window, as
    // WM_GETTEXT usually is, are met by the message map.
    if (pMsg->message == WM_CONTEXTMENU || pMsg->message == WM_CUT || pMsg->message == WM_COPY ||
        pMsg->message == WM_PASTE || pMsg->message == WM_GETTEXT)
        return TRUE;
    if (IsKeyMessage(pMsg->message) && ControlHeld())
        return TRUE;
    return CSkinPassEdit::PreTranslateMessage(pMsg);
}

void CSkinSuperPassEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsSwallowedKey(nChar) || ControlHeld())
        return;
    CSkinPassEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSkinSuperPassEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsSwallowedKey(nChar) || ControlHeld())
        return;
    CSkinPassEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CSkinSuperPassEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_BACK) {
        // The whole entry goes, since the store cannot drop its last character alone.
        ClearPassword();
        return;
    }
    if (nChar == VK_RETURN || nChar == VK_TAB) {
        Default();
        return;
    }
    // Space, the control characters Ctrl combinations give, and DEL.
    if (nChar <= L' ' || nChar == 0x7F || nChar > 0xFFFF)
        return;
    if (m_isAccepted && !m_isAccepted(static_cast<wchar_t>(nChar))) {
        if (m_onRefused)
            m_onRefused();
        return;
    }
    // Checked before storing, because an edit at its limit would refuse the placeholder and the
    // store would be one character ahead.
    if (static_cast<UINT>(GetWindowTextLength()) >= GetLimitText())
        return;
    if (!m_pStorage || !m_pStorage->Push(static_cast<wchar_t>(nChar)))
        return;
    // The placeholder always goes to the end, so the field and the store stay in step.
    int nLength = GetWindowTextLength();
    SetSel(nLength, nLength);
    // Goes to the edit's own window procedure, past the message map, so the placeholder does not
    // come back into OnChar.
    DefWindowProc(WM_CHAR, PLACEHOLDER, MAKELPARAM(nRepCnt, nFlags));
}

void CSkinSuperPassEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bShowKeyboardBtn || !GetKeyboardButtonRect().PtInRect(point))
        SetFocus();
    CSkinPassEdit::OnLButtonDown(nFlags, point);
}

void CSkinSuperPassEdit::OnRButtonDown(UINT, CPoint)
{
    SetFocus();
}

void CSkinSuperPassEdit::OnDestroy()
{
    // The object can outlive its window, so the characters are wiped now and not left for the
    // destructor.
    if (m_pStorage)
        m_pStorage->Clear();
    CSkinPassEdit::OnDestroy();
}

LRESULT CSkinSuperPassEdit::OnSwallow(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CSkinSuperPassEdit::OnGetText(WPARAM wParam, LPARAM lParam)
{
    // The caller gets an empty string and a length of 0, GetWindowText in this process included.
    // WM_GETTEXTLENGTH is not handled here, so OnChar can still count the placeholders.
    auto* pBuf = reinterpret_cast<wchar_t*>(lParam);
    if (pBuf && wParam > 0)
        pBuf[0] = L'\0';
    return 0;
}
