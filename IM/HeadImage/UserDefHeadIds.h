#pragma once
// Dialog templates and control ids of the custom head dialogs.
#define IDD_USERDEF_HEAD 290
#define IDD_USERDEF_HEAD_EDIT 292

#define IDC_HEAD_UPLOAD 1058
#define IDC_HEAD_COMMIT 1058
#define IDC_HEAD_RELOAD 1059
#define IDC_HEAD_FIT 1215
#define IDC_HEAD_ZOOM_OUT 1217
#define IDC_HEAD_ZOOM_IN 1221
#define IDC_HEAD_ZOOM 1474
#define IDC_HEAD_ACTUAL 1498
#define IDC_HEAD_HUE 1514
#define IDC_HEAD_SATURATION 1515
#define IDC_HEAD_BRIGHTNESS 1516
#define IDC_HEAD_PICKER 436
#define IDC_HEAD_TIP 1936
