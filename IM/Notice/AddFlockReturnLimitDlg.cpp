/*
 * Tells the user that a group is full, with the group's id as a link that opens its settings
 * through a replaceable callback. SetReturnInfo decodes the system message, has MakeReturnText
 * word it, and fills the link control; the window must exist by then, because the control is
 * invalidated. The box is modeless and owns itself: OK and Cancel destroy the window, and
 * PostNcDestroy then deletes the object.
 */
#include "IM/Notice/AddFlockReturnLimitDlg.h"

#include "FreeUI/FreeUIMessages.h"
#include "IM/MsgBox/MsgBoxContent.h"
#include "IM/Notice/NoticeDlgIds.h"
#include "IM/Skin/AppResources.h"
#include "IMLib/Logon/MainCharacter.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CAddFlockReturnLimitDlg, CSkinDialog)

namespace {
const int kWidth = 320;
const int kHeight = 150;
const UINT kIconID = 473;
const int kFlockLink = 1;
// Group id (4 bytes) and action (1 byte).
const size_t kPayloadBytes = 5;

CAddFlockReturnLimitDlg::PFN_OPENFLOCKSETTING g_pfnOpenFlockSetting = nullptr;
} // namespace

BEGIN_MESSAGE_MAP(CAddFlockReturnLimitDlg, CSkinDialog)
    ON_MESSAGE(WM_FREEUI_LINKCLICKED, OnLinkClick)
END_MESSAGE_MAP()

CAddFlockReturnLimitDlg::PFN_OPENFLOCKSETTING CAddFlockReturnLimitDlg::SetFlockSettingOpener(PFN_OPENFLOCKSETTING pfnOpen)
{
    // The callback is shared by all boxes of this class; the old one is returned so that a caller
    // can put it back.
    const PFN_OPENFLOCKSETTING pfnOld = g_pfnOpenFlockSetting;
    g_pfnOpenFlockSetting = pfnOpen;
    return pfnOld;
}

CAddFlockReturnLimitDlg::CAddFlockReturnLimitDlg() : CSkinDialog(IDD_ADD_FLOCK_RETURN_LIMIT, nullptr, ExitButton)
{
}

CAddFlockReturnLimitDlg::~CAddFlockReturnLimitDlg() = default;

void CAddFlockReturnLimitDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_FLOCK_FULL_TEXT, m_stcText);
}

CAddFlockReturnLimitDlg::stReturnText CAddFlockReturnLimitDlg::MakeReturnText(uint32_t dwFlockID, uint8_t byAction,
                                                                              bool bAboutSelf)
{
    stReturnText result;
    if (bAboutSelf) {
        result.text = L"添加失败，该群人数已经达最大人数上限！";
        return result;
    }
    // Group ids are unsigned: ids from 2^31 on print as they are.
    const std::wstring id = std::to_wstring(dwFlockID);
    result.text = (byAction == 1 ? L"接受失败，群(" : L"加入失败，群(") + id + L")人数已满。";
    // The words before the id hold no digits, so the first match is the id itself: for group 12345
    // the link starts at 7 and is 5 long.
    result.nLinkStart = static_cast<int>(result.text.find(id));
    result.nLinkLength = static_cast<int>(id.size());
    return result;
}

bool CAddFlockReturnLimitDlg::SetReturnInfo(const CSystemMessageManager::SystemMessage& msg)
{
    // A short payload is refused before anything is read, leaving the members and the shown text
    // as they were.
    if (msg.payload.size() < kPayloadBytes)
        return false;
    // Copied bytewise, as the payload need not be aligned for a 32-bit read. The id is
    // little-endian: 39 30 00 00 is 12345.
    std::memcpy(&m_dwFlockID, msg.payload.data(), sizeof(m_dwFlockID));
    const uint8_t byAction = msg.payload[4];
    m_dwUserID = msg.sourceId;
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    // Without a main character the message counts as not about the user, and the wording with the
    // group id is used.
    const stReturnText text = MakeReturnText(m_dwFlockID, byAction, pSelf && pSelf->m_id == m_dwUserID);
    m_stcText.SetLinkText(text.text.c_str());
    // The wording about the user has no id in it, hence no link to set.
    if (text.nLinkLength)
        m_stcText.SetLinkItem(text.nLinkStart, kFlockLink, text.nLinkLength);
    m_stcText.Invalidate(FALSE);
    return true;
}

BOOL CAddFlockReturnLimitDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    SetCaptionText(L"Vorna提示");
    CRect rcClient, rcOK;
    GetClientRect(&rcClient);
    m_btnOK.GetWindowRect(&rcOK);
    const int nX = rcClient.Width() - rcOK.Width() - 15;
    // Centres the button vertically in the bottom margin: with a margin of 34 and a button 24
    // high, 5 pixels stay free below it.
    const int nY = rcClient.Height() - rcOK.Height() - (m_nBottomMargin - rcOK.Height()) / 2;
    m_btnOK.MoveWindow(nX, nY, rcOK.Width(), rcOK.Height());
    m_btnOK.RecalcContentPos();
    m_stcText.MoveWindow(60, 59, 250, 15);
    return TRUE;
}

void CAddFlockReturnLimitDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    StyleMsgBoxButtons({&m_btnOK});
    LoadMsgBoxButtonImages({&m_btnOK});
    m_icon.Load(g_AppResources.hPixbank, kIconID);
}

void CAddFlockReturnLimitDlg::OnDrawClient()
{
    if (m_icon.GetHandle())
        ::DrawIconEx(m_MemDC.GetSafeHdc(), 12, 45, m_icon, 40, 40, 0, nullptr, DI_NORMAL);
    LendMsgBoxButtonsBack({&m_btnOK}, static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    m_stcText.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CSkinDialog::OnDrawClient();
}

LRESULT CAddFlockReturnLimitDlg::OnLinkClick(WPARAM, LPARAM lParam)
{
    // lParam carries the link item's number given to SetLinkItem; with no callback set, a click
    // does nothing.
    if (lParam == kFlockLink && g_pfnOpenFlockSetting)
        g_pfnOpenFlockSetting(m_dwFlockID);
    return 0;
}

void CAddFlockReturnLimitDlg::OnOK()
{
    // The base class would only hide a modeless box, and PostNcDestroy would not run to free it.
    DestroyWindow();
}

void CAddFlockReturnLimitDlg::OnCancel()
{
    DestroyWindow();
}

void CAddFlockReturnLimitDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    // The object must therefore come from new, and nobody may use a pointer to it once the window
    // is destroyed. The base class runs first, while the members still exist.
    delete this;
}

