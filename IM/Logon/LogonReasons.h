#pragma once
// The texts of a refused logon, by reason: 0 to 32 are the codes of the
// logon and token-verify servers, 100 to 108 the client's own outcomes.
#include <string>

// The reason's text; empty for a reason in neither series.
std::wstring GetLogonFailReasonText(unsigned nReason);
// Reasons after which the network core tries again by itself: behind an
// open main window they stay silent.
bool IsRetriedLogonFailure(unsigned nReason);

enum { LOGON_REASON_WRONG_PASSWORD = 4 };
