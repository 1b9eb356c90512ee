/*
 * Lets the user cut a square head out of a picture, tint and brighten it, and upload it. Each
 * paint draws m_bmpPicture into m_bmpWork, placed by PlaceCropAxis, and MakeCrops then copies the
 * square under the frame into m_bmpCrop and m_bmpAdjusted. Mouse and zoom handlers change the
 * mode, zoom, frame place or pan deltas and invalidate, so the crop follows at the next paint. The
 * colour sliders rework m_bmpAdjusted from m_bmpCrop at once. Commit saves m_bmpAdjusted under a
 * new name, packs that file with zlib and sends it.
 */
#include "IM/HeadImage/UserDefHeadEditDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "IM/CatchScreen/CatchScreen.h"
#include "IM/HeadImage/UserDefHeadIds.h"
#include "IM/HeadImage/UserDefHeadPaint.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/ShellServices/ShellLog.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/UserPaths.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "WySystem/FrameAllocator.h"
#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <commdlg.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CUserDefHeadEditDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CUserDefHeadEditDlg, CSkinDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_HEAD_ACTUAL, OnActualSize)
    ON_BN_CLICKED(IDC_HEAD_FIT, OnFit)
    ON_BN_CLICKED(IDC_HEAD_ZOOM_OUT, OnZoomOut)
    ON_BN_CLICKED(IDC_HEAD_ZOOM_IN, OnZoomIn)
    ON_BN_CLICKED(IDC_HEAD_COMMIT, OnClickCommitNewHeadImage)
    ON_BN_CLICKED(IDC_HEAD_RELOAD, OnReload)
END_MESSAGE_MAP()

namespace {
// The work area in client pixels. Places of the picture and the frame are relative to its top left
// corner, so a frame at 150, 150 appears at 170, 210 in the client.
const int kAreaX = 20, kAreaY = 60, kAreaSize = 400;
const int kAreaInset = 3, kAreaCentre = 200;
const int kPreviewY = 60, kPreviewInset = 3;
const int kFrameMin = 3;
// Zoom -60 is 20/80, a quarter of the size, and 60 is 140/80, or 1.75 times; one step is 5 percent
// of the natural size. The limit must stay below kScaleDen, or the divisor in PlaceCropAxis could
// reach zero.
const int kZoomLimit = 60, kZoomStep = 4;
// s = 1 + 0.0125 x zoom, kept in eightieths so that no rounding moves a pixel.
const int kScaleDen = 80;
// Hue, saturation and brightness, in the order of kSliderIDs and kSliderThumbs. The third must
// equal kBrightnessRest, so that an untouched brightness slider gives 0 in AdjustCrop.
const int kSliderRest[3] = {0, 127, 80};
const int kBrightnessRest = 80;
// In hundredths: AdjustCrop passes it on as 1.15.
const int kLightnessFactor = 115;
const UINT kWorkCursorID = 300;
const UINT kSliderIDs[3] = {IDC_HEAD_HUE, IDC_HEAD_SATURATION, IDC_HEAD_BRIGHTNESS};
const UINT kSliderThumbs[3] = {252, 253, 250};

void Tell(CWnd* pOwner, const wchar_t* pszText, int nIcon)
{
    SysMsgBox(pszText, pOwner, nIcon, kPromptCaption, 0);
}

// CImage takes the file format from the extension of the path. The bitmap is only lent to it:
// without the Detach the CImage would delete the caller's bitmap on return.
bool SaveAsImageFile(HBITMAP hCrop, const std::wstring& path)
{
    if (!hCrop)
        return false;
    CImage image;
    image.Attach(hCrop);
    const bool bSaved = SUCCEEDED(image.Save(path.c_str()));
    image.Detach();
    return bSaved;
}

// Reads up to MAX_JPEG_BYTES; nSize tells the file's size.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, LONGLONG& nSize)
{
    CScopedHandle<FileHandleTraits> hFile(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!hFile.IsValid() || !::GetFileSizeEx(hFile.Get(), &size))
        return false;
    nSize = size.QuadPart;
    // A file over the limit still gives true, with bytes untouched, so that the caller can tell it
    // from a file that cannot be read.
    if (nSize > CUserDefHeadEditDlg::MAX_JPEG_BYTES)
        return true;
    bytes.assign(static_cast<size_t>(nSize), '\0');
    DWORD dwRead = 0;
    // An empty file succeeds without a read; a short read counts as a failure.
    return bytes.empty() || (::ReadFile(hFile.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &dwRead, nullptr) &&
                             dwRead == bytes.size());
}

// Replaces the bitmap by a new one whose pixels are not yet set. The old one must not be selected
// in a DC, because GDI cannot delete it then. pDC decides the colour format.
CBitmap* NewBitmap(CBitmap& bitmap, CDC* pDC, int cx, int cy)
{
    bitmap.DeleteObject();
    bitmap.CreateCompatibleBitmap(pDC, cx, cy);
    return &bitmap;
}
} // namespace

// Maps one axis of the picture to the work area; the caller runs it once for x and once for y. An
// axis that comes out shorter than the area is centred. A longer one is squeezed whole into the
// area in fit mode, and otherwise shown in part from nPanOffset on. Only this panned case changes
// nPanOffset.
stCropAxis PlaceCropAxis(int nMode, int nSize, int nZoom, int& nPanOffset, int nPanDelta)
{
    const int nArea = CUserDefHeadEditDlg::AREA;
    const auto centred = [&](int nLength) { return stCropAxis{0, nSize, kAreaCentre - nLength / 2, nLength}; };
    const auto panned = [&](int nSource) {
        // Dragging to the right gives a positive delta and so an earlier source start. The start
        // is held between 0 and the last one that still fills the area: with 500 of 1000 pixels
        // shown it stops at 500.
        nPanOffset = std::max(0, std::min(nPanOffset - nPanDelta, nSize - nSource));
        return stCropAxis{nPanOffset, nSource, kAreaInset, nArea};
    };
    if (nMode == CROP_ZOOMED) {
        // An axis of 200 at zoom 20 becomes 200 * 100 / 80 = 250 and starts at 200 - 125 = 75.
        // Once the scaled length reaches the area, the source part shrinks instead: at zoom 40 it
        // is AREA * 80 / 120, two thirds of AREA, stretched over the whole area.
        const int nScaled = nSize * (kScaleDen + nZoom) / kScaleDen;
        return nScaled < nArea ? stCropAxis{0, nSize, kAreaCentre - nScaled / 2, nScaled}
                               : panned(nArea * kScaleDen / (kScaleDen + nZoom));
    }
    if (nSize < nArea)
        return centred(nSize);
    if (nMode == CROP_FIT)
        return stCropAxis{0, nSize, kAreaInset, nArea};
    return panned(nArea);
}

// The zoom at which a picture of this width fills the area. Narrower pictures give 0, and so does
// the width 0 of no picture, which must not reach the division. Twice AREA gives -AREA * 80 / (2 *
// AREA) = -40, half size; beyond four times AREA the limit of -60 holds. The division rounds
// towards zero, so the scaled width can end slightly above the area.
int FitZoom(int nWidth)
{
    if (nWidth < CUserDefHeadEditDlg::AREA || nWidth <= 0)
        return 0;
    const int nZoom = (CUserDefHeadEditDlg::AREA - nWidth) * kScaleDen / nWidth;
    return std::max(-kZoomLimit, std::min(kZoomLimit, nZoom));
}

bool ChooseHeadPicture(HWND hOwner, bool bWithJpeg, std::wstring& path)
{
    // Five tabs and three spaces before the BMP label line the labels up
    // in the system's list.
    static const wchar_t kFilterJpeg[] =
        L"所有支持的图像文件(*.bmp;*.jpg;*.gif;*.png)\0*.bmp;*.jpg;*.gif;*.png;*.jpeg\0"
        L"\t\t\t\t\t   BMP 位图文件(*.bmp)\0*.bmp\0JPEG 图像文件(*.jpg)\0*.jpg\0GIF 图像文件(*.gif)\0*.gif\0"
        L"PNG 图像文件(*.png)\0*.png\0";
    // Pairs of label and pattern. The null written at the end and the literal's own terminator
    // make the double null that closes the list. This list lacks the *.jpeg of the other one.
    static const wchar_t kFilter[] =
        L"所有支持的图像文件(*.bmp;*.jpg;*.gif;*.png)\0*.bmp;*.jpg;*.gif;*.png\0"
        L"\t\t\t\t\t   BMP 位图文件(*.bmp)\0*.bmp\0JPEG 图像文件(*.jpg)\0*.jpg\0GIF 图像文件(*.gif)\0*.gif\0"
        L"PNG 图像文件(*.png)\0*.png\0";
    return ChooseHeadPicture(hOwner, bWithJpeg ? kFilterJpeg : kFilter, L"调用系统保存文件对话框失败，错误码：%s！\n", path);
}

// On true, path holds the chosen file; on false it is unchanged. A cancel leaves the extended
// error at 0 and is not logged, only a failure of the system dialog is.
bool ChooseHeadPicture(HWND hOwner, const wchar_t* pszFilter, const wchar_t* pszFailureLog, std::wstring& path)
{
    wchar_t szFile[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = pszFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (::GetOpenFileNameW(&ofn)) {
        path = szFile;
        return true;
    }
    if (const DWORD dwError = ::CommDlgExtendedError())
        ShellLogW(pszFailureLog, std::to_wstring(dwError).c_str());
    return false;
}

// Decodes the file and draws it on a bitmap compatible with the window. Null means that the file
// could not be loaded; otherwise the caller owns the bitmap and has to delete it.
HBITMAP LoadHeadPictureBitmap(const std::wstring& path, CWnd* pWnd)
{
    CImage image;
    if (FAILED(image.Load(path.c_str())) || image.IsNull())
        return nullptr;
    CClientDC screen(pWnd);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, image.GetWidth(), image.GetHeight());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.SetStretchBltMode(COLORONCOLOR);
    image.Draw(mem.GetSafeHdc(), 0, 0, image.GetWidth(), image.GetHeight());
    // Deselected before it is handed out, since a bitmap can be selected in only one DC at a time
    // and the caller will select it into its own.
    mem.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}

const stCropLayout CUserDefHeadEditDlg::kHeadLayout = {FRAME, 150, 437, 270, 180};

CUserDefHeadEditDlg::CUserDefHeadEditDlg(CWnd* pParent, SaveFn save) : CUserDefHeadEditDlg(pParent, kHeadLayout, std::move(save))
{
}

// An empty save function is replaced by SaveAsImageFile, so m_save can be called without a check.
CUserDefHeadEditDlg::CUserDefHeadEditDlg(CWnd* pParent, const stCropLayout& layout, SaveFn save)
    : CSkinDialog(IDD, pParent, ExitButton),
      m_layout(layout),
      m_save(save ? std::move(save) : SaveFn(SaveAsImageFile)),
      m_nPrevFrameX(layout.nFrameStart),
      m_nPrevFrameY(layout.nFrameStart),
      m_nFrameX(layout.nFrameStart),
      m_nFrameY(layout.nFrameStart)
{
}

CUserDefHeadEditDlg::~CUserDefHeadEditDlg()
{
    ::SetCursor(nullptr);
    // The cursor was loaded without LR_SHARED, so it has to be destroyed here. It is taken off the
    // screen first, because a cursor in use must not be destroyed.
    if (m_hWorkCursor)
        ::DestroyCursor(m_hWorkCursor);
}

// Copies hPicture, which stays with the caller; null leaves the dialog without a picture and with
// a size of 0. The DC is that of the screen, so the call does not need the window to exist. The
// pan offsets are kept and clamped to the new size when PlaceCropAxis next pans.
void CUserDefHeadEditDlg::SetPicture(HBITMAP hPicture)
{
    DropCrops();
    m_bmpPicture.DeleteObject();
    m_pictureInfo = BITMAP();
    if (!hPicture)
        return;
    ::GetObjectW(hPicture, sizeof(m_pictureInfo), &m_pictureInfo);
    CClientDC screen(nullptr);
    CDC src, dst;
    src.CreateCompatibleDC(&screen);
    dst.CreateCompatibleDC(&screen);
    m_bmpPicture.CreateCompatibleBitmap(&screen, m_pictureInfo.bmWidth, m_pictureInfo.bmHeight);
    HGDIOBJ hOldSrc = ::SelectObject(src.GetSafeHdc(), hPicture);
    CBitmap* pOldDst = dst.SelectObject(&m_bmpPicture);
    dst.BitBlt(0, 0, m_pictureInfo.bmWidth, m_pictureInfo.bmHeight, &src, 0, 0, SRCCOPY);
    dst.SelectObject(pOldDst);
    ::SelectObject(src.GetSafeHdc(), hOldSrc);
}

void CUserDefHeadEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HEAD_COMMIT, m_btnCommit);
    DDX_Control(pDX, IDOK, m_btnClose);
    DDX_Control(pDX, IDC_HEAD_RELOAD, m_btnReload);
    DDX_Control(pDX, IDC_HEAD_FIT, m_btnFit);
    DDX_Control(pDX, IDC_HEAD_ACTUAL, m_btnActual);
    DDX_Control(pDX, IDC_HEAD_ZOOM_IN, m_btnZoomIn);
    DDX_Control(pDX, IDC_HEAD_ZOOM_OUT, m_btnZoomOut);
    DDX_Control(pDX, IDC_HEAD_ZOOM, m_sliderZoom);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kSliderIDs[i], m_sliderColour[i]);
}

BOOL CUserDefHeadEditDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetCaptionText(L"编辑头像");
    // The cursor shown at opening is the one OnSetCursor puts back outside the work area.
    m_hOtherCursor = ::GetCursor();
    m_hWorkCursor = static_cast<HCURSOR>(
        ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kWorkCursorID), IMAGE_CURSOR, 0, 0, 0));
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InitButtons();
    m_stcTip.Create(L"您可以拖动小相框或者底图来截取合适的头像", WS_CHILD | WS_VISIBLE, CRect(20, 44, 320, 60), this,
                    IDC_HEAD_TIP);
    InitSliders();
    CenterWindow();
    ResetColourSliders();
    // OnActualSize returns early when the mode is already CROP_ACTUAL; any other mode makes it run
    // in full.
    m_byMode = CROP_FIT;
    OnActualSize();
    return TRUE;
}

void CUserDefHeadEditDlg::InitButtons()
{
    for (CFreeUIButton* pButton : {&m_btnCommit, &m_btnClose})
        LoadPushButtonImages(*pButton);
    m_btnReload.SetImageID(g_AppResources.hVeneer, 325, 327, 326, 325, TRUE);
    // The size comes from the first state picture, so the images have to be loaded before this.
    m_btnReload.MoveWindow(445, m_layout.nReloadY, CFreeUIHelper::GetBitmapSize(&m_btnReload.m_bmpState[0]).cx,
                           CFreeUIHelper::GetBitmapSize(&m_btnReload.m_bmpState[0]).cy);
    CRect rcClose;
    m_btnClose.GetWindowRect(&rcClose);
    const int w = rcClose.Width(), h = rcClose.Height();
    // Both buttons take the size of Close. With a width of 70, Close spans 470 to 540 and Commit
    // 380 to 450, which leaves 20 pixels between them. rcClose is in screen coordinates, so only
    // its size is used.
    m_btnClose.MoveWindow(540 - w, 535 - h, w, h);
    m_btnCommit.MoveWindow(520 - 2 * w, 535 - h, w, h);
    struct stSmall {
        CFreeUIButton* pButton;
        int x;
        UINT nIcon;
    };
    const stSmall smalls[] = {{&m_btnFit, 50, 479}, {&m_btnActual, 110, 525}, {&m_btnZoomOut, 170, 464}, {&m_btnZoomIn, 350, 495}};
    for (const stSmall& s : smalls) {
        s.pButton->MoveWindow(s.x, 480, 45, 16);
        s.pButton->SetIcon(g_AppResources.hPixbank, s.nIcon, s.nIcon);
        s.pButton->m_nTextX = 18;
    }
}

void CUserDefHeadEditDlg::InitSliders()
{
    m_sliderZoom.LoadDefaultBitmaps(g_AppResources.hPixbank);
    m_sliderZoom.MoveWindow(230, 480, 110, 20);
    // The position is the zoom plus kZoomLimit: 0 to 120, with 60 for the picture's own size.
    m_sliderZoom.SetRange(0, 2 * kZoomLimit);
    m_sliderZoom.SetPos(kZoomLimit);
    // Brightness ends at 160, which puts its rest position of 80 in the middle and gives
    // AdjustCrop -80 to 80.
    const int kMax[3] = {255, 255, 160};
    for (int i = 0; i < 3; ++i) {
        CSkinSliderCtrl& slider = m_sliderColour[i];
        slider.SetThumbBitmap(g_AppResources.hPixbank, kSliderThumbs[i]);
        slider.MoveWindow(435, m_layout.nFirstSliderY + 30 * i, 110, 20);
        slider.SetRange(0, kMax[i]);
    }
}

// Moves only the sliders and the tint factor. To get the plain crop back, a caller must also clear
// m_byAdjusted or call DropCrops.
void CUserDefHeadEditDlg::ResetColourSliders()
{
    for (int i = 0; i < 3; ++i) {
        if (m_sliderColour[i].GetSafeHwnd())
            m_sliderColour[i].SetPos(kSliderRest[i]);
    }
    m_nLightness = 0;
}

// With m_bmpAdjusted gone, OnDrawClient makes both crops anew even while m_byAdjusted is set.
// Callers that change the mode or zoom rely on this.
void CUserDefHeadEditDlg::DropCrops()
{
    m_bmpCrop.DeleteObject();
    m_bmpAdjusted.DeleteObject();
}

// Leaves out the rim of 3 pixels, which does not change: the rectangle runs from 23, 63 to 417,
// 457.
void CUserDefHeadEditDlg::RepaintWorkArea()
{
    InvalidateRect(CRect(kAreaX + kAreaInset, kAreaY + kAreaInset, kAreaX + kAreaSize - kAreaInset,
                         kAreaY + kAreaSize - kAreaInset),
                   FALSE);
}

void CUserDefHeadEditDlg::RepaintPreview()
{
    const int nSize = m_layout.nFrame + 2 * kPreviewInset;
    InvalidateRect(CRect(m_layout.nPreviewX, kPreviewY, m_layout.nPreviewX + nSize, kPreviewY + nSize), FALSE);
}

void CUserDefHeadEditDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    // Before the controls have windows there is nothing to renew; InitButtons does the first
    // loading.
    if (!m_btnCommit.GetSafeHwnd())
        return;
    for (CFreeUIButton* pButton : {&m_btnCommit, &m_btnClose})
        LoadPushButtonImages(*pButton);
    m_btnReload.SetImageID(g_AppResources.hVeneer, 325, 327, 326, 325, TRUE);
}

void CUserDefHeadEditDlg::RenderWorkArea()
{
    CDC& screen = m_MemDC;
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    // Made once and kept between paints, since MakeCrops reads it later; every call paints it over
    // completely.
    if (!m_bmpWork.GetSafeHandle())
        NewBitmap(m_bmpWork, &screen, kAreaSize, kAreaSize);
    CBitmap* pOld = mem.SelectObject(&m_bmpWork);
    mem.FillSolidRect(0, 0, kAreaSize, kAreaSize, CFreeUIHelper::ColorizeColor(RGB(255, 255, 255)));
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    mem.Draw3dRect(0, 0, kAreaSize, kAreaSize, crFrame, crFrame);
    if (m_bmpPicture.GetSafeHandle()) {
        const stCropAxis x = PlaceCropAxis(m_byMode, m_pictureInfo.bmWidth, m_nZoom, m_nPanOffsetX, m_nPanDeltaX);
        const stCropAxis y = PlaceCropAxis(m_byMode, m_pictureInfo.bmHeight, m_nZoom, m_nPanOffsetY, m_nPanDeltaY);
        // PlaceCropAxis has worked the deltas into the offsets. Left standing, they would move the
        // picture again at the next paint.
        m_nPanDeltaX = m_nPanDeltaY = 0;
        CDC src;
        src.CreateCompatibleDC(&screen);
        CBitmap* pOldSrc = src.SelectObject(&m_bmpPicture);
        mem.SetStretchBltMode(COLORONCOLOR);
        mem.StretchBlt(x.nDstStart, y.nDstStart, x.nDstLength, y.nDstLength, &src, x.nSrcStart, y.nSrcStart, x.nSrcLength,
                       y.nSrcLength, SRCCOPY);
        src.SelectObject(pOldSrc);
    }
    // Drawn last, so that it lies over the picture. The rectangle reaches 2 pixels beyond each
    // side of the square that MakeCrops copies.
    DrawShadowFrame(&mem, m_nFrameX - 2, m_nFrameY - 2, m_nFrameX + m_layout.nFrame + 2, m_nFrameY + m_layout.nFrame + 2);
    mem.SelectObject(pOld);
}

// Copies what the frame encloses in m_bmpWork, with zoom and white margins as seen, so
// RenderWorkArea has to run first. Both bitmaps get the same pixels: m_bmpCrop stays plain as the
// source for the colour sliders, m_bmpAdjusted is the one shown and saved.
void CUserDefHeadEditDlg::MakeCrops()
{
    CDC& screen = m_MemDC;
    CDC work, crop;
    work.CreateCompatibleDC(&screen);
    crop.CreateCompatibleDC(&screen);
    CBitmap* pOldWork = work.SelectObject(&m_bmpWork);
    for (CBitmap* pTarget : {&m_bmpCrop, &m_bmpAdjusted}) {
        const int nFrame = m_layout.nFrame;
        CBitmap* pOld = crop.SelectObject(NewBitmap(*pTarget, &screen, nFrame, nFrame));
        crop.BitBlt(0, 0, nFrame, nFrame, &work, m_nFrameX, m_nFrameY, SRCCOPY);
        crop.SelectObject(pOld);
    }
    work.SelectObject(pOldWork);
}

void CUserDefHeadEditDlg::OnDrawClient()
{
    CDC* pDC = &m_MemDC;
    RenderWorkArea();
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* pOld = mem.SelectObject(&m_bmpWork);
    pDC->BitBlt(kAreaX, kAreaY, kAreaSize, kAreaSize, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
    // A colour adjustment survives repaints. Without one, every paint renews the crops from the
    // work area just rendered.
    if (!m_byAdjusted || !m_bmpAdjusted.GetSafeHandle())
        MakeCrops();
    const COLORREF crFrame = CFreeUIHelper::ColorizeColor(kHeadFrameColour);
    const int nPreviewX = m_layout.nPreviewX, nFrame = m_layout.nFrame, nPreviewSize = nFrame + 2 * kPreviewInset;
    pDC->FillSolidRect(nPreviewX, kPreviewY, nPreviewSize, nPreviewSize, RGB(255, 255, 255));
    pDC->Draw3dRect(nPreviewX, kPreviewY, nPreviewSize, nPreviewSize, crFrame, crFrame);
    pOld = mem.SelectObject(&m_bmpAdjusted);
    pDC->BitBlt(nPreviewX + kPreviewInset, kPreviewY + kPreviewInset, nFrame, nFrame, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* p : {&m_btnFit, &m_btnActual, &m_btnZoomIn, &m_btnZoomOut})
        p->SetBackBitmap(hFrame);
    m_stcTip.SetBackBitmap(hFrame);
    for (CSkinSliderCtrl* pSlider : {&m_sliderZoom, &m_sliderColour[0], &m_sliderColour[1], &m_sliderColour[2]})
        pSlider->m_crBack = CFreeUIHelper::ColorizeColor(RGB(255, 255, 255));
    CSkinDialog::OnDrawClient();
}

bool CUserDefHeadEditDlg::InWorkArea(CPoint point) const
{
    return point.x >= kAreaX && point.x < kAreaX + kAreaSize && point.y >= kAreaY && point.y < kAreaY + kAreaSize;
}

// The frame's place is relative to the work area and is moved to client pixels before the test.
bool CUserDefHeadEditDlg::InFrame(CPoint point) const
{
    const int x = m_nFrameX + kAreaX, y = m_nFrameY + kAreaY;
    return point.x >= x && point.x < x + m_layout.nFrame && point.y >= y && point.y < y + m_layout.nFrame;
}

// Starts one of two drags: the frame when it is hit, otherwise the picture under it. A pan start
// of -1 means that no pan is under way. Either drag changes what is cropped, so the colour
// adjustment is given up.
void CUserDefHeadEditDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!InWorkArea(point)) {
        m_nPanStartX = m_nPanStartY = -1;
        CSkinDialog::OnLButtonDown(nFlags, point);
        return;
    }
    ResetColourSliders();
    m_byButtonDown = 1;
    m_byAdjusted = 0;
    if (InFrame(point)) {
        m_nDragStartX = point.x;
        m_nDragStartY = point.y;
        m_byMovingFrame = 1;
        m_nPanStartX = m_nPanStartY = -1;
    } else {
        m_nPanStartX = point.x;
        m_nPanStartY = point.y;
    }
    SetCapture();
}

void CUserDefHeadEditDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // With the mouse captured, moves outside the area arrive too. They end the drag, and coming
    // back with the button still down does not resume it.
    if (!InWorkArea(point)) {
        m_byMovingFrame = m_byButtonDown = 0;
        CSkinDialog::OnMouseMove(nFlags, point);
        return;
    }
    if (m_byMovingFrame) {
        ResetColourSliders();
        m_nPrevFrameX = m_nFrameX;
        m_nPrevFrameY = m_nFrameY;
        // The frame stays inside the picture's part of the area.
        const int nFrameMax = kAreaInset + AREA - m_layout.nFrame;
        // Adds the way since the last move: a frame at 150, a drag start of 200 and the mouse at
        // 215 give 165. The drag start follows even while the frame is held at the edge, so the
        // frame moves as soon as the mouse turns back.
        m_nFrameX = std::max(kFrameMin, std::min(nFrameMax, m_nFrameX + static_cast<int>(point.x) - m_nDragStartX));
        m_nFrameY = std::max(kFrameMin, std::min(nFrameMax, m_nFrameY + static_cast<int>(point.y) - m_nDragStartY));
        m_nDragStartX = point.x;
        m_nDragStartY = point.y;
        m_byAdjusted = 0;
        m_nPanDeltaX = m_nPanDeltaY = 0;
        // Both the old and the new place are repainted, with 8 pixels around for the frame's own
        // drawing.
        for (const CPoint& at : {CPoint(m_nPrevFrameX, m_nPrevFrameY), CPoint(m_nFrameX, m_nFrameY)})
            InvalidateRect(CRect(kAreaX + at.x - 8, kAreaY + at.y - 8, kAreaX + at.x + m_layout.nFrame + 8,
                                 kAreaY + at.y + m_layout.nFrame + 8),
                           FALSE);
        RepaintPreview();
    } else if (m_byButtonDown && m_byMode != CROP_FIT && m_nPanStartX >= 0) {
        ResetColourSliders();
        // Moves that come before the next paint add up: each moves the
        // picture once.
        m_nPanDeltaX += point.x - m_nPanStartX;
        m_nPanDeltaY += point.y - m_nPanStartY;
        m_nPanStartX = point.x;
        m_nPanStartY = point.y;
        m_byAdjusted = 0;
        RepaintWorkArea();
        RepaintPreview();
    }
}

void CUserDefHeadEditDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Takes in the way since the last move. Fit mode shows the whole picture and has nothing to
    // pan. In the other cases a delta not yet painted is dropped, so that it cannot shift the
    // picture later.
    if (m_byButtonDown && !m_byMovingFrame && m_nPanStartX >= 0 && m_byMode != CROP_FIT) {
        m_nPanDeltaX += point.x - m_nPanStartX;
        m_nPanDeltaY += point.y - m_nPanStartY;
        RepaintWorkArea();
    } else {
        m_nPanDeltaX = m_nPanDeltaY = 0;
    }
    m_byMovingFrame = m_byButtonDown = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CSkinDialog::OnLButtonUp(nFlags, point);
}

BOOL CUserDefHeadEditDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CSkinDialog::OnSetCursor(pWnd, nHitTest, message);
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    ::SetCursor(InWorkArea(point) && m_hWorkCursor ? m_hWorkCursor : m_hOtherCursor);
    // TRUE ends the message here; the default handling would put the window class's cursor back.
    return TRUE;
}

void CUserDefHeadEditDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    OnSliderScroll(nSBCode, nPos, pScrollBar);
}

// The slider is told by its window handle. Zoom changes what is cropped and so gives up the
// colours, while the colour sliders only rework the crop that exists.
void CUserDefHeadEditDlg::OnSliderScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    const HWND hSlider = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
    if (hSlider == m_sliderZoom.GetSafeHwnd()) {
        ResetColourSliders();
        m_byAdjusted = 0;
        SetZoomMode(std::min(kZoomLimit, m_sliderZoom.GetPos() - kZoomLimit));
        return;
    }
    const bool bTint = hSlider == m_sliderColour[0].GetSafeHwnd() || hSlider == m_sliderColour[1].GetSafeHwnd();
    if (!bTint && hSlider != m_sliderColour[2].GetSafeHwnd())
        return;
    m_byAdjusted = 1;
    // The brightness slider alone tints nothing: the factor stays 0 until a
    // tint slider moves.
    if (bTint)
        m_nLightness = kLightnessFactor;
    AdjustCrop();
    RepaintPreview();
}

// Starts from the plain m_bmpCrop each time, so successive slider moves do not add up. The tint is
// written to m_bmpAdjusted first and the brightness then works on that result. Without a crop or
// the library's functions the preview stays as it was.
void CUserDefHeadEditDlg::AdjustCrop()
{
    if (!m_bmpCrop.GetSafeHandle() || !g_wyImageDll.ColorizeHBITMAP || !g_wyImageDll.BrightHBITMAP)
        return;
    CClientDC screen(this);
    CDC dst;
    dst.CreateCompatibleDC(&screen);
    CBitmap* pOld = dst.SelectObject(NewBitmap(m_bmpAdjusted, &screen, m_layout.nFrame, m_layout.nFrame));
    g_wyImageDll.ColorizeHBITMAP(static_cast<HBITMAP>(m_bmpCrop.GetSafeHandle()), dst.GetSafeHdc(),
                                 static_cast<BYTE>(m_sliderColour[0].GetPos()), static_cast<BYTE>(m_sliderColour[1].GetPos()),
                                 m_nLightness / 100.0f);
    // A slider at 100 gives +20, one at rest gives 0.
    g_wyImageDll.BrightHBITMAP(static_cast<HBITMAP>(m_bmpAdjusted.GetSafeHandle()), dst.GetSafeHdc(),
                               m_sliderColour[2].GetPos() - kBrightnessRest, 0);
    dst.SelectObject(pOld);
}

void CUserDefHeadEditDlg::SetZoomMode(int nZoom)
{
    // The buttons can step past the end: from 58 a step in would give 62 and is held at 60.
    m_nZoom = std::max(-kZoomLimit, std::min(kZoomLimit, nZoom));
    m_sliderZoom.SetPos(m_nZoom + kZoomLimit);
    m_byMode = CROP_ZOOMED;
    RepaintWorkArea();
    RepaintPreview();
    DropCrops();
}

void CUserDefHeadEditDlg::OnActualSize()
{
    ResetColourSliders();
    if (m_byMode == CROP_ACTUAL)
        return;
    m_byMode = CROP_ACTUAL;
    m_nZoom = 0;
    m_sliderZoom.SetPos(kZoomLimit);
    DropCrops();
    RepaintWorkArea();
    RepaintPreview();
}

void CUserDefHeadEditDlg::OnFit()
{
    ResetColourSliders();
    m_byMode = CROP_FIT;
    // CROP_FIT squeezes the axes without looking at the zoom. This value places the slider and is
    // where the next zoom step starts from.
    m_nZoom = FitZoom(m_pictureInfo.bmWidth);
    m_sliderZoom.SetPos(m_nZoom + kZoomLimit);
    RepaintWorkArea();
    RepaintPreview();
    DropCrops();
}

void CUserDefHeadEditDlg::OnZoomOut()
{
    ResetColourSliders();
    SetZoomMode(m_nZoom - kZoomStep);
}

void CUserDefHeadEditDlg::OnZoomIn()
{
    ResetColourSliders();
    SetZoomMode(m_nZoom + kZoomStep);
}

void CUserDefHeadEditDlg::OnReload()
{
    ResetColourSliders();
    std::wstring path;
    // A cancel here, or a file that cannot be loaded below, leaves the old picture in place.
    if (!ChooseHeadPicture(m_hWnd, false, path))
        return;
    HBITMAP hPicture = LoadHeadPictureBitmap(path, this);
    if (!hPicture)
        return;
    // SetPicture makes its own copy, so the loaded bitmap is deleted right after it.
    SetPicture(hPicture);
    ::DeleteObject(hPicture);
    m_byMode = CROP_FIT;
    OnActualSize();
    Invalidate(FALSE);
}

// State and limit are tested before a file is written. The dialog closes only when SendCrop
// succeeds, so after a failure the user can try again with the same crop. The local file ends in
// ".jpg", while the server is given the same name with ".zip".
void CUserDefHeadEditDlg::OnClickCommitNewHeadImage()
{
    CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!WY_CHECK(pMe, "pMainChar"))
        return;
    if (pMe->m_state == IMSTATE_OFFLINE)
        return Tell(this, L"您目前处于离线状态，请上线后再次尝试。", kIconNotice);
    if (pMe->m_userDefHeadList.size() >= 5)
        return Tell(this, L"您上传的自定义头像已达到上限，请删除部分自定义头像后再上传！", kIconNotice);
    const std::wstring folder = GetUserHeadImageTempPath(pMe->m_id);
    if (folder.empty())
        return;
    const std::wstring name = SaveCropUnderNewName(folder);
    if (name.empty())
        return;
    if (SendCrop(pMe->m_id, appWideToAnsi(name + L".zip", CP_OEMCP)))
        EndDialog(IDOK);
}

// Returns the new name without folder and extension, or empty on failure. The folder is joined as
// it is, so it has to end with a backslash.
std::wstring CUserDefHeadEditDlg::SaveCropUnderNewName(const std::wstring& folder)
{
    GUID guid;
    if (FAILED(::CoCreateGuid(&guid)))
        return std::wstring();
    const std::wstring name = GuidToString(guid);
    const std::wstring jpeg = folder + name + L".jpg";
    // A zoom or mode change may have dropped the crops with no paint since; they are then taken
    // from m_bmpWork as last drawn.
    if (!m_bmpAdjusted.GetSafeHandle())
        MakeCrops();
    if (!m_save(static_cast<HBITMAP>(m_bmpAdjusted.GetSafeHandle()), jpeg))
        return std::wstring();
    // Set only after a successful save; ReadSavedJpeg reads the file from here.
    m_savedFile = jpeg;
    return name;
}

bool CUserDefHeadEditDlg::ReadSavedJpeg(std::string& bytes)
{
    LONGLONG nSize = 0;
    if (!ReadWholeFile(m_savedFile, bytes, nSize))
        return false;
    // ReadWholeFile reports success for a file over the limit but fills in no bytes, so this test
    // has to come before they are used.
    if (nSize > MAX_JPEG_BYTES) {
        Tell(this, L"上传文件太大(大于50KB)，操作失败！", kIconNotice);
        return false;
    }
    return true;
}

// Builds one block, the command header followed directly by the packed file, and hands it to
// SendNetCommand. True says that it was handed over, not that the server accepted it.
bool CUserDefHeadEditDlg::SendCrop(uint32_t dwUserID, const std::string& zipName)
{
    std::string bytes;
    if (!ReadSavedJpeg(bytes))
        return false;
    // Room for what zlib makes of a picture that does not pack at all.
    uLongf nPacked = compressBound(static_cast<uLong>(bytes.size()));
    SetFrameAllocator scope;
    uint8_t* pRecord = static_cast<uint8_t*>(FrameAllocator::alloc(static_cast<uint32_t>(sizeof(stUploadUserDefHeadUserCmd) + nPacked)));
    if (!pRecord)
        return false;
    // nPacked goes in as the room available and comes out as the length used, which is what the
    // code below sends. The result is a plain zlib stream, not a zip archive, whatever the name
    // ends in.
    if (compress(pRecord + sizeof(stUploadUserDefHeadUserCmd), &nPacked, reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK) {
        Tell(this, L"压缩头像文件失败，请重试！", kIconError);
        return false;
    }
    // Filled in after the packing, because dwLength needs the final length.
    stUploadUserDefHeadUserCmd head;
    head.dwUserID = dwUserID;
    // A name longer than the field is cut to it and then has no closing null.
    memcpy(head.szFileName, zipName.data(), std::min(zipName.size(), sizeof(head.szFileName)));
    head.dwLength = static_cast<uint32_t>(nPacked);
    memcpy(pRecord, &head, sizeof(head));
    CMainCharacter::GetSingleton()->SendNetCommand(pRecord, static_cast<int>(sizeof(head) + nPacked));
    return true;
}
