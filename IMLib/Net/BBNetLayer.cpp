/*
 * Joins a frame encoder, a frame decoder and a command queue into one codec layer. Decode feeds
 * received bytes to the decoder, which calls back into OnCommand to queue commands; a message to
 * the main frame then leads to Dispatch, which parses them.
 */
#include "IMLib/Net/BBNetLayer.h"

#include "IMLib/ClientApplication.h"
#include "IMLib/Net/ClientSocket.h"
#include "WySystem/Log.h"

CWYClassicNetLayer::CWYClassicNetLayer() : m_decoder(this) {}

CWYClassicNetLayer::~CWYClassicNetLayer() = default;

int CWYClassicNetLayer::Encode(const void* pData, uint32_t nLen, const uint8_t** ppFrame, uint32_t* pnFrame)
{
    if (!m_encoder.Encode(pData, nLen, stFrameCipherSpec::Rc5()))
        return 0;
    *ppFrame = m_encoder.Data();
    *pnFrame = m_encoder.Size();
    return static_cast<int>(m_encoder.Size());
}

int CWYClassicNetLayer::Decode(const void* pData, uint32_t nLen)
{
    // Cleared per call, so a Feed that yields several commands posts one message and a Feed that
    // yields none posts nothing.
    m_bQueued = false;
    const int nResult = m_decoder.Feed(pData, nLen);
    if (m_bQueued) {
        CClientApplication* pApp = CClientApplication::GetSingleton();
        if (pApp && pApp->GetMainFrame())
            PostMessageW(pApp->GetMainFrame(), WM_NET_COMMANDS, 0, 0);
    }
    return nResult;
}

void CWYClassicNetLayer::Dispatch()
{
    m_queue.ParaseCommand();
}

void CWYClassicNetLayer::Reset()
{
    m_queue.ClearCommands();
    m_decoder.Reset();
}

stFrameCipherSpec CWYClassicNetLayer::GetReceiveCipher()
{
    return stFrameCipherSpec::Rc5();
}

// A full queue costs only this command: commands queued earlier in the same Feed are still
// announced.
void CWYClassicNetLayer::OnCommand(const uint8_t* pCmd, uint32_t nLen)
{
    if (!m_queue.PushCommand(pCmd, nLen)) {
        Release_WriteLogF("command %u/%u of %u bytes lost: no room in the secondary queue\n", pCmd[0],
                          nLen > 1 ? pCmd[1] : 0u, nLen);
        return;
    }
    m_bQueued = true;
}
