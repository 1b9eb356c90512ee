#pragma once
// The colour scheme manager: the one door through which the skinned
// controls read the logged-on user's colour scheme, and the owner of the
// brightness/contrast table they pass every skin colour through. One
// instance lives as long as the process; the controls see it once the
// logon completes. UI thread only.
#include "FreeUI/ColorizeParam.h"

class CAppColorizeManager : public IAppColorizeManager {
public:
    CAppColorizeManager() = default;
    CAppColorizeManager(const CAppColorizeManager&) = delete;
    CAppColorizeManager& operator=(const CAppColorizeManager&) = delete;

    // Nothing before logon: the caller's record stays as it was.
    void GetColorizeParam(stCOLORIZEPARAM& param) override;
    // From the record's brightness and contrast; nothing before logon.
    void UpdateColorizeTable() override;
};
