#pragma once
// The message-records manager. The window comes with the chat subsystem;
// until then the menu entry opens nothing.
class CInformationMgrDlg {
public:
    static void ShowInformationMgrDlg() {}
};
