// The head-image manager: which picture a user shows (system or custom
// head, by who he is, his head and state), the shared lists growing in
// lockstep, the single bitmaps, the member, channel and game icons, the
// request queues tick by tick as the server receives them, and the friend
// tree drawn from the manager's lists.
#include "FakeServer/FakeServer.h"
#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Main/FriendTreeHost.h"
#include "IM/Main/RichFriendTree.h"
#include "IM/Shell/AppParsers.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/NetParser/ChatParserSteps.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {
const uint32_t kOwnID = 90001;
const uint32_t kOwnHead = 12;

// Group names are kept as narrow text in the OEM code page, so a wide literal has to be converted
// before it goes into the model.
std::string Oem(const wchar_t* psz)
{
    return appWideToAnsi(psz, CP_OEMCP);
}

// A 24-bit bitmap file of one colour with a white cross, w x h pixels.
void WriteBitmapFile(const std::wstring& path, int w, int h, COLORREF colour)
{
    // Rows of a bitmap file are padded to a multiple of four bytes: 30 pixels take 90 bytes and
    // are rounded up to 92.
    const int nStride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + nStride * h;
    std::string pixels(static_cast<size_t>(nStride) * h, '\0');
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The cross runs through the middle, so tests read the colour near a corner, such as
            // (5, 5) in a 46-pixel image.
            const bool bCross = x == w / 2 || y == h / 2;
            char* p = &pixels[static_cast<size_t>(y) * nStride + 3 * x];
            // Bitmap files store a pixel as blue, green, red.
            p[0] = static_cast<char>(bCross ? 255 : GetBValue(colour));
            p[1] = static_cast<char>(bCross ? 255 : GetGValue(colour));
            p[2] = static_cast<char>(bCross ? 255 : GetRValue(colour));
        }
    }
    // The stream closes when the function returns, so the file is complete before a test lets the
    // manager read it.
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

// Starts with the letters BM like a real bitmap file, so a look at the first two bytes would not
// turn it down; the load itself has to fail.
void WriteBrokenFile(const std::wstring& path)
{
    std::ofstream out(path.c_str(), std::ios::binary);
    out << "BM this is no picture";
}

// Image i of a list drawn on white.
CPixelBuffer ListImage(CImageList& list, int i)
{
    int cx = 0, cy = 0;
    list.GetIconSize(&cx, &cy);
    CClientDC screen(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    {
        // The inner block ends the memory DC, after the old bitmap is selected back, because the
        // pixels of a bitmap should not be read while it is selected into a DC.
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        // Transparent parts of the image show this white.
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
        list.Draw(&dc, i, CPoint(0, 0), ILD_NORMAL);
        dc.SelectObject(pOld);
    }
    return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

CPixelBuffer PixelsOf(CBitmap& bitmap)
{
    return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

// Builds the model the manager looks things up in: parameters, relations and the own character,
// all singletons, over a temporary user folder. The manager's send function is replaced by one
// that records into m_sent, so requests can be checked without a connection.
class HeadImageManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadAppResources();
        wchar_t sz[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
        std::wstring folder = sz;
        // The + 1 keeps the trailing backslash, so the library name can be appended directly.
        folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
        ::LoadLibraryW((folder + L"Headpack.dll").c_str());
    }
    void SetUp() override
    {
        // Comes before the manager is made, so its head files are looked for under the temporary
        // folder. CreateDirectoryW makes one level at a time, hence "users" first and then the own
        // id.
        SetUserPathRoot(m_dir.Path());
        ::CreateDirectoryW((m_dir.Path() + L"users").c_str(), nullptr);
        ::CreateDirectoryW((m_dir.Path() + L"users\\" + std::to_wstring(kOwnID)).c_str(), nullptr);
        m_pParam = Singleton<CUserParameter>::NewInstance();
        m_pRelation = Singleton<CRelationManager>::NewInstance();
        m_pMe = Singleton<CMainCharacter>::NewInstance();
        m_pMe->m_id = kOwnID;
        m_pMe->m_headNumber = kOwnHead;
        m_pMe->m_state = 6;
        m_pHeads = Singleton<CHeadImageManager>::NewInstance();
        // Copies the bytes of a command with their length, since they contain zeros. The lambda
        // holds this, so the manager must go before the fixture does.
        m_pHeads->SetSend([this](const void* p, size_t n) { m_sent.emplace_back(static_cast<const char*>(p), n); });
        m_pHeads->InitUserHeadLists();
    }
    void TearDown() override
    {
        // The manager goes first and the rest follow in reverse order of creation, so nothing it
        // looked up disappears while it lives.
        Singleton<CHeadImageManager>::RemoveInstance();
        Singleton<CMainCharacter>::RemoveInstance();
        Singleton<CRelationManager>::RemoveInstance();
        Singleton<CUserParameter>::RemoveInstance();
        SetUserPathRoot(std::wstring());
    }

    // A user in group 1 (friends) or 2 (strangers).
    CIMUser* AddUser(uint16_t wGroup, uint32_t dwID, uint32_t dwHead, uint16_t wState, const char* pszCustom = nullptr)
    {
        CIMUser* pUser = m_pRelation->AddUserToFriendGroup(wGroup, dwID);
        pUser->m_headNumber = dwHead;
        pUser->m_state = wState;
        snprintf(pUser->m_nickName, sizeof(pUser->m_nickName), "u%u", dwID);
        if (pszCustom) {
            pUser->m_headType = 1;
            // Copies at most the size of the field and no terminating zero, so a name may fill the
            // field completely.
            memcpy(pUser->m_userDefHead, pszCustom, strnlen(pszCustom, sizeof(pUser->m_userDefHead)));
        }
        return pUser;
    }
    std::wstring FriendFile(const char* pszName)
    {
        std::wstring name = appAnsiToWide(pszName);
        // The server's name ends in .zip while the picture on disk is a .bmp: "later.zip" becomes
        // later.bmp. The file goes straight into the friends' folder, without a subfolder for the
        // user id.
        return GetFriendHeadImagePath(kOwnID) + name.substr(0, name.size() - 4) + L".bmp";
    }
    std::wstring OwnFile(const char* pszName)
    {
        std::wstring name = appAnsiToWide(pszName);
        return GetUserHeadImagePath(kOwnID) + name.substr(0, name.size() - 4) + L".bmp";
    }
    // One index addresses the same head in all three sizes, so the lists must grow together. A
    // picture added to just one of them would shift the heads that follow in that list.
    void ExpectLockstep()
    {
        EXPECT_EQ(m_pHeads->GetUserHeadList46()->GetImageCount(), m_pHeads->GetUserHeadList25()->GetImageCount());
        EXPECT_EQ(m_pHeads->GetUserHeadList46()->GetImageCount(), m_pHeads->GetUserHeadList16()->GetImageCount());
    }

    CTempDir m_dir;
    CUserParameter* m_pParam = nullptr;
    CRelationManager* m_pRelation = nullptr;
    CMainCharacter* m_pMe = nullptr;
    CHeadImageManager* m_pHeads = nullptr;
    // The commands handed to the send function, in order, one string of raw bytes for each.
    std::vector<std::string> m_sent;
};

// -- which picture ---------------------------------------------------------------------

TEST_F(HeadImageManagerTest, StartsWithSevenBuiltInPicturesInEachList)
{
    EXPECT_EQ(7, m_pHeads->GetUserHeadList16()->GetImageCount());
    EXPECT_EQ(7, m_pHeads->GetUserHeadList25()->GetImageCount());
    EXPECT_EQ(7, m_pHeads->GetUserHeadList46()->GetImageCount());
    // The built-in pictures take 0 to 6. Id 4444 is in no list, yet still gets a head.
    EXPECT_EQ(7, m_pHeads->GetUserHeadIndex(4444, 6)) << "the first head follows them";
}

// Walks who the user is, his head, his file and his state through GetUserHeadIndex, then checks
// the key the picture was cached under and whether a request was queued. Keys read state, dash,
// then the head number or the user id with the file name.
TEST_F(HeadImageManagerTest, LookupTableGivesSourceKeyAndRequest)
{
    enum Who { SELF, FRIEND, STRANGER, UNKNOWN };
    enum Queue { NOT_QUEUED, QUEUED };
    struct Case {
        const char* name;
        Who who;
        uint32_t dwHead;
        const char* pszCustom;  // null: a system head
        bool bFilePresent;
        uint16_t wState;
        const char* pszKey;  // %u: the user's id
        Queue queue;
    };
    // Invisible (2) differs by who looks: the own head is keyed as online (6), a friend's as
    // offline (1). A missing file is queued for the own user even in state 1, but for a friend
    // only when he is online, and not for a stranger. Names with a folder or without .zip are
    // passed over without a request.
    const Case kCases[] = {
        {"own system head", SELF, kOwnHead, nullptr, false, 6, "6-12.bmp", NOT_QUEUED},
        {"own invisible is unmarked", SELF, kOwnHead, nullptr, false, 2, "6-12.bmp", NOT_QUEUED},
        {"own custom head", SELF, kOwnHead, "own.zip", true, 6, "6-own.zip", NOT_QUEUED},
        {"own missing head is urgent", SELF, kOwnHead, "own2.zip", false, 1, "1-12.bmp", QUEUED},
        {"friend head 0 shows head 1", FRIEND, 0, nullptr, false, 6, "6-1.bmp", NOT_QUEUED},
        {"friend busy", FRIEND, 30, nullptr, false, 7, "7-30.bmp", NOT_QUEUED},
        {"friend invisible is offline", FRIEND, 5, nullptr, false, 2, "1-5.bmp", NOT_QUEUED},
        {"friend custom head", FRIEND, 5, "f.zip", true, 4, "4-%u\\f.zip", NOT_QUEUED},
        {"friend online missing head", FRIEND, 9, "g.zip", false, 6, "6-9.bmp", QUEUED},
        {"friend offline missing head", FRIEND, 9, "h.zip", false, 1, "1-9.bmp", NOT_QUEUED},
        {"friend head name with a folder", FRIEND, 8, "..\\x.zip", false, 6, "6-8.bmp", NOT_QUEUED},
        {"friend head name not .zip", FRIEND, 8, "x.bmp", false, 6, "6-8.bmp", NOT_QUEUED},
        {"stranger missing head", STRANGER, 3, "s.zip", false, 6, "6-3.bmp", NOT_QUEUED},
        {"stranger custom head", STRANGER, 3, "t.zip", true, 6, "6-%u\\t.zip", NOT_QUEUED},
        {"unknown user", UNKNOWN, 40, nullptr, false, 7, "6-1.bmp", NOT_QUEUED},
    };
    // Ids count up from 5001 and are not used twice, so no case finds a picture or a request left
    // by another user.
    uint32_t dwNext = 5000;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        uint32_t dwID = kOwnID;
        if (c.who == SELF) {
            m_pMe->m_headNumber = c.dwHead;
            m_pMe->m_headType = c.pszCustom ? 1 : 0;
            // The own record is shared by the cases, so the name is wiped before the next one is
            // copied in.
            memset(m_pMe->m_userDefHead, 0, sizeof(m_pMe->m_userDefHead));
            if (c.pszCustom)
                strcpy(m_pMe->m_userDefHead, c.pszCustom);
            if (c.bFilePresent)
                WriteBitmapFile(OwnFile(c.pszCustom), 40, 40, RGB(200, 40, 40));
        } else {
            dwID = ++dwNext;
            if (c.who != UNKNOWN)
                AddUser(c.who == FRIEND ? 1 : 2, dwID, c.dwHead, c.wState, c.pszCustom);
            if (c.bFilePresent)
                WriteBitmapFile(FriendFile(c.pszCustom), 40, 40, RGB(40, 40, 200));
        }
        const int nIndex = m_pHeads->GetUserHeadIndex(dwID, c.wState);
        char szKey[96];
        // Keys without a %u simply ignore the id.
        snprintf(szKey, sizeof(szKey), c.pszKey, dwID);
        EXPECT_EQ(m_pHeads->GetCachedHeadIndex(szKey), nIndex);
        // Also rules out that both lookups gave -1, which would make the comparison above pass
        // with nothing cached.
        EXPECT_GE(nIndex, CHeadImageManager::FIRST_HEAD_INDEX);
        ExpectLockstep();
        // The queue is not emptied between cases. The newest request stands at the front, so that
        // is the one place to look for this case's user.
        const std::vector<uint32_t> queued = m_pHeads->GetQueuedUsers();
        if (c.queue == QUEUED) {
            ASSERT_FALSE(queued.empty());
            EXPECT_EQ(dwID, queued.front());
        } else {
            EXPECT_TRUE(queued.empty() || queued.front() != dwID);
        }
        EXPECT_EQ(nIndex, m_pHeads->GetUserHeadIndex(dwID, c.wState)) << "the second lookup finds the cache";
    }
    // Even the urgent own head just waits in the queue here; it is GetHeadBitmapByID that sends at
    // once.
    EXPECT_TRUE(m_sent.empty()) << "index lookups only queue";
}

TEST_F(HeadImageManagerTest, HeadsOutOfRangeShowHeadOne)
{
    AddUser(1, 1, 1, 6);
    AddUser(1, 2, 0, 6);
    // Heads run from 1 to 62, so 0 and 63 lie just outside at either end.
    AddUser(1, 3, 63, 6);
    const CPixelBuffer one = ListImage(*m_pHeads->GetUserHeadList46(), m_pHeads->GetUserHeadIndex(1, 6));
    EXPECT_EQ(one.Pixels(), ListImage(*m_pHeads->GetUserHeadList46(), m_pHeads->GetUserHeadIndex(2, 6)).Pixels());
    EXPECT_EQ(one.Pixels(), ListImage(*m_pHeads->GetUserHeadList46(), m_pHeads->GetUserHeadIndex(3, 6)).Pixels());
    AddUser(1, 4, 2, 6);
    EXPECT_NE(one.Pixels(), ListImage(*m_pHeads->GetUserHeadList46(), m_pHeads->GetUserHeadIndex(4, 6)).Pixels());
    EXPECT_EQ(CHeadImageManager::GetHeadResourceID(0, 0), CHeadImageManager::GetHeadResourceID(63, 0));
    EXPECT_EQ(700u, CHeadImageManager::GetHeadResourceID(1, 0));
    // Four sizes follow each other for a head: 700 + 61 * 4 + 3 = 947. A size number of 9 is held
    // at the last one, 3.
    EXPECT_EQ(947u, CHeadImageManager::GetHeadResourceID(62, 3));
    EXPECT_EQ(947u, CHeadImageManager::GetHeadResourceID(62, 9));
}

TEST_F(HeadImageManagerTest, HeadFileWrittenLaterGivesANewIndex)
{
    AddUser(1, 7001, 20, 6, "later.zip");
    // With no file yet, the system head 20 is shown and the custom one is queued.
    const int nBefore = m_pHeads->GetUserHeadIndex(7001, 6);
    EXPECT_EQ(m_pHeads->GetCachedHeadIndex("6-20.bmp"), nBefore);
    EXPECT_EQ(std::vector<uint32_t>{7001}, m_pHeads->GetQueuedUsers());
    WriteBitmapFile(FriendFile("later.zip"), 60, 50, RGB(30, 160, 60));
    // Tells the manager that the file has arrived. The next lookup then leaves the system head for
    // the custom one, under its own key and a new index.
    m_pHeads->UpdateHeadImageByUserID(7001);
    const int nAfter = m_pHeads->GetUserHeadIndex(7001, 6);
    EXPECT_NE(nBefore, nAfter);
    EXPECT_EQ(m_pHeads->GetCachedHeadIndex("6-7001\\later.zip"), nAfter);
    ExpectLockstep();
    // The picture is the file's, scaled into each list.
    const CPixelBuffer big = ListImage(*m_pHeads->GetUserHeadList46(), nAfter);
    EXPECT_EQ(RGB(30, 160, 60), big.Pixel(5, 5));
    // The same index in the smallest list must show the same file, here scaled from 60 x 50 down
    // to 16 x 16.
    EXPECT_EQ(RGB(30, 160, 60), ListImage(*m_pHeads->GetUserHeadList16(), nAfter).Pixel(2, 2));
}

// Both heads are called same.zip, so the user id has to be part of the cache key and of the path.
// Keyed by name alone, the second friend would show the first one's picture.
TEST_F(HeadImageManagerTest, TwoFriendsHeadsOfOneNameShowEachHisOwn)
{
    AddUser(1, 7101, 20, 6, "same.zip");
    AddUser(1, 7102, 20, 6, "same.zip");
    const std::wstring friends = GetFriendHeadImagePath(kOwnID);
    ::CreateDirectoryW((friends + L"7101").c_str(), nullptr);
    ::CreateDirectoryW((friends + L"7102").c_str(), nullptr);
    WriteBitmapFile(friends + L"7101\\same.bmp", 46, 46, RGB(200, 40, 40));
    WriteBitmapFile(friends + L"7102\\same.bmp", 46, 46, RGB(40, 40, 200));
    const int nFirst = m_pHeads->GetUserHeadIndex(7101, 6);
    const int nSecond = m_pHeads->GetUserHeadIndex(7102, 6);
    EXPECT_NE(nFirst, nSecond);
    EXPECT_EQ(RGB(200, 40, 40), ListImage(*m_pHeads->GetUserHeadList46(), nFirst).Pixel(5, 5));
    EXPECT_EQ(RGB(40, 40, 200), ListImage(*m_pHeads->GetUserHeadList46(), nSecond).Pixel(5, 5));
}

TEST_F(HeadImageManagerTest, BrokenHeadFileAddsNothingAndIsNotCached)
{
    AddUser(1, 7002, 33, 6, "broken.zip");
    WriteBrokenFile(FriendFile("broken.zip"));
    const int nCount = m_pHeads->GetUserHeadList46()->GetImageCount();
    const int nIndex = m_pHeads->GetUserHeadIndex(7002, 6);
    EXPECT_EQ(m_pHeads->GetCachedHeadIndex("6-33.bmp"), nIndex) << "the system head shows";
    EXPECT_EQ(-1, m_pHeads->GetCachedHeadIndex("6-7002\\broken.zip"));
    // The failed file must leave no image behind in any list and no entry in the cache, where -1
    // means not cached.
    EXPECT_EQ(nCount + 1, m_pHeads->GetUserHeadList46()->GetImageCount()) << "only the system head was added";
    ExpectLockstep();
    EXPECT_TRUE(m_pHeads->GetQueuedUsers().empty()) << "a file that is there is not asked for again";
    // Another user after it gets his own, right picture.
    AddUser(1, 7003, 2, 6);
    const int nNext = m_pHeads->GetUserHeadIndex(7003, 6);
    // The next head follows directly. Had the broken file used up an index without an image, every
    // later user would be shown a neighbour's picture.
    EXPECT_EQ(nIndex + 1, nNext);
}

// -- single bitmaps ------------------------------------------------------------------------

TEST_F(HeadImageManagerTest, BitmapsComeInFourSizesAndOwnInvisibleIsUnmarked)
{
    AddUser(1, 8001, 14, 2);
    CClientDC dc(nullptr);
    // The cell width by size number: 16, 25, 46 and then 100 for both 3 and 4.
    const int kCells[] = {16, 25, 46, 100, 100};
    for (int nSize = 0; nSize < 5; ++nSize) {
        CBitmap bitmap;
        m_pHeads->GetHeadBitmapByID(&dc, &bitmap, 8001, nSize, true, false);
        ASSERT_TRUE(bitmap.GetSafeHandle()) << nSize;
        EXPECT_EQ(kCells[nSize], PixelsOf(bitmap).Width()) << nSize;
    }
    CBitmap ownInvisible, ownOnline, otherInvisible, otherOffline;
    // The state passed last decides, not the one in the user's record: the own character is in
    // state 6 but is drawn here as invisible.
    m_pHeads->GetHeadBitmapByID(&dc, &ownInvisible, kOwnID, 2, true, false, true, 2);
    m_pHeads->GetHeadBitmapByID(&dc, &ownOnline, kOwnID, 2, true, false, true, 6);
    m_pHeads->GetHeadBitmapByID(&dc, &otherInvisible, 8001, 2, true, false, true, 2);
    m_pHeads->GetHeadBitmapByID(&dc, &otherOffline, 8001, 2, true, false, true, 1);
    EXPECT_EQ(PixelsOf(ownOnline).Pixels(), PixelsOf(ownInvisible).Pixels());
    // Others who are invisible must look exactly as if offline, while the own invisible head
    // equals the online one.
    EXPECT_EQ(PixelsOf(otherOffline).Pixels(), PixelsOf(otherInvisible).Pixels());
    const CPixelBuffer grey = PixelsOf(otherOffline);
    // The middle of the 46-pixel picture. Equal red, green and blue mean it was turned grey.
    const COLORREF c = grey.Pixel(23, 23);
    EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << "offline is grey";
}

TEST_F(HeadImageManagerTest, OwnMissingHeadIsAskedForAtOnceAndAFriendsIsQueuedUrgently)
{
    m_pMe->m_headType = 1;
    strcpy(m_pMe->m_userDefHead, "mine.zip");
    AddUser(1, 8002, 3, 1, "his.zip");
    CClientDC dc(nullptr);
    CBitmap bitmap;
    m_pHeads->GetHeadBitmapByID(&dc, &bitmap, kOwnID, 2, true, true);
    ASSERT_EQ(1u, m_sent.size());
    // The record has the user id at byte 6 and the name from byte 10 in a field of 65 bytes: 10 +
    // 65 = 75.
    EXPECT_EQ(75u, m_sent[0].size());
    EXPECT_EQ(std::string("\x03\x13", 2), m_sent[0].substr(0, 2));
    EXPECT_EQ(std::string("mine.zip"), std::string(m_sent[0].c_str() + 10));
    m_pHeads->GetHeadBitmapByID(&dc, &bitmap, 8002, 1, false, true);
    // A lookup of the index would not queue this friend, as he is offline; asking for his bitmap
    // does. He still goes into the queue and not straight to the server.
    EXPECT_EQ(std::vector<uint32_t>{8002}, m_pHeads->GetQueuedUsers()) << "even offline";
    ASSERT_TRUE(bitmap.GetSafeHandle());
    EXPECT_EQ(25, PixelsOf(bitmap).Width());

    // A person who is no contact: his record's own head, no request.
    CIMUser stranger(8003);
    stranger.m_headNumber = 22;
    CBitmap plain;
    m_pHeads->GetHeadBitmapByUser(&dc, &stranger, 3, &plain, true);
    EXPECT_EQ(100, PixelsOf(plain).Width());
    // A null user still yields a picture, and the bitmap that already held one of 100 pixels takes
    // the new one of 16.
    m_pHeads->GetHeadBitmapByUser(&dc, nullptr, 0, &plain, true);
    EXPECT_EQ(16, PixelsOf(plain).Width());
    EXPECT_EQ(1u, m_sent.size());
}

// -- member, channel and game icons ---------------------------------------------------------

TEST_F(HeadImageManagerTest, MemberIconIndices)
{
    m_pHeads->InitVoiceMemberIcons();
    // The second call must add nothing, or the indices below would no longer match.
    m_pHeads->InitVoiceMemberIcons();
    EXPECT_EQ(3 + 64, m_pHeads->GetVoiceMemberIconList()->GetImageCount()) << "filled once";
    struct Case {
        uint8_t byState, byKind, byRow, byPower;
        bool bSpeaking, bRefused;
        int nIndex;
    };
    // The index is 3 + 32 * row + 4 * column + look. Looks are 0 plain, 1 away, 2 speaking, 3
    // refused. A member is column 3, so a refused one in row 0 gives 3 + 12 + 3, and a plain one
    // in row 1 gives 3 + 32 + 12.
    const Case kCases[] = {
        {1, 0, 0, 1, false, false, 3 + 0},          // owner
        {1, 0, 0, 2, false, false, 3 + 4},          // general manager
        {1, 0, 0, 3, false, false, 3 + 8},          // sub-channel manager
        {1, 0, 0, 4, false, false, 3 + 8},
        {1, 0, 0, 5, false, false, 3 + 20},         // hall manager
        {1, 0, 0, 6, false, false, 3 + 12},         // member
        {1, 0, 0, 7, false, false, 3 + 24},         // guest
        {1, 0, 0, 9, false, false, 3 + 16},         // anything else
        {1, 0, 1, 6, false, false, 3 + 44},         // the other row
        {1, 0, 2, 6, false, false, 3 + 12},         // only row 1 is the other row
        {2, 0, 0, 6, false, false, 3 + 13},         // away-like states
        {4, 0, 0, 6, false, false, 3 + 13},
        {5, 0, 0, 6, false, false, 3 + 12},
        {1, 0, 0, 6, false, true, 3 + 15},          // refused
        {4, 0, 0, 6, true, true, 3 + 14},           // speaking wins
        {1, 1, 1, 2, false, false, 3 + 28},         // kinds 1 and 3: column 7, row 0
        {1, 3, 0, 2, true, true, 3 + 30},
        {1, 2, 0, 2, false, true, 3 + 63},          // kind 2: column 7, row 1
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nIndex, m_pHeads->GetVoiceMemberIconIndex(c.byState, c.byKind, c.byRow, c.byPower, c.bSpeaking, c.bRefused))
            << int(c.byState) << " " << int(c.byKind) << " " << int(c.byRow) << " " << int(c.byPower);
}

TEST_F(HeadImageManagerTest, MemberHeadIsTheIconOnWhite)
{
    CClientDC dc(nullptr);
    CBitmap bitmap;
    m_pHeads->GetVoiceMemberHead(&dc, 1, &bitmap);
    // The bitmap stays without a handle when there is no channel, and further down when the
    // channel exists but does not hold user 1.
    EXPECT_FALSE(bitmap.GetSafeHandle()) << "no channel";
    Singleton<CMainVoiceChannel>::NewInstance();
    m_pHeads->GetVoiceMemberHead(&dc, 1, &bitmap);
    EXPECT_FALSE(bitmap.GetSafeHandle()) << "not a member";
    // Removed again so that later tests start without a channel.
    Singleton<CMainVoiceChannel>::RemoveInstance();
}

TEST_F(HeadImageManagerTest, ChannelIconIndices)
{
    m_pHeads->InitChannelHeadLists();
    EXPECT_EQ(14, m_pHeads->GetChannelHeadList25()->GetImageCount());
    EXPECT_EQ(14, m_pHeads->GetChannelHeadList46()->GetImageCount());
    struct Case {
        uint8_t byKind;
        uint32_t dwNumber;
        int nIndex;
    };
    // Numbers 1 to 10 give index 0 to 9, and 2501 to 2504 give 10 to 13. 2500 is held at 9, and 0
    // gives the first icon. An unknown kind such as 7 is read like kind 0.
    const Case kCases[] = {{0, 0, 0}, {0, 1, 0}, {0, 10, 9}, {0, 2500, 9}, {0, 2501, 10}, {0, 2504, 13}, {7, 4, 3}, {7, 0, 0}};
    for (const Case& c : kCases) {
        VoiceChannelInfo channel;
        channel.byIconKind = c.byKind;
        channel.dwIconNumber = c.dwNumber;
        EXPECT_EQ(c.nIndex, m_pHeads->GetChannelHeadIndex(&channel)) << int(c.byKind) << " " << c.dwNumber;
    }
    EXPECT_EQ(0, m_pHeads->GetChannelHeadIndex(nullptr));
    EXPECT_TRUE(m_pHeads->IsChannelIconQueueEmpty());
}

TEST_F(HeadImageManagerTest, CustomChannelIconFromItsFileOrQueuedOnce)
{
    m_pHeads->InitChannelHeadLists();
    VoiceChannelInfo channel;
    // Both halves of the id are filled, so a request that carried just 32 bits of it would not
    // match the bytes expected below.
    channel.qwChannelID = 0x0000000500000007ull;
    channel.byIconKind = 1;
    strcpy(channel.szIconName, "icon.zip");
    EXPECT_EQ(0, m_pHeads->GetChannelHeadIndex(&channel));
    // The same question again must not add a second entry; one call of RequestMissingHeads then
    // empties the queue.
    EXPECT_EQ(0, m_pHeads->GetChannelHeadIndex(&channel));
    CBitmap bitmap;
    m_pHeads->LoadChannelHeadBitmap(&channel, &bitmap);
    EXPECT_TRUE(bitmap.GetSafeHandle()) << "the system icon meanwhile";
    m_pHeads->RequestMissingHeads();
    EXPECT_TRUE(m_pHeads->IsChannelIconQueueEmpty()) << "one entry for the channel";
    ASSERT_EQ(1u, m_sent.size());
    // The whole record is compared: two command bytes, the channel id at 6 to 13, the name from
    // 15, and zeros elsewhere.
    std::string expected(84, '\0');
    expected[0] = 0x0D;
    expected[1] = static_cast<char>(0xBF);
    memcpy(&expected[6], &channel.qwChannelID, 8);
    memcpy(&expected[15], "icon.zip", 8);
    EXPECT_EQ(expected, m_sent[0]);

    WriteBitmapFile(GetChannelHeadImagePath(kOwnID) + L"icon.bmp", 30, 30, RGB(220, 120, 20));
    const int nIndex = m_pHeads->GetChannelHeadIndex(&channel);
    // The 14 built-in icons take 0 to 13, so the file's icon becomes 14. The second lookup finds
    // it again and the list stays at 15.
    EXPECT_EQ(14, nIndex);
    EXPECT_EQ(nIndex, m_pHeads->GetChannelHeadIndex(&channel));
    EXPECT_EQ(15, m_pHeads->GetChannelHeadList25()->GetImageCount());
    EXPECT_EQ(RGB(220, 120, 20), ListImage(*m_pHeads->GetChannelHeadList46(), nIndex).Pixel(3, 3));
    // A name with a folder is never used nor asked for.
    strcpy(channel.szIconName, "..\\icon.zip");
    // Another channel id, so that a refusal cannot come from what is already known about the first
    // channel.
    channel.qwChannelID = 9;
    EXPECT_EQ(0, m_pHeads->GetChannelHeadIndex(&channel));
    EXPECT_TRUE(m_pHeads->IsChannelIconQueueEmpty());
}

TEST_F(HeadImageManagerTest, GroupAndGameIcons)
{
    m_pHeads->InitGroupHeadLists();
    EXPECT_EQ(3, m_pHeads->GetGroupHeadList25()->GetImageCount());
    EXPECT_EQ(3, m_pHeads->GetGroupHeadList46()->GetImageCount());
    // Pairs of a game's name and its icon number as text. Just the first can be loaded, which
    // makes two images with the default at 0; a negative number and a text that is no number both
    // fall back to that default.
    m_pHeads->InitGameHeadLists({{L"has icon", L"2000"}, {L"negative", L"-4"}, {L"no number", L"abc"}});
    EXPECT_EQ(2, m_pHeads->GetGameHeadList46()->GetImageCount());
    EXPECT_EQ(2, m_pHeads->GetGameHeadList25()->GetImageCount());
    EXPECT_EQ(1, m_pHeads->GetGameHeadIndex(L"has icon"));
    EXPECT_EQ(0, m_pHeads->GetGameHeadIndex(L"negative"));
    EXPECT_EQ(0, m_pHeads->GetGameHeadIndex(L"no number"));
}

// -- the user-head queue -----------------------------------------------------------------------

TEST_F(HeadImageManagerTest, QueueOrderAndDrops)
{
    AddUser(1, 1, 1, 6, "a.zip");
    AddUser(1, 2, 1, 1, "b.zip");
    AddUser(1, 3, 1, 4, "c.zip");
    m_pHeads->QueueHeadRequest(2, false);
    EXPECT_TRUE(m_pHeads->GetQueuedUsers().empty()) << "offline and not urgent";
    m_pHeads->QueueHeadRequest(1, false);
    m_pHeads->QueueHeadRequest(2, true);
    m_pHeads->QueueHeadRequest(3, false);
    // Queued before, user 1 is moved to the front instead of being entered twice: 3, 2, 1 becomes
    // 1, 3, 2. Urgency decides whether an offline user is accepted, not where he is put.
    m_pHeads->QueueHeadRequest(1, false);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2}), m_pHeads->GetQueuedUsers()) << "one entry each, newest first";
    m_pHeads->QueueHeadRequest(99, true);
    EXPECT_EQ(3u, m_pHeads->GetQueuedUsers().size()) << "unknown users are not queued";
    m_pHeads->ProcessDownloadQueue();
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2}), m_pHeads->GetQueuedUsers());
    // Only users who have left the relations are dropped. User 2 is offline and keeps his place.
    m_pRelation->DeleteUser(3);
    m_pHeads->ProcessDownloadQueue();
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), m_pHeads->GetQueuedUsers()) << "users nobody knows are dropped";
}

// -- against the test server ---------------------------------------------------------------------

class HeadQueueServerTest : public HeadImageManagerTest {
protected:
    void SetUp() override
    {
        HeadImageManagerTest::SetUp();
        ASSERT_EQ(1, NetInit());
        // The commands go into the bus before the client starts, so that events raised by the
        // tests find their handlers.
        FillCommandBus(m_bus);
        m_pClient = Singleton<CClientApplication>::NewInstance();
        m_pClient->SetCommandBus(&m_bus);
        ASSERT_TRUE(m_pClient->StartLibrary());
        ASSERT_TRUE(m_server.Start());
        CClientNetService* pNet = CClientNetService::GetSingleton();
        // The port is known only once the server has started, which is why Start comes before the
        // address is set.
        pNet->SetAddressList({"127.0.0.1"}, {m_server.GetPort()});
        ASSERT_TRUE(pNet->Connect());
        // The manager sends on the main connection, as in the client.
        Singleton<CHeadImageManager>::RemoveInstance();
        // The base class gave its manager a function that records instead of sending, so a new one
        // without it is made here.
        m_pHeads = Singleton<CHeadImageManager>::NewInstance();
        m_pHeads->InitUserHeadLists();
    }
    void TearDown() override
    {
        // The client goes before the network is shut down, and the base class then removes the
        // manager and the model.
        Singleton<CClientApplication>::RemoveInstance();
        NetUnInit();
        HeadImageManagerTest::TearDown();
    }
    // A tick of timer 1333, then a marker record: the server sees which
    // ticks sent a request.
    void Tick()
    {
        // The request, if there is one, has to go out before the marker; the lists of expected
        // records rely on that order.
        m_pHeads->OnDownloadTimer();
        stKeepOnlineMainCharCmd marker;
        CClientNetService::GetSingleton()->NetSendCommand(&marker, sizeof(marker));
    }
    // The user ids of the head requests the server received.
    std::vector<uint32_t> RequestedUsers()
    {
        std::vector<uint32_t> ids;
        for (const std::string& record : m_server.Received()) {
            if (record[0] == 3 && record[1] == 19) {
                uint32_t dw = 0;
                // The user id sits at byte 6 of the record; it is copied out because it may not be
                // aligned.
                memcpy(&dw, record.data() + 6, 4);
                ids.push_back(dw);
            }
        }
        return ids;
    }

    CAppCommandParserManager m_bus;
    CFakeServer m_server;
    CClientApplication* m_pClient = nullptr;
};

// Twelve users are queued just before tick 5. The first tick after an insertion does not serve, so
// ticks 6 to 15 send ten requests, 16 to 25 pause, and 26 and 27 send the last two. User 200 comes
// in before tick 31 and is served at 32.
TEST_F(HeadQueueServerTest, TicksServeBurstsOfTenThenPauseOfTen)
{
    const int kTicks = 33;
    const std::set<int> kServed = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 26, 27, 32};
    for (int t = 1; t <= kTicks; ++t) {
        // Expected records are listed as they arrive: the request (3, 19) of a serving tick, then
        // the marker (3, 34) that ends every tick.
        if (kServed.count(t))
            m_server.Expect(3, 19);
        m_server.Expect(3, 34);
    }
    for (uint32_t id = 101; id <= 112; ++id)
        AddUser(1, id, 1, 6, ("h" + std::to_string(id) + ".zip").c_str());
    AddUser(1, 200, 1, 6, "late.zip");
    for (int t = 1; t <= kTicks; ++t) {
        // Queued at the fourth tick: the first request goes out at the sixth.
        if (t == 5)
            for (uint32_t id = 101; id <= 112; ++id)
                m_pHeads->QueueHeadRequest(id, false);
        // Queued while the queue is empty: served at the second tick after.
        if (t == 31)
            m_pHeads->QueueHeadRequest(200, false);
        Tick();
    }
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    std::vector<uint32_t> expected;
    // The newest entry is served first, so the ids come back in descending order.
    for (uint32_t id = 112; id >= 101; --id)
        expected.push_back(id);
    expected.push_back(200);
    EXPECT_EQ(expected, RequestedUsers());
}

TEST_F(HeadQueueServerTest, UnknownUserAtTheFrontIsDroppedAndSubIdsReorder)
{
    AddUser(1, 301, 1, 6, "a.zip");
    AddUser(1, 302, 1, 6, "b.zip");
    AddUser(1, 303, 1, 6, "c.zip");
    m_pHeads->QueueHeadRequest(301, false);
    m_pHeads->QueueHeadRequest(302, false);
    m_pHeads->QueueHeadRequest(303, false);
    // 303 goes offline: the batch of states (sub-id 10) puts him last.
    m_pRelation->GetUser(303)->m_state = 1;
    // The queue stood at 303, 302, 301. The event moves users who are now offline to the end and
    // keeps the order of the others.
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_HEAD_QUEUE, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{302, 301, 303}), m_pHeads->GetQueuedUsers());
    // He comes online (sub-id 11): to the front.
    m_pRelation->GetUser(303)->m_state = 6;
    // Puts a queued user who is online at the front, despite the name of the event. It reorders
    // and does not insert, as user 304 shows.
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_HEAD_DROP, 303, 0);
    EXPECT_EQ((std::vector<uint32_t>{303, 302, 301}), m_pHeads->GetQueuedUsers());
    // Sub-id 11 for a user who is not queued queues nobody.
    AddUser(1, 304, 1, 6, "d.zip");
    RaiseParserEvent(APPCMD_MAINCHAR, MAINCHAREVT_HEAD_DROP, 304, 0);
    EXPECT_EQ(3u, m_pHeads->GetQueuedUsers().size());
    // 303 leaves the model while at the front: the tick that serves
    // (the second after the last insertion) sends 302's.
    m_pRelation->DeleteUser(303);
    // The first tick after the insertions just sends its marker. The second drops the deleted 303
    // and goes on to 302 within the same tick, so no turn is lost.
    m_server.Expect(3, 34).Expect(3, 19).Expect(3, 34);
    Tick();
    Tick();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    EXPECT_EQ(std::vector<uint32_t>{302}, RequestedUsers());
    EXPECT_EQ(std::vector<uint32_t>{301}, m_pHeads->GetQueuedUsers());
}

TEST_F(HeadQueueServerTest, FullLengthNameHasNoEnd)
{
    // 61 letters and the four of ".zip" fill the 65 bytes of the field, leaving no room for a
    // terminating zero.
    const std::string name = std::string(61, 'n') + ".zip";
    ASSERT_EQ(65u, name.size());
    CIMUser* pUser = AddUser(1, 401, 1, 6);
    pUser->m_headType = 1;
    memcpy(pUser->m_userDefHead, name.data(), 65);
    m_pHeads->QueueHeadRequest(401, false);
    m_server.Expect(3, 34).Expect(3, 19).Expect(3, 34);
    Tick();
    Tick();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    const std::vector<std::string> got = m_server.Received();
    ASSERT_EQ(3u, got.size());
    // Record 0 is the first tick's marker, so the request is record 1. All 65 bytes have to
    // arrive, not cut short for a zero at the end.
    EXPECT_EQ(name, got[1].substr(10, 65));
}

TEST_F(HeadQueueServerTest, QueuedChannelIconStartsTheFrameTimer)
{
    // The main frame's part: WM_USER+356 starts timer 1337, and the timer
    // stops once the queue is empty.
    struct CFrame : CWnd {
        std::vector<UINT> messages;
        LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
        {
            if (nMsg == WM_USER + 356)
                messages.push_back(nMsg);
            return CWnd::WindowProc(nMsg, wParam, lParam);
        }
    } frame;
    frame.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    m_pClient->SetMainFrame(frame.GetSafeHwnd());
    VoiceChannelInfo channel;
    channel.qwChannelID = 77;
    channel.byIconKind = 1;
    strcpy(channel.szIconName, "ch.zip");
    m_pHeads->QueueChannelIconRequest(&channel);
    // The same channel twice makes one entry, so a single request is expected although
    // RequestMissingHeads runs twice; the second run finds the queue empty.
    m_pHeads->QueueChannelIconRequest(&channel);
    ASSERT_TRUE(PumpUntil([&] { return !frame.messages.empty(); }));
    m_server.Expect(13, 191);
    m_pHeads->RequestMissingHeads();
    m_pHeads->RequestMissingHeads();
    ASSERT_TRUE(m_server.WaitDone()) << m_server.GetError();
    ASSERT_GE(m_server.Received()[0].size(), 84u);
    EXPECT_EQ(std::string("ch.zip"), std::string(m_server.Received()[0].c_str() + 15));
    EXPECT_TRUE(m_pHeads->IsChannelIconQueueEmpty());
    // Takes the handle back before the window is destroyed, so the client is not left with the
    // handle of a dead window.
    m_pClient->SetMainFrame(nullptr);
    frame.DestroyWindow();
}

// -- the friend tree from the manager's lists --------------------------------------------------------

class CTreeParent : public CWnd {
public:
    CTreeParent()
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                 L"HeadTreeTest", WS_POPUP | WS_VISIBLE, 30, 30, 260, 580, nullptr, nullptr);
    }
};

TEST_F(HeadImageManagerTest, FriendTreeShowsSystemAndCustomHeadsInTheirStates)
{
    m_pRelation->AddFriendGroup(10, Oem(L"同学").c_str());
    // Group 1 shows system heads in states 6, 7, 4, 1 and 2. Group 10 shows custom ones: one
    // online, one offline, and one whose file does not exist.
    AddUser(1, 601, 3, 6);
    AddUser(1, 602, 17, 7);
    AddUser(1, 603, 29, 4);
    AddUser(1, 604, 44, 1);
    AddUser(1, 605, 52, 2);
    AddUser(10, 606, 8, 6, "blue.zip");
    AddUser(10, 607, 8, 1, "green.zip");
    AddUser(10, 608, 61, 6, "missing.zip");
    WriteBitmapFile(FriendFile("blue.zip"), 46, 46, RGB(40, 90, 220));
    WriteBitmapFile(FriendFile("green.zip"), 60, 60, RGB(40, 170, 80));
    CTreeParent parent;
    CFriendTreeHost host;
    CRichFriendTree tree;
    ASSERT_TRUE(tree.Create(&parent, CRect(0, 0, 240, 560), 1300, &host));
    // The tree draws from the manager's own lists, so heads added while it paints show up in it.
    // The manager outlives the tree, as it is removed in TearDown.
    tree.m_pBigImageList = m_pHeads->GetUserHeadList46();
    tree.m_pSmallImageList = m_pHeads->GetUserHeadList25();
    CImageList arrows;
    arrows.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The order fixes the indices: bitmap 338 becomes arrow 0 and 337 arrow 1.
    CFreeUIHelper::AddImageListBitmap(&arrows, g_AppResources.hPixbank, 338);
    CFreeUIHelper::AddImageListBitmap(&arrows, g_AppResources.hPixbank, 337);
    tree.SetRootImageList(&arrows);
    tree.InitTree();
    // Opens each group at the root, since heads in a closed group would not be drawn.
    for (wyRichTreeCtrlItem* pNode = tree.GetChildItem(RTI_ROOT); pNode; pNode = tree.GetNextItem(pNode, true))
        tree.Expand(pNode, true);
    tree.Invalidate();
    // Paints at once instead of waiting for the message loop, so that the capture shows the
    // finished tree.
    tree.UpdateWindow();
    PumpPending();
    ExpectLockstep();
    // Drawing looks up the heads and thereby queues what is absent. Only 608 is left, as 606 and
    // 607 have their files and the others use system heads.
    EXPECT_EQ(std::vector<uint32_t>{608}, m_pHeads->GetQueuedUsers());
    EXPECT_TRUE(MatchesReference(CaptureWindow(tree.GetSafeHwnd()), L"HeadImageManager_friend_tree", {16, 40}));
    // Locals go in reverse order, so the arrow list would end before the tree that uses it;
    // destroying the window here avoids that.
    tree.DestroyWindow();
}
} // namespace
