/*
 * Resource and control numbers that the window tests look up.
 */
#pragma once
#define IDD_AFX_TEST 100
#define IDC_AFX_EDIT 1001
#define IDC_AFX_OWNERDRAW 1002
#define IDS_AFX_HELLO 200
