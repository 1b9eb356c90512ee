/*
 * Takes a magic emoticon's text apart and builds the request path for its files. Parse cuts the
 * text at the first scheme, runs ParseAddress over the movie's and the thumbnail's address, then
 * lets DisplayName walk the comma fields of the same remainder. The result is gathered in a local
 * struct and handed over only at the end, so a refused text leaves the caller's struct as it was.
 * RequestObject later turns a stored server path into the escaped object of a GET.
 */
#include "IM/Face/GlimmerText.h"

#include "WySystem/StringConv.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace {
const wchar_t kScheme[] = L"http://";
// Has to match kScheme without its terminating zero: both addresses are cut by this length.
const size_t kSchemeLength = 7;
// The fields before the name: the movie's, the thumbnail's and one unused.
const int kFieldsBeforeName = 3;

enum enAddress { ADDRESS_ABSENT, ADDRESS_BAD, ADDRESS_OK };

bool IsAsciiAlnum(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

bool HasControl(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

// One address after its "http://": the host, "/", then everything up to
// the first extension after it.
enAddress ParseAddress(const std::wstring& url, const std::wstring& extension, std::wstring& path, std::wstring& file)
{
    const size_t nSlash = url.find(L'/');
    if (nSlash == std::wstring::npos)
        return ADDRESS_ABSENT;
    // The search starts behind the host's slash, so an extension inside the host does not count:
    // "a.swf.net/b.swf" ends at the second ".swf".
    const size_t nExtension = url.find(extension, nSlash + 1);
    if (nExtension == std::wstring::npos)
        return ADDRESS_ABSENT;
    const size_t nEnd = nExtension + extension.size();
    // The host's slash lies before nExtension, so rfind finds at least that one and never gives
    // npos. For "host/a/b.swf" the slash is at 4, the extension at 8 and nEnd is 12: path becomes
    // "a/b.swf", file "b.swf".
    const size_t nNameStart = url.rfind(L'/', nExtension) + 1;
    path = url.substr(nSlash + 1, nEnd - nSlash - 1);
    file = url.substr(nNameStart, nEnd - nNameStart);
    if (path.size() > GlimmerText::kMaxServerPath || HasControl(path) || !GlimmerText::IsPlainName(file, extension))
        return ADDRESS_BAD;
    return ADDRESS_OK;
}

std::wstring DisplayName(std::wstring rest)
{
    for (int i = 0; i < kFieldsBeforeName; ++i) {
        const size_t nComma = rest.find(L',');
        if (nComma == std::wstring::npos)
            return L"";
        rest.erase(0, std::min(rest.size(), nComma + 2));
    }
    std::wstring name = rest.substr(0, rest.find(L','));
    if (!name.empty())
        name.pop_back();
    return name;
}
} // namespace

namespace GlimmerText {

enParse Parse(const std::wstring& text, stGlimmerText& out)
{
    const size_t nAt = text.find(kScheme);
    if (nAt == std::wstring::npos)
        return PARSE_NO_ADDRESS;
    const std::wstring rest = text.substr(nAt + kSchemeLength);
    if (rest.size() > kMaxTextAfterScheme)
        return PARSE_MALFORMED;
    stGlimmerText parsed;
    if (ParseAddress(rest, L".swf", parsed.movieServerPath, parsed.movieFile) != ADDRESS_OK)
        return PARSE_MALFORMED;
    const size_t nThumb = rest.find(kScheme);
    if (nThumb != std::wstring::npos) {
        std::wstring path, file;
        const enAddress eThumb = ParseAddress(rest.substr(nThumb + kSchemeLength), L".gif", path, file);
        if (eThumb == ADDRESS_BAD)
            return PARSE_MALFORMED;
        if (eThumb == ADDRESS_OK) {
            parsed.thumbServerPath = path;
            parsed.thumbFile = file;
        }
    }
    parsed.displayName = DisplayName(rest);
    out = parsed;
    return PARSE_OK;
}

std::wstring SentPart(const std::wstring& text)
{
    const size_t nAt = text.find(kScheme);
    return nAt == std::wstring::npos ? std::wstring() : text.substr(nAt);
}

bool IsPlainName(const std::wstring& name, const std::wstring& extension)
{
    // A name that is only the extension has no stem and is refused.
    if (name.size() <= extension.size() || name.size() > kMaxFileName)
        return false;
    const size_t nStem = name.size() - extension.size();
    if (name.compare(nStem, extension.size(), extension) != 0)
        return false;
    return std::all_of(name.begin(), name.begin() + static_cast<long>(nStem),
                       [](wchar_t c) { return IsAsciiAlnum(c) || c == L'_' || c == L'-'; });
}

std::string RequestObject(const std::wstring& serverPath)
{
    if (serverPath.size() > kMaxServerPath || HasControl(serverPath))
        return "";
    std::string object = "/";
    // The bytes are taken as unsigned, so one above 0x7F prints as two hex digits instead of a
    // sign-extended number. A space, 0x20, becomes "%20", which with its terminating zero fills
    // szEscape exactly.
    for (unsigned char c : appWideToAnsi(serverPath, CP_OEMCP)) {
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            object += static_cast<char>(c);
            continue;
        }
        char szEscape[4];
        snprintf(szEscape, sizeof(szEscape), "%%%02X", c);
        object += szEscape;
    }
    return object;
}

} // namespace GlimmerText
