// The plug-in manager against a program folder the test makes, with two
// small libraries: one whose export gives an object, one whose export
// refuses with null.
#include "IM/Shell/PluginManager.h"

#include "WySystem/FileHelper.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
const wchar_t kGood[] = L"IM_TestPluginGood.dll";
const wchar_t kNull[] = L"IM_TestPluginNull.dll";

class PluginManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryW(Plugin(L"").c_str(), nullptr));
        ASSERT_TRUE(::CopyFileW(Built(kGood).c_str(), Plugin(kGood).c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(Built(kNull).c_str(), Plugin(kNull).c_str(), FALSE));
    }
    void TearDown() override
    {
        // The manager keeps its libraries until the process ends; the test
        // lets them go so that the folder can be removed.
        for (const CPluginManager::stLoadedPlugin& plugin : m_manager.GetLoaded())
            ::FreeLibrary(plugin.hModule);
    }

    static std::wstring Built(const wchar_t* pszName) { return CFileHelper::GetModuleDir() + pszName; }
    std::wstring Plugin(const std::wstring& name) const { return m_program.Path() + L"plugin\\" + name; }

    void WriteList(const std::string& items)
    {
        WriteWholeFile(Plugin(L"plugin.xml"), "<?xml version=\"1.0\"?>\n<Plugin>" + items + "</Plugin>\n");
    }
    void WriteUse(const std::vector<std::wstring>& paths, int nCount = -1)
    {
        const std::wstring ini = Plugin(L"useplugin.ini");
        const int n = nCount < 0 ? static_cast<int>(paths.size()) : nCount;
        ::WritePrivateProfileStringW(L"Plugin", L"UsePluginCount", std::to_wstring(n).c_str(), ini.c_str());
        for (size_t i = 0; i < paths.size(); ++i)
            ::WritePrivateProfileStringW(L"Plugin", (L"Plugin" + std::to_wstring(i)).c_str(), paths[i].c_str(),
                                         ini.c_str());
    }
    static std::string Item(const char* pszName, const char* pszPath)
    {
        return std::string("<item name=\"") + pszName + "\" path=\"" + pszPath + "\"/>";
    }

    CTempDir m_program;
    CPluginManager m_manager;
};
} // namespace

TEST_F(PluginManager, LoadsOnlyTheLibraryWhoseExportGivesAnObject)
{
    WriteList(Item("good", "plugin\\IM_TestPluginGood.dll") + Item("null", "plugin\\IM_TestPluginNull.dll"));
    WriteUse({L"plugin\\IM_TestPluginNull.dll", L"plugin\\IM_TestPluginGood.dll"});
    m_manager.LoadPluginsFrom(m_program.Path());

    ASSERT_EQ(2u, m_manager.GetDeclared().size());
    EXPECT_EQ("good", m_manager.GetDeclared()[0].first);
    ASSERT_EQ(1u, m_manager.GetLoaded().size());
    EXPECT_NE(nullptr, m_manager.GetLoaded()[0].pObject);
    wchar_t szLoaded[MAX_PATH] = {};
    ::GetModuleFileNameW(m_manager.GetLoaded()[0].hModule, szLoaded, MAX_PATH);
    EXPECT_EQ(0, _wcsicmp(Plugin(kGood).c_str(), szLoaded));
    // The refusing library was freed again.
    EXPECT_EQ(nullptr, ::GetModuleHandleW(Plugin(kNull).c_str()));
}

TEST_F(PluginManager, LoadsNothingWithoutAUsableList)
{
    struct stCase {
        const char* pszName;
        bool bList;
        std::string list;
        int nCount;
    };
    const stCase cases[] = {
        {"no plugin.xml", false, "", 1},
        {"first child not item", true, "<other/>" + Item("good", "plugin\\IM_TestPluginGood.dll"), 1},
        {"count 0", true, Item("good", "plugin\\IM_TestPluginGood.dll"), 0},
        {"count below 0", true, Item("good", "plugin\\IM_TestPluginGood.dll"), -3},
    };
    for (const stCase& c : cases) {
        ::DeleteFileW(Plugin(L"plugin.xml").c_str());
        if (c.bList)
            WriteList(c.list);
        WriteUse({L"plugin\\IM_TestPluginGood.dll"}, 1);
        ::WritePrivateProfileStringW(L"Plugin", L"UsePluginCount", std::to_wstring(c.nCount).c_str(),
                                     Plugin(L"useplugin.ini").c_str());
        CPluginManager manager;
        manager.LoadPluginsFrom(m_program.Path());
        EXPECT_TRUE(manager.GetLoaded().empty()) << c.pszName;
    }
}

TEST_F(PluginManager, RefusesLibrariesOutsideThePluginFolderOrNotDeclared)
{
    // A copy beside the program, declared and listed: outside plugin\.
    ASSERT_TRUE(::CopyFileW(Built(kGood).c_str(), (m_program.Path() + L"outside.dll").c_str(), FALSE));
    WriteList(Item("outside", "outside.dll") + Item("escape", "plugin\\..\\outside.dll"));
    WriteUse({L"outside.dll", L"plugin\\..\\outside.dll", L"plugin\\IM_TestPluginGood.dll",
              m_program.Path() + L"outside.dll"});
    m_manager.LoadPluginsFrom(m_program.Path());
    EXPECT_TRUE(m_manager.GetLoaded().empty());
}
