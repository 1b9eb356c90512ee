/*
 * Shows the joined-flock notice, whose control is bound in DoDataExchange during window creation,
 * so SetFlockInfo belongs after that; it keeps the id that OnLinkClick later passes to
 * OpenFlockSetting.
 */
#include "IM/Flock/Notices/FlockAddSucc.h"

#include "FreeUI/FreeUIMessages.h"
#include "IM/Flock/FlockIds.h"
#include "IM/Flock/Notices/FlockNoticeOpeners.h"

#include <string>

BEGIN_MESSAGE_MAP(CFlockAddSucc, CFlockNoticeBaseDlg)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClick)
END_MESSAGE_MAP()

CFlockAddSucc::CFlockAddSucc() : CFlockNoticeBaseDlg(IDD_FLOCK_ADD_SUCC, nullptr)
{
}

CFlockAddSucc::~CFlockAddSucc() = default;

void CFlockAddSucc::DoDataExchange(CDataExchange* pDX)
{
    CFlockNoticeBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCK_ADD_SUCC_LINK, m_stcLink);
}

BOOL CFlockAddSucc::OnInitDialog()
{
    CFlockNoticeBaseDlg::OnInitDialog();
    PlaceWindow(WIDTH, HEIGHT, false);
    m_stcLink.MoveWindow(60, 59, 250, 15);
    return TRUE;
}

void CFlockAddSucc::SetFlockInfo(uint32_t dwFlockID)
{
    m_dwFlockID = dwFlockID;
    const std::wstring prefix = L"您已成功加入群<";
    const std::wstring id = std::to_wstring(dwFlockID);
    m_stcLink.SetLinkText((prefix + id + L">").c_str());
    // The link covers only the digits: the prefix is 8 characters long, so id 12345 gives a link
    // from offset 8 with length 5, and the closing bracket stays plain text.
    m_stcLink.SetLinkItem(static_cast<int>(prefix.size()), LINK_FLOCK, static_cast<int>(id.size()));
    m_stcLink.Invalidate(FALSE);
}

void CFlockAddSucc::OnDrawClient()
{
    // Set on each draw, before the base draws.
    m_stcLink.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CFlockNoticeBaseDlg::OnDrawClient();
}

LRESULT CFlockAddSucc::OnLinkClick(WPARAM, LPARAM lParam)
{
    if (lParam == LINK_FLOCK)
        OpenFlockSetting(m_dwFlockID);
    return 0;
}
