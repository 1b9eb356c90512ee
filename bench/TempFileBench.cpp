// Loopback throughput of a 10 MB picture through the temporary-file path:
// up in 15/10 chunks and down in 15/11 chunks, against the scripted gateway
// and file server. Each round is one whole file, the gateway's answer and
// the server's result included; the one logon is made before timing. The
// baseline is the same file copied the plain way: read whole, sent through
// a loopback connection and written out.
#include "Bench.h"

#include "IMLib/TempFileRig.h"
#include "Support/LoopbackPeer.h"

#include <cstdio>
#include <thread>

namespace {
const size_t kFileBytes = 10 * 1024 * 1024;
const uint32_t kChunk = protocol::kTempFileChunkBytes;

class CBenchRig : public rig::CTempFileRig {
public:
    CBenchRig() : m_data(rig::Pattern(kFileBytes, 2026))
    {
        m_bStarted = Start();
        m_path = WriteFile(L"large.png", m_data);
    }
    ~CBenchRig() { Stop(); }

    bool UploadOnce()
    {
        m_gateway.Expect(15, 3).Reply(
            rig::ServerRet(protocol::TEMPFILE_SERVICE_UPLOAD, protocol::TEMPFILE_SERVER_GIVEN, m_files.GetPort()));
        if (!m_bLoggedOn)
            m_files.Expect(15, 1).Reply(rig::LogonRet(protocol::TEMPFILE_SERVICE_UPLOAD));
        m_bLoggedOn = true;
        for (size_t n = 0; n <= (kFileBytes + kChunk - 1) / kChunk; ++n)
            m_files.Expect(15, 10);
        m_files.Reply(rig::Record("\x0f\x0e\0\0\0\0", 6));
        const size_t nDone = m_completions.m_done.size();
        const wchar_t* paths[] = {m_path.c_str()};
        const uint32_t ids[] = {1};
        return m_pUpload->AddUploadFiles(1, paths, ids) && Completed(nDone + 1) &&
               m_completions.m_done.back().nStatus == TEMPFILE_STATUS_OK;
    }

    bool DownloadOnce()
    {
        m_gateway.Expect(15, 3).Reply(
            rig::ServerRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, protocol::TEMPFILE_SERVER_GIVEN, m_files.GetPort()));
        m_files.Expect(15, 11).Reply(rig::FileSize(static_cast<uint32_t>(kFileBytes)));
        for (size_t nPos = 0; nPos < kFileBytes; nPos += kChunk)
            m_files.Reply(rig::DataChunk("large.png", m_data.substr(nPos, kChunk), nPos + kChunk >= kFileBytes));
        m_files.Reply(rig::TransferRet(protocol::TEMPFILE_SERVICE_DOWNLOAD, 1));
        const size_t nDone = m_completions.m_done.size();
        return m_pDownload->AddDownloadFile(L"large.png", 2)
            && Pump([&] { return m_completions.m_done.size() > nDone; }, 120000)
            && m_completions.m_done.back().nStatus == TEMPFILE_STATUS_OK;
    }

    bool PlainCopyOnce()
    {
        if (!m_plainIn.IsValid()) {
            CLoopbackListener listener;
            m_plainOut = CLoopbackStream::Connect(listener.Port());
            m_plainIn = listener.Accept();
        }
        const std::string bytes = ReadWholeFile(m_path);
        std::thread sender([&] { m_plainOut.Write(bytes); });
        const std::string got = m_plainIn.Read(bytes.size());
        sender.join();
        WriteWholeFile(m_dir.File(L"plain.png"), got);
        return got.size() == kFileBytes;
    }

    bool m_bStarted = false;
    bool m_bLoggedOn = false;
    CLoopbackStream m_plainOut, m_plainIn;
    std::string m_data;
    std::wstring m_path;
};

CBenchRig& Rig()
{
    return bench::Shared<CBenchRig>();
}

void Check(bool bOk, const char* pszWhat)
{
    if (!bOk) {
        fprintf(stderr, "%s failed\n", pszWhat);
        ExitProcess(1);
    }
}

const char kUpload[] = "temp file upload, 10 MB";
bench::Register upload(kUpload, [](long rounds) {
    Check(Rig().m_bStarted, "start");
    for (long i = 0; i < rounds; ++i)
        Check(Rig().UploadOnce(), "upload");
}, kFileBytes);

const char kDownload[] = "temp file download, 10 MB";
bench::Register download(kDownload, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Check(Rig().DownloadOnce(), "download");
}, kFileBytes);

const char kPlain[] = "plain file copy over loopback, 10 MB";
bench::Register plain(kPlain, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        Check(Rig().PlainCopyOnce(), "plain copy");
}, kFileBytes);

double MBPerSecond(const char* pszCase)
{
    return kFileBytes / (bench::NsPerRound(pszCase) / 1e9) / 1e6;
}

// The upload keeps about three quarters of the plain copy's rate, its
// chunks and the server's answers included; the bound catches it falling
// to half.
const double kLeastUploadShare = 0.5;
// The download comes through the socket's paced receive, near 1.6 MB/s at
// best; below 0.9 MB/s the path loses more than the rest.
const double kLeastDownloadMBs = 0.9;
} // namespace

int main()
{
    const int rc = bench::RunAll();
    bench::Verdict("temp file upload, 10 MB, against a plain copy", MBPerSecond(kUpload), "MB/s", MBPerSecond(kPlain),
                   bench::RatioBound{kLeastUploadShare, bench::Bound::AtLeast});
    bench::Verdict("temp file download, 10 MB, against a plain copy", MBPerSecond(kDownload), "MB/s", MBPerSecond(kPlain),
                   bench::FigureBound{kLeastDownloadMBs, bench::Bound::AtLeast});
    return rc;
}
