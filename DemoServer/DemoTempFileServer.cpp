/*
 * Takes uploads into a folder and hands held files back, driven by one thread that Run loops on.
 * Each round polls the listener and the links, serves the ready ones, accepts, then drops the
 * closed ones; records flow through Serve to OnCommand, which picks the logon, upload or download
 * handler. An upload gathers in its connection's memory and reaches the disk through Keep after
 * its last chunk. The tokens, the file list and the byte total sit under m_mutex, since IssueToken
 * and Holds may be called from other threads, while the connections belong to the server thread
 * alone. Stop joins that thread before it touches what the thread used.
 */
#include "DemoServer/DemoTempFileServer.h"
#include "DemoServer/DemoLink.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "WySystem/FileNameCheck.h"
#include "WySystem/StringConv.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {
const uintptr_t kNoSocket = static_cast<uintptr_t>(INVALID_SOCKET);
// Zero means success for a logon but failure for a transfer, so the two pairs must not be mixed.
const uint8_t kLogonAccepted = 0, kLogonRefused = 1;
const uint8_t kTransferFailed = 0, kTransferDone = 1;

uint32_t RandomNumber()
{
    // Seeded once, on the first call; later calls go on in the same sequence.
    static std::mt19937 s_random{std::random_device{}()};
    return static_cast<uint32_t>(s_random());
}

std::string TransferResult(uint8_t byService, uint8_t byResult)
{
    stTempFileTransferRetCmd reply;
    reply.dwTimestamp = 0;
    reply.byService = byService;
    reply.byResult = byResult;
    return Bytes(reply);
}

struct FileCloser {
    void operator()(FILE* p) const { fclose(p); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
} // namespace

// One connection of a client: its link (RC5 under the fixed key both ways,
// as the client's secondary connections speak), who logged on, and the file
// being uploaded on it.
struct CDemoTempFileServer::stConnection : stDemoLink {
    // A whole file's chunks are queued at once.
    explicit stConnection(uintptr_t s) : stDemoLink(s, 2 * kMaxFileBytes) {}

    // The name tells whether a chunk continues this upload or starts another, so it stays set
    // after a refusal until the last chunk arrives.
    std::string uploadName;
    std::string uploadData;
    // While set, the remaining chunks of the file are swallowed without data being kept or a
    // second refusal being sent.
    bool bUploadRefused = false;
};

CDemoTempFileServer::CDemoTempFileServer(LogSink log, uint64_t nMaxTotalBytes)
    : m_log(std::move(log)), m_nMaxTotalBytes(nMaxTotalBytes)
{
}

CDemoTempFileServer::~CDemoTempFileServer()
{
    Stop();
}

// The thread starts last, once the folder and the port are settled, because it reads both without
// a lock. When the port cannot be opened, a folder made here stays until Stop or the destructor
// removes it.
bool CDemoTempFileServer::Start(uint16_t wPort, const std::wstring& folder)
{
    m_folder = folder;
    m_bOwnFolder = folder.empty();
    if (m_bOwnFolder) {
        wchar_t szTemp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, szTemp);
        // PathOf puts a name straight behind m_folder, hence the closing backslash. The process id
        // and a random number keep the folders of several servers apart.
        m_folder = std::wstring(szTemp) + L"VornaDemoFiles-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                   std::to_wstring(RandomNumber()) + L"\\";
        if (!::CreateDirectoryW(m_folder.c_str(), nullptr))
            return false;
    }
    if (!m_listener.Open(wPort, 16))
        return false;
    // Cleared before the thread exists; a flag left over from an earlier Stop would end Run at
    // once.
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The order matters: the join comes first because Run uses the connections and the listener
// without a lock. A second call, such as the destructor's after an explicit Stop, finds nothing
// left to join or remove.
void CDemoTempFileServer::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_connections.clear();
    m_listener.Close();
    RemoveOwnFolder();
}

void CDemoTempFileServer::RemoveOwnFolder()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Files in a folder the caller gave stay on disk.
    if (!m_bOwnFolder)
        return;
    // RemoveDirectoryW takes only an empty folder, so the held files go first.
    for (const stHeldFile& file : m_files)
        ::DeleteFileW(PathOf(file.oemName).c_str());
    ::RemoveDirectoryW(m_folder.c_str());
    m_files.clear();
    m_nTotalBytes = 0;
    m_bOwnFolder = false;
}

uint32_t CDemoTempFileServer::IssueToken(uint32_t dwUser)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    uint32_t dwToken = 0;
    // Draws again on 0, which OnLogon refuses, and on a number still in the table, so one token
    // never stands for two users.
    while (dwToken == 0 || FindToken(dwToken) != m_tokens.end())
        dwToken = RandomNumber();
    // With 256 tokens waiting, the oldest is dropped and its holder can no longer log on with it.
    if (m_tokens.size() >= kMaxTokens)
        m_tokens.pop_front();
    m_tokens.emplace_back(dwToken, dwUser);
    return dwToken;
}

// Gives end() when the token is unknown. The iterator holds only while the caller keeps m_mutex,
// as another thread may change the deque afterwards.
std::deque<std::pair<uint32_t, uint32_t>>::iterator CDemoTempFileServer::FindToken(uint32_t dwToken)
{
    return std::find_if(m_tokens.begin(), m_tokens.end(),
                        [dwToken](const std::pair<uint32_t, uint32_t>& t) { return t.first == dwToken; });
}

bool CDemoTempFileServer::IsAcceptedName(const std::string& oemName)
{
    return !oemName.empty() && oemName.size() <= protocol::kTempFileNameBytes &&
           appIsBareFileNameA(oemName.c_str(), CP_OEMCP);
}

bool CDemoTempFileServer::Holds(const std::string& oemName) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::any_of(m_files.begin(), m_files.end(), [&](const stHeldFile& f) { return f.oemName == oemName; });
}

std::wstring CDemoTempFileServer::PathOf(const std::string& oemName) const
{
    // Checks nothing itself: the names that reach it have passed IsAcceptedName, which is what
    // keeps the path inside m_folder.
    return m_folder + appAnsiToWide(oemName, CP_OEMCP);
}

void CDemoTempFileServer::Run()
{
    const std::vector<uintptr_t> listeners{m_listener.Socket()};
    while (!m_bStop) {
        // Entry i of links is m_connections[i]. Both loops below rely on that, so connections are
        // only marked closed while serving, and adding or erasing waits until the ready flags have
        // been used.
        std::vector<stDemoLink*> links;
        for (const auto& conn : m_connections)
            links.push_back(conn.get());
        const stDemoReady ready = PollDemoLinks(listeners, links, 100);
        for (size_t i = 0; i < links.size(); ++i) {
            if (ready.links[i] && !Serve(*m_connections[i]))
                m_connections[i]->bClosed = true;
        }
        // Accepting after the serving loop keeps a new connection from being matched with a ready
        // flag polled before it existed.
        if (ready.listeners[0])
            Accept();
        const uint32_t dwNow = DemoClockNow();
        for (const auto& conn : m_connections) {
            if (conn->bOverflowed)
                Log("temporary files: " + std::to_string(conn->dwUser) + " read nothing of what was sent: connection dropped");
            if (!conn->bClosed && conn->LateForLogon(dwNow))
                conn->bClosed = true;
        }
        // The one place where a running server destroys connections; the raw pointers in links are
        // not used after it.
        m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const std::unique_ptr<stConnection>& c) { return c->bClosed; }),
                            m_connections.end());
    }
}

void CDemoTempFileServer::Accept()
{
    const uintptr_t s = AcceptDemoLink(m_listener.Socket(), m_connections.size());
    if (s != kNoSocket)
        m_connections.emplace_back(new stConnection(s));
}

bool CDemoTempFileServer::Serve(stConnection& conn)
{
    bool bRefused = false;
    // Records are handled inside this call, so the handlers run on the server thread. The result
    // tells Run whether to keep the connection.
    const bool bOpen = conn.Serve([&](const std::string& record) { OnCommand(conn, record); }, bRefused);
    if (bRefused)
        Log("temporary files: a frame the codec refuses: connection closed");
    return bOpen;
}

void CDemoTempFileServer::OnCommand(stConnection& conn, const std::string& record)
{
    // Guards the two reads below, which take the command and its parameter from the first two
    // bytes.
    if (record.size() < sizeof(stNullUserCmd))
        return;
    const uint8_t cmd = static_cast<uint8_t>(record[0]), para = static_cast<uint8_t>(record[1]);
    if (cmd == protocol::TEMPFILE_CMD && para == protocol::TEMPFILE_PARA_LOGON)
        return OnLogon(conn, record);
    // dwUser is 0 until a logon succeeds, so uploads and downloads before that fall through to the
    // closing branch.
    if (cmd == protocol::TEMPFILE_CMD && conn.dwUser && para == protocol::TEMPFILE_PARA_UPLOAD_CHUNK)
        return OnUploadChunk(conn, record);
    if (cmd == protocol::TEMPFILE_CMD && conn.dwUser && para == protocol::TEMPFILE_PARA_DOWNLOAD)
        return OnDownloadRequest(conn, record);
    // Nothing but a logon is taken before one succeeded.
    Log("temporary files: " + std::to_string(cmd) + "/" + std::to_string(para) + ", " + std::to_string(record.size()) +
        " bytes: not answered" + (conn.dwUser ? "" : ", connection closed"));
    // A user already logged on keeps the connection after an unknown command; it is only logged.
    if (!conn.dwUser)
        conn.bClosed = true;
}

void CDemoTempFileServer::OnLogon(stConnection& conn, const std::string& record)
{
    stTempFileLogonCmd logon;
    if (!ReadAs(record, logon))
        return;
    bool bAccepted = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = FindToken(logon.dwToken);
        // The token must have been issued to this very user: one issued to user 7 is refused when
        // user 8 presents it, and it stays in the table for user 7.
        bAccepted = logon.dwToken != 0 && it != m_tokens.end() && it->second == logon.dwUserID;
        // Erased under the same lock as the lookup, so a token serves one logon only.
        if (bAccepted)
            m_tokens.erase(it);
    }
    stTempFileLogonRetCmd reply;
    reply.dwTimestamp = 0;
    reply.byService = logon.byService;
    reply.byResult = bAccepted ? kLogonAccepted : kLogonRefused;
    // The answer is sent for both outcomes, before a refused connection is marked closed.
    conn.Send(Bytes(reply));
    if (!bAccepted) {
        Log("temporary files: logon of " + std::to_string(logon.dwUserID) + " refused: not a token of this run");
        conn.bClosed = true;
        return;
    }
    conn.dwUser = logon.dwUserID;
}

void CDemoTempFileServer::RefuseUpload(stConnection& conn, const std::string& why)
{
    Log("temporary files: upload of \"" + conn.uploadName + "\" by " + std::to_string(conn.dwUser) + " refused: " + why);
    conn.bUploadRefused = true;
    // Clearing alone would keep the memory, up to 8 MB, for as long as the connection lives;
    // shrink_to_fit asks for it back.
    conn.uploadData.clear();
    conn.uploadData.shrink_to_fit();
    conn.Send(TransferResult(protocol::TEMPFILE_SERVICE_UPLOAD, kTransferFailed));
}

void CDemoTempFileServer::OnUploadChunk(stConnection& conn, const std::string& record)
{
    stTempFileChunkCmd head;
    // The stated length must equal the bytes behind the header exactly: a length of 100 needs a
    // record of sizeof(head) + 100 bytes.
    if (!ReadAs(record, head) || head.dwLength != record.size() - sizeof(head)) {
        Log("temporary files: a chunk whose length does not match its data: dropped");
        return;
    }
    const std::string name = FieldText(head.szFileName);
    // A different name in mid-upload abandons the unfinished file without an answer and starts
    // afresh.
    if (name != conn.uploadName) {
        // A new file begins.
        conn.uploadName = name;
        conn.uploadData.clear();
        conn.bUploadRefused = false;
    }
    if (!conn.bUploadRefused && !IsAcceptedName(name))
        RefuseUpload(conn, "not a bare file name");
    // The limit itself is allowed: with 8388600 bytes gathered, a chunk of 8 still fits and one of
    // 9 is refused.
    if (!conn.bUploadRefused && conn.uploadData.size() + head.dwLength > kMaxFileBytes)
        RefuseUpload(conn, "over " + std::to_string(kMaxFileBytes) + " bytes");
    if (!conn.bUploadRefused)
        conn.uploadData.append(record, sizeof(head), head.dwLength);
    if (!head.byLast)
        return;
    const bool bRefused = conn.bUploadRefused;
    std::string data;
    // The upload state is emptied before the file is written, so the next chunk starts a new
    // upload even under the same name.
    data.swap(conn.uploadData);
    conn.uploadName.clear();
    conn.bUploadRefused = false;
    // The refusal was answered when it happened, so the last chunk gets no second answer.
    if (bRefused)
        return;
    if (!Keep(name, data)) {
        Log("temporary files: \"" + name + "\" could not be written");
        return conn.Send(TransferResult(protocol::TEMPFILE_SERVICE_UPLOAD, kTransferFailed));
    }
    Log("temporary files: \"" + name + "\" kept, " + std::to_string(data.size()) + " bytes");
    stNullUserCmd done(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_UPLOAD_DONE);
    done.dwTimestamp = 0;
    conn.Send(Bytes(done));
}

bool CDemoTempFileServer::Keep(const std::string& oemName, const std::string& data)
{
    // Drops an older file of the same name first, so its bytes do not count against the new one
    // and a name is listed once.
    Forget(oemName);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // With a limit of 100, files of 40, 30 and 20 held and 35 coming, 125 is too much;
        // dropping the 40 leaves 50 + 35 = 85, which fits.
        while (!m_files.empty() && m_nTotalBytes + data.size() > m_nMaxTotalBytes) {
            ::DeleteFileW(PathOf(m_files.front().oemName).c_str());
            m_nTotalBytes -= m_files.front().nBytes;
            m_files.pop_front();
        }
    }
    FilePtr pFile(_wfopen(PathOf(oemName).c_str(), L"wb"));
    if (!pFile)
        return false;
    if (!data.empty() && fwrite(data.data(), 1, data.size(), pFile.get()) != data.size()) {
        // The file is closed before the delete, since Windows does not delete a file that this
        // handle still holds open.
        pFile.reset();
        ::DeleteFileW(PathOf(oemName).c_str());
        return false;
    }
    pFile.reset();
    std::lock_guard<std::mutex> guard(m_mutex);
    // Listed only after writing, so Holds does not report a file still being written.
    m_files.push_back({oemName, static_cast<uint32_t>(data.size())});
    m_nTotalBytes += data.size();
    return true;
}

void CDemoTempFileServer::Forget(const std::string& oemName)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = std::find_if(m_files.begin(), m_files.end(), [&](const stHeldFile& f) { return f.oemName == oemName; });
    if (it == m_files.end())
        return;
    ::DeleteFileW(PathOf(oemName).c_str());
    m_nTotalBytes -= it->nBytes;
    m_files.erase(it);
}

bool CDemoTempFileServer::ReadHeld(const std::string& oemName, std::string& data) const
{
    // The name is checked before it becomes part of a path, and only listed files are read, not
    // whatever else lies in the folder.
    if (!IsAcceptedName(oemName) || !Holds(oemName))
        return false;
    FilePtr pFile(_wfopen(PathOf(oemName).c_str(), L"rb"));
    if (!pFile)
        return false;
    data.clear();
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pFile.get())) > 0;)
        data.append(buffer, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    return !ferror(pFile.get());
}

void CDemoTempFileServer::OnDownloadRequest(stConnection& conn, const std::string& record)
{
    stTempFileChunkCmd ask(protocol::TEMPFILE_PARA_DOWNLOAD);
    if (!ReadAs(record, ask))
        return;
    const std::string name = FieldText(ask.szFileName);
    std::string data;
    if (!ReadHeld(name, data)) {
        Log("temporary files: \"" + name + "\" asked by " + std::to_string(conn.dwUser) + ", not held");
        stNullUserCmd refused(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_DOWNLOAD_REFUSED);
        refused.dwTimestamp = 0;
        return conn.Send(Bytes(refused));
    }
    stTempFileSizeCmd size;
    size.dwTimestamp = 0;
    size.dwSize = static_cast<uint32_t>(data.size());
    conn.Send(Bytes(size));
    size_t nAt = 0;
    // Runs at least once, so an empty file still yields one chunk, of length 0 with byLast set. A
    // file of two and a half chunk sizes goes out as two full chunks and a half one, the last
    // marked.
    do {
        const size_t n = std::min<size_t>(protocol::kTempFileChunkBytes, data.size() - nAt);
        stTempFileChunkCmd chunk(protocol::TEMPFILE_PARA_DOWNLOAD);
        chunk.dwTimestamp = 0;
        chunk.dwPictureID = ask.dwPictureID;
        memcpy(chunk.szFileName, ask.szFileName, sizeof(chunk.szFileName));
        chunk.dwLength = static_cast<uint32_t>(n);
        chunk.byLast = nAt + n == data.size() ? 1 : 0;
        conn.Send(Bytes(chunk) + data.substr(nAt, n));
        nAt += n;
    } while (nAt < data.size() && !conn.bClosed);
    conn.Send(TransferResult(protocol::TEMPFILE_SERVICE_DOWNLOAD, kTransferDone));
    Log("temporary files: \"" + name + "\" sent to " + std::to_string(conn.dwUser) + ", " +
        std::to_string(data.size()) + " bytes");
}

void CDemoTempFileServer::Log(const std::string& line) const
{
    // Called on the server thread and without m_mutex held, so a sink may call IssueToken or Holds
    // without a deadlock.
    if (m_log)
        m_log(line);
}
