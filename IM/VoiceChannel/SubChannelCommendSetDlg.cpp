/*
 * Edits a sub-channel's announcement in the inherited editor. InitData keeps a copy of the record
 * and shows its text; SaveResult takes the text back and compares it with that copy. The
 * sub-channel is then looked up in the channel model, and the request goes out only if it is still
 * there.
 */
#include "IM/VoiceChannel/SubChannelCommendSetDlg.h"

#include "IM/VoiceChannel/AnnouncementEditorParts.h"
#include "WySystem/Log.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CSubChannelCommendSetDlg, CChannelCommendSetDlg)
    ON_BN_CLICKED(IDC_COMMENDSET_FACE, OnFaceToolOfFrame)
END_MESSAGE_MAP()

CSubChannelCommendSetDlg::CSubChannelCommendSetDlg(ChannelComment::SendFn send, AskElementFn ask)
    : CChannelCommendSetDlg(IDD, std::move(send), std::move(ask))
{
}

void CSubChannelCommendSetDlg::InitData(const SubChannel* pRecord)
{
    if (!pRecord)
        return;
    m_record = *pRecord;
    // strnlen stops at the end of the field, so text that fills it without a terminator is not
    // read past the array.
    ShowText(std::string(m_record.szAnnouncement, strnlen(m_record.szAnnouncement, sizeof(m_record.szAnnouncement))));
}

// The picker stands one pixel below the editor, on its frame.
void CSubChannelCommendSetDlg::OnFaceToolOfFrame()
{
    if (!m_pFacePicker || !m_editor.GetSafeHwnd())
        return;
    CRect rcFrame;
    m_editor.GetWindowRect(&rcFrame);
    // One pixel is added on each side: a rectangle (10, 20, 110, 80) becomes (9, 19, 111, 81), in
    // screen coordinates.
    rcFrame.InflateRect(1, 1);
    ShowFacePickerOnFrame(*m_pFacePicker, rcFrame);
}

bool CSubChannelCommendSetDlg::SaveResult()
{
    if (!m_bChanged || !m_editor.GetSafeHwnd())
        return true;
    std::wstring text;
    std::string utf8;
    // A refused text is the one case that keeps the window open.
    if (!TakeTextForSave(text, utf8))
        return false;
    if (utf8 == std::string(m_record.szAnnouncement, strnlen(m_record.szAnnouncement, sizeof(m_record.szAnnouncement))))
        return true;
    CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    // A missing model is reported, yet counts as done, because there is no channel to send to.
    if (!pModel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return true;
    }
    const SubChannel* pRoom = pModel->FindSubChannel(m_record.wID);
    if (!pRoom)
        return true;
    ChannelComment::SendComment(m_send, pModel->GetChannelID(), pRoom->wID, utf8);
    return true;
}
