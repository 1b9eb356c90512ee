#pragma once
// The single dialog in which a user asks to join a flock that wants a
// verification text: "确定" sends 6/11 with the text (an empty one as an
// empty field), hides the dialog and says the request went out; "取消"
// only hides it. Every opener sets the flock and the title and empties the
// input (ShowFor). Made on first use and kept, hidden, until shut-down.
// UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SingleDialogTL.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>

class CFlockTypeVerifyInfoDLg : public CSkinDialog, public CSingleDialog<CFlockTypeVerifyInfoDLg> {
    DECLARE_DYNAMIC(CFlockTypeVerifyInfoDLg)
public:
    enum { IDD = IDD_FLOCK_TYPE_VERIFY_INFO };
    enum { WIDTH = 340, HEIGHT = 190, TEXT_CHARS = 16 };

    CFlockTypeVerifyInfoDLg();
    ~CFlockTypeVerifyInfoDLg() override;

    // The single dialog on the desktop for the flock, with the title and
    // an empty input; null when it could not be made.
    static CFlockTypeVerifyInfoDLg* ShowFor(uint32_t dwFlockID, const std::wstring& title);

    // Empties the edit, focuses it and puts the caret at its start.
    void ResetInput();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    uint32_t m_dwFlockID = 0;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeLimitedEdit m_edtText;
    CFreeUIStatic m_stcLabel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    CCommonDlgEntry m_liveEntry{this};
};
