/*
 * Puts a sub-channel's announcement into the inherited editor and, on save, sends the edited
 * markup only if it differs from the copy InitData took.
 */
#include "IM/VoiceChannel/Settings/SubChannelCommendSetDlg.h"

#include "IM/VoiceChannel/Chat/AnnouncementEditorParts.h"

#include <cstring>

// MFC searches this map before the base class's, so the face button reaches the handler named
// here.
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
    // The length is bounded by the field's size, so an announcement that fills the array without a
    // terminator is still read within it.
    ShowText(std::string(m_record.szAnnouncement, strnlen(m_record.szAnnouncement, sizeof(m_record.szAnnouncement))));
}

// The picker stands one pixel below the editor, on its frame.
void CSubChannelCommendSetDlg::OnFaceToolOfFrame()
{
    ShowFacePickerOnFrame(m_pFacePicker.get(), m_editor);
}

bool CSubChannelCommendSetDlg::SaveResult()
{
    if (!m_bChanged || !m_editor.GetSafeHwnd())
        return true;
    std::wstring text;
    std::string utf8;
    if (!TakeTextForSave(text, utf8))
        return false;
    // Compared with the copy from InitData, not with the model's present record.
    if (utf8 == std::string(m_record.szAnnouncement, strnlen(m_record.szAnnouncement, sizeof(m_record.szAnnouncement))))
        return true;
    const SubChannel* pRoom = SubChannelToSave(m_record.wID);
    // A sub-channel that can no longer be saved to counts as done, so the window may close.
    if (!pRoom)
        return true;
    ChannelComment::SendComment(m_send, CMainVoiceChannel::GetSingleton()->GetChannelID(), pRoom->wID, utf8);
    return true;
}
