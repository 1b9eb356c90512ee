// The texts of system messages: the one font header, then the body each
// type makes of its data, and no text where the data is short or the type
// has none.
#include "IM/Notice/InfoManageHelper.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/NetParser/SystemMessageText.h"
#include "Support/LogCapture.h"
#include "WySystem/StringConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
typedef CSystemMessageManager::SystemMessage SystemMessage;

// Only kFlock and kFriend are registered in SetUp. kPeer and kStranger have no user record here,
// so their texts must come from the message alone.
const uint32_t kOwn = 10001, kPeer = 10002, kFlock = 20001, kStranger = 501, kFriend = 10003;

std::string Oem(const std::wstring& text)
{
    return appWideToAnsi(text, CP_OEMCP);
}

// A string behind its length byte.
CNoticePayload& Str(CNoticePayload& payload, const std::string& text)
{
    return payload.Value(static_cast<uint8_t>(text.size())).Bytes(text.data(), text.size());
}

// The relation record's 6-byte head, as types 102 to 106 carry it.
CNoticePayload RelationHead()
{
    CNoticePayload payload;
    return payload.Bytes("\x05\x10\0\0\0\0", 6);
}

// Used for type 12, where the role picks the first word of the text: 1 the owner, 2 an
// administrator, 0 an ordinary user.
CNoticePayload FlockAndRole(uint8_t byRole)
{
    CNoticePayload payload;
    payload.Value(kFlock).Value(byRole);
    Str(payload, "Amy");
    return Str(payload, "Players");
}

// The names start at byte 10, after 4 + 4 + 1 + 1 bytes. Result 1 means accepted and 2 refused,
// and the next byte tells an administrator (1) from the owner (0).
CNoticePayload ApplyAnswer(uint8_t byResult, uint8_t byByAdmin)
{
    CNoticePayload payload;
    payload.Value(kFlock).Value(uint32_t(7)).Value(byResult).Value(byByAdmin);
    Str(payload, "Amy");
    return Str(payload, "Players");
}

// Adds up to 6 + 4 + 33 + 33 + 1 + 4 + 2 = 83 bytes. The short case below cuts off the last byte
// to test that exact limit.
CNoticePayload Accepted(uint8_t byResult)
{
    CNoticePayload payload = RelationHead();
    return payload.Value(kStranger).Field("Neo", 33).Field("", 33).Value(byResult).Value(uint32_t(3)).Value(uint16_t(9));
}

// The length field follows the reason, so a 33-byte reason is turned down for its size and not for
// a mismatch with the data.
CNoticePayload Refused(const std::string& reason)
{
    CNoticePayload payload = RelationHead();
    payload.Value(kStranger).Field("Neo", 33).Value(uint32_t(4)).Value(static_cast<uint16_t>(reason.size()));
    return payload.Bytes(reason.data(), reason.size());
}

// Results 1, 2, 3, 5 and 7 are tested. For 5 the message's source decides the wording: 0 speaks of
// the user's own channels, another id of that user's.
CNoticePayload ChannelResult(uint8_t byResult)
{
    CNoticePayload payload;
    return payload.Value(byResult).Value(uint64_t(4294967297ull));
}

// Type 5 has the same layout of an id and one byte, so its granted case uses this too.
CNoticePayload Full(uint8_t byAction)
{
    CNoticePayload payload;
    return payload.Value(kFlock).Value(byAction);
}

template <class T>
CNoticePayload One(const T& value)
{
    CNoticePayload payload;
    return payload.Value(value);
}

// The body is compared without the font header, which the test checks separately.
struct Case {
    const char* name;
    uint16_t wType;
    uint32_t dwSource;
    std::string text;
    CNoticePayload payload;
    const wchar_t* pszBody;  // null: no text
};

SystemMessage Message(const Case& c)
{
    SystemMessage msg = MakeSystemMessage(c.wType, c.text, c.dwSource);
    msg.SetData(c.payload.Get().size(), c.payload.Get().data());
    return msg;
}

// Needs neither windows nor a history, because these tests ask only for the text. The own id
// matters for type 20, whose wording changes when the source is the user himself.
class SysMsgText : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRelationManager* pRelations = Singleton<CRelationManager>::NewInstance();
        pRelations->AddFlock(kFlock, "Players");
        pRelations->AddFriend(kFriend, 1, "");
        Singleton<CMainCharacter>::NewInstance()->m_id = kOwn;
    }
    void TearDown() override
    {
        Singleton<CMainCharacter>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
    }
};
} // namespace

// The two Chinese characters take two bytes each in the OEM code page, so 70 characters make 72
// bytes. The other tests cut the header off at byte 72 and depend on this size.
TEST_F(SysMsgText, TheHeaderIsSeventyCharactersOfSongTi)
{
    const std::string& header = CInfoManageHelper::GetSysMsgHeader();
    EXPECT_EQ(Oem(L"                              宋体 180       0134 34         0-134217665"), header);
    EXPECT_EQ(72u, header.size());
    EXPECT_EQ(70u, appAnsiToWide(header, CP_OEMCP).size());
}

TEST_F(SysMsgText, EachTypeGivesItsBody)
{
    const std::string kLong(33, 'x');
    CNoticePayload shortName;
    // The name claims 3 bytes and 2 follow, so type 12 must give no text at all, not a shortened
    // name.
    shortName.Value(kFlock).Value(uint8_t(1)).Value(uint8_t(3)).Bytes("Am", 2);
    CNoticePayload addedBy = RelationHead();
    addedBy.Value(kStranger).Field("Neo", 33).Value(uint32_t(4));
    CNoticePayload request = RelationHead();
    request.Value(kStranger).Field("Neo", 33).Field("hi", 33).Value(uint32_t(3)).Value(uint16_t(9));
    CNoticePayload member;
    member.Value(uint32_t(1)).Value(kFlock);
    Str(member, "Amy");
    Str(member, "Players");
    CNoticePayload refusedJoin;
    refusedJoin.Value(kFlock);
    Str(refusedJoin, "Amy");
    Str(refusedJoin, "Players");
    CNoticePayload removed;
    removed.Value(kFlock).Value(uint8_t(1));
    Str(removed, "Amy");
    Str(removed, "Players");
    // The copy is complete before the temporary payload is destroyed at the end of the statement.
    const std::string accepted82 = std::string(reinterpret_cast<const char*>(Accepted(1).Get().data()), 82);
    CNoticePayload shortAccepted;
    shortAccepted.Bytes(accepted82.data(), accepted82.size());

    // Groups the list knows appear by name, as in Players(20001); an unknown one shows its number
    // twice, as in 20009(20009). Where a value picks the wording, an untested meaning such as
    // result 3 of type 14 gives no text.
    const Case kCases[] = {
        {"1 transferred", 1, kPeer, "", One(kFlock), L"您已把群<20001>转让给用户<10002>"},
        {"1 without its group", 1, kPeer, "", CNoticePayload(), nullptr},
        {"2 too many groups", 2, kPeer, "", CNoticePayload(), L"用户<10002>的群数量已达上限。"},
        {"3 failed", 3, 0, "", One(kFlock), L"转让群<20001>失败"},
        {"4 offline", 4, 0, "", CNoticePayload(), L"对方不在线，转让群失败"},
        {"5 granted, known group", 5, 0, "", Full(1), L"您已成为群Players(20001)的管理员。"},
        {"5 taken, unknown group", 5, 0, "", One(uint32_t(20009)).Value(uint8_t(0)), L"您已被取消群20009(20009)的管理员身份。"},
        {"6 server text", 6, 0, "dissolved", CNoticePayload(), L"dissolved"},
        {"7 server text", 7, 0, "owner now", CNoticePayload(), L"owner now"},
        {"8 server text", 8, 0, "notice", CNoticePayload(), L"notice"},
        {"9 server text", 9, 0, "notice", CNoticePayload(), L"notice"},
        {"10 offered", 10, kPeer, "", One(kFlock), L"用户<10002>希望把群<20001>转让给您，询问您是否同意"},
        {"11 question", 11, 0, "agree?", One(kFlock), L"agree?"},
        {"12 by the owner", 12, kPeer, "", FlockAndRole(1), L"群主<Amy(10002)>邀请您加入群<Players(20001)>。"},
        {"12 by an administrator", 12, kPeer, "", FlockAndRole(2), L"管理员<Amy(10002)>邀请您加入群<Players(20001)>。"},
        {"12 by a member", 12, kPeer, "", FlockAndRole(0), L"用户<Amy(10002)>邀请您加入群<Players(20001)>。"},
        {"12 a name past the end", 12, kPeer, "", shortName, nullptr},
        {"13 application", 13, kPeer, "Amy applies", CNoticePayload(), L"Amy applies"},
        {"14 accepted by an administrator", 14, kPeer, "", ApplyAnswer(1, 1), L"管理员<Amy(10002)>通过了您申请加入群<Players(20001)>的请求。"},
        {"14 accepted by the owner", 14, kPeer, "", ApplyAnswer(1, 0), L"群主<Amy(10002)>通过了您申请加入群<Players(20001)>的请求。"},
        {"14 refused by an administrator", 14, kPeer, "", ApplyAnswer(2, 1), L"管理员<Amy(10002)>拒绝了您申请加入群<Players(20001)>的请求。"},
        {"14 refused by the owner", 14, kPeer, "", ApplyAnswer(2, 0), L"群主<Amy(10002)>拒绝了您申请加入群<Players(20001)>的请求。"},
        {"14 result 3", 14, kPeer, "", ApplyAnswer(3, 0), nullptr},
        {"15 refused to join", 15, kPeer, "", refusedJoin, L"用户<Amy(10002)>拒绝加入群<Players(20001)>。"},
        {"16 removed by an administrator", 16, kPeer, "", removed, L"您已被群<Players(20001)>的管理员<Amy(10002)>请出了群。"},
        {"17 discussion", 17, 0, "added", CNoticePayload(), L"added"},
        {"18 joined", 18, kFlock, "", CNoticePayload(), L"您已成功加入群<20001>"},
        {"19 left", 19, kPeer, "", member, L"Amy(10002)退出群 Players(20001)。"},
        {"20 full for me", 20, kOwn, "", Full(2), L"添加失败，该群人数已经达最大人数上限！"},
        {"20 full, accepting", 20, kPeer, "", Full(1), L"接受失败，群(20001)人数已满。"},
        {"20 full, joining", 20, kPeer, "", Full(2), L"加入失败，群(20001)人数已满。"},
        {"20 action 3", 20, kOwn, "", Full(3), nullptr},
        {"21 agreed", 21, kPeer, "agreed", CNoticePayload(), L"agreed"},
        {"100 fixed", 100, 0, "", CNoticePayload(), L"身份验证还没加"},
        {"101 none", 101, 0, "text", CNoticePayload(), nullptr},
        {"102 refused", 102, 0, "", Refused("busy!"), L"Neo<501>拒绝了您添加他(她)为好友的请求\r\n附加信息：busy!"},
        {"103 a friend's friend", 103, kPeer, "", One(kFriend), L"您的好友<10002>添加用户<10003>"},
        {"103 a stranger", 103, kPeer, "", One(kStranger), L"您的好友<10002>添加用户<501>，您是否需要添加<501>为好友？"},
        {"104 and added", 104, 0, "", Accepted(1), L"Neo<501>已通过了您添加他(她)为好友的验证，并加您为好友"},
        {"104 accepted", 104, 0, "", Accepted(2), L"Neo<501>已通过了您添加他(她)为好友的验证"},
        {"104 result 0", 104, 0, "", Accepted(0), nullptr},
        {"104 one byte short", 104, 0, "", shortAccepted, nullptr},
        {"105 request", 105, kStranger, "hi", request, L"Neo<501>请求加您为好友\r\n附加信息：hi"},
        {"106 added by", 106, 0, "", addedBy, L"Neo<501>将您列入好友名单"},
        {"200 whole channel id", 200, kStranger, "Neo", One(uint64_t(4294967297ull)), L"Neo<501>请求转让频道<4294967297>给您"},
        {"201 given to me", 201, 0, "", ChannelResult(1), L"频道4294967297已经转让给了您，您已成为了该频道的频道主。"},
        {"201 refused", 201, kPeer, "", ChannelResult(2), L"用户10002拒绝接收您转让频道4294967297。"},
        {"201 result 3", 201, kPeer, "", ChannelResult(3), L"频道4294967297转让失败。"},
        {"201 my channels full", 201, 0, "", ChannelResult(5), L"您的频道数已达上限！无法接收频道4294967297。"},
        {"201 his channels full", 201, kPeer, "", ChannelResult(5), L"用户10002的频道数已达上限！无法接收频道4294967297。"},
        {"201 given away", 201, kPeer, "", ChannelResult(7), L"频道4294967297已转让给用户10002。"},
        {"202 invitation", 202, 0, "come in", CNoticePayload(), L"come in"},
        {"203 nickname", 203, 0, "", CNoticePayload(),
         L"欢迎使用KestrinVorna，系统检测到您的频道昵称与用户账号相同，为了使您有更好的产品体验，建议您修改频道昵称。您是否需要修改频道昵称？"},
        {"300 chat notice", 300, 0, "maintenance", CNoticePayload(), L"maintenance"},
        {"302 server text", 302, 0, "hello", CNoticePayload(), L"hello"},
        {"999 unknown", 999, 0, "text", CNoticePayload(), nullptr},
    };
    for (const Case& c : kCases) {
        // Tells a message that has no text from one that sets an empty text: without a body the
        // argument must keep this value.
        std::string text = "untouched";
        CInfoManageHelper::GetFullTextOfSysMsg(Message(c), text, false);
        if (!c.pszBody) {
            EXPECT_EQ("untouched", text) << c.name;
            continue;
        }
        // Stops the test here because substr(72) throws on a shorter string.
        ASSERT_GE(text.size(), 72u) << c.name;
        EXPECT_EQ(CInfoManageHelper::GetSysMsgHeader(), text.substr(0, 72)) << c.name;
        EXPECT_EQ(Oem(c.pszBody), text.substr(72)) << c.name;
    }
}

// Both messages must add one assertion report and leave the text empty. Counts are compared with
// those before the call, since the log also holds earlier reports.
TEST_F(SysMsgText, GuardedCasesReportAndGiveNoText)
{
    struct Guard {
        const char* name;
        Case message;
        const char* pszExpr;
    };
    const Guard kGuards[] = {
        {"10 without data", {"", 10, kPeer, "", CNoticePayload(), nullptr}, "pMsg->GetDataCount() > 0"},
        {"102 with a 33-byte reason", {"", 102, 0, "", Refused(std::string(33, 'x')), nullptr}, "0"},
    };
    for (const Guard& g : kGuards) {
        const size_t nBefore = AssertionReports(g.pszExpr);
        std::string text;
        CInfoManageHelper::GetFullTextOfSysMsg(Message(g.message), text, false);
        EXPECT_TRUE(text.empty()) << g.name;
        EXPECT_EQ(nBefore + 1, AssertionReports(g.pszExpr)) << g.name;
    }
}

// The arguments are a length and then an offset. The result is their sum even when fewer bytes
// were copied: length 10 at offset 3 returns 13 while only "cd" is there.
TEST_F(SysMsgText, StringsAreCopiedFromTheDataOnly)
{
    CNoticePayload payload;
    payload.Bytes("ab\0cd", 5);
    SystemMessage msg = MakeSystemMessage(12, "", 0);
    msg.SetData(payload.Get().size(), payload.Get().data());
    std::string out;
    EXPECT_EQ(5u, CInfoManageHelper::GetSysMsgString(4, 1, msg, out));
    EXPECT_EQ(std::string("b\0cd", 4), out) << "NUL bytes included";
    EXPECT_EQ(13u, CInfoManageHelper::GetSysMsgString(10, 3, msg, out));
    EXPECT_EQ("cd", out) << "nothing past the end";
    // Offset 7 lies behind the 5 bytes of data. The output is emptied, so the "cd" of the call
    // before does not remain.
    EXPECT_EQ(9u, CInfoManageHelper::GetSysMsgString(2, 7, msg, out));
    EXPECT_EQ("", out);
}
