#pragma once
// Category 15: the gateway's and the temporary-file servers' answers to the
// upload and download managers. Drives their workers forward; UI thread.
#include "IMLib/NetParser/NetCommandParser.h"
#include "IMLib/Protocol/RecordRows.h"
#include "IMLib/Protocol/TempFileCmd.h"

class CTempFileParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    static const stRecordRow<CTempFileParser> s_rows[];

    bool OnRetLoginTempFileServer(const stTempFileLogonRetCmd& cmd, CRecordReader& in);
    bool OnRetTempFileServer(const stTempFileServerRetCmd& cmd, CRecordReader& in);
    bool OnDownloadRefused(const stNullUserCmd& head, CRecordReader& in);
    bool OnFileData(const stTempFileChunkCmd& cmd, CRecordReader& in);
    bool OnTransferResult(const stTempFileTransferRetCmd& cmd, CRecordReader& in);
    bool OnFileSize(const stTempFileSizeCmd& cmd, CRecordReader& in);
    bool OnUploadFinished(const stNullUserCmd& head, CRecordReader& in);
};
