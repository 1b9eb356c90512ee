/*
 * Builds the page from its dialog template and repaints it on request.
 */
#include "IM/Search/ChannelUnionInfo.h"

#include "IM/Search/SeeInfoIds.h"

CChannelUnionInfo::CChannelUnionInfo() : CSeeInfoPage(IDD_CHANNEL_UNION_INFO) {}

void CChannelUnionInfo::ShowGuildInfo()
{
    if (m_hWnd)
        Invalidate();
}
