/*
 * Prepares the process-wide state that tests of the client's windows lean on, and drives those
 * windows as a user would. Resources go into globals once, from paths built off the running
 * executable's folder, while a logon object creates the settings and application singletons and
 * removes them when it goes. The other helpers show the channel window, copy the skin, open a
 * combo's list, send mouse input and compare shift values. Opening the list reports the first
 * broken condition in its result; the shift check records failures itself and carries on.
 */
#include "IMTestSupport.h"

#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinDropDownList.h"
#include "FreeUI/WyImageDll.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SkinParameter.h"
#include "Support/ScreenOrder.h"

#include <cwchar>

namespace {
// The cut keeps the last backslash, so callers append a name directly: C:\t\a.exe gives C:\t\.
std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

struct CAppResourcesOnce {
    // g_pDefaultFont keeps this member's address, so the font has to live as long as windows may
    // draw with it; the static in LoadAppResources sees to that.
    CFont font;
    CAppResourcesOnce()
    {
        g_wyImageDll.Load(L"wyImage.dll");
        const std::wstring folder = ProgramFolder();
        g_AppResources.hPixbank = ::LoadLibraryW((folder + L"Pixbank.dll").c_str());
        g_AppResources.hPanelset = ::LoadLibraryW((folder + L"Panelset.dll").c_str());
        g_AppResources.hCameo = ::LoadLibraryW((folder + L"Cameo.dll").c_str());
        g_AppResources.hVeneer = ::LoadLibraryW((BuiltSkinFolder() + L"Veneer.dll").c_str());
        font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"宋体");
        g_pDefaultFont = &font;
        // Reads from hPixbank, so that library must be loaded by now.
        CFreeUIHelper::LoadDefaultControlSkins(g_AppResources.hPixbank);
    }
};
} // namespace

void LoadAppResources()
{
    // A function-local static runs its constructor on the first call only; later calls cost
    // nothing and keep the same handles.
    static CAppResourcesOnce s_resources;
}

CVoiceChannelChatMainWnd* ShowReadyChannelWindow()
{
    if (!ShowVoiceChannelChatMainDlg())
        return nullptr;
    auto* pDlg = CVoiceChannelChatMainWnd::Existing();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return nullptr;
    pDlg->HideEnterWaitBox();
    return pDlg;
}

std::wstring BuiltSkinFolder()
{
    return ProgramFolder() + L"skin\\defaultskin\\";
}

void CopyBuiltSkin(const std::wstring& programFolder)
{
    const std::wstring from = BuiltSkinFolder();
    std::wstring to = programFolder;
    if (to.empty() || to.back() != L'\\')
        to += L'\\';
    ::CreateDirectoryW((to + L"skin").c_str(), nullptr);
    // CreateDirectoryW makes one level at a time, so skin has to exist before defaultskin. A
    // folder already there does no harm, as the results are ignored.
    to += L"skin\\defaultskin\\";
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW((from + L"*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        // Only plain files are copied, which also skips "." and ".."; files already in the target
        // are overwritten.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::CopyFileW((from + fd.cFileName).c_str(), (to + fd.cFileName).c_str(), FALSE);
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
}

CTestLogon::CTestLogon(const std::wstring& skinFolder)
{
    CSkinParameter* pSkin = Singleton<CSkinParameter>::NewInstance();
    // The path is set before the session begins, so that the session finds it in place.
    wcsncpy(pSkin->m_szCurSkinPath, skinFolder.c_str(), CSkinParameter::kPathUnits - 1);
    Singleton<CClientApplication>::NewInstance()->BeginUserSession();
}

CTestLogon::~CTestLogon()
{
    // Removed in the reverse order of their making, so the application goes while the settings
    // still exist.
    Singleton<CClientApplication>::RemoveInstance();
    Singleton<CSkinParameter>::RemoveInstance();
}

::testing::AssertionResult OpenDropListOverDialog(CFreeComboBox& combo, CWnd& dialog, PumpPreTranslate pfnPreTranslate)
{
    PumpPending(pfnPreTranslate);
    CRect rc;
    combo.GetClientRect(&rc);
    // Sent to the middle of the client area, so a 100 by 20 combo is pressed at (50, 10). The pump
    // after it delivers whatever the press posted.
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    PumpPending(pfnPreTranslate);
    CSkinDropDownListBase& list = *combo.m_pDropList;
    if (!list.m_hWnd || !list.IsWindowVisible())
        return ::testing::AssertionFailure() << "the list did not open";
    if (!IsAboveInWindowOrder(list.m_hWnd, dialog.m_hWnd))
        return ::testing::AssertionFailure() << "the list lies below the dialog";
    if (::GetFocus() != combo.m_edit.m_hWnd)
        return ::testing::AssertionFailure() << "the focus left the combo's edit";
    // The dialog is drawn first with its children, then the list that lies over it.
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending(pfnPreTranslate);
    return ::testing::AssertionSuccess();
}

void MouseClicksAt(POINT ptScreen, DWORD dwDown, DWORD dwUp, int nClicks)
{
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    for (int i = 0; i < nClicks; ++i) {
        // Down and up go in one SendInput call, so no other input gets between them. Nothing is
        // pumped here: the caller must pump before the window sees the clicks.
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = dwDown;
        inputs[1].mi.dwFlags = dwUp;
        ::SendInput(2, inputs, sizeof(INPUT));
    }
}

void ExpectShiftReached(std::initializer_list<stSchemePart> parts, int nShiftR, int nShiftG, int nShiftB)
{
    // A part refers to the live colour record, so the values compared are those held now; the name
    // tells which part failed.
    for (const stSchemePart& part : parts) {
        EXPECT_EQ(nShiftR, part.param.nShiftR) << part.name;
        EXPECT_EQ(nShiftG, part.param.nShiftG) << part.name;
        EXPECT_EQ(nShiftB, part.param.nShiftB) << part.name;
    }
}
