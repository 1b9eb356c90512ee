/*
 * Answers a user's request for the temporary-file server: a known service with an accepted file
 * name gets a token, an address and a port, while a refusal or an upload of a file already held
 * gets a result byte alone.
 */
#include "DemoServer/DemoServer.h"
#include "DemoServer/DemoRecords.h"

#include "IMBaseLib/FixedText.h"
#include "IMLib/Protocol/TempFileCmd.h"

#include <winsock2.h>

namespace {
const uint8_t kServerRefused = 0;
} // namespace

bool CDemoServer::OnTempFileRequest(uint32_t dwUser, const std::string& record)
{
    stTempFileServerReqCmd ask;
    // Only the second byte is tested, so the caller must have matched the first.
    if (static_cast<uint8_t>(record[1]) != protocol::TEMPFILE_PARA_SERVER_REQ || !ReadAs(record, ask))
        return false;
    const std::string name = FieldText(ask.szFileName);
    stTempFileServerRetCmd reply;
    reply.dwTimestamp = 0;
    reply.byService = ask.byService;
    const bool bUpload = ask.byService == protocol::TEMPFILE_SERVICE_UPLOAD;
    if ((!bUpload && ask.byService != protocol::TEMPFILE_SERVICE_DOWNLOAD) || !CDemoTempFileServer::IsAcceptedName(name)) {
        Log(Name(dwUser) + " asked for a temporary-file server for \"" + name + "\": refused");
        reply.byResult = kServerRefused;
    } else if (bUpload && m_tempFiles.Holds(name)) {
        // Only an upload ends here; a download of a held file goes on to get a token.
        reply.byResult = protocol::TEMPFILE_ALREADY_THERE;
        Log(Name(dwUser) + ": \"" + name + "\" is held already, upload not needed");
    } else {
        reply.byResult = protocol::TEMPFILE_SERVER_GIVEN;
        reply.dwToken = m_tempFiles.IssueToken(dwUser);
        // inet_addr returns the address in network byte order.
        reply.dwIP = inet_addr("127.0.0.1");
        reply.wPort = m_tempFiles.GetPort();
    }
    Deliver(dwUser, Bytes(reply), 0);
    return true;
}
