/*
 * Brings data files into memory and their attribute texts into numbers and fixed fields. A file is
 * read whole, then handed to the XML parser. The number and copy functions accept null, so a
 * reader can pass on an attribute that is absent.
 */
#include "IMLib/DataList/DataFileText.h"

#include "WySystem/StringConv.h"

#include <tinyxml.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
struct FileCloser {
    void operator()(FILE* p) const { fclose(p); }
};

bool ReadWholeFile(const std::wstring& path, std::string& out)
{
    std::unique_ptr<FILE, FileCloser> pFile(_wfopen(path.c_str(), L"rb"));
    if (!pFile)
        return false;
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pFile.get())) > 0)
        out.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    return !ferror(pFile.get());
}
} // namespace

bool LoadXmlDocument(const std::wstring& path, TiXmlDocument& doc)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

int32_t ReadAttrNumber(const char* pszText)
{
    if (!pszText)
        return 0;
    while (*pszText == ' ' || (*pszText >= '\t' && *pszText <= '\r'))
        ++pszText;
    bool bNegative = false;
    if (*pszText == '+' || *pszText == '-')
        bNegative = *pszText++ == '-';
    // Unsigned arithmetic wraps without undefined behaviour: "4294967295" comes back as -1, and a
    // cast to uint32_t restores it.
    uint32_t dwValue = 0;
    for (; *pszText >= '0' && *pszText <= '9'; ++pszText)
        dwValue = dwValue * 10 + static_cast<uint32_t>(*pszText - '0');
    return static_cast<int32_t>(bNegative ? 0u - dwValue : dwValue);
}

size_t OemTextCut(const char* pszText, size_t nLength, size_t nMax)
{
    return appAnsiCutLength(pszText, nLength, nMax, CP_OEMCP);
}

void CopyOemText(char* pszField, size_t nField, const char* pszSource, size_t nMax)
{
    if (nField == 0)
        return;
    if (nMax > nField - 1)
        nMax = nField - 1;
    size_t n = 0;
    // Looks at most one byte past the limit, enough to see that the text is too long.
    if (pszSource)
        n = OemTextCut(pszSource, strnlen(pszSource, nMax + 1), nMax);
    memcpy(pszField, pszSource ? pszSource : "", n);
    // n is at most nField - 1, so at least one zero ends the text.
    memset(pszField + n, 0, nField - n);
}
