/*
 * Prepares a program folder for a logon against a local server, types the logon into the running
 * program's window and polls the shared instance table for the result. The folder must be prepared
 * before the program starts if it is to read these settings.
 */
#include "VornaLogonSteps.h"

#include "DataFixtures.h"
#include "IMTestSupport.h"

#include <cstring>

void PrepareLogonFolder(const CVornaFolder& folder, uint16_t wLogonPort)
{
    CopyBuiltSkin(folder.Path());
    // What an installation carries for a session besides the skin.
    ::CreateDirectoryW((folder.Path() + L"data").c_str(), nullptr);
    ::CopyFileW((GeneratedDataFolder() + L"data\\animationface.xml").c_str(),
                (folder.Path() + L"data\\animationface.xml").c_str(), FALSE);
    // A full path is needed, as the profile functions look for a bare file name in the Windows
    // directory.
    const std::wstring setup = folder.Path() + L"imsetup.ini";
    const std::wstring port = std::to_wstring(wLogonPort);
    ::WritePrivateProfileStringW(L"Server", L"loginAddress", L"127.0.0.1", setup.c_str());
    ::WritePrivateProfileStringW(L"Server", L"loginPort", port.c_str(), setup.c_str());
    ::WritePrivateProfileStringW(L"Server", L"verifyAddress", L"127.0.0.1", setup.c_str());
    ::WritePrivateProfileStringW(L"Server", L"verifyPort", port.c_str(), setup.c_str());
}

bool TypePasswordLogon(const CVornaProcess& process, const wchar_t* pszAccount, const wchar_t* pszPassword)
{
    HWND hLogon = process.WaitForLogonWindow();
    HWND hAccount = hLogon ? ::GetDlgItem(::GetDlgItem(hLogon, 1059), 1) : nullptr;
    HWND hPassword = hLogon ? ::GetDlgItem(hLogon, 1001) : nullptr;
    if (!hAccount || !hPassword)
        return false;
    // The account's change reaches the window before the posted keys do.
    ::SendMessageW(hAccount, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszAccount));
    // Posted messages are taken in order, so the button command posted last comes after the whole
    // password. True means the input was delivered, not that the logon succeeded.
    for (const wchar_t* p = pszPassword; *p; ++p)
        ::PostMessageW(hPassword, WM_CHAR, *p, 1);
    ::PostMessageW(hLogon, WM_COMMAND, 1006, 0);
    return true;
}

bool WaitForReadySlot(const char* pszAccount, DWORD nWaitMs)
{
    return WaitUntil(
        [pszAccount] {
            // The table is read anew on each poll; while it does not exist the list is empty and
            // the wait goes on.
            for (const stInstanceSlot& slot : ReadInstanceSlots()) {
                if (strncmp(slot.szName, pszAccount, sizeof(slot.szName)) == 0 && slot.byReady == 1)
                    return true;
            }
            return false;
        },
        nWaitMs);
}
