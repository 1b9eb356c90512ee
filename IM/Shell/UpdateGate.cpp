/*
 * Decides from the command line whether start-up checks for a new version and starts the updater,
 * and separately installs a downloaded updater. RunUpdateGate does its outside work through the
 * hooks and returns 1 only when it has started the updater. CopyRenewer first verifies the signed
 * file list, then compares each updater file with the digests listed there, and only then puts it
 * into the program folder.
 */
#include "IM/Shell/UpdateGate.h"

#include "IM/ShellServices/FileDigest.h"
#include "WySystem/FileHelper.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"
#include "WySystem/UpdateSignature.h"

#include <tinyxml.h>
#include <windows.h>

#include <cctype>

namespace {
const wchar_t* const kUpdaterFiles[] = {L"renewer.exe", L"Renewerdll.dll"};

bool IsPlainFile(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct stListedDigests {
    std::string md5;
    std::string sha256;
};

std::string Lowercase(std::string text)
{
    // The cast matters: tolower is undefined for negative values, which bytes above 127 become
    // where char is signed.
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// The md5 and sha256 the signed file list gives the file, lowercase; empty
// when it names none.
stListedDigests ListedDigests(const std::string& list, const std::wstring& name)
{
    TiXmlDocument doc;
    doc.Parse(list.c_str());
    // A list that cannot be parsed, lacks its root or does not name the file gives empty digests,
    // which DigestsMatch refuses.
    if (doc.Error())
        return stListedDigests();
    const TiXmlElement* pRoot = doc.FirstChildElement("files");
    if (!pRoot)
        return stListedDigests();
    // The list's paths are compared as 8-bit text, so the name is brought into the OEM code page
    // first.
    const std::string wanted = appWideToAnsi(name, CP_OEMCP);
    for (const TiXmlElement* pFile = pRoot->FirstChildElement("file"); pFile;
         pFile = pFile->NextSiblingElement("file")) {
        const char* pszPath = pFile->Attribute("path");
        const char* pszMd5 = pFile->Attribute("md5");
        const char* pszSha256 = pFile->Attribute("sha256");
        if (!pszPath || !pszMd5 || !pszSha256)
            continue;
        // One leading separator is dropped: "\renewer.exe" matches "renewer.exe", but
        // "bin\renewer.exe" does not.
        if (*pszPath == '\\' || *pszPath == '/')
            ++pszPath;
        if (_stricmp(pszPath, wanted.c_str()) != 0)
            continue;
        // The first complete match wins; a later duplicate is not read.
        return {Lowercase(pszMd5), Lowercase(pszSha256)};
    }
    return stListedDigests();
}

// Both digests must hold: MD5 alone no longer tells a crafted file apart.
bool DigestsMatch(const std::wstring& file, const stListedDigests& expected)
{
    // 32 hex digits for MD5 and 64 for SHA-256, each with room for the closing zero.
    char szMd5[33] = {};
    char szSha256[65] = {};
    const std::string path = appWideToAnsi(file);
    // Empty expectations are refused before any file is read, and the SHA-256 is computed only
    // once the MD5 holds.
    return !expected.md5.empty() && !expected.sha256.empty() && GetFileMD5(path.c_str(), szMd5) && expected.md5 == szMd5 &&
           GetFileSHA256(path.c_str(), szSha256) && expected.sha256 == szSha256;
}
} // namespace

int RunUpdateGate(const std::vector<std::wstring>& args, const stUpdateGateHooks& hooks, bool& bCheckAfterLogon)
{
    // With "-run" alone the check is made but its answer ignored: no updater is started and
    // bCheckAfterLogon stays as it was.
    if (args.size() == 1 && args[0] == L"-run") {
        hooks.checkVersion();
        return 0;
    }
    if (!UpdateGateChecksVersion(args)) {
        bCheckAfterLogon = true;
        return 0;
    }
    // Any answer but 1 lets the client start, with no check noted for later.
    if (hooks.checkVersion() != 1)
        return 0;
    // Replacing the files of a running copy would fail: that copy's user
    // hears of the update after his logon.
    if (hooks.isAnotherInstanceRunning()) {
        bCheckAfterLogon = true;
        return 0;
    }
    hooks.startRenewer();
    return 1;
}

bool UpdateGateChecksVersion(const std::vector<std::wstring>& args)
{
    // Counts only as the sole argument and in this exact letter case; COM passes it when it
    // launches a server. With a second argument beside it the version is checked.
    return !(args.size() == 1 && args[0] == L"-Embedding");
}

void CopyRenewer(const std::wstring& programFolder)
{
    const std::wstring config = programFolder + L"config.ini";
    // The cast makes negative entries count as off: -1 would otherwise read as 4294967295. A
    // missing entry is 0.
    if (static_cast<int>(::GetPrivateProfileIntW(L"Other", L"CopyRenewer", 0, config.c_str())) <= 0)
        return;
    ::WritePrivateProfileStringW(L"Other", L"CopyRenewer", L"0", config.c_str());
    // The switch is already back at 0 here, so a failure below is not retried at the next start
    // unless the switch is set again.
    const std::wstring temp = programFolder + L"temp\\";
    // The list the updater fetched them by counts only as its publisher
    // signed it; without that, no file of it is trusted.
    std::string list;
    const CUpdateVerifier verifier(programFolder + L"imsetup.ini");
    // The digests are later taken from the text this call returns, not from a second reading of
    // the file.
    if (!verifier.VerifyFile(temp + L"flist.xml", temp + L"flist.xml.sig", &list)) {
        Release_WriteLogF("CopyRenewer: the update could not be verified, the updater is not replaced\n");
        return;
    }
    for (const wchar_t* pszName : kUpdaterFiles) {
        const std::wstring source = temp + pszName;
        // An update need not bring both files; one that is absent is passed over without a log
        // line.
        if (!IsPlainFile(source))
            continue;
        if (!DigestsMatch(source, ListedDigests(list, pszName))) {
            Release_WriteLogF("CopyRenewer: %s does not match the file list, not installed\n",
                              appWideToAnsi(pszName).c_str());
            // Each file is judged by itself, so a mismatch does not hold back the other.
            continue;
        }
        CFileHelper::UpdateFile(source.c_str(), (programFolder + pszName).c_str());
    }
}
