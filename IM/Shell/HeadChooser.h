#pragma once
// The custom head dialog of the settings window: made the first time the
// settings window's head button asks for it, created as a popup the
// settings window owns (so it goes when that window goes), and reached by
// the head-file handler and the delete result while it has its window.
class CSettingDlg;
class CUserDefHeadDlg;

// Creates the dialog's window when it has none, selects the own current
// uploaded head and brings the dialog to the front.
void ShowHeadChooser(CSettingDlg* pSetting);
// The dialog while it has its window, else null.
CUserDefHeadDlg* GetHeadChooser();
// Destroys the dialog object at shut-down.
void ReleaseHeadChooser();
