/*
 * Makes each of the two hover cards on first request and afterwards hands back the existing one;
 * when memory runs out or the card's window cannot be created, null comes back instead, so callers
 * must test the result.
 */
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Tree/ChannelInforTipsWnd.h"
#include "IM/VoiceChannel/Tree/ChannelMemberInforTipsWnd.h"

#include <new>

namespace {
// The one card of each kind, made with its hidden top-level window.
template <class TWnd, class TTips>
TTips* MakeTips()
{
    if (TTips* pTips = TTips::GetSingleton())
        return pTips;
    TWnd* pWnd = new (std::nothrow) TWnd;
    if (pWnd && !pWnd->CreateTips()) {
        delete pWnd;
        return nullptr;
    }
    return pWnd;
}
} // namespace

CChannelMemberInforTipsDlg* GetChannelMemberInforTipsDlg()
{
    return MakeTips<CChannelMemberInforTipsWnd, CChannelMemberInforTipsDlg>();
}

CChannelInforTipsDlg* GetChannelInforTipsDlg()
{
    return MakeTips<CChannelInforTipsWnd, CChannelInforTipsDlg>();
}
