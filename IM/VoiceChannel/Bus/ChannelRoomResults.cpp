#include "IM/VoiceChannel/Bus/ChannelRoomResults.h"

#include "IM/ShellServices/PromptKinds.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/WYNetworkIO.h"
#include "IMLib/Protocol/VoiceNormalCmd.h"
#include "Voice/VoiceChannel.h"

namespace {
// The icon kind of a deletion the owner asked for and got.
const int kIconDone = 3;
const wchar_t kDeletedByManager[] = L"您退出了当前所在频道，由于管理员删除了该频道。";

bool IAmOwner()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Without a character or a model the answer is no, so the caller then takes the path of an
    // ordinary member.
    return pMe && pModel && pModel->m_dwOwner == pMe->m_id;
}

const wchar_t* OwnerRefusal(uint8_t byResult)
{
    switch (byResult) {
    case 2:
        return L"权限不足，删除频道失败！";
    case 3:
        return L"创建7天内不能删除！";
    case 4:
        return L"被删除的频道不存在！";
    case 5:
        return L"删除频道失败！";
    default:
        // Null tells MainChannelBeDel to show nothing for a result it does not know.
        return nullptr;
    }
}
} // namespace

void EnterSubChannelReturn(uint8_t byResult, uint16_t wSubChannelID, IWYNetworkIO* pNet, IChannelRoomHost& host)
{
    switch (byResult) {
    case 1: {
        host.MovedToSubChannel(wSubChannelID);
        CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
        const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
        // The move has been shown by now; without my record or a connection only the query is
        // dropped.
        if (!pMe || !pNet)
            return;
        stAskDiceActivityCmd query(pModel->GetChannelID());
        // Taken from my own record rather than from wSubChannelID, and read after the host has
        // made the move.
        query.wSubChannelID = pMe->wSubChannelID;
        pNet->NetSendCommand(&query, sizeof(query));
        return;
    }
    case 2:
        host.ShowRoomMessage(L"该频道人数已达上限！", kIconNotice);
        return;
    case 3:
        host.ShowRoomMessage(L"您没有权限进入该频道！", kIconNotice);
        return;
    case 4:
        host.ShowRoomMessage(L"密码错误！", kIconNotice);
        return;
    case 7:
        host.AskSubChannelPassword(wSubChannelID);
        return;
    default:
        return;
    }
}

void MainChannelBeDel(uint8_t byResult, IChannelRoomHost& host)
{
    const bool bOwner = IAmOwner();
    // Results 1 and 6 both mean the channel is gone. The owner gets a different text for each,
    // while other members get the same one for both; either way the leave request follows the box.
    if (byResult == 1 || byResult == 6) {
        if (byResult == 1 && bOwner)
            host.ShowRoomMessage(L"删除频道成功！", kIconDone);
        else if (bOwner)
            host.ShowRoomMessage(L"对不起,您所在频道已被GM删除！", kIconNotice);
        else
            host.ShowRoomMessage(kDeletedByManager, kIconNotice);
        host.LeaveWithRequest();
        return;
    }
    // The channel still exists here, so nobody leaves. With result 3 the owner reads the seven-day
    // text, and a member who is not the owner sees no box.
    if (const wchar_t* pszText = bOwner ? OwnerRefusal(byResult) : nullptr)
        host.ShowRoomMessage(pszText, kIconNotice);
}
