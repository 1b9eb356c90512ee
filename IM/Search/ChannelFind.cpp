/*
 * Parses the server's channel replies and passes what they hold to the result dialog. A single
 * find arrives with its name, a name search arrives as bare ids, and a classified page goes on
 * unparsed. A record that is too short for its head adds no row.
 */
#include "IM/Search/ChannelFind.h"

#include "IM/Search/ChannelFindIds.h"
#include "WySystem/StringConv.h"

#include <windows.h>

CChannelFind::CChannelFind() : CFindPageOf(IDD_FIND_VOICE_CHANNEL, IDD_FIND_CHANNEL_RESULT, FIND_CHANNEL_CONDITION)
{
}

void CChannelFind::OnRecvFoundChannel(const void* pRecord, size_t nLen)
{
    stFoundChannelItem channel;
    if (channelfind::ReadFoundOne(pRecord, nLen, channel))
        m_result.AddChannelResults(channel);
}

void CChannelFind::OnRecvFoundChannels(const void* pRecord, size_t nLen)
{
    std::vector<uint64_t> ids;
    if (!channelfind::ReadFoundList(pRecord, nLen, ids))
        return;
    // Each id takes the same path as a single search result, so both build their rows alike.
    for (uint64_t qwChannelID : ids)
        OnRecvSearchResult(qwChannelID);
}

void CChannelFind::OnRecvSearchResult(uint64_t qwChannelID)
{
    stFoundChannelItem channel;
    channel.qwChannelID = qwChannelID;
    // Only the id is known here, so the row borrows the name that was searched for, cut to fit the
    // field.
    appFillAnsiField(channel.szName, sizeof(channel.szName), m_condition.SearchedName(), CP_OEMCP);
    m_result.AddChannelResults(channel);
}

void CChannelFind::OnRecvClassifiedChannels(const void* pRecord, size_t nLen)
{
    m_result.AddClassifiedResults(pRecord, nLen);
}
