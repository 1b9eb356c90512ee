#pragma once
// Stored conversations the records tests search: a friend, a flock and a
// discussion group, each with "needle <id>", "plain" and, from
// dwThirdSender, "50%' off needle", a second apart.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"

#include <string>

inline void SeedSearchConversation(stMsgIndexInfo* pIndex, uint32_t dwID, uint8_t byKind, uint32_t dwSender,
                                   uint32_t dwThirdSender)
{
    LoadMsgIndexInfo(dwID, byKind);
    pIndex->AddMsg(ChatMessage(dwSender, dwID, "needle " + std::to_string(dwID)));
    pIndex->AddMsg(ChatMessage(dwSender, dwID, "plain", 1));
    pIndex->AddMsg(ChatMessage(dwThirdSender, dwID, "50%' off needle", 2));
    FlushMsgCacheToLocalDB(dwID, byKind);
}

inline void SeedSearchConversations(CRelationManager& relation, uint32_t dwPeer, uint32_t dwThirdSender, uint32_t dwFlock,
                                    uint32_t dwDiscuss)
{
    relation.AddUserToFriendGroup(1, dwPeer);
    relation.AddFlock(dwFlock, "flock");
    relation.AddDiscussGroup(dwDiscuss, "talk");
    SeedSearchConversation(&relation.GetUser(dwPeer)->m_msgIndex, dwPeer, MSGKIND_USER, dwPeer, dwThirdSender);
    SeedSearchConversation(&relation.GetFlock(dwFlock)->m_msgIndex, dwFlock, MSGKIND_FLOCK, dwPeer, dwThirdSender);
    SeedSearchConversation(&relation.GetDiscussGroup(dwDiscuss)->m_msgIndex, dwDiscuss, MSGKIND_DISCUSSGROUP, dwPeer,
                           dwThirdSender);
}
