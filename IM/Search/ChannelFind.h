#pragma once
// The find window's channel page, "频道查找": voice channels by id, by
// name, by type or by keyword, and entering, collecting or looking at one.
// The voice category of the command bus hands it the server's replies
// while the find window and its result page have windows.
#include "IM/Search/FindChannelResultDlg.h"
#include "IM/Search/FindPage.h"
#include "IM/Search/FindVoiceChannelDlg.h"

class CChannelFind : public CFindPageOf<CFindVoiceChannelDlg, CFindChannelResultDlg> {
public:
    CChannelFind();

    // The page keeps the focus where it is: a balloon over a refused entry
    // holds it until the user moves on.
    void SetFocus() override {}
    // 13/75: the one channel found by its id.
    void OnRecvFoundChannel(const void* pRecord, size_t nLen);
    // 13/77: the channels of the name searched, each through
    // OnRecvSearchResult.
    void OnRecvFoundChannels(const void* pRecord, size_t nLen);
    void OnRecvSearchResult(uint64_t qwChannelID);
    // 13/144: a page of a classified search.
    void OnRecvClassifiedChannels(const void* pRecord, size_t nLen);

protected:
    bool SendSearch() override { return m_condition.Search(); }
    void StartResults() override { m_result.Reset(); }
    void AddFromResults() override { m_result.OnEnterChannel(true); }
};
