/*
 * Holds the resource numbers of the test dialog and its text.
 */
#pragma once
#define IDD_SINGLE_TEST 300
#define IDC_SINGLE_TEXT 301
