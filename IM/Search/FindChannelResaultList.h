#pragma once
// The list of found channels: the id with the channel icon and the name.
// A click on any header sorts by that column in the direction kept and
// turns the direction round, so clicks alternate ascending and descending
// whatever column came before.
#include "IM/Search/FindFlexList.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"

class CFindChannelResaultList : public CFindFlexList {
public:
    enum EColumn { COL_ID = 0, COL_NAME, COL_COUNT };

    BOOL CreateList(CWnd* pParent, UINT nID, const RECT& rect);
    // One row at the end: icon 0 and the id, the name or, without one, the
    // id again.
    void AddChannelRow(const stFoundChannelItem& channel);
    // The channel of the first selected row; false without a selection.
    bool GetSelectedChannel(uint64_t& qwChannelID) const;

    void OnColumnClick(int nColumn);
    // Ids as unsigned 64-bit numbers, names as texts (case-sensitive).
    static int CALLBACK CompareChannel(void* pFirst, void* pSecond, void* pList);
};
