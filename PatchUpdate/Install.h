#pragma once
// Installs the downloaded files on the UI thread: waits until no client
// started from the program folder runs (asking the user), then moves each
// file that needs installing from "temp\" into the program folder. The
// updater's own files stay in "temp\" for the client to copy at its next
// start: they may be in use by this very run.
class CUpdateIMDlg;
class CWorkThread;
class UpdateFileTable;

enum InstallResult {
    Install_Done = 0,
    Install_NothingToInstall = -1,
    Install_GivenUp = -2,
    Install_MoveFailed = -3,
};

InstallResult InstallUpdate(CUpdateIMDlg& dlg, UpdateFileTable& table, CWorkThread& worker);
