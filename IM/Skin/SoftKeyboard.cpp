/*
 * Lays out, draws and works a small keyboard that types into the window given to the constructor.
 * BuildKeys runs once per window creation: it places four rows, turns each by a chosen distance
 * and gathers the keys in m_keys, which hit testing and painting then share. A mouse press only
 * marks a key; the release hands the key under it to TypeKey, which sends the character or changes
 * the shift state. That state and the key cap images are static, so all keyboards share them,
 * while the key places belong to each one.
 */
#include "IM/Skin/SoftKeyboard.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/MemDC.h"
#include "WySystem/Log.h"

#include <cstdlib>
#include <cwctype>

BEGIN_MESSAGE_MAP(CSoftKeyboard, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

namespace {
const int kLeft = 6;
const int kTop = 5;
// Keys may reach x = 355, and a row may start as long as its step stays within y = 104.
const int kRightLimit = CSoftKeyboard::KEYBOARD_WIDTH - 5;
const int kBottomLimit = CSoftKeyboard::KEYBOARD_HEIGHT - 6;
const int kKeyHeight = 22;
const int kGapX = 3;
const int kGapY = 4;
const int kCapWidth = 4;

enum { LOOK_NORMAL, LOOK_HOVER, LOOK_ON };

// Left cap, middle and right cap of each look.
CBitmap s_caps[3][3];
// Outlives each keyboard window, so Caps Lock set on one is still set on the next.
int s_nShiftState = 0;
bool s_bCapsLatch = false;
CSoftKeyboard::RotationSource s_rotation;

const BYTE kRow0[] = {192, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
const BYTE kRow1[] = {189, 187, 219, 221, 220, 186, 222, 188, 190, 191};

struct stCharPair {
    BYTE nVirtKey;
    wchar_t chPlain;
    wchar_t chShifted;
};

const stCharPair kPunctuation[] = {
    {192, L'`', L'~'}, {189, L'-', L'_'}, {187, L'=', L'+'}, {219, L'[', L'{'}, {221, L']', L'}'},
    {220, L'\\', L'|'}, {186, L';', L':'}, {222, L'\'', L'"'}, {188, L',', L'<'}, {190, L'.', L'>'},
    {191, L'/', L'?'},
};

bool IsLetterKey(BYTE nVirtKey)
{
    return nVirtKey >= 'A' && nVirtKey <= 'Z';
}

// Caps Lock turns letters only; Shift turns everything, letters back again.
bool UseShifted(BYTE nVirtKey, int nShiftState)
{
    // With Caps Lock and Shift together, 'A' gives a small letter, while '1' gives its shifted
    // sign because Caps Lock does not touch it.
    bool bShift = (nShiftState & SOFTKEY_SHIFT) != 0;
    if (IsLetterKey(nVirtKey) && (nShiftState & SOFTKEY_CAPS))
        return !bShift;
    return bShift;
}

int DefaultRotation(int nRow, int nKeys)
{
    // Multiplied as unsigned, since a product too large for int would be undefined, whereas an
    // unsigned one wraps.
    if (nRow == 3)
        return static_cast<int>((static_cast<unsigned>(rand()) * static_cast<unsigned>(rand())) % nKeys);
    return rand() % nKeys;
}

int Rotation(int nRow, int nKeys)
{
    int n = s_rotation ? s_rotation(nRow, nKeys) : DefaultRotation(nRow, nKeys);
    // Brings any number from the source, negative ones included, into 0 to nKeys - 1: with 11
    // keys, -1 becomes 10. nKeys must not be 0, which RotateRow ensures.
    return ((n % nKeys) + nKeys) % nKeys;
}

// The key at index i moves to index (i + r) mod n and takes that place.
void RotateRow(std::vector<std::unique_ptr<stSoftKey>>& row, int nRow)
{
    int n = static_cast<int>(row.size());
    if (n == 0)
        return;
    int r = Rotation(nRow, n);
    // The places are noted before the keys move. With keys A B C D and r = 1 the order becomes D A
    // B C, and D takes the first rectangle. The keys of a row must be equally wide, since they
    // swap rectangles.
    std::vector<CRect> places;
    for (const auto& pKey : row)
        places.push_back(pKey->rect);
    std::vector<std::unique_ptr<stSoftKey>> turned(n);
    for (int i = 0; i < n; ++i)
        turned[(i + r) % n] = std::move(row[i]);
    for (int i = 0; i < n; ++i)
        turned[i]->rect = places[i];
    row = std::move(turned);
}

// Lays keys out left to right, a row at a time, inside the margins.
class CKeyPlacer {
public:
    // A key that would pass the right limit starts the next row; null means there is no row left.
    std::unique_ptr<stSoftKey> Place(BYTE nVirtKey, int nWidth)
    {
        if (m_x + nWidth > kRightLimit && !NextRow())
            return nullptr;
        auto pKey = std::make_unique<stSoftKey>();
        pKey->rect = CRect(m_x, m_y, m_x + nWidth, m_y + kKeyHeight);
        pKey->nVirtKey = nVirtKey;
        m_x += nWidth + kGapX;
        return pKey;
    }
    bool NextRow()
    {
        // The rows start at y = 5, 31, 57 and 83. A fifth is refused, as 83 + 26 = 109 is beyond
        // 104.
        if (m_y + kKeyHeight + kGapY > kBottomLimit)
            return false;
        m_x = kLeft;
        m_y += kKeyHeight + kGapY;
        return true;
    }

private:
    int m_x = kLeft;
    int m_y = kTop;
};

void PlaceRow(CKeyPlacer& placer, const BYTE* pKeys, size_t nKeys, int nWidth, std::vector<std::unique_ptr<stSoftKey>>& row)
{
    for (size_t i = 0; i < nKeys; ++i)
        if (auto pKey = placer.Place(pKeys[i], nWidth))
            row.push_back(std::move(pKey));
}

void LoadInto(CBitmap& bitmap, HMODULE hModule, UINT nID)
{
    bitmap.DeleteObject();
    bitmap.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
}

bool HasBitmap(const CBitmap& bitmap)
{
    return bitmap.GetSafeHandle() != nullptr;
}
} // namespace

// The seed has to be set before the window is created, because that is when BuildKeys draws its
// random turns. The owner is only pointed to and never deleted here, so it must outlive the
// keyboard.
CSoftKeyboard::CSoftKeyboard(CWnd* pOwner) : m_pParent(pOwner)
{
    srand(::GetTickCount());
    CFreeUIHelper::RegisterWindowClass(L"SoftKeyboard");
}

CSoftKeyboard::~CSoftKeyboard()
{
    // The window goes while the keys and images its handlers use still exist.
    if (m_hWnd)
        DestroyWindow();
}

void CSoftKeyboard::SetRotationSource(RotationSource source)
{
    s_rotation = std::move(source);
}

int CSoftKeyboard::GetShiftState()
{
    return s_nShiftState;
}

// Other bits are dropped, so 7 is stored as 3. Nothing is repainted; SetShiftBits does that for a
// visible keyboard.
void CSoftKeyboard::SetShiftState(int nState)
{
    s_nShiftState = nState & (SOFTKEY_SHIFT | SOFTKEY_CAPS);
}

wchar_t CSoftKeyboard::KeyChar(BYTE nVirtKey, int nShiftState)
{
    bool bShifted = UseShifted(nVirtKey, nShiftState);
    // The virtual key code of a letter equals its capital, so only the small letter needs
    // converting.
    if (IsLetterKey(nVirtKey))
        return bShifted ? static_cast<wchar_t>(nVirtKey) : static_cast<wchar_t>(std::towlower(nVirtKey));
    if (nVirtKey >= '0' && nVirtKey <= '9') {
        // Indexed by digit, which is why the sign of 0 comes first: shifted '2' reads index 2 and
        // gives '@'.
        static const wchar_t kSymbols[] = L")!@#$%^&*(";
        return bShifted ? kSymbols[nVirtKey - '0'] : static_cast<wchar_t>(nVirtKey);
    }
    for (const stCharPair& pair : kPunctuation)
        if (pair.nVirtKey == nVirtKey)
            return bShifted ? pair.chShifted : pair.chPlain;
    return 0;
}

CString CSoftKeyboard::KeyLabel(BYTE nVirtKey, int nShiftState)
{
    switch (nVirtKey) {
    case VK_BACK:
        return L"←";
    case VK_SHIFT:
        return L"Shift";
    case VK_CAPITAL:
        return L"Caps Lock";
    default:
        break;
    }
    wchar_t ch = KeyChar(nVirtKey, nShiftState);
    // DrawText takes a single & as the mark for an underlined letter and would not show it;
    // doubled, it is drawn as one.
    if (ch == L'&')
        return L"&&";
    // For a key without a character the length is 0, so the label is empty and not a NUL
    // character.
    return CString(ch, ch ? 1 : 0);
}

void CSoftKeyboard::LoadImages(HMODULE hModule)
{
    LoadInto(m_bmpBack, hModule, 280);
    LoadInto(m_bmpClose, hModule, 290);
    LoadInto(m_bmpCloseHover, hModule, 291);
    // Three parts per look, in the order of the LOOK_ values: 281 to 283 normal, 284 to 286 hover,
    // 287 to 289 on. The caps are static, so loading them again replaces them for every keyboard.
    for (int nLook = 0; nLook < 3; ++nLook)
        for (int nPart = 0; nPart < 3; ++nPart)
            LoadInto(s_caps[nLook][nPart], hModule, 281 + 3 * nLook + nPart);
}

// The whole window is invalidated because a new shift state can change the label of many keys at
// once. The drawn flag stays FALSE until OnPaint has run.
void CSoftKeyboard::SetShiftBits(int nState)
{
    SetShiftState(nState);
    m_bDrawn = FALSE;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CSoftKeyboard::SyncShiftState(BOOL bDrawn)
{
    // The high bit of GetKeyState tells that a key is down; for Caps Lock the low bit tells that
    // it is switched on.
    bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (::GetKeyState(VK_CAPITAL) != 0)
        s_nShiftState = SOFTKEY_CAPS | (bShift ? SOFTKEY_SHIFT : 0);
    else if (bShift)
        s_nShiftState = SOFTKEY_SHIFT;
    m_bDrawn = bDrawn;
}

// Shift ends with the keyboard, but Caps Lock stays for the next showing. The caller chooses the
// drawn flag, which IsDrawn still reports while the window is hidden.
void CSoftKeyboard::Hide(BOOL bDrawn)
{
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    m_bDrawn = bDrawn;
    s_nShiftState &= ~SOFTKEY_SHIFT;
}

// Returning -1 makes the creation of the window fail.
int CSoftKeyboard::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    BuildKeys();
    return 0;
}

void CSoftKeyboard::BuildKeys()
{
    std::vector<std::unique_ptr<stSoftKey>> rows[4];
    CKeyPlacer placer;
    // Backspace, Shift and Caps Lock are placed outside the row vectors, so they keep their places
    // when the rows turn.
    PlaceRow(placer, kRow0, std::size(kRow0), 22, rows[0]);
    auto pBack = placer.Place(VK_BACK, 49);
    placer.NextRow();
    auto pShift = placer.Place(VK_SHIFT, 36);
    PlaceRow(placer, kRow1, std::size(kRow1), 22, rows[1]);
    // These widths just fit: Caps Lock runs from 295 to 354, one short of the limit. A wider key
    // would wrap and upset the rows, and a null from Place must not get into m_keys, since OnPaint
    // draws each entry unchecked.
    auto pCaps = placer.Place(VK_CAPITAL, 59);
    placer.NextRow();
    BYTE letters[26];
    for (int i = 0; i < 26; ++i)
        letters[i] = static_cast<BYTE>('A' + i);
    PlaceRow(placer, letters, 13, 24, rows[2]);
    placer.NextRow();
    PlaceRow(placer, letters + 13, 13, 24, rows[3]);

    // Turning comes after all placing, as it only exchanges rectangles within a row.
    for (int nRow = 0; nRow < 4; ++nRow)
        RotateRow(rows[nRow], nRow);

    m_keys.clear();
    auto take = [this](std::vector<std::unique_ptr<stSoftKey>>& row) {
        for (auto& pKey : row)
            m_keys.push_back(std::move(pKey));
    };
    take(rows[0]);
    m_keys.push_back(std::move(pBack));
    // The plain pointer is taken before the move and stays valid, because moving a unique_ptr does
    // not move the key itself.
    m_pShiftKey = pShift.get();
    m_keys.push_back(std::move(pShift));
    take(rows[1]);
    m_pCapsKey = pCaps.get();
    m_keys.push_back(std::move(pCaps));
    take(rows[2]);
    take(rows[3]);
    m_rcClose = CRect(339, 10, 350, 21);
}

const stSoftKey* CSoftKeyboard::HitTest(CPoint point) const
{
    for (const auto& pKey : m_keys)
        if (pKey && pKey->rect.PtInRect(point))
            return pKey.get();
    return nullptr;
}

// The order decides: a key that is switched on or pressed shows that even under the mouse. Shift
// and Caps Lock stay lit for as long as their bit is set.
int CSoftKeyboard::KeyLook(const stSoftKey* pKey) const
{
    if (pKey == m_pShiftKey && (s_nShiftState & SOFTKEY_SHIFT))
        return LOOK_ON;
    if (pKey == m_pCapsKey && (s_nShiftState & SOFTKEY_CAPS))
        return LOOK_ON;
    if (pKey == m_pPressedKey)
        return LOOK_ON;
    if (pKey == m_pHoverKey)
        return LOOK_HOVER;
    return LOOK_NORMAL;
}

void CSoftKeyboard::DrawKey(CDC* pDC, const stSoftKey& key, int nLook)
{
    const CRect& rc = key.rect;
    CBitmap* pCaps = s_caps[nLook];
    // The caps keep their 4 pixels and the middle is stretched, to 14 on a key 22 wide. Without
    // images the label is still drawn.
    if (HasBitmap(pCaps[0])) {
        CFreeUIHelper::DrawImage(pDC, &pCaps[0], rc.left, rc.top);
        CFreeUIHelper::StretchImage(&pCaps[1], pDC, rc.left + kCapWidth, rc.top, rc.right - kCapWidth, rc.bottom);
        CFreeUIHelper::DrawImage(pDC, &pCaps[2], rc.right - kCapWidth, rc.top);
    }
    CFont* pOldFont = g_pDefaultFont ? pDC->SelectObject(g_pDefaultFont) : nullptr;
    pDC->SetTextColor(nLook == LOOK_ON ? RGB(220, 255, 255) : RGB(43, 61, 75));
    CRect rcText = rc;
    bool bLockKey = key.nVirtKey == VK_SHIFT || key.nVirtKey == VK_CAPITAL;
    pDC->DrawText(KeyLabel(key.nVirtKey, bLockKey ? 0 : s_nShiftState), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CSoftKeyboard::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CMemDC memDC(&dc, rcClient);
    memDC.SetBkMode(TRANSPARENT);
    memDC.FillSolidRect(&rcClient, RGB(255, 255, 255));
    if (HasBitmap(m_bmpBack))
        CFreeUIHelper::DrawImage(&memDC, &m_bmpBack, 0, 0);
    // A key under the mouse takes precedence, so the close button is not lit together with it.
    CBitmap* pClose = m_bCloseHover && !m_pHoverKey ? &m_bmpCloseHover : &m_bmpClose;
    if (HasBitmap(*pClose))
        CFreeUIHelper::DrawImage(&memDC, pClose, m_rcClose.left, m_rcClose.top);
    for (const auto& pKey : m_keys)
        DrawKey(&memDC, *pKey, KeyLook(pKey.get()));
    m_bDrawn = TRUE;
}

void CSoftKeyboard::OnMouseMove(UINT nFlags, CPoint point)
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    const stSoftKey* pOld = m_pHoverKey;
    m_pHoverKey = HitTest(point);
    BOOL bCloseHover = m_rcClose.PtInRect(point);
    // Set on each move, because Windows puts the class cursor back before the next one.
    if (bCloseHover)
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    if (bCloseHover != m_bCloseHover) {
        m_bCloseHover = bCloseHover;
        InvalidateRect(&m_rcClose, FALSE);
    }
    // The old and new key are repainted only when the mouse has changed keys, so moving within a
    // key costs no drawing.
    if (pOld == m_pHoverKey)
        return;
    if (pOld)
        InvalidateRect(&pOld->rect, FALSE);
    if (m_pHoverKey)
        InvalidateRect(&m_pHoverKey->rect, FALSE);
    CWnd::OnMouseMove(nFlags, point);
}

// Mouse capture is not taken, so a release outside never arrives here; the pressed look has to be
// cleared on leaving or it would stick.
void CSoftKeyboard::OnMouseLeave()
{
    m_pHoverKey = nullptr;
    m_pPressedKey = nullptr;
    m_bCloseHover = FALSE;
    m_bDrawn = FALSE;
    Invalidate(FALSE);
}

void CSoftKeyboard::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_pHoverKey = HitTest(point);
    if (m_pHoverKey) {
        // Only for the look: nothing is typed until the button is released.
        m_pPressedKey = m_pHoverKey;
        InvalidateRect(&m_pPressedKey->rect, FALSE);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

// The key under the release types, so sliding onto another key types that one.
void CSoftKeyboard::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Tested before the keys, so a release on the close button types nothing.
    if (m_rcClose.PtInRect(point)) {
        Hide(FALSE);
        return;
    }
    m_pHoverKey = HitTest(point);
    if (m_pHoverKey)
        TypeKey(*m_pHoverKey);
    if (m_pPressedKey)
        InvalidateRect(&m_pPressedKey->rect, FALSE);
    m_pPressedKey = nullptr;
    CWnd::OnLButtonUp(nFlags, point);
}

void CSoftKeyboard::TypeKey(const stSoftKey& key)
{
    switch (key.nVirtKey) {
    case VK_SHIFT:
        SetShiftBits(s_nShiftState ^ SOFTKEY_SHIFT);
        return;
    case VK_CAPITAL:
        SetShiftBits(s_nShiftState ^ SOFTKEY_CAPS);
        return;
    // Handled ahead of the length check below, so Backspace still works in a full field.
    case VK_BACK:
        if (m_pParent)
            m_pParent->SendMessage(WM_CHAR, VK_BACK, 0);
        return;
    default:
        break;
    }
    // With 16 characters present the key does nothing, and a pending Shift stays on.
    if (!m_pParent || m_pParent->GetWindowTextLength() >= MAX_CHARS)
        return;
    m_pParent->SendMessage(WM_CHAR, KeyChar(key.nVirtKey, s_nShiftState), 0);
    // SendMessage returns after the owner has handled the character, so this length already counts
    // it. The caret goes to the end, where the next character will follow.
    int nLength = m_pParent->GetWindowTextLength();
    m_pParent->SendMessage(EM_SETSEL, nLength, nLength);
    m_pParent->SendMessage(EM_SCROLLCARET);
    InvalidateRect(&key.rect, FALSE);
    // Shift holds for one character, so Shift, A, B gives "Ab". It is cleared after sending
    // because KeyChar needs it; Caps Lock remains.
    if (s_nShiftState & SOFTKEY_SHIFT)
        SetShiftBits(s_nShiftState & ~SOFTKEY_SHIFT);
}

void CSoftKeyboard::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter goes past the owner to the owner's parent, posted so that it is handled after this
    // call.
    if (nChar == VK_RETURN && m_pParent && m_pParent->GetParent())
        m_pParent->GetParent()->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    if (nChar == VK_SHIFT)
        SetShiftBits(s_nShiftState | SOFTKEY_SHIFT);
    // Holding the key down repeats this message. The latch lets only the first one switch Caps
    // Lock, until OnKeyUp releases it; Shift needs no latch, as setting its bit twice changes
    // nothing.
    if (nChar == VK_CAPITAL && !s_bCapsLatch) {
        SetShiftBits(s_nShiftState ^ SOFTKEY_CAPS);
        s_bCapsLatch = true;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSoftKeyboard::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SHIFT)
        SetShiftBits(s_nShiftState & ~SOFTKEY_SHIFT);
    if (nChar == VK_CAPITAL)
        s_bCapsLatch = false;
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CSoftKeyboard::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_ACTIVE) {
        SyncShiftState(TRUE);
        return;
    }
    // A keyboard already hidden is left alone, so the drawn flag keeps what the earlier Hide gave
    // it.
    if (nState != WA_INACTIVE || !IsWindowVisible())
        return;
    // Where the owner's keyboard button lies while the keyboard sits under it:
    // a click there closes the keyboard and must not open it again.
    POINT pt = FreeUICursorInClient(m_hWnd);
    // The negative y values lie above the client area. A cursor at (270, -10) hides with TRUE, one
    // at (100, -10) with FALSE.
    CRect rcButton(260, -23, 283, -3);
    Hide(rcButton.PtInRect(pt));
}

void CSoftKeyboard::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    if (!WY_CHECK(m_pParent, "m_pParent"))
        return;
    CWnd::OnActivateApp(bActive, dwThreadID);
    // On a keyboard already hidden this still resets the drawn flag to FALSE.
    if (!bActive)
        Hide(FALSE);
}
