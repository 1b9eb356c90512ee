#pragma once
// The notice that adding to, joining or accepting into a group failed
// because the group is full. Modeless, one object per reply, made with new
// and deleting itself once its window is gone. The group id in the text is
// a link that opens the group's settings window.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/LinkStatic.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <string>

class CAddFlockReturnLimitDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CAddFlockReturnLimitDlg)
public:
    // Opens (or brings up) the settings window of a group on its basic-data
    // page; the group windows put theirs in place. Null opens nothing.
    using PFN_OPENFLOCKSETTING = void (*)(uint32_t dwFlockID);
    static PFN_OPENFLOCKSETTING SetFlockSettingOpener(PFN_OPENFLOCKSETTING pfnOpen);

    CAddFlockReturnLimitDlg();
    ~CAddFlockReturnLimitDlg() override;

    // Reads the group id (payload bytes 0 to 3) and the action (byte 4,
    // 1 = accepting a member) of a group-full reply and the user it
    // concerns; a payload shorter than five bytes is ignored (false, the
    // text stays empty).
    bool SetReturnInfo(const CSystemMessageManager::SystemMessage& msg);

    // The text for a reply and the link inside it: the group id's first
    // occurrence (start and length), or a length of 0 for no link.
    struct stReturnText {
        std::wstring text;
        int nLinkStart = 0;
        int nLinkLength = 0;
    };
    static stReturnText MakeReturnText(uint32_t dwFlockID, uint8_t byAction, bool bAboutSelf);

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    CFreeUIButton m_btnOK;
    CLinkStatic m_stcText;
    CFreeIcon m_icon;
    uint32_t m_dwFlockID = 0;
    uint32_t m_dwUserID = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CCommonDlgEntry m_liveEntry{this};
};
