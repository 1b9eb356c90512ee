#pragma once
// Dialog templates and control ids of the discussion-group windows.
#define IDD_SELECT_CONTACT_PERSON 183

#define IDC_SELECT_LIST 1029
#define IDC_SELECT_ADD 1058
#define IDC_SELECT_RANGE 1059
#define IDC_SELECT_DEL 1060
#define IDC_SELECT_OK 1061
#define IDC_SELECT_CANCEL 1062
#define IDC_SELECT_TREE 1170
#define IDC_SELECT_COUNT 1172
#define IDC_SELECT_NAME 1304
#define IDC_SELECT_NAME_LABEL 1306
