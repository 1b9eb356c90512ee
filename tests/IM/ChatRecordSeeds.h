#pragma once
// Stored conversations the records tests search: a friend, a flock and a
// discussion group, each with "needle <id>", "plain" and, from
// dwThirdSender, "50%' off needle", a second apart.
#include "HistoryDBTestSupport.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"

#include <string>
#include <vector>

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

// Stores the friend's messages prefix + "0" to prefix + "<n-1>", a second
// apart, from him to dwOwn.
inline void SeedFriendMessages(CIMUser& user, uint32_t dwOwn, int nCount, const std::string& prefix)
{
    LoadMsgIndexInfo(user.m_id, MSGKIND_USER);
    for (int i = 0; i < nCount; ++i)
        user.m_msgIndex.AddMsg(ChatMessage(user.m_id, dwOwn, prefix + std::to_string(i), i));
    FlushMsgCacheToLocalDB(user.m_id, MSGKIND_USER);
}

// The bodies of records, after their font header.
inline std::vector<std::string> RecordBodies(const LocalMsgList& records)
{
    std::vector<std::string> bodies;
    for (const auto& msg : records)
        bodies.push_back(msg.text.substr(70));
    return bodies;
}

// prefix + "<nFrom>" up to prefix + "<nTo - 1>".
inline std::vector<std::string> NumberedBodies(const std::string& prefix, int nFrom, int nTo)
{
    std::vector<std::string> bodies;
    for (int i = nFrom; i < nTo; ++i)
        bodies.push_back(prefix + std::to_string(i));
    return bodies;
}

inline size_t StoredCount(uint32_t dwID, uint8_t byKind)
{
    LocalMsgList all;
    LoadAllLocalMsgRecords(dwID, byKind, all);
    return all.size();
}
