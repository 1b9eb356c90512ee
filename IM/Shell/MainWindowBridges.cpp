/*
 * Lets the settings window and the palette manager act on the buddy-list window without keeping a
 * pointer to it. The calls go through one lookup that yields the window while it has a handle. For
 * the palette, the window found is wrapped in a small adapter, and the chat windows are gathered
 * into a list from the chat manager's four maps. Both bridges are static objects whose addresses
 * are registered on connecting and replaced by null on disconnecting.
 */
#include "IM/Shell/MainWindowBridges.h"

#include "IM/Colorize/PaletteManager.h"
#include "IM/Main/IMDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Shell/HeadChooser.h"

#include <map>
#include <memory>
#include <vector>

namespace {
CIMDlg* BuddyList()
{
    CIMDlg* pBuddy = CIMMainDlg::GetIMDlg();
    // The dialog object can exist without a window, so a non-null pointer alone is not enough;
    // callers get null in both cases.
    return pBuddy && pBuddy->GetSafeHwnd() ? pBuddy : nullptr;
}

class CSettingMainWindow : public ISettingMainWindow {
public:
    // The buddy-list window handles WM_HOTKEY.
    HWND GetHotKeyWindow() override
    {
        CIMDlg* pBuddy = BuddyList();
        return pBuddy ? pBuddy->GetSafeHwnd() : nullptr;
    }
    void UpdateTrayTip() override
    {
        if (CIMDlg* pBuddy = BuddyList())
            pBuddy->UpdateTrayTip();
    }
    void UpdateFace() override
    {
        if (CIMDlg* pBuddy = BuddyList())
            pBuddy->UpdateFace();
    }
    void UpdateNickName() override
    {
        if (CIMDlg* pBuddy = BuddyList())
            pBuddy->UpdateNickName();
    }
    void UpdateSignText() override
    {
        if (CIMDlg* pBuddy = BuddyList())
            pBuddy->UpdateSignText();
    }
    void SetStateImage(uint16_t wState) override
    {
        if (CIMDlg* pBuddy = BuddyList())
            pBuddy->SetStateImage(wState);
    }
    // The leading :: picks the free function; without it the name would resolve to this method,
    // which would call itself without end.
    void ShowHeadChooser(CSettingDlg* pSetting) override { ::ShowHeadChooser(pSetting); }
};

// CIMDlg hands every change on to its children itself.
class CPaletteBuddyList : public IPaletteBuddyList {
public:
    explicit CPaletteBuddyList(CIMDlg& buddy) : m_buddy(buddy) {}
    HWND GetBuddyListHwnd() override { return m_buddy.GetSafeHwnd(); }
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override
    {
        return m_buddy.SetColorize(byHue, bySaturation, fAmount);
    }
    BOOL SetChildrenColorize(BYTE, BYTE, float) override { return TRUE; }
    BOOL SetBright(int nBright, int nContrast) override { return m_buddy.SetBright(nBright, nContrast); }
    BOOL SetChildrenBright(int, int) override { return TRUE; }
    void SetBkImage(HMODULE hModule, UINT nID) override { m_buddy.SetBkImage(hModule, nID); }

private:
    CIMDlg& m_buddy;
};

// Every chat window is a skinned dialog through its base.
template <class T>
void AppendChats(std::vector<CFreeUIDialog*>& windows, const std::map<uint32_t, T*>& chats)
{
    for (const auto& entry : chats) {
        // A null window, or one that is not a CFreeUIDialog, casts to null and is left out, so the
        // list holds no null entries.
        if (CFreeUIDialog* pDlg = dynamic_cast<CFreeUIDialog*>(ChatWndOf(entry.second)))
            windows.push_back(pDlg);
    }
}

class CPaletteWindows : public IPaletteWindowSource {
public:
    IPaletteBuddyList* GetBuddyList() override
    {
        CIMDlg* pBuddy = BuddyList();
        if (!pBuddy)
            return nullptr;
        // The wrapper refers to the window found just now, so it is made anew for each request.
        // This destroys the one handed out before: a caller must not use a returned pointer after
        // the next call or after the window is gone.
        m_pBuddy.reset(new CPaletteBuddyList(*pBuddy));
        return m_pBuddy.get();
    }
    std::vector<CFreeUIDialog*> GetChatWindows() override
    {
        std::vector<CFreeUIDialog*> windows;
        CChatManager* pChats = CChatManager::GetSingleton();
        if (!pChats)
            return windows;
        AppendChats(windows, pChats->GetPrivateChatMap());
        AppendChats(windows, pChats->GetFlockChatMap());
        AppendChats(windows, pChats->GetMutliChatMap());
        AppendChats(windows, pChats->GetTempChatMap());
        return windows;
    }
    CFreeUIDialog* GetVoiceChannelWindow() override
    {
        IVoiceChannelWindow* pChannel = UsableVoiceChannelWindow();
        return pChannel ? &pChannel->Dialog() : nullptr;
    }

private:
    // Owns the wrapper last returned by GetBuddyList.
    std::unique_ptr<CPaletteBuddyList> m_pBuddy;
};

CSettingMainWindow g_settingMainWindow;
CPaletteWindows g_paletteWindows;
} // namespace

void ConnectMainWindowBridges()
{
    SetSettingMainWindow(&g_settingMainWindow);
    if (CPaletteManager* pPalette = CPaletteManager::GetSingleton())
        pPalette->SetWindowSource(&g_paletteWindows);
}

void DisconnectMainWindowBridges()
{
    // The head chooser goes while both bridges are still registered.
    ReleaseHeadChooser();
    SetSettingMainWindow(nullptr);
    if (CPaletteManager* pPalette = CPaletteManager::GetSingleton())
        pPalette->SetWindowSource(nullptr);
}
