#pragma once
// The head images of the flocks' member lists. The lists belong to the
// head-image manager; they are taken on first use and never asked for
// again. The application object makes and deletes the instance. UI thread
// only.
#include "WySystem/Singleton.h"

class CImageList;

class CFlockHeadImageManager : public Singleton<CFlockHeadImageManager> {
public:
    // The 25-pixel list for bSecond (its pictures 3 and 4 are the creator's
    // and an administrator's marks), else the 16-pixel one; null while the
    // head-image manager does not exist.
    CImageList* GetImageList(bool bSecond);

private:
    bool m_bLoaded = false;
    CImageList* m_pFirst = nullptr;
    CImageList* m_pSecond = nullptr;
};
