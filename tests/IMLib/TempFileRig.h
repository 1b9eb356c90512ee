/*
 * Sets up, pumps and takes down the client side of a transfer, and builds the records its scripted
 * servers send. Start creates the clock, the main connection and the managers before it connects
 * to the gateway; Stop removes them with the workers first and has to run even after a Start that
 * failed halfway. In between, a test scripts m_gateway and m_files, queues files and calls Pump,
 * which moves messages and secondary-connection data until a condition holds. Results gather in
 * m_completions, which both managers share.
 */
#pragma once
// The client side of the temporary-file tests: a main connection to a
// scripted gateway, the secondary-connection manager, both transfer
// managers and a recorder of their completions, all on the test's thread,
// with the clock driven by the test.
#include "FakeServer/FakeServer.h"
#include "NetTestKit.h"

#include "IMLib/Net/BBNetWorkIOManager.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "Support/GuardWait.h"
#include "Support/TempDir.h"
#include "WySystem/Net.h"
#include "WySystem/TimeCounter.h"

#include <winsock2.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace rig {
// Atomic, so that another thread can read the time through DrivenClock while the test moves it on.
inline std::atomic<uint32_t> g_dwClock{0};
inline uint32_t DrivenClock() { return g_dwClock; }

const uint32_t kUserID = 770001;
const uint32_t kToken = 0x51502A0B;

struct stDone {
    bool bUpload;
    std::wstring name;
    int nStatus;
};

// One recorder is attached to both managers: bUpload tells the two kinds apart, and the order of
// m_done is the order in which files finished.
class CCompletions : public ITempFileCompleteEvent {
public:
    void OnUploadComplete(const wchar_t* pszFilePath, int nStatus) override
    {
        // The name is copied into a wstring, so the entry does not depend on the caller's buffer.
        m_done.push_back({true, pszFilePath, nStatus});
    }
    void OnDownloadComplete(const wchar_t* pszFileName, int nStatus) override
    {
        m_done.push_back({false, pszFileName, nStatus});
    }
    std::vector<stDone> m_done;
};

inline uint32_t Loopback()
{
    return inet_addr("127.0.0.1");
}

// The address is loopback and the port the caller's, so the client is sent to a scripted server;
// kToken is what its logon must bring back.
inline stTempFileServerRetCmd ServerRet(uint8_t byService, uint8_t byResult, uint16_t wPort)
{
    stTempFileServerRetCmd cmd;
    cmd.byService = byService;
    cmd.byResult = byResult;
    cmd.dwToken = kToken;
    cmd.dwIP = Loopback();
    cmd.wPort = wPort;
    return cmd;
}

// Here 0 accepts the logon and 1 refuses it, the reverse of TransferRet.
inline stTempFileLogonRetCmd LogonRet(uint8_t byService, uint8_t byResult = 0)
{
    stTempFileLogonRetCmd cmd;
    cmd.byService = byService;
    cmd.byResult = byResult;
    return cmd;
}

// Here 1 means the transfer succeeded and 0 that it failed.
inline stTempFileTransferRetCmd TransferRet(uint8_t byService, uint8_t byResult)
{
    stTempFileTransferRetCmd cmd;
    cmd.byService = byService;
    cmd.byResult = byResult;
    return cmd;
}

inline std::string Record(const void* p, size_t n)
{
    return std::string(static_cast<const char*>(p), n);
}

template <class T>
std::string RecordOf(const T& record)
{
    return Record(&record, sizeof(T));
}

// A 15/11 chunk as the server sends it.
inline std::string DataChunk(const std::string& name, const std::string& data, bool bLast)
{
    stTempFileChunkCmd head(protocol::TEMPFILE_PARA_DOWNLOAD);
    // At most 64 bytes go into the name field, so a name of 64 or more leaves no terminator.
    memcpy(head.szFileName, name.data(), name.size() < 64 ? name.size() : 64);
    head.byLast = bLast ? 1 : 0;
    head.dwLength = static_cast<uint32_t>(data.size());
    return Record(&head, sizeof(head)) + data;
}

inline std::string FileSize(uint32_t dwSize)
{
    stTempFileSizeCmd cmd;
    cmd.dwSize = dwSize;
    return Record(&cmd, sizeof(cmd));
}

template <class T>
T As(const std::string& record)
{
    // A record shorter than T fills only its front, and the rest keeps what T's constructor set. T
    // must be fit for a bytewise copy.
    T out;
    memcpy(&out, record.data(), sizeof(T) < record.size() ? sizeof(T) : record.size());
    return out;
}

inline std::string Pattern(size_t n, uint32_t seed)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // The unsigned product wraps, so equal seeds give equal bytes on each run. Seed 1 becomes
        // 1103527590, whose upper half is 16838, and the first byte is its low part, 0xC6.
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<char>(seed >> 16);
    }
    return out;
}

class CTempFileRig {
public:
    bool Start()
    {
        if (NetInit() != 1)
            return false;
        g_dwClock = 1000;
        // The driven clock goes in before the time objects are created, so they do not start on
        // real time.
        CTimeCounter::SetClockSource(DrivenClock);
        Singleton<CTimeCounter>::NewInstance();
        Singleton<CIMTimeManager>::NewInstance();
        m_pApp = Singleton<CClientApplication>::NewInstance();
        m_pApp->SetMainFrame(m_frame.GetHwnd());
        m_pNet = Singleton<CClientNetService>::NewInstance();
        m_pNet->Init();
        m_pNet->GetReceiveQueue()->m_pParserManager = &m_pApp->GetParserManager();
        CIMTimeManager::GetSingleton()->SetNetworkIO(m_pNet);
        // The secondary connections get the same parser manager as the main connection's queue, so
        // a reply is parsed alike whichever connection brings it.
        Singleton<CBBNetWorkIOManager>::NewInstance()->Init(&m_pApp->GetParserManager());
        m_pUpload = Singleton<CTempFileUploadManager>::NewInstance();
        m_pDownload = Singleton<CTempFileDownloadManager>::NewInstance();
        m_pUpload->SetUserID(kUserID);
        m_pDownload->SetUserID(kUserID);
        // The closing backslash lets tests append a bare file name. The folder lies inside m_dir,
        // so a name that climbs one level would still land where a test can look for it.
        m_receive = m_dir.Path() + L"recv\\";
        m_pDownload->SetReceiveFolder(m_receive);
        m_pUpload->OnAttach(&m_completions);
        m_pDownload->OnAttach(&m_completions);
        if (!m_gateway.Start() || !m_files.Start())
            return false;
        // The gateway's port is read after its Start, and the address must be set before Connect
        // uses it.
        m_pNet->SetAddressList({"127.0.0.1"}, {m_gateway.GetPort()});
        return m_pNet->Connect();
    }
    void Stop()
    {
        // Workers first: they call the connections and the main frame.
        Singleton<CTempFileUploadManager>::RemoveInstance();
        Singleton<CTempFileDownloadManager>::RemoveInstance();
        Singleton<CBBNetWorkIOManager>::RemoveInstance();
        // Start may have returned before this object was made. Where it exists, it must let go of
        // the connection before that is removed.
        if (CIMTimeManager::GetSingleton())
            CIMTimeManager::GetSingleton()->SetNetworkIO(nullptr);
        Singleton<CClientNetService>::RemoveInstance();
        Singleton<CClientApplication>::RemoveInstance();
        Singleton<CIMTimeManager>::RemoveInstance();
        Singleton<CTimeCounter>::RemoveInstance();
        CTimeCounter::SetClockSource(nullptr);
        NetUnInit();
    }

    // Runs the UI thread's messages and the secondary connections' pump
    // until done() holds.
    bool Pump(const std::function<bool()>& done, DWORD nGuardMs = kGuardWaitMs)
    {
        return PumpUntil(
            [&] {
                // The manager is looked up in each round because a test may have removed it.
                // Dispatching comes before done(), so the condition sees what has just arrived.
                if (CBBNetWorkIOManager* p = CBBNetWorkIOManager::GetSingleton())
                    p->DispatchAll();
                return done();
            },
            nGuardMs);
    }
    bool Completed(size_t n)
    {
        // n is the total since Start, not the number of new completions: a test's second file is
        // awaited with 2.
        return Pump([&] { return m_completions.m_done.size() >= n; });
    }

    std::wstring WriteFile(const std::wstring& name, const std::string& bytes)
    {
        WriteWholeFile(m_dir.File(name), bytes);
        return m_dir.File(name);
    }

    CTempDir m_dir;
    std::wstring m_receive;
    CTestMainFrame m_frame;
    CClientApplication* m_pApp = nullptr;
    CClientNetService* m_pNet = nullptr;
    CTempFileUploadManager* m_pUpload = nullptr;
    CTempFileDownloadManager* m_pDownload = nullptr;
    CCompletions m_completions;
    CFakeServer m_gateway;
    CFakeServer m_files;
};
} // namespace rig
