/*
 * Loads and frees the resource libraries by walking one table of file names and failure texts.
 * SlotOf ties a table row to the variable that keeps its handle, so loading and freeing reach the
 * same slots by the same index. The skin library stands outside the table: LoadSkinLibrary fills
 * the slot it is given, and FreeResourceLibraries frees g_AppResources.hVeneer last.
 */
#include "IM/Shell/ResourceLibraries.h"

#include "IM/ShellServices/ShellLog.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Config/SkinParameter.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/LibraryLoader.h"

namespace {
struct stLibrary {
    const wchar_t* pszFile;
    const wchar_t* pszFailure;
};

const stLibrary kLibraries[] = {
    {L"Pixbank.dll", L"Pixbank.dll加载失败"},   {L"Cameo.dll", L"Cameo.dll加载失败"},
    {L"Headpack.dll", L"Headpack.dll加载失败"}, {L"Smileset.dll", L"Smileset.dll加载失败"},
    {L"Panelset.dll", L"Panelset.dll加载失败"},
};

HMODULE* SlotOf(size_t nIndex, stResourceLibraries& heads)
{
    // Must keep the order of kLibraries: row 2 is Headpack.dll and slot 2 is heads.hHeadpack. A
    // row added to one table only would shift handles into wrong slots or read past the end.
    HMODULE* slots[] = {&g_AppResources.hPixbank, &g_AppResources.hCameo, &heads.hHeadpack, &heads.hSmileset,
                        &g_AppResources.hPanelset};
    return slots[nIndex];
}

void Free(HMODULE& hModule)
{
    if (hModule)
        ::FreeLibrary(hModule);
    // The null lets a slot be freed again without harm, also after a loading that stopped halfway.
    hModule = nullptr;
}
} // namespace

bool LoadResourceLibraries(const std::wstring& programFolder, stResourceLibraries& heads)
{
    for (size_t i = 0; i < sizeof(kLibraries) / sizeof(kLibraries[0]); ++i) {
        HMODULE& hModule = *SlotOf(i, heads);
        hModule = appLoadLibraryFrom(programFolder, kLibraries[i].pszFile);
        if (!hModule) {
            AfxMessageBox(kLibraries[i].pszFailure);
            return false;
        }
    }
    return true;
}

void FreeResourceLibraries(stResourceLibraries& heads)
{
    for (size_t i = 0; i < sizeof(kLibraries) / sizeof(kLibraries[0]); ++i)
        Free(*SlotOf(i, heads));
    Free(g_AppResources.hVeneer);
}

bool LoadSkinLibrary(HMODULE& hSlot)
{
    // The old skin goes first, so a failed load leaves the slot null.
    Free(hSlot);
    const wchar_t* pszSkinFolder = CSkinParameter::GetCurSkinPath();
    // Only ever from the skin's own folder, never by its bare name.
    if (!pszSkinFolder || !*pszSkinFolder)
        ShellLogW(L"m_szCurSkinPath为空\n");
    else
        hSlot = appLoadLibraryFrom(pszSkinFolder, L"Veneer.dll");
    if (hSlot)
        return true;
    AfxMessageBox(L"皮肤文件加载失败，请联系Vorna官方客服或重新下载安装Vorna客户端。");
    return false;
}
