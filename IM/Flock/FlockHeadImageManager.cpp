/*
 * Borrows both lists from the head-image manager in one go; a call made before that manager exists
 * caches nothing, so later calls retry.
 */
#include "IM/Flock/FlockHeadImageManager.h"

#include "IM/HeadImage/HeadImageManager.h"

CImageList* CFlockHeadImageManager::GetImageList(bool bSecond)
{
    if (!m_bLoaded) {
        CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
        if (!pHeads)
            return nullptr;
        m_pFirst = pHeads->GetUserHeadList16();
        m_pSecond = pHeads->GetUserHeadList25();
        m_bLoaded = true;
    }
    return bSecond ? m_pSecond : m_pFirst;
}
