/*
 * Builds the two password-carrying entry requests, sends them, and wipes the copies made on the
 * way. Both senders fill their record through FillPassword, which wipes its converted text, and
 * end in SendAndWipe, which clears the record's field after the send.
 */
#include "IM/VoiceChannel/Admin/ChannelPasswordCmds.h"

#include "IMLib/Net/WYNetworkIO.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>

namespace {
const size_t kPasswordBytes = 32;

// The field keeps its last byte zero whatever the text.
void FillPassword(char (&field)[kPasswordBytes + 1], const std::wstring& password)
{
    std::string text = appWideToAnsiCut(password, kPasswordBytes, CP_ACP);
    // At most 32 of the field's 33 bytes are written. An empty password copies nothing, and the
    // guard below keeps text[0] from being taken on an empty string.
    memcpy(field, text.data(), text.size());
    if (!text.empty())
        ::SecureZeroMemory(&text[0], text.size());
}

template <class TRecord>
void SendAndWipe(IWYNetworkIO& net, TRecord& cmd)
{
    net.NetSendCommand(cmd, sizeof(cmd));
    ::SecureZeroMemory(cmd.szPassword, sizeof(cmd.szPassword));
}
} // namespace

void SendMainChannelPassword(IWYNetworkIO& net, uint64_t qwChannelID, const std::wstring& password)
{
    EnterMainChannelPsdCmd cmd;
    cmd.qwChannelID = qwChannelID;
    FillPassword(cmd.szPassword, password);
    SendAndWipe(net, cmd);
}

void SendSubChannelPassword(IWYNetworkIO& net, uint64_t qwChannelID, uint16_t wSubChannelID, const std::wstring& password,
                            uint16_t wNetType)
{
    EnterChannelPsdCmd cmd;
    cmd.qwChannelID = qwChannelID;
    cmd.wSubChannelID = wSubChannelID;
    FillPassword(cmd.szPassword, password);
    cmd.wNetType = wNetType;
    SendAndWipe(net, cmd);
}
