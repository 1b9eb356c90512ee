/*
 * Routes a command by its first byte to one of 256 owned parser slots, so every byte value is a
 * valid index. Batches never reach a slot: Dispatch hands them to UnpackBatch, which calls
 * Dispatch again for each sub-frame with the depth raised by one. CreateParsers must run before
 * commands arrive, since a command for an empty slot is logged and dropped.
 */
#include "IMLib/NetParser/ParserManager.h"

#include "IMLib/Logon/LogonParser.h"
#include "IMLib/NetParser/ApplicationParser.h"
#include "IMLib/NetParser/ChatParser.h"
#include "IMLib/NetParser/GroupUserParser.h"
#include "IMLib/NetParser/MainCharInfoParser.h"
#include "IMLib/NetParser/P2PFileTranParser.h"
#include "IMLib/NetParser/RelationParser.h"
#include "IMLib/NetParser/TimerRoleParser.h"
#include "IMLib/Protocol/ApplicationCmd.h"
#include "IMLib/Protocol/BatchCmd.h"
#include "IMLib/Protocol/ChatCmd.h"
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/P2PCmd.h"
#include "IMLib/Protocol/RecordReader.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/TempFileCmd.h"
#include "IMLib/Protocol/TimerCmd.h"
#include "IMLib/TempFile/TempFileParser.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

namespace {
// Converted once, on first use; the static string keeps the pointer from c_str valid for the log
// call.
const std::string& UnhandledFormat()
{
    static const std::string s_format = appWideToAnsi(L"%d 为未处理指令\n");
    return s_format;
}
} // namespace

CParserManager::~CParserManager()
{
    ClearParsers();
}

void CParserManager::CreateParsers()
{
    SetParser(protocol::TIMER_CMD, new CTimerRoleParser);
    SetParser(protocol::MAINCHAR_CMD, new CMainCharInfoParser);
    SetParser(protocol::CHAT_CMD, new CChatParser);
    SetParser(protocol::RELATION_CMD, new CRelationParser);
    SetParser(protocol::GROUPUSER_CMD, new CGroupUserParser);
    SetParser(protocol::P2P_CMD, new CP2PFileTranParser);
    SetParser(protocol::TEMPFILE_CMD, new CTempFileParser);
    SetParser(protocol::TOKEN_CMD, new CTokenLogonParser);
    SetParser(protocol::LOGON_CMD, new CLogonParser);
    SetParser(protocol::APPLICATION_CMD, new CApplicationParser);
}

void CParserManager::SetParser(uint8_t byCategory, CNetCommandParser* pParser)
{
    m_slots[byCategory].reset(pParser);
}

void CParserManager::ClearParsers()
{
    for (std::unique_ptr<CNetCommandParser>& slot : m_slots)
        slot.reset();
}

bool CParserManager::ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen)
{
    // A null command is passed on with length 0, which Dispatch refuses before it reads a byte.
    return Dispatch(reinterpret_cast<const uint8_t*>(pCmd), pCmd ? nLen : 0, 0);
}

bool CParserManager::Dispatch(const uint8_t* pCmd, unsigned nLen, int nDepth)
{
    if (nLen < 2)
        return false;
    const uint8_t byCategory = pCmd[0];
    if (byCategory == protocol::BATCH_CMD) {
        if (pCmd[1] != protocol::BATCH_PARA)
            return false;
        // nDepth counts the batches around this one, 0 for a command straight from the queue. With
        // a limit of 2, a batch inside a batch is still unpacked and a third level is dropped.
        if (nDepth >= protocol::kMaxBatchDepth) {
            Release_WriteLogF("batch nested deeper than %d, dropped\n", protocol::kMaxBatchDepth);
            return false;
        }
        UnpackBatch(pCmd, nLen, nDepth + 1);
        // The batch counts as handled whatever became of the commands inside it.
        return true;
    }
    CNetCommandParser* pParser = m_slots[byCategory].get();
    if (!pParser) {
        Release_WriteLogF(UnhandledFormat().c_str(), byCategory);
        return false;
    }
    return pParser->ParaseCommand(reinterpret_cast<const stNullUserCmd*>(pCmd), nLen);
}

void CParserManager::UnpackBatch(const uint8_t* pCmd, unsigned nLen, int nDepth)
{
    CRecordReader in(pCmd, nLen);
    stBatchUserCmd batch;
    if (!in.Read(batch))
        return;
    // The stated size never lets a sub-frame reach past the received bytes.
    const size_t nSize = batch.wSize < in.Remaining() ? batch.wSize : in.Remaining();
    CRecordReader frames(in.Current(), nSize);
    stNetPacketHead head;
    // A head with nothing behind it ends the loop, as there must be at least one byte after it.
    while (frames.Remaining() > sizeof(head) && frames.Read(head)) {
        const uint32_t nSub = head.Length();
        if (nSub < 2) {
            appAssertReleaseReport("length>=2", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            return;
        }
        // A sub-frame that is cut short ends the batch; those before it have already been carried
        // out and stay so.
        if (frames.Remaining() < nSub)
            return;
        Dispatch(frames.Current(), nSub, nDepth);
        // The sub-command was read through a reader of its own, so this one moves on by the stated
        // length, however much the parser used and whether or not it took the command.
        frames.Skip(nSub);
    }
}
