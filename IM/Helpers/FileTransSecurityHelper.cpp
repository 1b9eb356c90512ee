/*
 * Decides by extension whether a file transfer is allowed, refused or to be renamed. ExtensionOf
 * and LevelName prepare the two texts that CheckFileExt hands to one process-wide CFileTransRules.
 * Its Check normalises the extension, applies the fixed rules for received files and asks
 * CheckTable for the rest. Both the asked extension and the table's names go through
 * NormalExtension, so they compare in the same form.
 */
#include "IM/Helpers/FileTransSecurityHelper.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/DataList/DataFileText.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {
// Plain data, which the programs that open it only show or play, and names
// without an extension, which the shell opens with nothing. Any other type
// may run something when clicked, and the list of such types grows with
// every program installed, so at "中" every other received file is renamed,
// whatever the table lets through.
const wchar_t* const kPlainData[] = {
    L"",     L".txt", L".log", L".csv", L".jpg", L".jpeg", L".png", L".gif", L".bmp", L".mp3", L".wav", L".wma", L".mp4",
    L".avi", L".wmv", L".flv", L".mkv", L".zip", L".rar", L".7z",  L".pdf", L".docx", L".xlsx", L".pptx",
};

// Each name is converted once and kept in a static, so the returned reference stays valid. Text
// other than the first two names falls to the strictest level.
const std::string& Oem(const wchar_t* pszText)
{
    // Only the three level names come here.
    static const std::string s_low = appWideToAnsi(L"低", CP_OEMCP);
    static const std::string s_medium = appWideToAnsi(L"中", CP_OEMCP);
    static const std::string s_high = appWideToAnsi(L"高", CP_OEMCP);
    return wcscmp(pszText, L"低") == 0 ? s_low : (wcscmp(pszText, L"中") == 0 ? s_medium : s_high);
}

void TrimTrailingDotsAndBlanks(std::wstring& text)
{
    while (!text.empty() && (text.back() == L'.' || text.back() == L' '))
        text.pop_back();
}

// Folds only A to Z, so the result does not depend on the locale.
void FoldAscii(std::wstring& text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
}

// The extension as the rules compare it; false when it can name something
// else than a plain file's type.
bool NormalExtension(const std::string& ext, std::wstring& out)
{
    out = appAnsiToWide(ext, CP_OEMCP);
    // A colon would name an NTFS stream and a separator another path, so the text after them could
    // differ from the type that is really opened. On false, out holds unfinished text and must not
    // be used.
    for (wchar_t c : out) {
        if (c == L':' || c == L'\\' || c == L'/' || c < 0x20 || c == 0x7F)
            return false;
    }
    // Without this step ".EXE. " would miss a rule for ".exe"; trimmed and folded it becomes
    // exactly that.
    TrimTrailingDotsAndBlanks(out);
    FoldAscii(out);
    return true;
}

bool IsTrue(const TiXmlElement* pRule, const char* pszName)
{
    const char* pszValue = pRule->Attribute(pszName);
    return pszValue && strcmp(pszValue, "true") == 0;
}

bool IsPlainData(const std::wstring& ext)
{
    for (const wchar_t* pszPlain : kPlainData) {
        if (ext == pszPlain)
            return true;
    }
    return false;
}
} // namespace

CFileTransRules::CFileTransRules(const std::wstring& path) : m_pDoc(new TiXmlDocument)
{
    // The root is looked for only after a successful load. CheckTable relies on m_bRead for a
    // non-null "Rules" element.
    m_bRead = LoadXmlDocument(path, *m_pDoc) && m_pDoc->FirstChildElement("Rules");
    if (!m_bRead)
        Release_WriteLogF("CFileTransRules: the rule table %s cannot be read; received files fail closed\n",
                          appWideToAnsi(path, CP_OEMCP).c_str());
}

// Defined here, where TiXmlDocument is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
CFileTransRules::~CFileTransRules() = default;

int CFileTransRules::Check(const std::string& ext, const std::string& level, bool bSending) const
{
    std::wstring key;
    if (!NormalExtension(ext, key))
        return FILERULE_REFUSE;
    const bool bLow = level == Oem(L"低");
    const bool bMedium = level == Oem(L"中");
    // Comes before the table, so no entry in the file can open the highest level or an unknown one
    // to received files.
    if (!bSending && !bLow && !bMedium)
        return FILERULE_REFUSE;
    const int nResult = m_bRead ? CheckTable(key, level, bSending) : FILERULE_ALLOW;
    // Only tightens an allowed result; a refusal or a rename from the table stands. For example, a
    // received ".exe" without a table rule is renamed at the medium level, while ".txt" passes.
    if (nResult == FILERULE_ALLOW && !bSending && bMedium && !IsPlainData(key))
        return FILERULE_RENAME;
    return nResult;
}

// Call only when m_bRead is true. The first level entry that matches and has the wanted side
// decides alone when that side has no rules; otherwise its rules are tried in order.
int CFileTransRules::CheckTable(const std::wstring& ext, const std::string& level, bool bSending) const
{
    const TiXmlElement* pRules = m_pDoc->FirstChildElement("Rules");
    const char* pszSide = bSending ? "sender" : "recver";
    for (const TiXmlElement* pLevel = pRules->FirstChildElement("level"); pLevel; pLevel = pLevel->NextSiblingElement()) {
        const char* pszLevel = pLevel->Attribute("name");
        if (!pszLevel || level != pszLevel)
            continue;
        const TiXmlElement* pSide = pLevel->FirstChildElement(pszSide);
        if (!pSide)
            continue;
        const TiXmlElement* pRule = pSide->FirstChildElement("ext");
        // A side without rules refuses every file.
        if (!pRule)
            return FILERULE_REFUSE;
        for (; pRule; pRule = pRule->NextSiblingElement()) {
            const char* pszName = pRule->Attribute("name");
            std::wstring name;
            // A table name that does not normalise is skipped and does not refuse anything.
            if (!pszName || !NormalExtension(pszName, name) || name != ext)
                continue;
            // Refuse wins when one rule sets both flags. A matching rule with neither flag does
            // not end the search, so a later rule for the same extension can still act.
            if (IsTrue(pRule, "refuse"))
                return FILERULE_REFUSE;
            if (IsTrue(pRule, "rename"))
                return FILERULE_RENAME;
        }
    }
    return FILERULE_ALLOW;
}

int CFileTransSecurityHelper::CheckFileExt(const std::string& ext, const std::string& level, bool bSending)
{
    static const CFileTransRules s_rules(GetConfigPath(L"data\\FileTransSecurity.xml"));
    return s_rules.Check(ext, level, bSending);
}

std::string CFileTransSecurityHelper::ExtensionOf(const std::wstring& fileName)
{
    std::wstring name = fileName;
    const size_t nSeparator = name.find_last_of(L"\\/");
    if (nSeparator != std::wstring::npos)
        name.erase(0, nSeparator + 1);
    // Must run before the last dot is sought: "setup.exe. " would otherwise give ". " in place of
    // ".exe". The letter case is left for Check to fold.
    TrimTrailingDotsAndBlanks(name);
    const size_t nDot = name.rfind(L'.');
    return nDot == std::wstring::npos ? std::string() : appWideToAnsi(name.substr(nDot), CP_OEMCP);
}

std::string CFileTransSecurityHelper::LevelName(uint32_t dwSecurityLevel)
{
    return Oem(dwSecurityLevel == 1 ? L"低" : (dwSecurityLevel == 2 ? L"中" : L"高"));
}
