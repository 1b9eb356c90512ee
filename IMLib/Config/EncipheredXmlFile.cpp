#include "IMLib/Config/EncipheredXmlFile.h"

#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/NetCodec/DataBlockCipher.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Far above any list of saved logons or proxies the dialogs can make.
const long kMaxFileBytes = 1 << 20;
// The documents are two levels deep; a deeper one is damaged, and the parser
// recurses once per level.
const int kMaxDepth = 16;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
typedef std::unique_ptr<FILE, FileCloser> CFilePtr;

bool ReadWhole(const std::wstring& strPath, std::vector<uint8_t>& out)
{
    CFilePtr file(_wfopen(strPath.c_str(), L"rb"));
    if (!file)
        return false;
    if (fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    long nSize = ftell(file.get());
    if (nSize < 8 || nSize > kMaxFileBytes || nSize % 8 != 0)
        return false;
    rewind(file.get());
    out.resize(static_cast<size_t>(nSize));
    return fread(out.data(), 1, out.size(), file.get()) == out.size();
}

// Counts open elements the way the parser reads tags (a quote opens a value
// only right after "="), so a damaged text cannot drive its recursion deep.
bool NestingWithin(const char* p, int nMax)
{
    int nDepth = 0;
    while (*p) {
        if (*p++ != '<')
            continue;
        const bool bCloses = *p == '/';
        const bool bOpens = !bCloses && *p != '?' && *p != '!';
        char chLast = 0;
        while (*p && *p != '>') {
            chLast = *p;
            if (*p++ != '=')
                continue;
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
                ++p;
            if (*p != '"' && *p != '\'')
                continue;
            const char* pEnd = strchr(p + 1, *p);
            if (!pEnd)
                return true;
            p = pEnd + 1;
        }
        if (bCloses)
            --nDepth;
        else if (bOpens && chLast != '/' && ++nDepth > nMax)
            return false;
    }
    return true;
}

void WipeNode(TiXmlNode* pNode)
{
    for (TiXmlNode* pChild = pNode->FirstChild(); pChild; pChild = pChild->NextSibling()) {
        if (TiXmlElement* pElement = pChild->ToElement()) {
            for (TiXmlAttribute* pAttr = pElement->FirstAttribute(); pAttr; pAttr = pAttr->Next())
                SecureWipe(const_cast<char*>(pAttr->Value()), strlen(pAttr->Value()));
        } else if (TiXmlText* pText = pChild->ToText()) {
            SecureWipe(const_cast<char*>(pText->Value()), strlen(pText->Value()));
        }
        WipeNode(pChild);
    }
}
} // namespace

void AddDataFileDeclaration(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "gb2312", "yes"));
}

bool LoadEncipheredXml(const std::wstring& strPath, TiXmlDocument& doc)
{
    doc.Clear();
    std::vector<uint8_t> vecSealed;
    if (!ReadWhole(strPath, vecSealed))
        return false;
    uint8_t key[config::kDataFileKeyBytes];
    config::GetDataFileKey(key);
    uint32_t nPlain = 0;
    std::vector<uint8_t> vecPlain;
    bool bOpened = DecipherDataBlock(nPlain, vecPlain, vecSealed.data(), static_cast<uint32_t>(vecSealed.size()), key);
    SecureWipe(key, sizeof(key));
    SecureWipe(vecSealed);
    if (!bOpened)
        return false;
    const char* pszText = reinterpret_cast<const char*>(vecPlain.data());
    // The parser's result is null for a text that ends right after its root,
    // so only its error flag tells a failure.
    bool bParsed = NestingWithin(pszText, kMaxDepth);
    if (bParsed) {
        doc.Parse(pszText);
        bParsed = !doc.Error();
    }
    SecureWipe(vecPlain);
    if (!bParsed) {
        WipeXmlDocument(doc);
        doc.Clear();
    }
    return bParsed;
}

bool SaveEncipheredXml(const std::wstring& strPath, const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    uint8_t key[config::kDataFileKeyBytes];
    config::GetDataFileKey(key);
    uint32_t nSealed = 0;
    std::vector<uint8_t> vecSealed;
    EncipherDataBlock(nSealed, vecSealed, printer.CStr(), static_cast<uint32_t>(printer.Size()), key);
    SecureWipe(key, sizeof(key));
    SecureWipe(const_cast<char*>(printer.CStr()), printer.Size());

    CFilePtr file(_wfopen(strPath.c_str(), L"wb"));
    if (!file)
        return false;
    return fwrite(vecSealed.data(), 1, nSealed, file.get()) == nSealed;
}

void WipeXmlDocument(TiXmlDocument& doc)
{
    WipeNode(&doc);
}
