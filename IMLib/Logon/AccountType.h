#pragma once
// The two kinds of account a user logs on with; saved logons and the
// logon sequence store them as these numbers.
enum enumAccountType {
    ACCOUNT_KESTRIN_PASS = 0,  // a Kestrin pass account: a name
    ACCOUNT_VORNA_NUMBER = 1,  // a numeric Vorna account
};
