#pragma once
// Category 15: pictures through the temporary-file servers. The gateway
// names a server for each file (15/3, 15/4); the client logs on to that
// server over a secondary connection (15/1, 15/2) and moves the file in
// chunks (15/10 up, 15/11 down).
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 15 the client receives, one line each
// (IMLib/Protocol/RecordList.h).
#define TEMPFILE_RECORDS(X) \
    X(2, LOGON_RET, stTempFileLogonRetCmd, 8, RECORD_RECEIVED, "logon answer") \
    X(4, SERVER_RET, stTempFileServerRetCmd, 18, RECORD_RECEIVED, "temporary-file server") \
    X(5, DOWNLOAD_REFUSED, stNullUserCmd, 6, RECORD_RECEIVED, "download refused") \
    X(11, DOWNLOAD, stTempFileChunkCmd, 80, RECORD_RECEIVED, "file data") \
    X(12, TRANSFER_RET, stTempFileTransferRetCmd, 8, RECORD_RECEIVED, "transfer result") \
    X(13, FILE_SIZE, stTempFileSizeCmd, 10, RECORD_RECEIVED, "file size") \
    X(14, UPLOAD_DONE, stNullUserCmd, 6, RECORD_RECEIVED, "upload done")

namespace protocol {
const uint8_t TEMPFILE_CMD = 15;
#define TEMPFILE_PARA_CONSTANT(para, NAME, ...) const uint8_t TEMPFILE_PARA_##NAME = para;
TEMPFILE_RECORDS(TEMPFILE_PARA_CONSTANT)
#undef TEMPFILE_PARA_CONSTANT
const uint8_t TEMPFILE_PARA_LOGON = 1;
const uint8_t TEMPFILE_PARA_SERVER_REQ = 3;
const uint8_t TEMPFILE_PARA_UPLOAD_CHUNK = 10;

const uint8_t TEMPFILE_SERVICE_UPLOAD = 0;
const uint8_t TEMPFILE_SERVICE_DOWNLOAD = 1;
// Sent by a server before it closes the connection.
const uint8_t TEMPFILE_SERVICE_NOTICE = 2;

// 15/4 results.
const uint8_t TEMPFILE_SERVER_GIVEN = 1;
const uint8_t TEMPFILE_ALREADY_THERE = 3;

const uint32_t kTempFileVersion = 20090216;
// Name fields hold at most this many bytes before their terminator.
const uint32_t kTempFileNameBytes = 64;
// Data bytes of one chunk: with its head the record fits in 64 KiB.
const uint32_t kTempFileChunkBytes = 0xFC00;
} // namespace protocol

#pragma pack(push, 1)

// 15/3, on the main connection: which server takes (or holds) this file.
struct stTempFileServerReqCmd : stNullUserCmd {
    stTempFileServerReqCmd() : stNullUserCmd(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_SERVER_REQ) {}
    uint8_t byService = 0;
    char szFileName[protocol::kTempFileNameBytes + 1] = {};
};
static_assert(sizeof(stTempFileServerReqCmd) == 72, "15/3 is 72 bytes");

// 15/1, on the secondary connection.
struct stTempFileLogonCmd : stNullUserCmd {
    stTempFileLogonCmd() : stNullUserCmd(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_LOGON) {}
    uint32_t dwUserID = 0;
    uint32_t dwToken = 0;
    uint32_t dwVersion = protocol::kTempFileVersion;
    uint8_t byService = 0;
};
static_assert(sizeof(stTempFileLogonCmd) == 19, "15/1 is 19 bytes");

// 15/10 (a chunk up), 15/11 (the file request, and a chunk down): this head,
// then dwLength data bytes.
struct stTempFileChunkCmd : stNullUserCmd {
    explicit stTempFileChunkCmd(uint8_t byPara = protocol::TEMPFILE_PARA_UPLOAD_CHUNK)
        : stNullUserCmd(protocol::TEMPFILE_CMD, byPara)
    {
    }
    uint32_t dwPictureID = 0;
    char szFileName[protocol::kTempFileNameBytes + 1] = {};
    uint8_t byLast = 0;
    uint32_t dwLength = 0;
};
static_assert(sizeof(stTempFileChunkCmd) == 80, "15/10 and 15/11 heads are 80 bytes");

// 15/2: a temporary-file server's answer to the logon.
struct stTempFileLogonRetCmd : stNullUserCmd {
    stTempFileLogonRetCmd() : stNullUserCmd(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_LOGON_RET) {}
    uint8_t byService = 0;
    uint8_t byResult = 0;  // 0 accepted
};

// 15/4: the gateway's answer to 15/3.
struct stTempFileServerRetCmd : stNullUserCmd {
    stTempFileServerRetCmd() : stNullUserCmd(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_SERVER_RET) {}
    uint8_t byService = 0;
    uint32_t dwToken = 0;
    uint32_t dwIP = 0;  // network byte order
    uint16_t wPort = 0;
    uint8_t byResult = 0;
};

// 15/12: the end of a transfer.
struct stTempFileTransferRetCmd : stNullUserCmd {
    stTempFileTransferRetCmd() : stNullUserCmd(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_TRANSFER_RET) {}
    uint8_t byResult = 0;  // 1 success
    uint8_t byService = 0;
};

// 15/13: the size of the file about to come down.
struct stTempFileSizeCmd : stNullUserCmd {
    stTempFileSizeCmd() : stNullUserCmd(protocol::TEMPFILE_CMD, protocol::TEMPFILE_PARA_FILE_SIZE) {}
    uint32_t dwSize = 0;
};

#pragma pack(pop)

#define TEMPFILE_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::TEMPFILE_CMD, __VA_ARGS__)
TEMPFILE_RECORDS(TEMPFILE_RECORD_LAYOUT)
#undef TEMPFILE_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kTempFileRecords[] = {TEMPFILE_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
