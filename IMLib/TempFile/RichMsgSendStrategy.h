#pragma once
// How a chat window sends a message that carries pictures.
#include "IMLib/Protocol/NullUserCmd.h"

#include <windows.h>

#include <cstdint>

class IRichMsgSendStrategy {
public:
    virtual ~IRichMsgSendStrategy() = default;
    // Sends the record once every picture it names is on the server; false
    // when the pictures cannot be queued now (nothing is kept then).
    virtual bool SendRichMessage(const stNullUserCmd* pCmd, int nLen, const wchar_t* const* ppszPaths,
                                 const uint32_t* pIDs, uint32_t nCount) = 0;
    // The chat window told of failed picture downloads.
    virtual void SetOwnerWindow(HWND hWnd) = 0;
};
