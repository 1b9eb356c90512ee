#pragma once
// The update gate of start-up: the updater's own files put in place when it
// left new copies in "temp\", then the version check that may start it
// instead of the client.
#include <functional>
#include <string>
#include <vector>

struct stUpdateGateHooks {
    std::function<int()> checkVersion;
    std::function<bool()> isAnotherInstanceRunning;
    std::function<bool()> startRenewer;
};

// 1 when it started the updater (start-up then ends), else 0. "-run" alone
// checks and ignores the answer; "-Embedding" alone only asks for the check
// after logon; otherwise a newer version starts the updater, unless another
// copy runs, which defers the check to after logon.
int RunUpdateGate(const std::vector<std::wstring>& args, const stUpdateGateHooks& hooks, bool& bCheckAfterLogon);
// Whether the gate asks for the version check with these arguments.
bool UpdateGateChecksVersion(const std::vector<std::wstring>& args);

// When "config.ini" [Other] "CopyRenewer" is positive: resets it to "0" and
// moves "renewer.exe" and "Renewerdll.dll" from "temp\" over the program
// folder's copies, each only when "temp\flist.xml" carries the publisher's
// signature ("temp\flist.xml.sig", the key of CUpdateVerifier for the
// folder's "imsetup.ini") and names the file with the MD5 digest it has.
// The folder ends in a backslash.
void CopyRenewer(const std::wstring& programFolder);
