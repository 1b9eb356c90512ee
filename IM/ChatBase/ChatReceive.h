#pragma once
// What a multi-person chat window does with the messages it receives: the
// time its head shows, the pictures still to fetch, and the pending numbers
// shown after WM_CHAT_SHOW_PENDING. UI thread only.
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/Managers/ChatWindows.h"

#include <cstdint>
#include <functional>
#include <string>

struct stIMDateTime;
class CImageSendFacade;

// "(y-m-d  hh:mm:ss)" for a message of an earlier day than the server's,
// else "(hh:mm:ss)".
std::wstring ChatMessageTimeText(const stIMDateTime& t);
// The shown message's pictures that are not on disk are fetched; the
// strategy tells hOwner of a picture that never came.
void FetchWaitingPictures(CImageSendFacade& strategy, HWND hOwner, const CWYIMShowRichEdit::WaitImageList& waiting);
// The pending numbers in ascending order, each once, taken off the list:
// from the conversation's cache, else from the history (dwID, byKind); a
// number held by neither is reported ("pmsg") and skipped.
void ShowPendingInOrder(CChatPendingMsgs& pending, stMsgIndexInfo& cache, uint32_t dwID, uint8_t byKind,
                        const std::function<void(const stChatMessage&)>& show);
