#pragma once
// Records that threads other than the UI thread hand to the main frame for
// sending on the main connection. The bytes stay inside this process: a
// worker copies its record into the queue under the frame's window and then
// sends the frame WM_IM_SEND_NET_COMMAND, which only tells the frame to
// drain what was queued for it. A message from another process therefore
// names no memory; at most it makes the frame send this process's own
// records a little early.
#include "IMLib/Protocol/NullUserCmd.h"

#include <windows.h>

#include <cstddef>
#include <functional>

namespace FrameSendQueue {

// Queues a copy of the record for hFrame, then sends the frame the message
// and returns once it has been handled (the worker waits for the send, as
// before). False, with nothing queued, without a window or a record of
// more than a header.
bool SendThroughFrame(HWND hFrame, const void* pRecord, size_t nLen);

// UI thread, in the frame's handler: hands each record queued for hFrame,
// oldest first, to send, outside the queue's lock.
void Drain(HWND hFrame, const std::function<void(const stNullUserCmd*, int)>& send);

} // namespace FrameSendQueue
