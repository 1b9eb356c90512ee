// The member, channel, group and game icons of the head-image manager.
#include "IM/HeadImage/HeadImageManager.h"

#include "IM/HeadImage/HeadPictures.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <cstring>
#include <cwchar>

namespace {
const int kMemberIcon = 18;
const UINT kFirstMemberIcon = 1200;
const int kMemberIcons = 64;
// Serves both as the bound for special icon numbers and as the first resource ID of their
// pictures.
const uint32_t kSpecialIcons = 2500;
const COLORREF kMask = RGB(0, 128, 128);

// The column of a power's role icon: owner, general manager, the two
// sub-channel managers, hall manager, member, guest.
int PowerColumn(uint8_t byPower)
{
    switch (byPower) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    case 5:
        return 5;
    case 6:
        return 3;
    case 7:
        return 6;
    default:
        return 4;
    }
}

int IconCell(uint8_t byPower, uint8_t byIconRow)
{
    // Each column has four icons, one per state offset, and each row eight columns. Column 3 in
    // row 1 gives 4 * (3 + 8) = 44, so its icons are 44 to 47.
    return 4 * (PowerColumn(byPower) + 8 * (byIconRow == 1 ? 1 : 0));
}

bool IsAwayLike(uint8_t byState)
{
    return byState == 2 || byState == 3 || byState == 4;
}

HICON LoadMemberIcon(UINT nID)
{
    if (!g_AppResources.hPixbank)
        return nullptr;
    // Loaded without LR_SHARED, so the caller owns the icon and must destroy it.
    return static_cast<HICON>(
        ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(nID), IMAGE_ICON, kMemberIcon, kMemberIcon, 0));
}

void AddIcon(CImageList& list, UINT nID)
{
    if (HICON hIcon = LoadMemberIcon(nID)) {
        // The list keeps its own copy, so the icon can be destroyed at once. An icon that does not
        // load adds nothing, and those after it get lower indexes.
        list.Add(hIcon);
        ::DestroyIcon(hIcon);
    }
}

// The custom icon's local file; empty when the record names none that may
// be used.
std::wstring ChannelIconPath(const VoiceChannelInfo& channel)
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    const std::wstring name = LocalHeadFileName(channel.szIconName, sizeof(channel.szIconName));
    if (!pMe || name.empty())
        return std::wstring();
    const std::wstring folder = GetChannelHeadImagePath(pMe->m_id);
    return folder.empty() ? std::wstring() : folder + name;
}

bool FileExists(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StretchedBitmap(const CImage& picture, int nCell, CBitmap& target)
{
    // The bitmap is made from the screen DC because a new memory DC is monochrome, and so would be
    // a bitmap compatible with it.
    CClientDC screen(nullptr);
    if (!target.CreateCompatibleBitmap(&screen, nCell, nCell))
        return false;
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap* pOld = memory.SelectObject(&target);
    // This mode drops pixels instead of blending them, so pixels in the mask colour keep exactly
    // that colour.
    memory.SetStretchBltMode(COLORONCOLOR);
    const BOOL bDrawn = picture.StretchBlt(memory.GetSafeHdc(), 0, 0, nCell, nCell, 0, 0, picture.GetWidth(),
                                           picture.GetHeight(), SRCCOPY);
    // The target must be out of the DC before the caller hands it to an image list.
    memory.SelectObject(pOld);
    return bDrawn != FALSE;
}

void CreatePair(CImageList& small, CImageList& big)
{
    small.Create(25, 25, ILC_COLOR32 | ILC_MASK, 0, 10);
    big.Create(46, 46, ILC_COLOR32 | ILC_MASK, 0, 10);
}

void DropFrom(CImageList& list, int nCount)
{
    // Removing from the end leaves the indexes of the earlier pictures unchanged.
    while (list.GetImageCount() > nCount)
        list.Remove(list.GetImageCount() - 1);
}

// The two lists grow in step: a picture that reaches only one leaves none.
bool AddPair(CImageList& small, CImageList& big, const std::function<void(CImageList&, int nCell)>& add)
{
    // One index is used for both lists, so each must gain exactly one picture. If both hold 10 and
    // only the small one grows to 11, it is cut back to 10 and the result is false.
    const int nSmall = small.GetImageCount(), nBig = big.GetImageCount();
    add(small, 25);
    add(big, 46);
    if (small.GetImageCount() == nSmall + 1 && big.GetImageCount() == nBig + 1)
        return true;
    DropFrom(small, nSmall);
    DropFrom(big, nBig);
    return false;
}

bool AddPair(CImageList& small, CImageList& big, HMODULE hModule, UINT nSmall, UINT nBig)
{
    // The cell size tells which list is being filled: 25 takes the small resource, 46 the big one.
    return AddPair(small, big, [&](CImageList& list, int nCell) {
        AddMaskedBitmap(&list, hModule, nCell == 25 ? nSmall : nBig);
    });
}
} // namespace

// -- member icons -------------------------------------------------------------------

void CHeadImageManager::InitVoiceMemberIcons()
{
    if (m_bMemberIconsCreated)
        return;
    // Set before loading, so the list is built once even if some icons fail to load.
    m_bMemberIconsCreated = 1;
    m_memberIcons.Create(kMemberIcon, kMemberIcon, ILC_COLOR32 | ILC_MASK, 0, 0);
    for (UINT nID : {152u, 154u, 153u})
        AddIcon(m_memberIcons, nID);
    // The member icons start after the ones just added, so the base is 3 when all three load.
    // Indexes are counted from it.
    m_nMemberIconBase = m_memberIcons.GetImageCount();
    for (int k = 0; k < kMemberIcons; ++k)
        AddIcon(m_memberIcons, kFirstMemberIcon + k);
}

int CHeadImageManager::GetVoiceMemberIconIndex(uint8_t byState, uint8_t byKind, uint8_t byIconRow, uint8_t byPower,
                                               bool bSpeaking, bool bRefused) const
{
    // Later tests override earlier ones: a member who is away, refused and speaking gets offset 2.
    int nOffset = IsAwayLike(byState) ? 1 : 0;
    if (bRefused)
        nOffset = 3;
    if (bSpeaking)
        nOffset = 2;
    // PowerColumn does not return 7, so the last column of each row is free for the kinds: 4 * 7 =
    // 28 in the first row and 4 * 15 = 60 in the second.
    if (byKind == 1 || byKind == 3)
        return m_nMemberIconBase + 28 + nOffset;
    if (byKind == 2)
        return m_nMemberIconBase + 60 + nOffset;
    // With base 3, power 2 in row 0 and an away state this gives 3 + 4 + 1 = 8.
    return m_nMemberIconBase + IconCell(byPower, byIconRow) + nOffset;
}

void CHeadImageManager::GetVoiceMemberHead(CDC* pDC, uint32_t dwUserID, CBitmap* pBitmap)
{
    CMainVoiceChannel* pVoiceChannel = CMainVoiceChannel::GetSingleton();
    if (!pVoiceChannel) {
        appAssertReleaseReport("pVoiceChannel", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    const ChannelMember* pMember = pVoiceChannel->FindMember(dwUserID);
    // For an unknown member the caller's bitmap is left as it was.
    if (!pMember || !pBitmap)
        return;
    int nOffset = 0;
    // Refused comes first here. Speaking does not show in states 2 and 3 but does in state 4.
    if (pMember->byTextRefused)
        nOffset = 3;
    else if (pMember->bySpeaking == 1 && pMember->byState != 2 && pMember->byState != 3)
        nOffset = 2;
    else if (IsAwayLike(pMember->byState))
        nOffset = 1;
    // This goes by resource ID and does not need the image list: power 2, row 0, speaking gives
    // 1200 + 2 + 4 = 1206.
    HICON hIcon = LoadMemberIcon(kFirstMemberIcon + nOffset + IconCell(pMember->byPower, pMember->byIconRow));
    // The old bitmap has to go first, because a CBitmap that still owns a handle cannot take a new
    // one.
    pBitmap->DeleteObject();
    pBitmap->CreateCompatibleBitmap(pDC, kMemberIcon, kMemberIcon);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* pOld = memory.SelectObject(pBitmap);
    CRect rc(0, 0, kMemberIcon, kMemberIcon);
    // White shows through the icon's transparent parts and is all that remains when no icon loads.
    memory.FillSolidRect(&rc, RGB(255, 255, 255));
    if (hIcon)
        ::DrawIconEx(memory.GetSafeHdc(), 0, 0, hIcon, kMemberIcon, kMemberIcon, 0, nullptr, DI_NORMAL);
    memory.SelectObject(pOld);
    if (hIcon)
        ::DestroyIcon(hIcon);
}

// -- channel icons ------------------------------------------------------------------

void CHeadImageManager::InitChannelHeadLists()
{
    // An existing handle means the lists are built, so repeated calls do nothing.
    if (m_channels46.GetSafeHandle())
        return;
    CreatePair(m_channels25, m_channels46);
    // Even IDs are the small pictures and odd ones the big: 2000 and 2001 up to 2018 and 2019.
    // When all load they take indexes 0 to 9, and the four special pairs take 10 to 13.
    for (UINT k = 0; k < 10; ++k)
        AddPair(m_channels25, m_channels46, g_AppResources.hCameo, 2000 + 2 * k, 2001 + 2 * k);
    for (UINT k = 0; k < 4; ++k)
        AddPair(m_channels25, m_channels46, g_AppResources.hCameo, 2500 + 2 * k, 2501 + 2 * k);
}

int CHeadImageManager::GetChannelHeadIndex(const VoiceChannelInfo* pChannel)
{
    if (!pChannel)
        return 0;
    const uint32_t n = pChannel->dwIconNumber;
    if (pChannel->byIconKind != 1) {
        // Numbers count from 1, so 1 gives index 0 and 10 gives 9. Zero shares the first icon. For
        // kind 0, number 2501 gives 2501 - 2491 = 10.
        if (n == 0)
            return 0;
        // The special icons 2501 to 2504 follow the ten plain ones.
        return pChannel->byIconKind == 0 && n >= kSpecialIcons ? static_cast<int>(n - 2491) : static_cast<int>(n - 1);
    }
    const std::wstring path = ChannelIconPath(*pChannel);
    if (path.empty())
        return 0;
    // Until the file is there the first icon stands in, and each call passes the channel to the
    // request queue.
    if (!FileExists(path)) {
        QueueChannelIconRequest(pChannel);
        return 0;
    }
    // The name may fill its field without a terminator, so its length is bounded by the field
    // size.
    const std::string key(pChannel->szIconName, strnlen(pChannel->szIconName, sizeof(pChannel->szIconName)));
    // A picture is added once per name; later calls return its index without loading the file
    // again.
    const auto found = m_channelIndex.find(key);
    if (found != m_channelIndex.end())
        return found->second;
    CImage picture;
    if (FAILED(picture.Load(path.c_str())))
        return 0;
    const bool bAdded = AddPair(m_channels25, m_channels46, [&](CImageList& list, int nCell) {
        CBitmap bitmap;
        if (StretchedBitmap(picture, nCell, bitmap))
            list.Add(&bitmap, kMask);
    });
    // A failure is not remembered, so the next call tries the file again.
    if (!bAdded)
        return 0;
    // AddPair keeps the lists in step, so the last index of the big list is valid for the small
    // one too.
    const int nIndex = m_channels46.GetImageCount() - 1;
    m_channelIndex[key] = nIndex;
    return nIndex;
}

UINT CHeadImageManager::ChannelHeadResourceID(uint32_t dwIconNumber)
{
    // Gives the big picture's ID: numbers 0 and 1 both give 2001, 2 gives 2003. For 2501, m is
    // 2500, the base changes and m drops to 0, which gives 2501.
    uint32_t m = dwIconNumber ? dwIconNumber - 1 : 0;
    UINT nBase = 2000;
    if (m >= kSpecialIcons) {
        nBase = kSpecialIcons;
        m -= kSpecialIcons;
    }
    return nBase + 2 * m + 1;
}

void CHeadImageManager::LoadChannelHeadBitmap(const VoiceChannelInfo* pChannel, CBitmap* pBitmap)
{
    if (!pChannel || !pBitmap)
        return;
    const UINT nResourceID = ChannelHeadResourceID(pChannel->dwIconNumber);
    if (pChannel->byIconKind == 1 && CMainCharacter::GetSingleton()) {
        const std::wstring path = ChannelIconPath(*pChannel);
        // If the file does not load, a null handle is passed on, the bitmap stays empty and the
        // built-in picture below is used.
        if (!path.empty() && FileExists(path))
            pBitmap->Attach(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        else if (!path.empty())
            QueueChannelIconRequest(pChannel);
    }
    // The bitmap must come in empty: one that already has a handle would skip this fallback.
    if (!pBitmap->GetSafeHandle() && g_AppResources.hCameo)
        pBitmap->Attach(AfxLoadScreenBitmap(g_AppResources.hCameo, MAKEINTRESOURCEW(nResourceID)));
}

// -- group and game icons -------------------------------------------------------------

void CHeadImageManager::InitGroupHeadLists()
{
    if (m_groups46.GetSafeHandle())
        return;
    CreatePair(m_groups25, m_groups46);
    AddPair(m_groups25, m_groups46, g_AppResources.hPixbank, 113, 114);
    AddPair(m_groups25, m_groups46, g_AppResources.hPixbank, 117, 118);
    AddPair(m_groups25, m_groups46, g_AppResources.hPixbank, 119, 120);
}

void CHeadImageManager::InitGameHeadLists(const std::vector<stGameHeadRecord>& games)
{
    // The lists are built once, so games passed in a later call get no icons of their own.
    if (m_games46.GetSafeHandle())
        return;
    CreatePair(m_games25, m_games46);
    // The default pair goes in first, because index 0 is what GetGameHeadIndex returns for names
    // it does not know.
    AddPair(m_games25, m_games46, g_AppResources.hCameo, 3000, 3001);
    for (const stGameHeadRecord& game : games) {
        // The number is the small picture's ID and the big one follows it: "3010" loads 3010 and
        // 3011. Empty text gives 0.
        const int nImage = static_cast<int>(wcstol(game.imageNumber.c_str(), nullptr, 10));
        if (nImage < 0)
            continue;
        // A game is indexed only when both pictures were added; otherwise it keeps the default. If
        // a name occurs twice, the later pair replaces the earlier index.
        if (AddPair(m_games25, m_games46, g_AppResources.hCameo, static_cast<UINT>(nImage), static_cast<UINT>(nImage) + 1))
            m_gameIndex[game.name] = m_games46.GetImageCount() - 1;
    }
}

int CHeadImageManager::GetGameHeadIndex(const std::wstring& name) const
{
    const auto found = m_gameIndex.find(name);
    return found == m_gameIndex.end() ? 0 : found->second;
}
