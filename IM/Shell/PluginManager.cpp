/*
 * Loads the plugin libraries that useplugin.ini asks for and plugin.xml declares, and keeps the
 * object each one creates. The declarations are read first, and without them nothing is loaded.
 * Each requested path is then brought to its full form, has to lie directly in the plugin folder
 * and has to match a declared path before the library is loaded.
 */
#include "IM/Shell/PluginManager.h"

#include "WySystem/FileHelper.h"
#include "WySystem/LibraryLoader.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <tinyxml.h>

#include <cstring>

namespace {
const int kMaxPluginPath = 260;

typedef void* (*PFN_CreatePluginObj)();

std::string AttributeText(const TiXmlElement& element, const char* pszName)
{
    const char* pszValue = element.Attribute(pszName);
    // A missing attribute gives null, from which a std::string must not be built.
    return pszValue ? pszValue : "";
}

// The canonical full form of a path, relative ones taken from the folder;
// empty when it has none.
std::wstring FullPathOf(const std::wstring& folder, const std::wstring& path)
{
    if (path.empty())
        return std::wstring();
    // C:\a.dll and \\server\a.dll count as absolute. Other paths are appended to the folder as
    // they are, so the folder must end in a backslash.
    const bool bAbsolute = path.size() > 1 && (path[1] == L':' || (path[0] == L'\\' && path[1] == L'\\'));
    const std::wstring joined = bAbsolute ? path : folder + path;
    wchar_t szFull[MAX_PATH];
    const DWORD dwLength = ::GetFullPathNameW(joined.c_str(), MAX_PATH, szFull, nullptr);
    // GetFullPathNameW answers 0 on failure and the size it needs when the buffer is too small;
    // neither leaves a usable path in szFull.
    if (dwLength == 0 || dwLength >= MAX_PATH)
        return std::wstring();
    return szFull;
}

bool IsInsideFolder(const std::wstring& folder, const std::wstring& full)
{
    return full.size() > folder.size() && _wcsnicmp(full.c_str(), folder.c_str(), folder.size()) == 0 &&
           full.find(L'\\', folder.size()) == std::wstring::npos;
}
} // namespace

void CPluginManager::LoadPlugins()
{
    LoadPluginsFrom(CFileHelper::GetModuleDir());
}

void CPluginManager::LoadPluginsFrom(const std::wstring& programFolder)
{
    const std::wstring pluginFolder = FullPathOf(programFolder, L"plugin\\");
    if (pluginFolder.empty() || !ReadDeclared(pluginFolder + L"plugin.xml"))
        return;
    const std::wstring ini = pluginFolder + L"useplugin.ini";
    // A missing file or key gives 0, so no plugin is loaded. With a count of 2 the keys read are
    // Plugin0 and Plugin1.
    const int nCount = static_cast<int>(::GetPrivateProfileIntW(L"Plugin", L"UsePluginCount", 0, ini.c_str()));
    for (int i = 0; i < nCount; ++i) {
        wchar_t szPath[kMaxPluginPath + 1] = {};
        const std::wstring key = L"Plugin" + std::to_wstring(i);
        ::GetPrivateProfileStringW(L"Plugin", key.c_str(), L"", szPath, kMaxPluginPath + 1, ini.c_str());
        const std::wstring full = FullPathOf(programFolder, szPath);
        if (!IsInsideFolder(pluginFolder, full) || !IsDeclared(programFolder, full)) {
            // An empty or missing entry is skipped without a log line.
            if (szPath[0])
                Release_WriteLogF("Plugin %s refused: not a declared library of the plugin folder\n",
                                  appWideToAnsi(szPath).c_str());
            continue;
        }
        LoadOne(full);
    }
}

bool CPluginManager::ReadDeclared(const std::wstring& listFile)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(appWideToAnsi(listFile, CP_OEMCP).c_str()))
        return false;
    const TiXmlElement* pRoot = doc.FirstChildElement("Plugin");
    const TiXmlElement* pItem = pRoot ? pRoot->FirstChildElement() : nullptr;
    if (!pItem || strcmp(pItem->Value(), "item") != 0)
        return false;
    for (; pItem; pItem = pItem->NextSiblingElement())
        m_declared.emplace_back(AttributeText(*pItem, "name"), AttributeText(*pItem, "path"));
    return true;
}

bool CPluginManager::IsDeclared(const std::wstring& programFolder, const std::wstring& full) const
{
    for (const auto& declared : m_declared) {
        // Declared paths take the same canonical form as the requested one, so different spellings
        // of one file compare equal.
        const std::wstring declaredFull = FullPathOf(programFolder, appAnsiToWide(declared.second, CP_OEMCP));
        if (!declaredFull.empty() && _wcsicmp(declaredFull.c_str(), full.c_str()) == 0)
            return true;
    }
    return false;
}

void CPluginManager::LoadOne(const std::wstring& full)
{
    HMODULE hModule = appLoadLibraryAt(full);
    if (!hModule)
        return;
    const PFN_CreatePluginObj pfnCreate = reinterpret_cast<PFN_CreatePluginObj>(
        reinterpret_cast<void*>(::GetProcAddress(hModule, "WYIMCreatePluginObj")));
    void* pObject = pfnCreate ? pfnCreate() : nullptr;
    // A library without the export, or one whose function answers null, is unloaded again.
    if (!pObject) {
        ::FreeLibrary(hModule);
        return;
    }
    // The module is kept with its object, whose code lives in it and needs it loaded.
    m_loaded.push_back({pObject, hModule});
}
