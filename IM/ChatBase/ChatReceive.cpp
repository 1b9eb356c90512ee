/*
 * Formats a message's time, registers pictures for fetching and replays pending messages through a
 * callback that the window supplies.
 */
#include "IM/ChatBase/ChatReceive.h"

#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/TempFile/ImageSendFacade.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cwchar>
#include <vector>

std::wstring ChatMessageTimeText(const stIMDateTime& t)
{
    wchar_t szTime[64] = {};
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // Without a time manager the short form is used.
    if (pTime && pTime->IsServerDateReached(t))
        swprintf(szTime, 64, L"(%d-%d-%d  %02i:%02i:%02i)", t.year, t.month, t.day, t.hour, t.minute, t.second);
    else
        swprintf(szTime, 64, L"(%02i:%02i:%02i)", t.hour, t.minute, t.second);
    return szTime;
}

void FetchWaitingPictures(CImageSendFacade& strategy, HWND hOwner, const CWYIMShowRichEdit::WaitImageList& waiting)
{
    strategy.SetOwnerWindow(hOwner);
    // Runs ahead of the registrations, which are static calls and go through no object made here.
    CImageSendFacade::EnsureTempFileManagers();
    for (const CWYIMShowRichEdit::stWaitImageInfo& picture : waiting)
        CImageSendFacade::RegisterRecvImage(picture.strName.c_str(), picture.dwMinutes);
}

void ShowPendingInOrder(CChatPendingMsgs& pending, stMsgIndexInfo& cache, uint32_t dwID, uint8_t byKind,
                        const std::function<void(const stChatMessage&)>& show)
{
    std::vector<uint32_t> numbers = pending.TakePendingMsgs();
    std::sort(numbers.begin(), numbers.end());
    // unique drops just adjacent repeats, so the sort must come first: 7, 5, 7 becomes 5, 7, 7 and
    // then 5, 7.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (uint32_t dwNumber : numbers) {
        // The cache is asked first; a hit saves the read from the history store.
        if (const stChatMessage* pMsg = cache.FindMsg(dwNumber)) {
            show(*pMsg);
            continue;
        }
        stChatMessage stored;
        if (WY_CHECK(LoadMsgRecord(dwID, byKind, dwNumber, stored), "pmsg"))
            show(stored);
    }
}
