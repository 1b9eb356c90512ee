#pragma once
// The channel link the shell passes to the link handler:
// "vorna://join_channel:id=" followed by the channel id, matched exactly
// (case and every character). The link comes from outside (a web page,
// another program): anything else is refused.
#include <cstdint>

// Longest command line looked at; a longer one is refused whole.
const unsigned kMaxJoinChannelLinkLength = 256;

// The channel id of the link in pszCommandLine (everything after the
// program name), or false for a malformed link. The id is the run of
// decimal digits after "id=", which may be followed by anything ("12abc"
// gives 12); no digit there gives 0, which a client ignores. A sign or
// blank before the digits, or a value above 2^64-1, is refused rather than
// turned into another channel's id.
bool ParseJoinChannelLink(const wchar_t* pszCommandLine, uint64_t* pqwChannelID);

// The box that tells the user the form of a link; no owner, one button.
void ShowJoinChannelLinkFormat();
