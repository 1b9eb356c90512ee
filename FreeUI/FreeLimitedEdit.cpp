#include "FreeUI/FreeLimitedEdit.h"

IMPLEMENT_DYNAMIC(CFreeLimitedEdit, CSkinEdit)

BEGIN_MESSAGE_MAP(CFreeLimitedEdit, CSkinEdit)
    ON_CONTROL_REFLECT(EN_UPDATE, OnEnUpdate)
END_MESSAGE_MAP()

namespace {
// The drawn width of the first n characters; tabs and carriage returns
// add 12 pixels each.
uint32_t TextWidth(CDC& dc, const CString& text, int n)
{
    uint32_t nWidth = static_cast<uint32_t>(dc.GetTextExtent(text.GetString(), n).cx);
    for (int i = 0; i < n; ++i) {
        if (text[i] == L'\r' || text[i] == L'\t')
            nWidth += 12;
    }
    return nWidth;
}
} // namespace

void CFreeLimitedEdit::SetLimitChars(int n)
{
    // The framework's wrapper of the edit's font lives only until the next
    // idle time, so it is taken again on every call.
    m_pFont = GetFont();
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_pFont);
    m_nLimitWidth = static_cast<uint32_t>(n) * static_cast<uint32_t>(dc.GetTextExtent(L"好", 1).cx);
    if (pOld)
        dc.SelectObject(pOld);
}

// The change itself reaches the parent through the base's EN_CHANGE.
void CFreeLimitedEdit::OnEnUpdate()
{
    CString text;
    GetWindowText(text);
    int nLength = text.GetLength();
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    int n = nLength;
    while (n > 0 && TextWidth(dc, text, n) > m_nLimitWidth)
        --n;
    if (pOld)
        dc.SelectObject(pOld);
    if (n == nLength)
        return;
    SetWindowText(text.Left(n));
    SendMessage(EM_SETSEL, n, n);
    SendMessage(EM_SCROLLCARET);
}
