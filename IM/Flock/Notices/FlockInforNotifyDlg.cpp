/*
 * Shows a one-line notice and keeps a list, shared by these dialogs, of the (flock, kind) pairs on
 * screen, which IsShowing and IsShowingKind search. A dialog enters the list when SetInfomation
 * fills it and leaves it in its destructor, which the base class runs once the window is gone. The
 * list and each dialog's own pair must stay in step, since the pair is the only key for taking an
 * entry out.
 */
#include "IM/Flock/Notices/FlockInforNotifyDlg.h"

#include "IM/Flock/FlockIds.h"
#include "WySystem/Log.h"

#include <algorithm>

std::vector<std::pair<uint32_t, uint32_t>> CFlockInforNotifyDlg::m_vecStoredFlockNotify;

CFlockInforNotifyDlg::CFlockInforNotifyDlg() : CFlockNoticeBaseDlg(IDD_FLOCK_INFOR_NOTIFY, nullptr)
{
}

CFlockInforNotifyDlg::~CFlockInforNotifyDlg()
{
    // A dialog that was never filled, such as one whose creation failed, has no entry to take out.
    if (!m_bRegistered)
        return;
    auto it = std::find(m_vecStoredFlockNotify.begin(), m_vecStoredFlockNotify.end(), std::make_pair(m_dwFlockID, m_dwKind));
    if (!WY_CHECK(it != m_vecStoredFlockNotify.end(), "it != m_vecStoredFlockNotify.end()"))
        return;
    // Takes out one entry only. If the same pair was registered twice, IsShowing stays true until
    // the second dialog goes too.
    m_vecStoredFlockNotify.erase(it);
}

CFlockInforNotifyDlg* CFlockInforNotifyDlg::CreateDlg(CWnd* pParent)
{
    // The dialog deletes itself with its window, also when making the
    // window fails half-way.
    CFlockInforNotifyDlg* pDlg = new CFlockInforNotifyDlg;
    return pDlg->Create(IDD_FLOCK_INFOR_NOTIFY, pParent) ? pDlg : nullptr;
}

bool CFlockInforNotifyDlg::IsShowing(uint32_t dwFlockID, uint32_t dwKind)
{
    return std::find(m_vecStoredFlockNotify.begin(), m_vecStoredFlockNotify.end(), std::make_pair(dwFlockID, dwKind)) !=
           m_vecStoredFlockNotify.end();
}

bool CFlockInforNotifyDlg::IsShowingKind(uint32_t dwKind)
{
    return std::any_of(m_vecStoredFlockNotify.begin(), m_vecStoredFlockNotify.end(),
                       [dwKind](const std::pair<uint32_t, uint32_t>& shown) { return shown.second == dwKind; });
}

void CFlockInforNotifyDlg::DoDataExchange(CDataExchange* pDX)
{
    CFlockNoticeBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOCK_NOTIFY_TEXT, m_stcText);
}

BOOL CFlockInforNotifyDlg::OnInitDialog()
{
    CFlockNoticeBaseDlg::OnInitDialog();
    PlaceWindow(WIDTH, HEIGHT, false);
    m_stcText.MoveWindow(60, 59, 250, 15);
    return TRUE;
}

void CFlockInforNotifyDlg::SetInfomation(const std::wstring& text, uint32_t dwKind, uint32_t dwFlockID)
{
    SetCaptionText(L"Vorna提示");
    m_stcText.SetWindowText(text.c_str());
    // The old entry is looked up before the fields change, or it would stay behind for good.
    // Refilling from flock 7, kind 1 to flock 7, kind 2 erases (7, 1) and then adds (7, 2).
    auto it = std::find(m_vecStoredFlockNotify.begin(), m_vecStoredFlockNotify.end(), std::make_pair(m_dwFlockID, m_dwKind));
    if (m_bRegistered && it != m_vecStoredFlockNotify.end())
        m_vecStoredFlockNotify.erase(it);
    m_dwKind = dwKind;
    m_dwFlockID = dwFlockID;
    m_vecStoredFlockNotify.emplace_back(dwFlockID, dwKind);
    m_bRegistered = true;
}

void CFlockInforNotifyDlg::OnDrawClient()
{
    m_stcText.SetBackBitmap(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()));
    CFlockNoticeBaseDlg::OnDrawClient();
}
