/*
 * Numbers the dialog templates and controls of the hover cards, shared by resources and code.
 */
#pragma once
// Templates and controls of the hover cards.
#define IDD_USER_INFOR_TIPS 151
#define IDD_USER_SIGN_TIPS 485
#define IDD_CUR_CHANNEL_TIPS 501

#define IDC_TIPS_NAME_LINK 1058
#define IDC_TIPS_HISTORY 1059
#define IDC_TIPS_ADD_FRIEND 1221
#define IDC_TIPS_HEAD 1368
#define IDC_TIPS_LEVEL 1584
#define IDC_MEDAL_TEST 1216
// Medal 1 is 1217 but medal 2 is 1797, so adding to a base number does not work.
#define IDC_MEDAL_1 1217
#define IDC_MEDAL_2 1797
#define IDC_MEDAL_3 1798
#define IDC_MEDAL_4 1799
#define IDC_MEDAL_5 1800
#define IDC_MEDAL_6 1801
#define IDC_MEDAL_7 1802
#define IDC_MEDAL_8 1803
