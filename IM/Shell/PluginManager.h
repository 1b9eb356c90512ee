#pragma once
// The plug-in libraries of the program folder's "plugin" folder. A library
// is loaded only when "plugin\useplugin.ini" lists it, "plugin\plugin.xml"
// declares it too, and its file lies inside that folder; it is loaded by
// its full path, so no other folder of the search order can stand in for
// it. The objects and their modules stay until the process ends. Made first
// and deleted first by the application object. UI thread only.
#include "WySystem/Singleton.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

class CPluginManager : public Singleton<CPluginManager> {
public:
    struct stLoadedPlugin {
        void* pObject;
        HMODULE hModule;
    };

    // From the program folder.
    void LoadPlugins();
    // From the folder (ending in a backslash) that holds "plugin\".
    void LoadPluginsFrom(const std::wstring& programFolder);

    // (name, path) of plugin.xml, 8-bit.
    const std::vector<std::pair<std::string, std::string>>& GetDeclared() const { return m_declared; }
    const std::vector<stLoadedPlugin>& GetLoaded() const { return m_loaded; }

private:
    bool ReadDeclared(const std::wstring& listFile);
    // Paths of plugin.xml are taken from the program folder, as useplugin.ini's.
    bool IsDeclared(const std::wstring& programFolder, const std::wstring& full) const;
    void LoadOne(const std::wstring& full);

    std::vector<std::pair<std::string, std::string>> m_declared;
    std::vector<stLoadedPlugin> m_loaded;
};
