#pragma once
// Category 15: the gateway's and the temporary-file servers' answers to the
// upload and download managers. Drives their workers forward; UI thread.
#include "IMLib/NetParser/NetCommandParser.h"

class CRecordReader;

class CTempFileParser : public CNetCommandParser {
public:
    bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) override;

private:
    bool OnRetLoginTempFileServer(CRecordReader& in);
    bool OnRetTempFileServer(CRecordReader& in);
    bool OnDownloadRefused();
    bool OnFileData(CRecordReader& in);
    bool OnTransferResult(CRecordReader& in);
    bool OnFileSize(CRecordReader& in);
    bool OnUploadFinished();
};
