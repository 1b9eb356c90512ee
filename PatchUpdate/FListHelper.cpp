/*
 * Turns the XML file list into entries of an UpdateFileTable. LoadFList loads the document and
 * passes each "file" element under the root to ReadEntry, which checks path and digests before it
 * touches the table. One bad element therefore costs only itself, while a missing root fails the
 * load.
 */
#include "PatchUpdate/FListHelper.h"

#include "PatchUpdate/FileDigest.h"
#include "PatchUpdate/RenewerLog.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/UpdatePath.h"
#include "PatchUpdate/XmlFile.h"
#include "WySystem/StringConv.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Stores one element; one that names no acceptable file is skipped (logged).
void ReadEntry(const TiXmlElement* pFile, UpdateFileTable& table)
{
    const char* pszPath = pFile->Attribute("path");
    if (!pszPath || strlen(pszPath) > kMaxListPath)
        return;
    std::wstring relative;
    // Only the check matters here: the converted path is dropped and the entry is kept under the
    // path as listed.
    if (!ListPathToRelative(pszPath, relative)) {
        RenewerLog(L"Refused file-list path: " + appAnsiToWide(pszPath) + L"\n");
        return;
    }
    const char* pszMd5 = pFile->Attribute("md5");
    const char* pszSha256 = pFile->Attribute("sha256");
    FileDigest digest;
    if (!pszMd5 || !ParseHexDigest(pszMd5, digest.md5) || !pszSha256 || !ParseHexDigest(pszSha256, digest.sha256)) {
        RenewerLog(L"Refused file-list entry without a digest: " + appAnsiToWide(pszPath) + L"\n");
        return;
    }
    const char* pszSize = pFile->Attribute("size");
    // Reached only after the checks above, so a refused repeat of a path leaves the earlier entry
    // unchanged.
    FListEntry& entry = table.FindOrAdd(pszPath);
    entry.digest = digest;
    // A missing or non-numeric size becomes 0, which DownloadFile takes as a file listed as empty
    // and refuses unless the digest is that of empty content.
    entry.size = pszSize ? static_cast<uint32_t>(strtoul(pszSize, nullptr, 10)) : 0;
}
} // namespace

bool CFListHelper::LoadFList(const std::wstring& file, UpdateFileTable& table)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(file, doc)) {
        RenewerLog(L"Load " + file + L" fail\n");
        return false;
    }
    const TiXmlElement* pRoot = doc.FirstChildElement("files");
    if (!pRoot) {
        RenewerLog(L"flist.xml fail:  FirstChildElement return NULL \n");
        return false;
    }
    try {
        for (const TiXmlElement* pFile = pRoot->FirstChildElement("file"); pFile; pFile = pFile->NextSiblingElement("file"))
            ReadEntry(pFile, table);
    } catch (const std::bad_alloc&) {
        RenewerLog(L"CFListHelper::LoadFList Exeception \n");
        ::DeleteFileW(file.c_str());
    }
    return true;
}
