#pragma once
// What the window tests of the find window's pages share: the little-endian
// pieces records are built from, a category entry, a window's text, and a
// logged-on user against the scripted server whose find window opens on a
// page, every box answered OK.
#include "IM/Search/FindUserDlg.h"
#include "IM/Skin/SkinTab.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/DataList/DataList.h"
#include "Support/MessagePump.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "WySystem/StringConv.h"

#include "SettingTestFixture.h"

#include <cstdint>
#include <cwchar>
#include <string>

namespace findtest {
inline std::string U16(uint16_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
}

inline std::string U32(uint32_t v)
{
    return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16));
}

inline std::string U64(uint64_t v)
{
    return U32(static_cast<uint32_t>(v)) + U32(static_cast<uint32_t>(v >> 32));
}

template <class T>
std::string Bytes(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

inline stClassifyChild Child(uint32_t dwID, const char* pszName)
{
    stClassifyChild child = {};
    child.id = dwID;
    appCopyText(child.name, pszName);
    return child;
}

// The flock category table of the tests, three categories: "game" with
// its own items, default 12; "plain" with none, default 30; "grouped" with
// its items in two groups (and an empty one), default 42.
inline void FillFlockCategories()
{
    stClassifyList& list = GetFlockClassifyList();
    list.items.clear();
    stClassifyInfo game = {};
    game.index = 7;
    appCopyText(game.name, "game");
    game.defaultItem = 12;
    game.children = {Child(11, "cards"), Child(12, "chess")};
    stClassifyInfo plain = {};
    plain.index = 9;
    appCopyText(plain.name, "plain");
    plain.defaultItem = 30;
    stClassifyInfo grouped = {};
    grouped.index = 4;
    appCopyText(grouped.name, "grouped");
    grouped.defaultItem = 42;
    grouped.hasclassify = 1;
    stClassifyGroup east = {};
    appCopyText(east.name, "east");
    east.children = {Child(41, "tea")};
    stClassifyGroup empty = {};
    appCopyText(empty.name, "empty");
    stClassifyGroup west = {};
    appCopyText(west.name, "west");
    west.children = {Child(42, "coffee"), Child(43, "cocoa")};
    grouped.groups = {east, empty, west};
    list.items = {game, plain, grouped};
    list.loaded = true;
}

inline std::wstring Text(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}
} // namespace findtest

class CFindPageFixture : public CSettingTestFixture {
protected:
    static constexpr uint32_t kOwn = 10001;

    CFindPageFixture() : CSettingTestFixture(kOwn, "tester") {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        m_answers.Always(IDOK);
        m_pClient->BeginUserSession();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
    }
    void TearDown() override
    {
        CFindUserDlg::CloseInstance();
        PumpPending();
        CSettingTestFixture::TearDown();
    }

    // The find window, made and shown, on the tab.
    CFindUserDlg& OpenOn(int nTab)
    {
        CFindUserDlg::ShowFindUserDlg();
        PumpPending();
        CFindUserDlg& dlg = *CFindUserDlg::GetInstance();
        dlg.SendMessage(WM_SKINTAB_CLICKED, 0, nTab);
        return dlg;
    }
    void Click(CWnd& wnd, UINT nID)
    {
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(wnd.m_hWnd, nID)));
    }

    CMessageBoxAnswerer m_answers;
};
