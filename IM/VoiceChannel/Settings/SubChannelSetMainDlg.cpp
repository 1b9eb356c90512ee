/*
 * Assembles the sub-channel settings window from its pages and hands them the record. An opener
 * makes or finds the window, sets the mode and then calls InitChannelData, which copies the record
 * and lets every page fill itself from that copy. The window registers itself for its lifetime so
 * that it can be closed when its channel is left.
 */
#include "IM/VoiceChannel/Settings/SubChannelSetMainDlg.h"

#include "Voice/VoiceChannel.h"

namespace {
const CChannelSheetDlg::stLayout kLayout = {L"子频道信息", CChannelSheetDlg::EColumn::InStrip, 0, 128};
} // namespace

// The base class is initialized before the page members, so the tab table may only take their
// addresses. The count 3 leaves out the manager row, which is last for that reason.
CSubChannelSetMainDlg::CSubChannelSetMainDlg(bool bWithManagers, SendFn send, AskElementFn ask)
    : CChannelSheetDlg(IDD, kLayout,
                       {{L"基本信息", &m_baseSet, CSubChannelBaseSetDlg::IDD},
                        {L"高级设置", &m_extraSet, CSubChannelExtraSetDlg::IDD},
                        {L"频道公告", &m_commendSet, CSubChannelCommendSetDlg::IDD},
                        {L"管理员信息", &m_managerPage, CSubChannelManagerInforDlg::IDD}},
                       bWithManagers ? 4 : 3),
      m_baseSet(send), m_extraSet(send), m_commendSet(send, std::move(ask)), m_bWithManagers(bWithManagers)
{
    AddChannelOwnedWindow(*this);
}

CSubChannelSetMainDlg::~CSubChannelSetMainDlg()
{
    RemoveChannelOwnedWindow(*this);
}

void CSubChannelSetMainDlg::CloseForChannelExit(uint64_t qwChannelID)
{
    // Destroying the window ends in deleting this object, so no member may be touched after it.
    if (m_qwChannelID == qwChannelID && GetSafeHwnd())
        DestroyWindow();
}

BOOL CSubChannelSetMainDlg::OnInitDialog()
{
    CChannelSheetDlg::OnInitDialog();
    // These pages need their windows before InitChannelData runs, since the extra page's InitData
    // does nothing without one.
    m_extraSet.Create(CSubChannelExtraSetDlg::IDD, this);
    m_commendSet.Create(CSubChannelCommendSetDlg::IDD, this);
    if (m_bWithManagers)
        m_managerPage.Create(CSubChannelManagerInforDlg::IDD, this);
    return TRUE;
}

void CSubChannelSetMainDlg::InitChannelData(const SubChannel* pRecord)
{
    if (!pRecord)
        return;
    m_record = *pRecord;
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // Kept for the comparison in CloseForChannelExit; the record's own channel id serves when
    // there is no model.
    m_qwChannelID = pModel ? pModel->GetChannelID() : pRecord->qwChannelID;
    m_baseSet.InitData(&m_record);
    m_extraSet.InitData(&m_record);
    m_commendSet.InitData(&m_record);
    // Without the manager page its list has no window, and the call returns without doing
    // anything.
    m_managerPage.LoadManagerList(&m_record);
}

int ShowSubChannelSetMainDlg(bool bWithManagers, CWnd* pParent, bool bOpenExtra)
{
    CSubChannelSetMainDlg* pDlg = ShowSingleSheet<CSubChannelSetMainDlg>(pParent, [&] { return new CSubChannelSetMainDlg(bWithManagers); });
    if (!pDlg)
        return 0;
    if (bOpenExtra)
        pDlg->FocusExtraPage();
    return 1;
}

void OpenSubChannelSetMainDlg(const SubChannel& room, bool bWithManagers, bool bEditing, bool bOpenExtra)
{
    ShowSubChannelSetMainDlg(bWithManagers, CWnd::GetDesktopWindow(), bOpenExtra);
    // The window is fetched again because the call above reports success only as a number.
    CSubChannelSetMainDlg* pDlg = CSubChannelSetMainDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return;
    // The mode goes first: the base page's InitData uses it to decide whether the password and
    // interval boxes are enabled.
    pDlg->SetEditMode(bEditing);
    pDlg->InitChannelData(&room);
}
