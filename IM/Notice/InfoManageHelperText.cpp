// The texts of system messages: the font header, then one body per type,
// read from the data the producers laid out.
#include "IM/Notice/InfoManageHelper.h"

#include "IM/Helpers/ImContext.h"
#include "IM/Notice/SysMsgPayload.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {
typedef CSystemMessageManager::SystemMessage SystemMessage;

const size_t kFlockNameBytes = 33;

const std::string& H()
{
    return CInfoManageHelper::GetSysMsgHeader();
}

std::string HeaderAnd(const std::string& body)
{
    return H() + body;
}

// The group's name as the model keeps it, or its number.
std::string FlockNameOrNumber(uint32_t dwFlockID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (CFlock* pFlock = pRelations ? pRelations->GetFlock(dwFlockID) : nullptr)
        return std::string(pFlock->m_name, strnlen(pFlock->m_name, kFlockNameBytes));
    return FormatOemText(L"%u", dwFlockID);
}

using im_context::MyID;

bool FlockTransferText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    const uint32_t r = msg.sourceId;
    uint32_t g = 0;
    switch (msg.type) {
    case 1:
        if (!data.DWord(0, g))
            return false;
        out = FormatOemText(L"%s您已把群<%u>转让给用户<%u>", H().c_str(), g, r);
        return true;
    case 2:
        out = FormatOemText(L"%s用户<%u>的群数量已达上限。", H().c_str(), r);
        return true;
    case 3:
        if (!data.DWord(0, g))
            return false;
        out = FormatOemText(L"%s转让群<%u>失败", H().c_str(), g);
        return true;
    case 4:
        out = FormatOemText(L"%s对方不在线，转让群失败", H().c_str());
        return true;
    case 10:
        if (!ReadOfferedFlock(data, g))
            return false;
        out = FormatOemText(L"%s用户<%u>希望把群<%u>转让给您，询问您是否同意", H().c_str(), r, g);
        return true;
    default:
        return false;
    }
}

bool AdminText(const CSysMsgPayload& data, std::string& out)
{
    uint32_t g = 0;
    uint8_t byGranted = 0;
    if (!data.DWord(0, g) || !data.Byte(4, byGranted))
        return false;
    const wchar_t* pszFormat = byGranted ? L"%s您已成为群%s(%u)的管理员。" : L"%s您已被取消群%s(%u)的管理员身份。";
    out = FormatOemText(pszFormat, H().c_str(), FlockNameOrNumber(g).c_str(), g);
    return true;
}

bool InvitationText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    uint32_t g = 0;
    uint8_t byRole = 0;
    std::string inviter, flock;
    if (!data.DWord(0, g) || !data.Byte(4, byRole) || !data.TwoPrefixed(5, inviter, flock))
        return false;
    const wchar_t* pszFormat = byRole == 1   ? L"%s群主<%s(%u)>邀请您加入群<%s(%u)>。"
                               : byRole == 2 ? L"%s管理员<%s(%u)>邀请您加入群<%s(%u)>。"
                                             : L"%s用户<%s(%u)>邀请您加入群<%s(%u)>。";
    out = FormatOemText(pszFormat, H().c_str(), inviter.c_str(), msg.sourceId, flock.c_str(), g);
    return true;
}

bool ApplyAnswerText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    uint32_t g = 0;
    uint8_t byResult = 0, byByAdmin = 0;
    std::string decider, flock;
    if (!data.DWord(0, g) || !data.Byte(8, byResult) || !data.Byte(9, byByAdmin) || !data.TwoPrefixed(10, decider, flock))
        return false;
    const wchar_t* pszFormat = nullptr;
    if (byResult == 1)
        pszFormat = byByAdmin ? L"%s管理员<%s(%u)>通过了您申请加入群<%s(%u)>的请求。" : L"%s群主<%s(%u)>通过了您申请加入群<%s(%u)>的请求。";
    else if (byResult == 2)
        pszFormat = byByAdmin ? L"%s管理员<%s(%u)>拒绝了您申请加入群<%s(%u)>的请求。" : L"%s群主<%s(%u)>拒绝了您申请加入群<%s(%u)>的请求。";
    if (!pszFormat)
        return false;
    out = FormatOemText(pszFormat, H().c_str(), decider.c_str(), msg.sourceId, flock.c_str(), g);
    return true;
}

bool MemberText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    uint32_t g = 0;
    std::string user, flock;
    switch (msg.type) {
    case 15:
        if (!data.DWord(0, g) || !data.TwoPrefixed(4, user, flock))
            return false;
        out = FormatOemText(L"%s用户<%s(%u)>拒绝加入群<%s(%u)>。", H().c_str(), user.c_str(), msg.sourceId, flock.c_str(), g);
        return true;
    case 16: {
        uint8_t byByAdmin = 0;
        if (!data.DWord(0, g) || !data.Byte(4, byByAdmin) || !data.TwoPrefixed(5, user, flock))
            return false;
        const wchar_t* pszFormat = byByAdmin ? L"%s您已被群<%s(%u)>的管理员<%s(%u)>请出了群。" : L"%s您已被群<%s(%u)>的群主<%s(%u)>请出了群。";
        out = FormatOemText(pszFormat, H().c_str(), flock.c_str(), g, user.c_str(), msg.sourceId);
        return true;
    }
    case 19:
        if (!data.DWord(4, g) || !data.TwoPrefixed(8, user, flock))
            return false;
        out = FormatOemText(L"%s%s(%u)退出群 %s(%u)。", H().c_str(), user.c_str(), msg.sourceId, flock.c_str(), g);
        return true;
    default:
        return false;
    }
}

bool GroupFullText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    uint32_t g = 0;
    uint8_t byAction = 0;
    if (!data.DWord(0, g) || !data.Byte(4, byAction) || (byAction != 1 && byAction != 2))
        return false;
    if (msg.sourceId == MyID()) {
        out = HeaderAnd(FormatOemText(L"添加失败，该群人数已经达最大人数上限！"));
        return true;
    }
    const std::string number = FormatOemText(L"%u", g);
    out = HeaderAnd(FormatOemText(byAction == 1 ? L"接受失败，群(%s)人数已满。" : L"加入失败，群(%s)人数已满。", number.c_str()));
    return true;
}

bool FriendText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    uint32_t u = 0;
    std::string name;
    switch (msg.type) {
    case 102: {
        stFriendRefusal refusal;
        if (!ReadFriendRefusal(data, refusal))
            return false;
        out = FormatOemText(L"%s%s<%u>拒绝了您添加他(她)为好友的请求\r\n附加信息：%s", H().c_str(), refusal.name.c_str(),
                            refusal.dwUserID, refusal.reason.c_str());
        return true;
    }
    case 103: {
        uint32_t a = 0;
        if (!data.DWord(0, a))
            return false;
        CRelationManager* pRelations = CRelationManager::GetSingleton();
        if (pRelations && pRelations->GetFriend(a))
            out = FormatOemText(L"%s您的好友<%u>添加用户<%u>", H().c_str(), msg.sourceId, a);
        else
            out = FormatOemText(L"%s您的好友<%u>添加用户<%u>，您是否需要添加<%u>为好友？", H().c_str(), msg.sourceId, a, a);
        return true;
    }
    case 104: {
        uint8_t byResult = 0;
        if (!data.DWord(6, u) || !data.Field(10, 33, name) || !data.Byte(76, byResult) || !data.Holds(77, 6))
            return false;
        const wchar_t* pszFormat = byResult == 1   ? L"%s%s<%u>已通过了您添加他(她)为好友的验证，并加您为好友"
                                   : byResult == 2 ? L"%s%s<%u>已通过了您添加他(她)为好友的验证"
                                                   : nullptr;
        if (!pszFormat)
            return false;
        out = FormatOemText(pszFormat, H().c_str(), name.c_str(), u);
        return true;
    }
    case 105: {
        std::string text;
        if (!data.Field(10, 33, name) || !data.Field(43, 33, text) || !data.Holds(76, 6))
            return false;
        out = FormatOemText(L"%s%s<%u>请求加您为好友\r\n附加信息：%s", H().c_str(), name.c_str(), msg.sourceId, text.c_str());
        return true;
    }
    case 106:
        if (!data.DWord(6, u) || !data.Field(10, 33, name) || !data.Holds(43, 4))
            return false;
        out = FormatOemText(L"%s%s<%u>将您列入好友名单", H().c_str(), name.c_str(), u);
        return true;
    default:
        return false;
    }
}

bool ChannelText(const SystemMessage& msg, const CSysMsgPayload& data, std::string& out)
{
    const uint32_t r = msg.sourceId;
    uint64_t c = 0;
    if (msg.type == 200) {
        // The whole 64-bit id: the transfer is answered for this channel.
        if (!data.QWord(0, c))
            return false;
        out = FormatOemText(L"%s%s<%u>请求转让频道<%I64u>给您", H().c_str(), msg.text.c_str(), r, c);
        return true;
    }
    uint8_t byResult = 0;
    if (!data.Byte(0, byResult) || !data.QWord(1, c))
        return false;
    std::string body;
    switch (byResult) {
    case 1:
        body = FormatOemText(L"频道%I64u已经转让给了您，您已成为了该频道的频道主。", c);
        break;
    case 2:
        body = FormatOemText(L"用户%u拒绝接收您转让频道%I64u。", r, c);
        break;
    case 5:
        body = r == 0 ? FormatOemText(L"您的频道数已达上限！无法接收频道%I64u。", c)
                      : FormatOemText(L"用户%s的频道数已达上限！无法接收频道%I64u。", FormatOemText(L"%u", r).c_str(), c);
        break;
    case 7:
        body = FormatOemText(L"频道%I64u已转让给用户%u。", c, r);
        break;
    default:
        body = FormatOemText(L"频道%I64u转让失败。", c);
        break;
    }
    out = HeaderAnd(body);
    return true;
}

bool ComposeText(const SystemMessage& msg, std::string& out)
{
    const CSysMsgPayload data(msg);
    switch (msg.type) {
    case 1: case 2: case 3: case 4: case 10:
        return FlockTransferText(msg, data, out);
    case 5:
        return AdminText(data, out);
    case 6: case 7: case 8: case 9: case 11: case 17: case 21: case 202: case 300: case 302:
        out = HeaderAnd(msg.text);
        return true;
    case 12:
        return InvitationText(msg, data, out);
    case 13:
        out = FormatOemText(L"%s%s", H().c_str(), msg.text.c_str());
        return true;
    case 14:
        return ApplyAnswerText(msg, data, out);
    case 15: case 16: case 19:
        return MemberText(msg, data, out);
    case 18:
        out = HeaderAnd(FormatOemText(L"您已成功加入群<%u>", msg.sourceId));
        return true;
    case 20:
        return GroupFullText(msg, data, out);
    case 100:
        out = HeaderAnd(FormatOemText(L"身份验证还没加"));
        return true;
    case 102: case 103: case 104: case 105: case 106:
        return FriendText(msg, data, out);
    case 200: case 201:
        return ChannelText(msg, data, out);
    case 203:
        out = HeaderAnd(FormatOemText(L"欢迎使用KestrinVorna，系统检测到您的频道昵称与用户账号相同，为了使您有更好的产品体验，建议您修改频道昵称。您是否需要修改频道昵称？"));
        return true;
    default:
        return false;
    }
}
} // namespace

const std::string& CInfoManageHelper::GetSysMsgHeader()
{
    // 宋体 right-aligned in 32 characters (not bytes), height 180, colour 0,
    // character set 134, pitch and family 34, effects 0, mask 0xF800003F
    // written signed.
    static const std::string s_header = [] {
        wchar_t header[80] = {};
        std::swprintf(header, 80, L"%32ls%4d%8d%3d%3d%10d%10d", L"宋体", 180, 0, 134, 34, 0, -134217665);
        return appWideToAnsi(header, CP_OEMCP);
    }();
    return s_header;
}

size_t CInfoManageHelper::GetSysMsgString(size_t nLength, size_t nOffset, const SystemMessage& msg, std::string& out)
{
    const size_t nCount = msg.GetDataCount();
    const size_t nFrom = nOffset < nCount ? nOffset : nCount;
    const size_t nTake = nLength < nCount - nFrom ? nLength : nCount - nFrom;
    out.assign(reinterpret_cast<const char*>(msg.payload.data()) + nFrom, nTake);
    return nOffset + nLength;
}

void CInfoManageHelper::GetFullTextOfSysMsg(const SystemMessage& msg, std::string& out, bool bReopen)
{
    if (bReopen) {
        ReopenSystemMessage(msg);
        return;
    }
    std::string text;
    if (ComposeText(msg, text))
        out = text;
}
