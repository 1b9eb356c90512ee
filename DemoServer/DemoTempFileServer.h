#pragma once
// The demo's temporary-file server: the pictures of chat messages go up to
// it and come down from it, each over a connection of its own on
// 127.0.0.1, in the client's frame format. The gateway names it in 15/4
// with a token it issued here; a connection logs on with that token (15/1)
// and may then upload (15/10 chunks, answered 15/14, or 15/12 result 0 on
// a refusal) and download (15/11, answered 15/13, the 15/11 chunks and
// 15/12 result 1, or 15/5 for a file it does not hold).
//
// Files live for the run in a folder of the server's own, each under its
// bare name (a name with a folder, a drive or a device in it is refused),
// at most kMaxFileBytes each and kMaxTotalBytes in all; a new file pushes
// the oldest out. One thread serves every connection; the token table and
// the list of held files are shared with the gateway's thread under a lock.
#include "DemoServer/Kit/Loopback.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CDemoTempFileServer {
public:
    using LogSink = std::function<void(const std::string&)>;

    static constexpr uint32_t kMaxFileBytes = 8u << 20;
    static constexpr uint64_t kMaxTotalBytes = 256ull << 20;
    // Tokens issued and not yet used that are kept.
    static constexpr size_t kMaxTokens = 256;

    // nMaxTotalBytes: what all files together may hold.
    explicit CDemoTempFileServer(LogSink log = LogSink(), uint64_t nMaxTotalBytes = kMaxTotalBytes);
    ~CDemoTempFileServer();
    CDemoTempFileServer(const CDemoTempFileServer&) = delete;
    CDemoTempFileServer& operator=(const CDemoTempFileServer&) = delete;

    // Listens on 127.0.0.1 (port 0: one the system picks) and keeps the
    // files in the folder given (ending in a backslash), or, with none, in a
    // fresh folder under the temporary folder that Stop removes with its
    // files. False when the port or the folder cannot be had.
    bool Start(uint16_t wPort = 0, const std::wstring& folder = std::wstring());
    void Stop();
    uint16_t GetPort() const { return m_listener.Port(); }
    const std::wstring& GetFolder() const { return m_folder; }

    // A fresh token, never 0, good for one logon of the user.
    uint32_t IssueToken(uint32_t dwUser);
    // The name (8-bit, the OEM code page) is one the server would keep.
    static bool IsAcceptedName(const std::string& oemName);
    bool Holds(const std::string& oemName) const;

private:
    struct stConnection;
    struct stHeldFile {
        std::string oemName;
        uint32_t nBytes;
    };

    void Run();
    void Accept();
    bool Serve(stConnection& conn);
    void OnCommand(stConnection& conn, const std::string& record);
    void OnLogon(stConnection& conn, const std::string& record);
    void OnUploadChunk(stConnection& conn, const std::string& record);
    void OnDownloadRequest(stConnection& conn, const std::string& record);
    void RefuseUpload(stConnection& conn, const std::string& why);
    // Writes the file and makes room for it; false when it cannot be kept.
    bool Keep(const std::string& oemName, const std::string& data);
    void Forget(const std::string& oemName);
    bool ReadHeld(const std::string& oemName, std::string& data) const;
    std::wstring PathOf(const std::string& oemName) const;
    void Log(const std::string& line) const;
    void RemoveOwnFolder();
    // Under the lock.
    std::deque<std::pair<uint32_t, uint32_t>>::iterator FindToken(uint32_t dwToken);

    LogSink m_log;
    const uint64_t m_nMaxTotalBytes;
    CLoopbackPort m_listener;
    std::wstring m_folder;
    bool m_bOwnFolder = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;

    // Server thread only.
    std::vector<std::unique_ptr<stConnection>> m_connections;

    mutable std::mutex m_mutex;
    // (token, the user it was issued to), oldest first: a client that goes
    // on over a connection still up uses none, so the oldest are dropped.
    std::deque<std::pair<uint32_t, uint32_t>> m_tokens;
    std::deque<stHeldFile> m_files;         // oldest first
    uint64_t m_nTotalBytes = 0;
};
