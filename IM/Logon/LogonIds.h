#pragma once
// Resources of the logon window.
#define IDS_LOGON_TITLE 109
// The tray menu before logon and its one item, "关闭".
#define IDR_LOGON_TRAY_MENU 386
#define ID_LOGON_TRAY_CLOSE 33269
