/*
 * Passes flock events to the open find window's result page, and drops them when that window is
 * gone.
 */
#include "IM/Search/FlockFindEvents.h"

#include "IM/Search/FindUserDlg.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/AppCommand/AppEvents_Flock.h"

void DeliverFlockFindEvent(unsigned nSubId, WPARAM wParam)
{
    CFindUserDlg* pFind = CFindUserDlg::GetInstance();
    if (!pFind || !pFind->GetSafeHwnd())
        return;
    const stAppEventRecord* pRecord = reinterpret_cast<const stAppEventRecord*>(wParam);
    // A missing record is passed on as null with length 0, leaving the readers to refuse it by
    // length.
    const void* pData = pRecord ? pRecord->pData : nullptr;
    const size_t nLen = pRecord ? pRecord->nLen : 0;
    CFindFlockResult& result = pFind->GetFlockFind().m_result;
    if (nSubId == FLOCKEVT_SEARCH_RESULT) {
        result.OnRecvSearchResult(pData, nLen);
    } else if (nSubId == FLOCKEVT_SORTED_SEARCH_RESULT) {
        result.OnRecvSortedSearchResult(pData, nLen);
    } else if (nSubId == FLOCKEVT_JOIN_RULE && pFind->m_joinPending.IsPending()) {
        // The rule is used only when the record holds a whole answer; a shorter one is ignored and
        // the join keeps waiting.
        stReturnFlockVerifyTypeGroupUserCmd answer;
        CRecordReader in(pData, nLen);
        if (in.Read(answer))
            result.RecvFlockVerifyType(answer.byRule, answer.dwFlockID, answer.byFull);
    }
}
