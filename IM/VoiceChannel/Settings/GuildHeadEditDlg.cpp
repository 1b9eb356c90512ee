/*
 * Turns the crop made in the base dialog into an upload: it saves the crop under a new name,
 * compresses the saved JPEG and sends it behind a header naming the channel and the icon. Each
 * step needs the one before it. A failed save or read leaves the dialog open, while a full icon
 * list or failed packing cancels it.
 */
#include "IM/VoiceChannel/Settings/GuildHeadEditDlg.h"

#include "IM/HeadImage/HeadFiles.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/ChannelIconCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CGuildHeadEditDlg, CUserDefHeadEditDlg)

const stCropLayout CGuildHeadEditDlg::kIconLayout = {ICON, 177, 465, 230, 140};

CGuildHeadEditDlg::CGuildHeadEditDlg(CWnd* pParent, uint64_t qwChannelID, SaveFn save)
    : CUserDefHeadEditDlg(pParent, kIconLayout, std::move(save)), m_qwChannelID(qwChannelID)
{
}

void CGuildHeadEditDlg::OnClickCommitNewHeadImage()
{
    const CGuildHeadDlg* pChooser = CGuildHeadDlg::GetSingleton();
    // The limit is tested again because the modal loop keeps handling messages, so the chooser's
    // list may have grown since the upload began.
    if (pChooser && pChooser->CustomIcons().size() >= CGuildHeadDlg::MAX_CUSTOM_ICONS) {
        SysMsgBox(L"您上传的公会图标已达到上限，请删除部分公会图标后再上传！", this, kIconNotice, kPromptCaption, 0);
        EndDialog(IDCANCEL);
        return;
    }
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMe, "pMainChar"))
        return;
    const std::wstring folder = GetChannelHeadImagePath(pMe->m_id);
    MakeHeadFolder(folder);
    const std::wstring name = SaveCropUnderNewName(folder);
    std::string jpeg;
    if (name.empty() || !ReadSavedJpeg(jpeg))
        return;
    std::vector<uint8_t> record(sizeof(ChannelIconEditCmd) + MAX_PACKED_BYTES);
    // Goes in as the room behind the header and comes back as the packed size; data that does not
    // fit makes compress fail.
    uLongf nPacked = MAX_PACKED_BYTES;
    if (compress(record.data() + sizeof(ChannelIconEditCmd), &nPacked, reinterpret_cast<const Bytef*>(jpeg.data()),
                 static_cast<uLong>(jpeg.size())) != Z_OK) {
        EndDialog(IDCANCEL);
        return;
    }
    ChannelIconEditCmd head;
    head.qwChannelID = m_qwChannelID;
    const std::string zipName = appWideToAnsi(name + L".zip", CP_OEMCP);
    memcpy(head.szIconName, zipName.data(), std::min(zipName.size(), sizeof(head.szIconName) - 1));
    head.dwLength = static_cast<uint32_t>(nPacked);
    // The header goes in last because dwLength is known only after packing. Only the bytes in use
    // are sent, not the whole buffer.
    memcpy(record.data(), &head, sizeof(head));
    pMe->SendNetCommand(record.data(), static_cast<int>(sizeof(head) + nPacked));
    EndDialog(IDOK);
}
