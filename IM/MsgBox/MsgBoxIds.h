#pragma once
// Dialog templates and control ids of the message boxes.
#define IDD_SYS_MSG 374
#define IDD_SYS_MULTISEL_MSG 505
#define IDD_SYS_MSG_CANDEL 107
#define IDC_MULTISEL_FIRST 1799
#define IDC_MULTISEL_SECOND 1800
#define IDC_MULTISEL_CANCEL 1089
