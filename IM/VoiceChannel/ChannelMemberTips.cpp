#include "IM/Managers/VoiceChannelWindows.h"

#include <new>

// The card's window comes with its dialog; until then the one instance
// answers as hidden and shows nothing.
CChannelMemberInforTipsDlg* GetChannelMemberInforTipsDlg()
{
    if (CChannelMemberInforTipsDlg* pTips = CChannelMemberInforTipsDlg::GetSingleton())
        return pTips;
    return new (std::nothrow) CChannelMemberInforTipsDlg;
}

CChannelInforTipsDlg* GetChannelInforTipsDlg()
{
    if (CChannelInforTipsDlg* pTips = CChannelInforTipsDlg::GetSingleton())
        return pTips;
    return new (std::nothrow) CChannelInforTipsDlg;
}
