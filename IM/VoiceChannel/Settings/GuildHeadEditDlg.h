#pragma once
// "编辑头像" of the channel icon chooser: the head crop dialog cutting a
// 46 x 46 icon out of the user's picture. "确定" saves the crop as a JPEG
// of at most 51,200 bytes in the user's channel-icon folder under a new
// GUID name, packs it with zlib into at most 51,201 bytes and uploads it
// as 13/193 under the ".zip" name; the server's answer turns the JPEG into
// the icon's bitmap. Modal, its parent the chooser. UI thread only.
#include "IM/HeadImage/UserDefHeadEditDlg.h"

#include <cstdint>

class CGuildHeadEditDlg : public CUserDefHeadEditDlg {
    DECLARE_DYNAMIC(CGuildHeadEditDlg)
public:
    enum { ICON = 46, MAX_PACKED_BYTES = 51201 };

    // The crop's layout: a 46-pixel frame from (177, 177), its preview at 465.
    static const stCropLayout kIconLayout;

    CGuildHeadEditDlg(CWnd* pParent, uint64_t qwChannelID, SaveFn save = SaveFn());

    void OnClickCommitNewHeadImage() override;

private:
    uint64_t m_qwChannelID;
};
