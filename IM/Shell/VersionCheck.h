#pragma once
// The client's version against the one the update servers publish, and the
// start of the updater.
//
// A product list fetched over plain HTTP may have been rewritten on the
// way: its version is only ever a reason to start the updater (which
// checks every file it installs), and only when it is newer than the
// running one, compared number by number. The token-verify and logon
// server addresses it may carry are taken only from a list that came over
// HTTPS with a certificate the system trusts; from any other they are
// logged and ignored.
#include <cstdint>
#include <future>
#include <string>
#include <vector>

struct stUpdateServer {
    std::wstring address;
    uint16_t port;
    std::string path;
    // Over HTTPS, the certificate checked.
    bool bSecure;
};

const int kUpdateServerCount = 6;

// The built-in table: hosts from "imsetup.ini" [Server] "PatchServer0" to
// "PatchServer5" (a host, or host:port), the same settings the updater
// reads, with built-in defaults; port 80 and fixed paths. A host written
// "https://host" is reached over HTTPS, port 443 unless given.
std::vector<stUpdateServer> LoadUpdateServers(const std::wstring& setupIni);

// What one check works with; the defaults are those of the program folder.
struct stVersionCheckSetup {
    std::wstring programFolder;
    // "%u.%u.%u.%u" of the running program.
    std::string runningVersion;
    std::vector<stUpdateServer> servers;
};
stVersionCheckSetup DefaultVersionCheckSetup();

// The server tried first; shared by every check of the process. Refreshed
// from "imsetup.ini" [Server] "patchIndex" (100, also its absence, keeps
// it; others replace it; clamped to 0-5).
int GetCurrentServerIndex();
void RefreshServerIndex(const std::wstring& setupIni);

// Dotted decimal numbers, part by part, missing parts counting 0; false
// when either text is not of that form.
bool IsNewerVersionText(const std::string& published, const std::string& running);

// The servers a product list names beside its version: "TokenVerifyServer"
// and "VornaLoginServer", each address and port, empty where it names none.
struct stPublishedServers {
    std::string verifyAddress;
    std::string verifyPort;
    std::string loginAddress;
    std::string loginPort;
};

// Reads the downloaded list: false when it is unreadable; published is the
// version of "KestrinIM", empty without that product. bVerified says the
// list came over HTTPS with a trusted certificate: only then are its
// servers read into servers; otherwise they are logged and ignored. It
// changes nothing itself.
bool ReadProductList(const std::wstring& file, bool bVerified, std::string& published, stPublishedServers& servers);
// Takes the servers: the token-verify server into "data\Product.ini"
// [Server] "verifyAddress" and "verifyPort" and the logon's server record
// read again from there, the logon server into that record. UI thread
// only: the record is the logon's.
void TakePublishedServers(const stPublishedServers& servers, const std::wstring& programFolder);

// What one check found out.
enum enVersionCheck {
    // No server answered with a readable list: nothing is known.
    VERSION_CHECK_FAILED = -1,
    // The list names no newer "KestrinIM" (or none at all).
    VERSION_UP_TO_DATE = 0,
    VERSION_NEWER = 1,
};

// Whether the servers publish a newer version of "KestrinIM" than the
// running one; a check that reached no server or read no list failed,
// which is not the same as being up to date. Each call downloads into a
// temporary file of its own, so checks may run at once on any thread; the
// servers of the list come back in servers for the UI thread to take.
enVersionCheck CheckProductVersion(const stVersionCheckSetup& setup, stPublishedServers& servers);
// The check of the UI thread, for the program folder: it takes the servers
// at once.
enVersionCheck CheckProductVersion();

// That check, for the program folder, on a thread of its own from its
// start, so the UI thread goes on while the servers are asked. Take waits
// for the answer and takes the servers on the UI thread; once.
class CVersionCheckAhead {
public:
    CVersionCheckAhead();
    CVersionCheckAhead(const CVersionCheckAhead&) = delete;
    CVersionCheckAhead& operator=(const CVersionCheckAhead&) = delete;
    enVersionCheck Take();

private:
    const stVersionCheckSetup m_setup;
    stPublishedServers m_servers;
    // Last: an answer still coming is waited for before the rest goes.
    std::future<enVersionCheck> m_answer;
};

// "renewer.exe" in the program folder.
std::wstring RenewerPath();
bool RenewerExists();
// Starts the updater with "-pIM -runIM" in the program folder; does not wait.
bool StartRenewer();
