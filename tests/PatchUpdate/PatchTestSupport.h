#pragma once
// Shared pieces of Renewer's tests: a program folder of the test's own,
// the served folder of httpd.sh, raw-DEFLATE files and list documents.
#include "PatchUpdate/FileDigest.h"
#include "Support/TempDir.h"
#include "Support/UpdateSigningKey.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Points Renewer at a fresh folder for the test's lifetime.
class CProgramFolderFixture {
public:
    CProgramFolderFixture();
    ~CProgramFolderFixture();
    CProgramFolderFixture(const CProgramFolderFixture&) = delete;
    CProgramFolderFixture& operator=(const CProgramFolderFixture&) = delete;

    const std::wstring& Path() const { return m_dir.Path(); }
    std::wstring File(const std::wstring& relative) const { return m_dir.File(relative); }
    // Writes a file, making its folders.
    void Write(const std::wstring& relative, const std::string& bytes) const;

private:
    CTempDir m_dir;
    std::wstring m_previous;
};

// The server of httpd.sh; a port of 0 when the test runs without it.
uint16_t HttpPort();
// A 127.0.0.1 port that nothing listens on.
uint16_t ClosedPort();
// Serves bytes at an object path such as "/case/flist.xml".
void Publish(const std::string& objectPath, const std::string& bytes);

// The publisher of the tests' updates: a key pair made for this run.
const CUpdateSigningKey& TestPublisher();
// Serves a product list and its signature by the publisher beside it.
void PublishProductList(const std::string& objectPath, const std::string& xml);
// Serves a file list as the file server does ("<root>/flist.xml.gzf") with
// its signature by the key ("<root>/flist.xml.sig").
void PublishFList(const std::string& root, const std::string& xml, const CUpdateSigningKey& key = TestPublisher());
// content packed as raw DEFLATE, followed by trailing bytes.
std::string RawDeflate(const std::string& content, const std::string& trailing = std::string());

FileDigest DigestOf(const std::string& bytes);
std::string Md5Hex(const std::string& bytes);
std::string Sha256Hex(const std::string& bytes);
// The file list's digest attributes of a file, md5="…" sha256="…".
std::string DigestAttributes(const std::string& bytes);

struct FListFile {
    std::string path;
    std::string content;
};
// An flist.xml naming each file with its size and digests.
std::string FListXml(const std::vector<FListFile>& files);

// A product list with one Product "KestrinIM" and one version group,
// naming the file list whose bytes are given (by its SHA-256).
std::string ProductListXml(const std::string& version, const std::string& addr, const std::string& reserveAddr,
                           uint16_t port, const std::string& path, const std::string& flist);

// Renewer's log of the current program folder (system code page), its
// CR LF line ends read as LF.
std::string ReadRenewerLog();
// Occurrences of text (given as UTF-16) in the log.
int CountInLog(const std::wstring& text);

bool FileExists(const std::wstring& path);

// The bytes of every file under the folder (ending in a backslash).
uint64_t FolderBytes(const std::wstring& folder);

// Watches how large a folder grows while it lives, from its own thread,
// over what the folder held when it began. A sample can miss a moment, so
// the peak is a lower bound of the truth: a limit it passes was passed.
class CFolderGrowth {
public:
    explicit CFolderGrowth(std::wstring folder);
    ~CFolderGrowth();
    CFolderGrowth(const CFolderGrowth&) = delete;
    CFolderGrowth& operator=(const CFolderGrowth&) = delete;

    // Stops watching; the largest growth seen.
    uint64_t Peak();

private:
    const std::wstring m_folder;
    const uint64_t m_nStart;
    std::atomic<bool> m_bStop{false};
    std::atomic<uint64_t> m_nPeak{0};
    std::thread m_thread;
};
