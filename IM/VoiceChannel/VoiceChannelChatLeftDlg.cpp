/*
 * Paints the pane when its background is erased: the fill first, then the border over its edge.
 */
#include "IM/VoiceChannel/VoiceChannelChatLeftDlg.h"

BEGIN_MESSAGE_MAP(CVoiceChannelChatLeftDlg, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CVoiceChannelChatLeftDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_crBack);
    CBrush border(m_crBorder);
    pDC->FrameRect(&rc, &border);
    return TRUE;
}
