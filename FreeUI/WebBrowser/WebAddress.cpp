/*
 * Decides by string tests which addresses a page may reach, and turns fetched bytes into UTF-16;
 * no state is kept between calls. ResolveWeb and NormaliseWeb rest on IsWeb, so a result is either
 * an http(s) address or an empty string, which stands for refused. LocalPicture works on file
 * paths instead: it lets Windows make the path absolute and then compares it with each folder.
 * CodePageOfContentType yields the code page that Decode takes.
 */
#include "FreeUI/WebBrowser/WebAddress.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// The prefix must already be lower case, because only the text is folded.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

std::wstring Trim(const std::wstring& text)
{
    size_t b = text.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos)
        return L"";
    size_t e = text.find_last_not_of(L" \t\r\n");
    return text.substr(b, e - b + 1);
}

// Length of "http://" or "https://", 0 for anything else.
size_t SchemeLength(const std::wstring& url)
{
    if (StartsWithNoCase(url, L"http:"))
        return 5;
    if (StartsWithNoCase(url, L"https:"))
        return 6;
    return 0;
}

// Trim cuts white space at the ends only; a tab or line break in the middle is caught here.
bool HasControl(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

// The prefix "\\?\" and "\\server\share" reach devices and the network.
bool IsPlainDrivePath(const std::wstring& path)
{
    // The search for a second colon starts behind the drive's own, so "C:\a.png:x", which would
    // name a stream of the file, fails.
    return path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\' &&
           path.find(L':', 2) == std::wstring::npos;
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH * 2, buffer, nullptr);
    // When the buffer is too small the call returns the size it needs, so a large result is a
    // failure just as 0 is.
    if (n == 0 || n >= MAX_PATH * 2)
        return L"";
    return buffer;
}

struct stCharset {
    const wchar_t* pszName;
    UINT nCodePage;
};

const stCharset kCharsets[] = {
    {L"utf-8", CP_UTF8},        {L"utf8", CP_UTF8},          {L"gb2312", 936},         {L"gbk", 936},
    {L"gb18030", 54936},        {L"big5", 950},              {L"shift_jis", 932},      {L"euc-kr", 949},
    {L"iso-8859-1", 28591},     {L"latin1", 28591},          {L"us-ascii", 20127},     {L"windows-1252", 1252},
    {L"windows-1251", 1251},    {L"koi8-r", 20866},
};

} // namespace

namespace WebAddress {

bool IsWeb(const std::wstring& url)
{
    size_t n = SchemeLength(url);
    if (n == 0 || HasControl(url))
        return false;
    std::wstring rest = url.substr(n);
    return rest.size() > 2 && (rest[0] == L'/' || rest[0] == L'\\') && (rest[1] == L'/' || rest[1] == L'\\');
}

std::wstring PercentEncoded(const std::wstring& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string utf8;
    if (const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)) {
        utf8.resize(n);
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], n, nullptr, nullptr);
    }
    std::wstring out;
    for (unsigned char ch : utf8) {
        const bool bUnreserved = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-' ||
                                 ch == '.' || ch == '_' || ch == '~';
        if (bUnreserved) {
            out += static_cast<wchar_t>(ch);
            continue;
        }
        // Works on bytes, not characters: U+00E9 is C3 A9 in UTF-8 and becomes "%C3%A9".
        out += L'%';
        out += static_cast<wchar_t>(kHex[ch >> 4]);
        out += static_cast<wchar_t>(kHex[ch & 15]);
    }
    return out;
}

std::wstring NormaliseWeb(const std::wstring& url)
{
    std::wstring result = Trim(url);
    if (!IsWeb(result))
        return L"";
    std::replace(result.begin() + static_cast<long>(SchemeLength(result)), result.end(), L'\\', L'/');
    return result;
}

std::wstring ResolveWeb(const std::wstring& base, const std::wstring& ref)
{
    std::wstring r = Trim(ref);
    if (IsWeb(r))
        return NormaliseWeb(r);
    std::wstring b = NormaliseWeb(base);
    // IsWeb has already said no, so a colon may belong to another scheme; "javascript:x" ends
    // here, and so does a relative name that contains a colon.
    if (b.empty() || r.empty() || HasControl(r) || r.find(L':') != std::wstring::npos || r[0] == L'\\')
        return L"";
    size_t hostStart = SchemeLength(b) + 2;
    size_t pathStart = b.find(L'/', hostStart);
    if (pathStart == std::wstring::npos)
        pathStart = b.size();
    // "//other/x.png" borrows the base's scheme. This test must come before the one for a single
    // slash, which would take it for a path on the base's host.
    if (r.compare(0, 2, L"//") == 0)
        return NormaliseWeb(b.substr(0, SchemeLength(b)) + r);
    if (r[0] == L'/')
        return b.substr(0, pathStart) + r;
    std::wstring folder = b.substr(0, b.find_first_of(L"?#", pathStart));
    size_t slash = folder.rfind(L'/');
    folder = slash >= pathStart && slash != std::wstring::npos ? folder.substr(0, slash + 1) : folder + L"/";
    return folder + r;
}

std::wstring LocalPicture(const std::wstring& src, const std::vector<std::wstring>& folders)
{
    std::wstring path = Trim(src);
    if (path.empty() || HasControl(path) || path.size() > MAX_PATH)
        return L"";
    std::replace(path.begin(), path.end(), L'/', L'\\');
    bool bRelative = path.find(L':') == std::wstring::npos && path[0] != L'\\';
    for (const std::wstring& folder : folders) {
        std::wstring root = FullPath(folder);
        if (root.empty())
            continue;
        // The closing backslash makes the prefix test stop at a folder's end; without it
        // "C:\pics2\a.png" would pass for the folder "C:\pics".
        if (root.back() != L'\\')
            root += L'\\';
        std::wstring candidate = bRelative ? root + path : path;
        if (!IsPlainDrivePath(candidate))
            continue;
        // This resolves ".." before the comparison, so "..\x.png" ends up outside the root and is
        // skipped.
        std::wstring full = FullPath(candidate);
        if (!IsPlainDrivePath(full) || full.size() <= root.size() || !StartsWithNoCase(full, Lower(root)))
            continue;
        // A relative picture comes from the first folder that has it.
        if (bRelative && ::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        return full;
    }
    return L"";
}

UINT CodePageOfContentType(const std::wstring& contentType, UINT nFallback)
{
    std::wstring lower = Lower(contentType);
    size_t at = lower.find(L"charset=");
    if (at == std::wstring::npos)
        return nFallback;
    std::wstring name = lower.substr(at + 8);
    // A value such as "GBK"; in quotes and followed by more parameters comes down to gbk, as the
    // table spells it.
    name = Trim(name.substr(0, name.find_first_of(L"; ")));
    name.erase(std::remove(name.begin(), name.end(), L'"'), name.end());
    for (const stCharset& charset : kCharsets) {
        if (name == charset.pszName)
            return charset.nCodePage;
    }
    return nFallback;
}

std::wstring Decode(const std::string& bytes, UINT nCodePage)
{
    size_t n = bytes.size();
    if (nCodePage == CP_UTF8) {
        // Drop a lead byte whose sequence the cap cut off.
        size_t back = 0;
        // Counts the continuation bytes at the end to find their lead byte. For a page ending in
        // E4 BD, back is 1 and the lead asks for 3 bytes; 2 are there, so both are dropped. A
        // complete sequence stays.
        while (back < 3 && back < n && (static_cast<unsigned char>(bytes[n - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < n && static_cast<unsigned char>(bytes[n - 1 - back]) >= 0xC0) {
            unsigned char lead = static_cast<unsigned char>(bytes[n - 1 - back]);
            size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (back + 1 < need)
                n -= back + 1;
        }
    }
    if (n == 0)
        return L"";
    // The first call measures and the second converts; without flags, malformed bytes do not make
    // it fail.
    int nWide = ::MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(n), nullptr, 0);
    if (nWide <= 0)
        return L"";
    std::wstring text(static_cast<size_t>(nWide), L'\0');
    ::MultiByteToWideChar(nCodePage, 0, bytes.data(), static_cast<int>(n), &text[0], nWide);
    return text;
}

} // namespace WebAddress
