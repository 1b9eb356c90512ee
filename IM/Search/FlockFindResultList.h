#pragma once
// The list of found flocks: number with the flock icon, name, creator and
// member count, sorted by a click on a column header the way the user
// results are.
#include "IM/Search/FindFlexList.h"
#include "IMLib/Protocol/FindFlockChannelCmd.h"

class CFlockFindResultList : public CFindFlexList {
public:
    enum EColumn { COL_NUMBER = 0, COL_NAME, COL_CREATOR, COL_MEMBERS, COL_COUNT };

    BOOL CreateList(CWnd* pParent, UINT nID, const RECT& rect);
    // One row at the end; bSignedCreator shows the creator with "%d", as
    // "全部" does.
    void AddFlockRow(const stSearchFlockInfo& flock, bool bSignedCreator);
    // The flock number of the first selected row, or of a given row.
    bool GetSelectedFlock(uint32_t& dwFlockID) const;
    uint32_t FlockOfRow(int nRow) const;

    void OnColumnClick(int nColumn);
    // Numbers for the number, creator and member columns, texts for the
    // name; equal keys and the direction as the user results have them.
    static int CALLBACK CompareFindResultFlock(void* pFirst, void* pSecond, void* pList);
};
