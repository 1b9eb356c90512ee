#pragma once
// The sub-ids of category 1 of the command bus, the progress of a logon.
// The client library raises them and the logon windows handle them by these
// names.

enum enLogonEvent : unsigned {
    LOGONEVT_STEP = 0,    // WPARAM the logon step
    LOGONEVT_FAIL = 1,    // WPARAM the failure code
    LOGONEVT_KICKED = 2,  // the account logged on elsewhere
};
