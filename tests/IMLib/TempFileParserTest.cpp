// The category-15 parser on records of every length, with no transfer
// under way.
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/TempFile/TempFileDownloadManager.h"
#include "IMLib/TempFile/TempFileParser.h"
#include "IMLib/TempFile/TempFileUploadManager.h"
#include "Support/LogCapture.h"
#include "Support/ShortRecords.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The record starts with the six-byte header, so its length is 6 plus the body's: an empty body
// gives the bare header.
std::string Rec(uint8_t para, const std::string& body = "")
{
    return std::string{15, static_cast<char>(para), 0, 0, 0, 0} + body;
}

// A new parser takes each record, so the parser object carries nothing from one call to the next.
bool Parse(const std::string& record)
{
    CTempFileParser parser;
    return parser.ParaseCommand(
        reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<unsigned>(record.size()));
}

struct stFull {
    uint8_t para;
    size_t nLength;  // the shortest record the handler reads
};
// The lengths count the header: {2, 8} is a record of para 2 with two bytes of body.
const stFull kHandled[] = {{2, 8}, {4, 18}, {5, 6}, {11, 80}, {12, 8}, {13, 10}, {14, 6}};
} // namespace

TEST(TempFileParser, HandlesItsRecordsAndRefusesShortOnes)
{
    for (const stFull& c : kHandled) {
        SCOPED_TRACE(static_cast<int>(c.para));
        EXPECT_TRUE(Parse(Rec(c.para, std::string(c.nLength - 6, '\0'))));
        // From the bare header to one byte short: para 4 is tried with 6 to 17 bytes.
        for (size_t n = 6; n < c.nLength; ++n)
            EXPECT_FALSE(Parse(Rec(c.para, std::string(n - 6, '\0')))) << n;
    }
    // Enough bytes do not help a para without a handler, and a record of one byte ends before its
    // para.
    EXPECT_FALSE(Parse(Rec(7, std::string(20, '\0'))));
    EXPECT_FALSE(Parse(std::string(1, '\x0f')));
}

TEST(TempFileParser, DataLongerThanItsRecordIsRefused)
{
    stTempFileChunkCmd head(protocol::TEMPFILE_PARA_DOWNLOAD);
    // The header announces 11 bytes where 10 follow; the same record is taken once it says 10.
    head.dwLength = 11;
    const std::string record = std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + std::string(10, 'd');
    EXPECT_FALSE(Parse(record));
    head.dwLength = 10;
    EXPECT_TRUE(Parse(std::string(reinterpret_cast<const char*>(&head), sizeof(head)) + std::string(10, 'd')));
}

TEST(TempFileParser, NoticeBeforeDisconnectionIsOnlyLogged)
{
    // The manager has to exist here, or IsWorking could not show that the notice started nothing.
    CTempFileUploadManager* pUpload = Singleton<CTempFileUploadManager>::NewInstance();
    stTempFileLogonRetCmd notice;
    notice.byService = protocol::TEMPFILE_SERVICE_NOTICE;
    const std::string logged = LoggedBy([&] {
        EXPECT_TRUE(Parse(std::string(reinterpret_cast<const char*>(&notice), sizeof(notice))));
    });
    EXPECT_NE(std::string::npos,
              logged.find(appWideToAnsi(std::wstring(L"收到断开前消息") + std::wstring(37, L'！') + L"\n")));
    EXPECT_FALSE(pUpload->IsWorking());
    Singleton<CTempFileUploadManager>::RemoveInstance();
}

TEST(TempFileParser, ListedRecordsOneByteShortAreRefusedByName)
{
    // The parser's bool becomes a word because the helper compares outcomes as text.
    ExpectShortRecordsRefused(protocol::TEMPFILE_CMD, protocol::kTempFileRecords, "refused",
                              [](const std::string& record) { return Parse(record) ? "taken" : "refused"; });
}
