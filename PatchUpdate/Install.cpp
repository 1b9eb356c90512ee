/*
 * Moves the downloaded files into the program folder once the client has ended. InstallUpdate
 * first checks that there is work, then loops in WaitForClientToEnd until the client is gone or
 * the user gives up, and only then touches files in the table's order. The updater's own files are
 * skipped and flagged on the worker, and that flag decides at the end whether the signed list is
 * saved beside them.
 */
#include "PatchUpdate/Install.h"

#include "PatchUpdate/ClientProcess.h"
#include "PatchUpdate/CloseDlg.h"
#include "PatchUpdate/FileOps.h"
#include "PatchUpdate/RenewerFolder.h"
#include "PatchUpdate/RenewerLog.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/UpdateIMDlg.h"
#include "PatchUpdate/UpdatePath.h"
#include "PatchUpdate/WorkThread.h"

#include <string.h>

namespace {
// Ten checks 200 ms apart give a forced client about two seconds to disappear.
const int kGoneChecks = 10;
const DWORD kGoneCheckMs = 200;

// The files the client copies from "temp\" itself when "CopyRenewer" is set.
const char* const kUpdaterFiles[] = {"renewer.exe", "Renewerdll.dll"};

bool IsUpdaterFile(const std::string& path)
{
    // One leading slash is dropped, so "\Renewer.exe" matches in any case, while "sub\renewer.exe"
    // does not and is installed normally.
    std::string name = path;
    if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
        name.erase(0, 1);
    for (const char* pszFile : kUpdaterFiles) {
        if (_stricmp(name.c_str(), pszFile) == 0)
            return true;
    }
    return false;
}

// The client installs the held-back files at its next start only when
// they match the list they were fetched by, checked as its publisher signed
// it: the list and its signature go beside them as they came.
void RecordHeldBack(const UpdateFileTable& table)
{
    const std::wstring list = GetProgramFolder() + L"temp\\flist.xml";
    if (!WriteFileBytes(list, table.m_signedList) || !WriteFileBytes(list + L".sig", table.m_listSignature))
        RenewerLog(L"Save " + list + L" fail\n");
}

bool AnyToInstall(UpdateFileTable& table)
{
    for (const FListEntry* pEntry : table.GetOrder()) {
        if (pEntry->needsInstall)
            return true;
    }
    return false;
}

bool HasGoneAfterForce(const std::wstring& client)
{
    CloseClientByForce(client);
    for (int i = 0; i < kGoneChecks; ++i) {
        if (!IsClientRunning(client))
            return true;
        ::Sleep(kGoneCheckMs);
    }
    return false;
}

// False when the user chose to give the update up.
bool WaitForClientToEnd(CUpdateIMDlg& dlg)
{
    const std::wstring client = ProgramFile(L"vorna.exe");
    // Each round asks again, so an answer other than Exit only leads to a new check, and a forced
    // close that has not worked in time brings the dialog back.
    while (IsClientRunning(client)) {
        FLASHWINFO flash{};
        flash.cbSize = sizeof(flash);
        flash.hwnd = dlg.m_hWnd;
        flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
        flash.uCount = 4;
        flash.dwTimeout = 400;
        ::FlashWindowEx(&flash);
        CCloseDlg close(&dlg);
        // Preset so that a dialog ending without setting a result counts as giving up.
        close.m_nResult = CCloseDlg::Exit;
        close.DoModal();
        if (close.m_nResult == CCloseDlg::Exit)
            return false;
        if (close.m_nResult == CCloseDlg::ForceClose && HasGoneAfterForce(client))
            return true;
    }
    return true;
}
} // namespace

InstallResult InstallUpdate(CUpdateIMDlg& dlg, UpdateFileTable& table, CWorkThread& worker)
{
    // Checked before the wait, so the user is not asked to close the client for nothing.
    if (!AnyToInstall(table)) {
        dlg.SetStateText(L"安装完成");
        return Install_NothingToInstall;
    }
    dlg.SetStateText(L"正在安装");
    if (!WaitForClientToEnd(dlg)) {
        dlg.CloseWithoutRestart();
        return Install_GivenUp;
    }
    for (const FListEntry* pEntry : table.GetOrder()) {
        if (!pEntry->needsInstall)
            continue;
        if (IsUpdaterFile(pEntry->path)) {
            worker.SetUpdaterReplaced();
            continue;
        }
        std::wstring source, target;
        // If the first path is refused the second is not computed, and the log line below then
        // shows an empty target.
        bool bPaths = DownloadPath(pEntry->path, source) && InstalledPath(pEntry->path, target);
        if (bPaths)
            CreateFoldersOf(target);
        // The first failure ends the installation: files already moved stay in place, and the
        // held-back list is not saved.
        if (!bPaths || !MoveReplacing(source, target)) {
            RenewerLog(L"Update file fail: " + target + L"\n");
            dlg.SetStateText(L"安装失败");
            return Install_MoveFailed;
        }
    }
    if (worker.IsUpdaterReplaced())
        RecordHeldBack(table);
    dlg.SetStateText(L"安装完成");
    return Install_Done;
}
