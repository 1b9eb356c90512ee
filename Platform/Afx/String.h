/*
 * Gives one string class template for both character widths: it wraps a std::basic_string, takes
 * positions and lengths as int, and tolerates null pointers in its constructors, assignments and
 * comparisons. A traits struct for the character type supplies what differs by width: runtime
 * calls, resource loading and conversion. Text of the other width passes through Traits::Convert
 * before it reaches m_str, the one piece of state. The Format family funnels into AppendFormatV.
 * Pointers from GetString or GetBuffer point into m_str, so a change to the string can invalidate
 * them, and ReleaseBuffer must follow writes through a buffer to settle the length.
 */
#pragma once
// CStringW (UTF-16, the CString of the program) and CStringA (8-bit, in the
// thread's ANSI code page). A string converts to its character pointer
// implicitly; strings of the other width convert through the thread's ANSI
// code page. Format follows the Microsoft conventions of the C runtime:
// in a wide format %s is a wide string and %S an 8-bit one, and the other
// way round in an 8-bit format.
#include "Platform/Afx/AfxDef.h"

#include <oleauto.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <type_traits>

namespace afx_string {

template <typename T>
struct Traits;

template <>
struct Traits<wchar_t> {
    typedef char Other;
    static size_t Length(const wchar_t* p) { return p ? std::wcslen(p) : 0; }
    static int FormatLength(const wchar_t* fmt, va_list args) { return _vscwprintf(fmt, args); }
    static void FormatInto(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args) { _vsnwprintf(buf, count, fmt, args); }
    static int CompareNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static int Collate(const wchar_t* a, const wchar_t* b) { return wcscoll(a, b); }
    static wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); }
    static wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); }
    static bool IsSpace(wchar_t c) { return std::iswspace(c) != 0; }
    static int LoadResourceString(HINSTANCE hInst, UINT nID, wchar_t* buf, int n) { return ::LoadStringW(hInst, nID, buf, n); }
    // Other-width text in this width, through the thread's ANSI code page.
    static std::wstring Convert(const char* p, int n)
    {
        // MultiByteToWideChar fails on a length of 0, so empty input returns early. With n = -1 it
        // reads up to the terminator and counts it: "ab" gives len 3, and the result ends in a
        // zero character that callers passing -1 cut off through c_str().
        if (!p || n == 0)
            return std::wstring();
        int len = ::MultiByteToWideChar(CP_THREAD_ACP, 0, p, n, nullptr, 0);
        std::wstring out(len > 0 ? len : 0, L'\0');
        if (len > 0)
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, p, n, &out[0], len);
        return out;
    }
};

template <>
struct Traits<char> {
    typedef wchar_t Other;
    static size_t Length(const char* p) { return p ? std::strlen(p) : 0; }
    static int FormatLength(const char* fmt, va_list args) { return _vscprintf(fmt, args); }
    static void FormatInto(char* buf, size_t count, const char* fmt, va_list args) { _vsnprintf(buf, count, fmt, args); }
    static int CompareNoCase(const char* a, const char* b) { return _stricmp(a, b); }
    static int Collate(const char* a, const char* b) { return strcoll(a, b); }
    // CharUpperA takes a single character when the pointer's upper bits are zero. The step through
    // unsigned char keeps them zero: 0xE9 as a signed char is negative and would sign-extend into
    // what looks like a real address.
    static char Upper(char c) { return static_cast<char>(reinterpret_cast<UINT_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c)))))); }
    static char Lower(char c) { return static_cast<char>(reinterpret_cast<UINT_PTR>(::CharLowerA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c)))))); }
    // The range covers tab, line feed, vertical tab, form feed and carriage return. Plain
    // comparisons also accept negative char values, which isspace does not.
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static int LoadResourceString(HINSTANCE hInst, UINT nID, char* buf, int n) { return ::LoadStringA(hInst, nID, buf, n); }
    static std::string Convert(const wchar_t* p, int n)
    {
        if (!p || n == 0)
            return std::string();
        int len = ::WideCharToMultiByte(CP_THREAD_ACP, 0, p, n, nullptr, 0, nullptr, nullptr);
        std::string out(len > 0 ? len : 0, '\0');
        if (len > 0)
            ::WideCharToMultiByte(CP_THREAD_ACP, 0, p, n, &out[0], len, nullptr, nullptr);
        return out;
    }
};

} // namespace afx_string

// The text may hold zero characters, since the length comes from m_str. Members that take just a
// pointer, and CompareNoCase and Collate, stop at the first zero; a pointer with a length, or
// another CStringT, carries the zeros along.
template <typename T>
class CStringT {
    typedef afx_string::Traits<T> Tr;
    typedef typename Tr::Other Y;

public:
    typedef T XCHAR;
    typedef const T* PCXSTR;
    typedef T* PXSTR;
    typedef Y YCHAR;
    typedef const Y* PCYSTR;

    CStringT() = default;
    CStringT(const CStringT& src) = default;
    CStringT(CStringT&& src) noexcept = default;
    CStringT(PCXSTR psz) : m_str(psz ? psz : Empty0()) {}
    CStringT(PCXSTR pch, int nLength) : m_str(pch, pch && nLength > 0 ? nLength : 0) {}
    CStringT(T ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
    // Convert with -1 leaves the terminator inside its result; going through c_str() drops it, so
    // GetLength does not count it.
    CStringT(PCYSTR psz) : m_str(Tr::Convert(psz, -1).c_str()) {}
    CStringT(PCYSTR pch, int nLength) : m_str(pch && nLength > 0 ? Tr::Convert(pch, nLength) : std::basic_string<T>()) {}
    CStringT(const CStringT<Y>& src) : m_str(Tr::Convert(src.GetString(), src.GetLength())) {}
    explicit CStringT(const std::basic_string<T>& s) : m_str(s) {}

    CStringT& operator=(const CStringT& src) = default;
    CStringT& operator=(CStringT&& src) noexcept = default;
    CStringT& operator=(PCXSTR psz) { m_str = psz ? psz : Empty0(); return *this; }
    CStringT& operator=(PCYSTR psz) { m_str = Tr::Convert(psz, -1).c_str(); return *this; }
    CStringT& operator=(T ch) { m_str.assign(1, ch); return *this; }
    CStringT& operator=(const CStringT<Y>& src) { m_str = Tr::Convert(src.GetString(), src.GetLength()); return *this; }

    CStringT& operator+=(const CStringT& str) { m_str += str.m_str; return *this; }
    CStringT& operator+=(PCXSTR psz) { if (psz) m_str += psz; return *this; }
    CStringT& operator+=(PCYSTR psz) { m_str += Tr::Convert(psz, -1).c_str(); return *this; }
    CStringT& operator+=(T ch) { m_str += ch; return *this; }

    operator PCXSTR() const { return m_str.c_str(); }
    PCXSTR GetString() const { return m_str.c_str(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // at() throws std::out_of_range for an index outside the text. A negative one becomes a huge
    // size_t and throws too, as does GetLength() itself, the terminator's place.
    T GetAt(int iChar) const { return m_str.at(iChar); }
    T operator[](int iChar) const { return m_str.at(iChar); }
    void SetAt(int iChar, T ch) { m_str.at(iChar) = ch; }
    const std::basic_string<T>& str() const { return m_str; }

    void SetString(PCXSTR psz) { *this = psz; }
    void SetString(PCXSTR psz, int nLength) { m_str.assign(psz ? psz : Empty0(), psz && nLength > 0 ? nLength : 0); }
    void Append(PCXSTR psz) { *this += psz; }
    void Append(PCXSTR psz, int nLength) { if (psz && nLength > 0) m_str.append(psz, nLength); }
    void Append(const CStringT& str) { m_str += str.m_str; }
    void AppendChar(T ch) { m_str += ch; }

    int Compare(PCXSTR psz) const { return m_str.compare(psz ? psz : Empty0()); }
    int CompareNoCase(PCXSTR psz) const { return Tr::CompareNoCase(m_str.c_str(), psz ? psz : Empty0()); }
    int Collate(PCXSTR psz) const { return Tr::Collate(m_str.c_str(), psz ? psz : Empty0()); }

    // Character positions are 0-based; -1 means not found.
    int Find(T ch, int iStart = 0) const { return FindAt(m_str.find(ch, Start(iStart))); }
    int Find(PCXSTR pszSub, int iStart = 0) const
    {
        // A start past the end gives -1, but a start equal to the length goes on to the search,
        // where an empty pszSub is found.
        if (!pszSub || iStart > GetLength())
            return -1;
        return FindAt(m_str.find(pszSub, Start(iStart)));
    }
    int ReverseFind(T ch) const { return FindAt(m_str.rfind(ch)); }
    int FindOneOf(PCXSTR pszCharSet) const { return pszCharSet ? FindAt(m_str.find_first_of(pszCharSet)) : -1; }

    CStringT Left(int nCount) const { return CStringT(m_str.substr(0, Clamp(nCount))); }
    CStringT Right(int nCount) const
    {
        // Clamped first, since substr throws when its start lies past the end. For "abcde" and 2,
        // substr(3) gives "de"; for 9 the whole text comes back.
        int n = Clamp(nCount);
        return CStringT(m_str.substr(m_str.size() - n));
    }
    CStringT Mid(int iFirst) const { return Mid(iFirst, GetLength()); }
    CStringT Mid(int iFirst, int nCount) const
    {
        // A negative iFirst becomes 0 without shortening nCount: Mid(-1, 2) of "abc" is "ab".
        // Comparing nCount with the characters left, instead of adding it to first, avoids int
        // overflow: Mid(1, 10) takes min(10, 2) = 2 and gives "bc".
        int first = Clamp(iFirst);
        int count = std::min(nCount < 0 ? 0 : nCount, GetLength() - first);
        return CStringT(m_str.substr(first, count));
    }
    CStringT SpanIncluding(PCXSTR pszCharSet) const
    {
        // npos means that the whole text lies in the set, so all of it is returned. A null set
        // gives 0 and thus an empty result, where SpanExcluding returns everything for null.
        size_t n = pszCharSet ? m_str.find_first_not_of(pszCharSet) : 0;
        return Left(n == std::basic_string<T>::npos ? GetLength() : static_cast<int>(n));
    }
    CStringT SpanExcluding(PCXSTR pszCharSet) const
    {
        size_t n = pszCharSet ? m_str.find_first_of(pszCharSet) : std::basic_string<T>::npos;
        return Left(n == std::basic_string<T>::npos ? GetLength() : static_cast<int>(n));
    }

    CStringT& MakeUpper() { for (T& c : m_str) c = Tr::Upper(c); return *this; }
    CStringT& MakeLower() { for (T& c : m_str) c = Tr::Lower(c); return *this; }
    CStringT& MakeReverse() { std::reverse(m_str.begin(), m_str.end()); return *this; }

    CStringT& TrimLeft() { return TrimLeftIf([](T c) { return Tr::IsSpace(c); }); }
    CStringT& TrimLeft(T ch) { return TrimLeftIf([ch](T c) { return c == ch; }); }
    CStringT& TrimLeft(PCXSTR set) { return TrimLeftIf([set](T c) { return InSet(set, c); }); }
    CStringT& TrimRight() { return TrimRightIf([](T c) { return Tr::IsSpace(c); }); }
    CStringT& TrimRight(T ch) { return TrimRightIf([ch](T c) { return c == ch; }); }
    CStringT& TrimRight(PCXSTR set) { return TrimRightIf([set](T c) { return InSet(set, c); }); }
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(T ch) { return TrimRight(ch).TrimLeft(ch); }
    CStringT& Trim(PCXSTR set) { return TrimRight(set).TrimLeft(set); }

    // Each returns the number of replacements or removals made.
    int Replace(T chOld, T chNew)
    {
        int n = 0;
        for (T& c : m_str) {
            if (c == chOld) {
                c = chNew;
                ++n;
            }
        }
        return n;
    }
    int Replace(PCXSTR pszOld, PCXSTR pszNew)
    {
        size_t oldLen = Tr::Length(pszOld);
        // An empty search text matches at any position, so the loop below would not end.
        if (oldLen == 0)
            return 0;
        std::basic_string<T> with(pszNew ? pszNew : Empty0());
        int n = 0;
        // The search resumes after the inserted text, so that text is not searched again.
        // Replacing "a" with "aa" in "aba" gives "aabaa" and the count 2.
        for (size_t pos = m_str.find(pszOld); pos != std::basic_string<T>::npos; pos = m_str.find(pszOld, pos + with.size())) {
            m_str.replace(pos, oldLen, with);
            ++n;
        }
        return n;
    }
    int Remove(T chRemove)
    {
        size_t before = m_str.size();
        m_str.erase(std::remove(m_str.begin(), m_str.end(), chRemove), m_str.end());
        return static_cast<int>(before - m_str.size());
    }
    // Each returns the new length.
    int Insert(int iIndex, T ch) { m_str.insert(Clamp(iIndex), 1, ch); return GetLength(); }
    // The index is clamped, so one past the end appends and a negative one inserts at the front.
    // Null leaves the text as it was.
    int Insert(int iIndex, PCXSTR psz) { if (psz) m_str.insert(Clamp(iIndex), psz); return GetLength(); }
    int Delete(int iIndex, int nCount = 1)
    {
        if (iIndex < 0)
            iIndex = 0;
        // erase throws when the index lies past the end, hence the test; a count reaching beyond
        // the end is cut there. A negative index counts as 0 with nCount unchanged.
        if (nCount > 0 && iIndex < GetLength())
            m_str.erase(iIndex, nCount);
        return GetLength();
    }

    // The next token after iStart, skipping leading delimiters; iStart moves
    // past it, and becomes -1 (with an empty result) when none is left.
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const
    {
        if (iStart >= 0 && (!pszTokens || !*pszTokens)) {
            if (iStart < GetLength())
                return Mid(iStart);
        } else if (iStart >= 0 && iStart < GetLength()) {
            size_t from = m_str.find_first_not_of(pszTokens, iStart);
            if (from != std::basic_string<T>::npos) {
                size_t to = m_str.find_first_of(pszTokens, from);
                if (to == std::basic_string<T>::npos)
                    to = m_str.size();
                // One past the delimiter that ended the token. For "a,b" with "," the calls give
                // "a" with iStart 2, then "b" with iStart 4; the third finds 4 beyond the length 3
                // and sets -1.
                iStart = static_cast<int>(to) + 1;
                return CStringT(m_str.substr(from, to - from));
            }
        }
        iStart = -1;
        return CStringT();
    }

    void Format(PCXSTR pszFormat, ...)
    {
        va_list args;
        va_start(args, pszFormat);
        FormatV(pszFormat, args);
        va_end(args);
    }
    void AppendFormat(PCXSTR pszFormat, ...)
    {
        va_list args;
        va_start(args, pszFormat);
        AppendFormatV(pszFormat, args);
        va_end(args);
    }
    void FormatV(PCXSTR pszFormat, va_list args)
    {
        // Cleared before formatting, so the arguments must not point into this string. A null
        // pszFormat leaves it empty.
        m_str.clear();
        AppendFormatV(pszFormat, args);
    }
    void AppendFormatV(PCXSTR pszFormat, va_list args)
    {
        if (!pszFormat)
            return;
        va_list copy;
        // Measuring uses up an argument list, so it works on a copy and args stays fresh for
        // FormatInto.
        va_copy(copy, args);
        int n = Tr::FormatLength(pszFormat, copy);
        va_end(copy);
        if (n <= 0)
            return;
        size_t old = m_str.size();
        // One more for the terminator the runtime writes, cut off again below. Appending 12
        // through "%d" to "ab": n is 2, the size goes from 2 to 5 and back to 4.
        m_str.resize(old + n + 1);
        Tr::FormatInto(&m_str[old], n + 1, pszFormat, args);
        m_str.resize(old + n);
    }

    // A writable buffer of at least nMinBufferLength characters plus the
    // terminator, holding the current text; ReleaseBuffer ends it.
    PXSTR GetBuffer() { return GetBuffer(GetLength()); }
    PXSTR GetBuffer(int nMinBufferLength)
    {
        // Grows the text but does not shrink it. The added characters are zeros, so
        // ReleaseBuffer(-1) finds an end even if the caller writes nothing.
        if (nMinBufferLength > GetLength())
            m_str.resize(nMinBufferLength);
        return &m_str[0];
    }
    PXSTR GetBufferSetLength(int nLength)
    {
        m_str.resize(nLength < 0 ? 0 : nLength);
        return &m_str[0];
    }
    // -1 takes the length up to the first terminator in the buffer.
    void ReleaseBuffer(int nNewLength = -1)
    {
        if (nNewLength < 0) {
            size_t n = 0;
            while (n < m_str.size() && m_str[n] != 0)
                ++n;
            m_str.resize(n);
        } else {
            m_str.resize(std::min<size_t>(nNewLength, m_str.size()));
        }
    }
    void ReleaseBufferSetLength(int nNewLength) { m_str.resize(nNewLength < 0 ? 0 : nNewLength); }
    void Preallocate(int nLength) { m_str.reserve(nLength); }
    void FreeExtra() { m_str.shrink_to_fit(); }

    // The string resource of that id from the resource modules; false when
    // none has it.
    BOOL LoadString(UINT nID) { return LoadString(AfxFindResourceHandle(MAKEINTRESOURCEW((nID >> 4) + 1), MAKEINTRESOURCEW(6)), nID); }
    BOOL LoadString(HINSTANCE hInstance, UINT nID)
    {
        // Longer text is cut to 1023 characters plus the terminator. A result of 0 means that the
        // id is missing or its text is empty; FALSE is returned and the old text stays.
        T buf[1024];
        int n = Tr::LoadResourceString(hInstance, nID, buf, 1024);
        if (n <= 0)
            return FALSE;
        m_str.assign(buf, n);
        return TRUE;
    }

    BSTR AllocSysString() const
    {
        // if constexpr discards the other branch, which would not compile for char. Lengths are
        // passed, so embedded zeros survive. The caller owns the BSTR and frees it with
        // SysFreeString.
        if constexpr (std::is_same<T, wchar_t>::value) {
            return ::SysAllocStringLen(m_str.c_str(), static_cast<UINT>(m_str.size()));
        } else {
            std::wstring w = afx_string::Traits<wchar_t>::Convert(m_str.c_str(), GetLength());
            return ::SysAllocStringLen(w.c_str(), static_cast<UINT>(w.size()));
        }
    }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, T b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(T a, const CStringT& b) { CStringT r(a); r += b; return r; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    // Compare reads null as an empty string, so a null pointer equals an empty CStringT.
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return !(a == b); }
    // Orders by character value, case-sensitively and without the locale; Collate uses the
    // locale's order.
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return b.m_str < a.m_str; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return !(b.m_str < a.m_str); }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return !(a.m_str < b.m_str); }

private:
    // A literal has a fixed width; this zero array serves as the empty string for either T.
    static PCXSTR Empty0()
    {
        static const T s_empty[1] = {0};
        return s_empty;
    }
    static bool InSet(PCXSTR set, T c)
    {
        // A null set holds no character, so trimming with it changes nothing.
        for (PCXSTR p = set; p && *p; ++p) {
            if (*p == c)
                return true;
        }
        return false;
    }
    size_t Start(int iStart) const { return iStart < 0 ? 0 : static_cast<size_t>(iStart); }
    static int FindAt(size_t pos) { return pos == std::basic_string<T>::npos ? -1 : static_cast<int>(pos); }
    // Brings a position or count into 0..GetLength(): with length 3, -1 gives 0 and 9 gives 3. The
    // substr and insert calls rely on it, as they throw when the position lies past the end.
    int Clamp(int n) const { return n < 0 ? 0 : std::min(n, GetLength()); }
    template <class Pred>
    CStringT& TrimLeftIf(Pred pred)
    {
        size_t n = 0;
        while (n < m_str.size() && pred(m_str[n]))
            ++n;
        m_str.erase(0, n);
        return *this;
    }
    template <class Pred>
    CStringT& TrimRightIf(Pred pred)
    {
        size_t n = m_str.size();
        while (n > 0 && pred(m_str[n - 1]))
            --n;
        m_str.resize(n);
        return *this;
    }

    std::basic_string<T> m_str;
};

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;
