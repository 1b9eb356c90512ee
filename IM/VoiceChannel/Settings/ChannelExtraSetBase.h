#pragma once
// What the extra settings pages of a channel and of a sub-channel share
// (templates 499 and 500, one layout): the limits on faces and message
// length for non-managers and their targets, who may not grab the
// microphone, and the dice interval with its targets; the binding, the
// input check, the edit mode and the colour hooks. The loading and saving
// of each record are its page's. UI thread only.
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/SkinCheckBox.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"

#include <cstdint>
#include <functional>

struct SubChannel;

class CChannelExtraSetBase : public CChannelSetPageDlg {
public:
    explicit CChannelExtraSetBase(UINT nIDTemplate) : CChannelSetPageDlg(nIDTemplate) {}

    void SetEditMode(bool bEditing);
    // Faces, length and dice interval; false with the balloon beside the box.
    bool CheckInput();

    // What the page holds now.
    ChannelSettings::stExtraPage Values() const;

    CFreeLimitedEdit m_edtFaces;
    CFreeLimitedEdit m_edtLength;
    CFreeLimitedEdit m_edtDice;
    CSkinCheckBox m_chkBoxes[8];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    std::vector<IColourTarget*> ColouredControls() override;

    // The record's limits and restriction word into the boxes.
    void ShowRecord(const SubChannel& record);
    void ShowTextLimits(uint16_t wFaces, uint8_t byTargets, uint16_t wLength);
    // The check of steps nFirst to nLast (1 faces, 2 length, 3 dice).
    bool Passes(int nFirst, int nLast);
    // The save against the record's current values: 13/224 when the limits
    // differ, then 26/5 when the flag word does; false when a check failed
    // (a 13/224 sent before the dice check failed stays sent).
    bool SaveAgainst(const SubChannel& record, uint64_t qwChannelID, const std::function<void(const void*, int)>& send);
};
