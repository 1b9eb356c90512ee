#pragma once
// Brings files from the file server into the program folder: each one is
// fetched as a raw DEFLATE stream ("<path>.gzf") into "<file>.dl" (four
// attempts), inflated into "<file>.tmp", checked against its digest and
// moved to its name. The HTTP client must be connected to the file server.
#include "PatchUpdate/FileDigest.h"
#include "WySystem/HttpFile.h"

#include <cstdint>
#include <string>

class IRenewerEventHandler;
class UpdateFileTable;
struct FListEntry;

class CDownloadBase {
public:
    CDownloadBase();
    virtual ~CDownloadBase();
    CDownloadBase(const CDownloadBase&) = delete;
    CDownloadBase& operator=(const CDownloadBase&) = delete;

    virtual void SetEventHandler(IRenewerEventHandler* pHandler) { m_pEventHandler = pHandler; }

    static const long kMaxListBytes = kMaxUpdateListBytes;

    // Fetches relative path P (of the file list) into the local file F.
    // nSize -1: no length check, and F is a list of at most kMaxListBytes;
    // pDigest null: the digest is not compared (the file list itself). The
    // download stops once its body passes what nSize bytes can take packed,
    // and the inflation once it passes nSize bytes (not the file listed):
    // both fail the download.
    // Sets downloaded when F is there and verified.
    bool DownloadFile(const std::string& path, const std::wstring& file, int64_t nSize, const FileDigest* pDigest,
                      uint8_t& downloaded);
    // The file has length nSize (-1: any) and those digests; an empty file
    // matches a size of 0 alone.
    static bool IsValidFile(int64_t nSize, const std::wstring& file, const FileDigest& digest);
    // Sets the entry's two state bytes: current as installed, already in
    // "temp\", or fetched there now. Throws force_exit when it cannot be
    // fetched; a file that came but does not match its digest also marks
    // the table as not verified.
    void UpdateEntry(FListEntry& entry, UpdateFileTable& table);

    CHttpFile& GetHttp() { return m_http; }
    void SetProductPath(const std::string& path) { m_strProductPath = path; }

protected:
    // At most four attempts, one after the other, each into a new file.
    bool FetchWithRetries(const std::string& address, const std::wstring& file, long nMaxBody);
    // Get2 (no known length, errors raised) of a body of at most nMaxBody
    // bytes: every fetch of the updater goes through here.
    bool GetBounded(const std::string& object, Stream* pOut, long nMaxBody);

    CHttpFile m_http;
    IRenewerEventHandler* m_pEventHandler = nullptr;
    std::string m_strProductPath;
    // The relative path being fetched, for the progress reports.
    std::string m_strCurrentFile;
    // The last DownloadFile failed on the digest or the size, not on the
    // transfer.
    bool m_bDigestRefused = false;
};
