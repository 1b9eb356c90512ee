/*
 * Turns a user id or a person's record into a head picture, in one of two forms. GetUserHeadIndex
 * gives an index into three image lists that grow in step, so InitUserHeadLists has to run before
 * it; GetHeadBitmapByID and GetHeadBitmapByUser fill a bitmap that the caller holds. Both routes
 * try the person's custom head file first and fall back to a numbered system head, and they can
 * ask for a file that is not on disk. Strips, decoded system heads and list indexes stay in
 * members for later calls.
 */
#include "IM/HeadImage/HeadImageManager.h"

#include "IM/HeadImage/HeadFiles.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/CharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

namespace {
const COLORREF kMask = RGB(0, 128, 128);
const int kHeadListGrowth = 434;
const uint32_t kLastSystemHead = 62;
const UINT kFirstStrip = 656;

// One user-head list: its cell, the strip of its marks and their size.
struct stListLook {
    int nCell;
    UINT nStrip;
    int nMark;
};
// Row i belongs to list i in AddToAllHeadLists, and i is also the offset added to the Cameo
// resource id, so the rows must stay in this order.
const stListLook kListLooks[3] = {{16, 657, 8}, {25, 658, 11}, {46, 659, 12}};

// A bitmap size of the bitmap operations: its cell, strip and mark.
const stListLook kBitmapLooks[4] = {{16, 656, 6}, {25, 658, 11}, {46, 659, 12}, {100, 660, 16}};

// Sizes outside the table take its nearest end: -1 gives the 16-pixel row and 7 the 100-pixel one.
const stListLook& BitmapLook(int nSize)
{
    return kBitmapLooks[std::min(std::max(nSize, 0), 3)];
}

uint32_t ClampHead(uint32_t n)
{
    return n < 2 || n > kLastSystemHead ? 1 : n;
}

bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only looks up a module the process has already loaded and takes no reference on it. While
// Headpack.dll is not loaded this is null, and a 100-pixel system head then leaves the bitmap
// empty.
HMODULE Headpack()
{
    return ::GetModuleHandleW(L"Headpack.dll");
}

using im_context::Me;

// The local file of a person's custom head; empty when he has none or the
// name is no bare ".zip" name.
std::wstring CustomHeadPath(const CCharBase& person, bool bOwn, uint32_t dwOwnID)
{
    if (person.m_headType != 1)
        return std::wstring();
    // The record names a .zip, but the file looked for on disk is the .bmp of the same name:
    // "face.zip" gives "face.bmp". The path comes back whether or not that file exists, so callers
    // test it with FileExists.
    const std::wstring name = LocalHeadFileName(person.m_userDefHead, sizeof(person.m_userDefHead));
    if (name.empty())
        return std::wstring();
    if (bOwn) {
        const std::wstring folder = GetUserHeadImagePath(dwOwnID);
        return folder.empty() ? std::wstring() : folder + name;
    }
    const std::wstring friends = GetFriendHeadImagePath(dwOwnID);
    return friends.empty() ? std::wstring() : FriendHeadFile(friends, person.m_id, name);
}

// strnlen bounds the read, since a name of 65 characters fills the field and leaves no terminating
// null.
std::string FieldText(const char (&field)[65])
{
    return std::string(field, strnlen(field, sizeof(field)));
}

// The picture stretched into a cell x cell bitmap compatible with the DC.
bool StretchInto(CDC* pDC, const CImage& picture, int nCell, CBitmap* pBitmap)
{
    // The picture is built in a local bitmap and handed over only at the end, so after a failure
    // *pBitmap is unchanged and the caller can go on to a system head. *pBitmap must hold no
    // handle on entry, because Attach would not free it.
    CBitmap target;
    if (!target.CreateCompatibleBitmap(pDC, nCell, nCell))
        return false;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* pOld = memory.SelectObject(&target);
    memory.SetStretchBltMode(COLORONCOLOR);
    const BOOL bDrawn = picture.StretchBlt(memory.GetSafeHdc(), 0, 0, nCell, nCell, 0, 0, picture.GetWidth(),
                                           picture.GetHeight(), SRCCOPY);
    // A bitmap has to leave the DC before it is handed on or deleted, so this comes ahead of the
    // check of bDrawn.
    memory.SelectObject(pOld);
    if (!bDrawn)
        return false;
    pBitmap->Attach(target.Detach());
    return true;
}

void LoadPlainResource(HMODULE hModule, UINT nResourceID, CBitmap* pBitmap)
{
    if (!hModule)
        return;
    pBitmap->Attach(::LoadImageW(hModule, MAKEINTRESOURCEW(nResourceID), IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE));
}
} // namespace

CHeadImageManager::CHeadImageManager()
    : m_send([](const void* pRecord, size_t nLen) {
          im_context::SendToServer(pRecord, nLen);
      })
{
}

CHeadImageManager::~CHeadImageManager() = default;

CImage* CHeadImageManager::Strip(UINT nResourceID)
{
    CImage& strip = m_strips[nResourceID - kFirstStrip];
    if (strip.IsNull() && g_AppResources.hPixbank)
        strip.LoadFromResource(g_AppResources.hPixbank, nResourceID);
    return &strip;
}

const CImage* CHeadImageManager::CameoHead(UINT nResourceID)
{
    auto found = m_cameoHeads.find(nResourceID);
    if (found == m_cameoHeads.end()) {
        CImage decoded;
        if (!LoadBitmapResource(g_AppResources.hCameo, nResourceID, decoded))
            return nullptr;
        // CImage cannot be copied, so an empty one is built inside the map node and takes over the
        // decoded handle. A map node does not move when others are added, so pointers returned
        // earlier stay valid.
        found = m_cameoHeads.emplace(std::piecewise_construct, std::forward_as_tuple(nResourceID), std::forward_as_tuple()).first;
        found->second.Attach(decoded.Detach());
    }
    return &found->second;
}

// -- the user-head lists -------------------------------------------------------

void CHeadImageManager::InitUserHeadLists()
{
    if (m_heads46.GetSafeHandle())
        return;
    CImageList* lists[3] = {&m_heads16, &m_heads25, &m_heads46};
    for (int i = 0; i < 3; ++i) {
        lists[i]->Create(kListLooks[i].nCell, kListLooks[i].nCell, ILC_COLOR32, 0, kHeadListGrowth);
        lists[i]->SetBkColor(RGB(255, 255, 255));
    }
    HMODULE hPixbank = g_AppResources.hPixbank;
    if (!hPixbank)
        return;
    // Each list has to end up with seven pictures, because one index addresses all three. The
    // 16-pixel list gets 3 + 4 icons, the 25-pixel one 3 + 2 icons and 2 bitmaps, the 46-pixel one
    // 3 icons and 4 bitmaps, so the first head lands at 7. nIcon runs on through the loops and
    // fills the nine m_icons.
    size_t nIcon = 0;
    for (UINT nID : {489u, 488u, 516u}) {
        m_icons[nIcon].Load(hPixbank, nID);
        for (CImageList* pList : lists)
            pList->Add(m_icons[nIcon].GetHandle());
        ++nIcon;
    }
    for (UINT nID : {720u, 721u, 466u, 480u}) {
        m_icons[nIcon].Load(hPixbank, nID);
        m_heads16.Add(m_icons[nIcon++].GetHandle());
    }
    for (UINT nID : {702u, 703u}) {
        m_icons[nIcon].Load(hPixbank, nID);
        m_heads25.Add(m_icons[nIcon++].GetHandle());
    }
    for (UINT nID : {113u, 117u})
        AddMaskedBitmap(&m_heads25, hPixbank, nID);
    // Bitmap 114 fills places 3, 4 and 5 so that 118 lands at INDEX_FLOCK (6), level with 117 in
    // the 25-pixel list.
    for (UINT nID : {114u, 114u, 114u, 118u})
        AddMaskedBitmap(&m_heads46, hPixbank, nID);
}

// Judges add by the image counts alone: each list must have grown by exactly one. If all hold 7
// and the 46-pixel add fails, the counts are 8, 8, 7 and the rollback makes them 7, 7, 7, so the
// next picture again gets one common index.
bool CHeadImageManager::AddToAllHeadLists(const std::function<void(CImageList&, int nList)>& add)
{
    CImageList* lists[3] = {&m_heads16, &m_heads25, &m_heads46};
    int counts[3];
    bool bAll = true;
    for (int i = 0; i < 3; ++i) {
        counts[i] = lists[i]->GetImageCount();
        add(*lists[i], i);
        bAll = bAll && lists[i]->GetImageCount() == counts[i] + 1;
    }
    if (bAll)
        return true;
    // One index must name the same picture in each list: a picture that
    // did not reach all three leaves none.
    for (int i = 0; i < 3; ++i) {
        while (lists[i]->GetImageCount() > counts[i])
            lists[i]->Remove(lists[i]->GetImageCount() - 1);
    }
    return false;
}

int CHeadImageManager::GetSystemHeadIndex(uint32_t dwHeadNumber, uint16_t wState)
{
    char szKey[32];
    // The key takes the head number before clamping, with 0 raised to 1: head 70 in state 6 is
    // cached as "6-70.bmp" though it shows the picture of head 1.
    snprintf(szKey, sizeof(szKey), "%d-%d.bmp", static_cast<int>(wState), static_cast<int>(std::max(dwHeadNumber, 1u)));
    const auto found = m_headIndex.find(szKey);
    if (found != m_headIndex.end())
        return found->second;
    if (!g_AppResources.hCameo)
        return 0;
    const uint32_t n = ClampHead(dwHeadNumber);
    const bool bAdded = AddToAllHeadLists([&](CImageList& list, int i) {
        const stListLook& look = kListLooks[i];
        // Head 12 has the ids 744, 745 and 746 for the three lists. When a bitmap does not load
        // nothing is added, and AddToAllHeadLists notices that by the count.
        if (const CImage* pHead = CameoHead(4 * n + 696 + i))
            AddPictureWithState(&list, look.nMark, *pHead, Strip(look.nStrip), look.nMark, wState, m_work[i]);
    });
    if (!bAdded)
        return 0;
    const int nIndex = m_heads46.GetImageCount() - 1;
    m_headIndex[szKey] = nIndex;
    return nIndex;
}

int CHeadImageManager::GetCustomHeadIndex(const std::string& keyName, const std::wstring& path, uint16_t wState)
{
    const std::string key = std::to_string(wState) + "-" + keyName;
    const auto found = m_headIndex.find(key);
    if (found != m_headIndex.end())
        return found->second;
    CClientDC dc(nullptr);
    const bool bAdded = AddToAllHeadLists([&](CImageList& list, int i) {
        const stListLook& look = kListLooks[i];
        stFileImageParam param;
        param.pDC = &dc;
        param.pImageList = &list;
        param.pszPath = path.c_str();
        param.crMask = kMask;
        param.pMarks = Strip(look.nStrip);
        param.nMarkHeight = look.nMark;
        param.nStateKind = wState;
        param.nSourceKind = 1;
        param.nSizeKind = i;
        AddFileImageToImageList(param, look.nMark);
    });
    // Failure is -1 here, not 0 as in GetSystemHeadIndex, so that the caller can still choose the
    // person's system head. It is not cached, and a later call tries the file again.
    if (!bAdded)
        return -1;
    const int nIndex = m_heads46.GetImageCount() - 1;
    m_headIndex[key] = nIndex;
    return nIndex;
}

int CHeadImageManager::GetUserHeadIndex(uint32_t dwUserID, uint16_t wState)
{
    CMainCharacter* pMe = Me();
    const bool bOwn = pMe && pMe->m_id == dwUserID;
    const CCharBase* pPerson = pMe && bOwn ? static_cast<const CCharBase*>(pMe) : nullptr;
    if (!bOwn) {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        pPerson = pRelation ? pRelation->GetUser(dwUserID) : nullptr;
        if (!pPerson)
            return GetSystemHeadIndex(1, 6);
    }
    // Others see an invisible user as offline; the user sees himself online.
    if (wState == 2)
        wState = bOwn ? 6 : 1;
    const std::wstring path = CustomHeadPath(*pPerson, bOwn, pMe ? pMe->m_id : 0);
    if (!path.empty() && FileExists(path)) {
        // Friends' heads of one name are different pictures.
        const std::string name = FieldText(pPerson->m_userDefHead);
        const int nIndex = GetCustomHeadIndex(bOwn ? name : std::to_string(dwUserID) + "\\" + name, path, wState);
        if (nIndex >= 0)
            return nIndex;
        return GetSystemHeadIndex(pPerson->m_headNumber, wState);
    }
    // The system head stands in while the file is missing. The own file is queued as urgent and a
    // friend's is not; for someone who is no friend nothing is requested.
    const int nIndex = GetSystemHeadIndex(pPerson->m_headNumber, wState);
    if (!path.empty()) {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        if (bOwn)
            QueueHeadRequest(dwUserID, true);
        else if (pRelation && pRelation->GetFriend(dwUserID))
            QueueHeadRequest(dwUserID, false);
    }
    return nIndex;
}

UINT CHeadImageManager::GetHeadResourceID(uint32_t dwHeadNumber, int nSize)
{
    // Head 12 at 46 pixels gives 4 * 12 + 696 + 2 = 746. Sizes above 3 count as 3, which keeps the
    // id within the four of that head.
    return 4 * ClampHead(dwHeadNumber) + 696 + static_cast<UINT>(std::min(std::max(nSize, 0), 3));
}

// -- single bitmaps --------------------------------------------------------------

bool CHeadImageManager::LoadCustomHeadBitmap(CDC* pDC, CBitmap* pBitmap, const std::wstring& path, int nSize,
                                             bool bWithState, uint16_t wState)
{
    const stListLook& look = BitmapLook(nSize);
    if (bWithState) {
        stFileImageParam param;
        param.pDC = pDC;
        param.pszPath = path.c_str();
        param.crMask = kMask;
        param.pMarks = Strip(look.nStrip);
        param.nMarkHeight = look.nMark;
        param.nStateKind = wState;
        param.nSourceKind = 1;
        param.nSizeKind = std::min(std::max(nSize, 0), 3);
        // Success is read from the handle below, so *pBitmap must come in empty, which
        // GetHeadBitmapByID sees to.
        LoadFileImageWithState(param, pBitmap, look.nMark);
        return pBitmap->GetSafeHandle() != nullptr;
    }
    CImage picture;
    if (FAILED(picture.Load(path.c_str())))
        return false;
    return StretchInto(pDC, picture, look.nCell, pBitmap);
}

void CHeadImageManager::GetHeadBitmapByID(CDC* pDC, CBitmap* pBitmap, uint32_t dwUserID, int nSize, bool bWithState,
                                          bool bRequest, bool bUseGivenState, uint16_t wGivenState)
{
    CMainCharacter* pMe = Me();
    if (!pMe || !pBitmap)
        return;
    pBitmap->DeleteObject();
    const bool bOwn = pMe->m_id == dwUserID;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CCharBase* pPerson = bOwn ? static_cast<const CCharBase*>(pMe) : (pRelation ? pRelation->GetUser(dwUserID) : nullptr);
    // A person who is not found is drawn in state 1 even if the caller gave a state. State 2 is
    // replaced afterwards, so a given 2 is mapped as well.
    uint16_t wState = !pPerson ? 1 : bUseGivenState ? wGivenState : pPerson->m_state;
    if (wState == 2)
        wState = bOwn ? 6 : 1;
    const std::wstring path = pPerson ? CustomHeadPath(*pPerson, bOwn, pMe->m_id) : std::wstring();
    if (!path.empty() && FileExists(path)) {
        if (LoadCustomHeadBitmap(pDC, pBitmap, path, nSize, bWithState, wState))
            return;
    } else if (!path.empty() && bRequest) {
        // The own request goes out at once, while a friend's waits in the queue as urgent. Nothing
        // is requested when the file exists but does not load.
        if (bOwn)
            SendHeadRequest(pMe->m_id, pMe->m_userDefHead);
        else if (pRelation && pRelation->GetFriend(dwUserID))
            QueueHeadRequest(dwUserID, true);
    }
    const HMODULE hModule = nSize >= SIZE_100 ? Headpack() : g_AppResources.hCameo;
    const UINT nResourceID = GetHeadResourceID(pPerson ? pPerson->m_headNumber : 1, nSize);
    if (!bWithState) {
        LoadPlainResource(hModule, nResourceID, pBitmap);
        return;
    }
    const stListLook& look = BitmapLook(nSize);
    if (hModule)
        LoadImageWithState(pBitmap, look.nMark, pDC, hModule, nResourceID, wState, Strip(look.nStrip), look.nMark);
}

void CHeadImageManager::GetHeadBitmapByUser(CDC* pDC, const CCharBase* pPerson, int nSize, CBitmap* pBitmap, bool bRequest)
{
    CMainCharacter* pMe = Me();
    if (!pMe || !pBitmap)
        return;
    pBitmap->DeleteObject();
    const bool bOwn = pPerson && pPerson->m_id == pMe->m_id;
    // The main character's record replaces the one passed in, so the head type, name and number
    // come from there.
    if (bOwn)
        pPerson = pMe;
    const std::wstring path = pPerson ? CustomHeadPath(*pPerson, bOwn, pMe->m_id) : std::wstring();
    if (!path.empty() && FileExists(path)) {
        CImage picture;
        if (SUCCEEDED(picture.Load(path.c_str())) && StretchInto(pDC, picture, BitmapLook(nSize).nCell, pBitmap))
            return;
    } else if (!path.empty() && bRequest) {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        if (bOwn)
            SendHeadRequest(pMe->m_id, pMe->m_userDefHead);
        else if (pRelation && pRelation->GetFriend(pPerson->m_id))
            QueueHeadRequest(pPerson->m_id, true);
    }
    const HMODULE hModule = nSize >= SIZE_100 ? Headpack() : g_AppResources.hCameo;
    LoadPlainResource(hModule, GetHeadResourceID(pPerson ? pPerson->m_headNumber : 1, nSize), pBitmap);
}

// Clears no cached index itself. The main window is told before the main character is checked, so
// it is reached even when the chat update is skipped.
void CHeadImageManager::UpdateHeadImageByUserID(uint32_t dwUserID)
{
    GetMainWindowManager().UpdateUserHead(dwUserID);
    CMainCharacter* pMe = Me();
    if (!pMe) {
        appAssertReleaseReport("pMainChar", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CChatManager* pChats = CChatManager::GetSingleton();
    if (!pChats)
        return;
    if (dwUserID == pMe->m_id)
        pChats->UpdateMainCharInfo();
    else
        pChats->UpdateUserHead(dwUserID);
}

// -- the head-file request ---------------------------------------------------------

void CHeadImageManager::SendHeadRequest(uint32_t dwUserID, const char* pszFileName)
{
    stSetUserDefHeadUserCmd request;
    request.dwUserID = dwUserID;
    // The field takes 65 bytes; a name that fills it goes without its end.
    memcpy(request.szFileName, pszFileName, strnlen(pszFileName, sizeof(request.szFileName)));
    Send(&request, sizeof(request));
}

void CHeadImageManager::Send(const void* pRecord, size_t nLen)
{
    // SetSend can install an empty function, and calling one would throw std::bad_function_call.
    if (m_send)
        m_send(pRecord, nLen);
}
