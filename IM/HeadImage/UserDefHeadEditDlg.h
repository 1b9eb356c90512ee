#pragma once
// "编辑头像": the modal window in which the user cuts a 100 x 100 head out of
// a picture and uploads it. The picture lies in a 400 x 400 work area at
// one of three scales (fit, actual size, zoomed); a crop frame with a soft
// shadow is dragged over it and the picture panned under it; three sliders
// recolour the crop in the preview. "确定" saves the crop as a JPEG of at
// most 51,200 bytes in users\<id>\UserHeadImage\temp\ under a new GUID
// name, packs it with zlib and sends it as 3/20 under the ".zip" name; the
// server's answer reaches the main frame, which keeps the JPEG as the head.
//
// The crop is taken from the work area's own picture, never from the
// screen, so a window over the dialog never gets into the head. Another
// kind of crop (the channel icon's) derives with its own layout and commit.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/WySliderCtrl.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <functional>
#include <string>

// One axis of the picture in the work area: which source pixels go where.
struct stCropAxis {
    int nSrcStart;
    int nSrcLength;
    int nDstStart;
    int nDstLength;
};

enum enCropMode { CROP_FIT = 1, CROP_ACTUAL = 2, CROP_ZOOMED = 3 };

// Places one axis of nSize pixels at the mode and zoom (-60 to 60, scale
// 1 + zoom / 80); an axis larger than the area starts at the pan offset,
// which first moves by -nPanDelta and is held inside the picture.
stCropAxis PlaceCropAxis(int nMode, int nSize, int nZoom, int& nPanOffset, int nPanDelta);
// The zoom at which "适合" shows a picture nWidth wide, held to -60 to 60.
int FitZoom(int nWidth);

// The picture file dialog of the head dialogs; bWithJpeg adds "*.jpeg" to
// the first pattern list. False when the user chose nothing.
bool ChooseHeadPicture(HWND hOwner, bool bWithJpeg, std::wstring& path);
// The same with its own filter (parts ended by '\0', the list by two); a
// failure of the dialog is logged as pszFailureLog, "%s" its error code.
bool ChooseHeadPicture(HWND hOwner, const wchar_t* pszFilter, const wchar_t* pszFailureLog, std::wstring& path);
// The picture of the file as a bitmap compatible with the window's DC, at
// its own size; null when it cannot be read.
HBITMAP LoadHeadPictureBitmap(const std::wstring& path, CWnd* pWnd);

// Where a crop dialog puts what differs between its kinds, in client
// pixels: the crop's side, the frame's first position on both axes, the
// preview box's left (the box is the crop and 3 pixels each side), the
// reload button's top and the first colour slider's top.
struct stCropLayout {
    int nFrame;
    int nFrameStart;
    int nPreviewX;
    int nReloadY;
    int nFirstSliderY;
};

class CUserDefHeadEditDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CUserDefHeadEditDlg)
public:
    enum { IDD = 292, WIDTH = 560, HEIGHT = 540, AREA = 394, FRAME = 100, MAX_JPEG_BYTES = 51200 };

    // Writes the crop as an image file of that path, its format by the
    // extension; false when it cannot.
    using SaveFn = std::function<bool(HBITMAP hCrop, const std::wstring& path)>;

    explicit CUserDefHeadEditDlg(CWnd* pParent, SaveFn save = SaveFn());
    ~CUserDefHeadEditDlg() override;

    // The layout of the head's crop.
    static const stCropLayout kHeadLayout;

    // A copy of the picture; null only drops the old one.
    void SetPicture(HBITMAP hPicture);

    // The work area's state, in work-area pixels.
    CPoint GetFramePos() const { return CPoint(m_nFrameX, m_nFrameY); }
    int GetMode() const { return m_byMode; }
    int GetZoom() const { return m_nZoom; }
    CPoint GetPanOffset() const { return CPoint(m_nPanOffsetX, m_nPanOffsetY); }
    HBITMAP GetAdjustedCrop() const { return static_cast<HBITMAP>(m_bmpAdjusted.GetSafeHandle()); }
    // The JPEG of the last commit that got as far as saving one.
    const std::wstring& GetSavedFile() const { return m_savedFile; }

    afx_msg virtual void OnClickCommitNewHeadImage();

protected:
    // A crop dialog of another kind, on the same template.
    CUserDefHeadEditDlg(CWnd* pParent, const stCropLayout& layout, SaveFn save);

    // Saves the adjusted crop as folder + a new GUID name + ".jpg" and
    // answers the GUID name; empty when no GUID or file could be made.
    std::wstring SaveCropUnderNewName(const std::wstring& folder);
    // The saved JPEG's bytes; false when it cannot be read, and false after
    // telling the user when it is larger than MAX_JPEG_BYTES.
    bool ReadSavedJpeg(std::string& bytes);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;
    virtual void OnSliderScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnActualSize();
    afx_msg void OnFit();
    afx_msg void OnZoomOut();
    afx_msg void OnZoomIn();
    afx_msg void OnReload();
    DECLARE_MESSAGE_MAP()

private:
    void InitButtons();
    void InitSliders();
    void ResetColourSliders();
    void DropCrops();
    void SetZoomMode(int nZoom);
    void RepaintWorkArea();
    void RepaintPreview();
    void RenderWorkArea();
    void MakeCrops();
    void AdjustCrop();
    bool InWorkArea(CPoint point) const;
    bool InFrame(CPoint point) const;
    bool SendCrop(uint32_t dwUserID, const std::string& zipName);

    const stCropLayout m_layout;
    SaveFn m_save;
    CFreeUIButton m_btnCommit;
    CFreeUIButton m_btnClose;
    CFreeUIButton m_btnReload;
    CFreeUIButton m_btnFit;
    CFreeUIButton m_btnActual;
    CFreeUIButton m_btnZoomIn;
    CFreeUIButton m_btnZoomOut;
    CFreeUIStatic m_stcTip;
    CSkinSliderCtrl m_sliderZoom;
    CSkinSliderCtrl m_sliderColour[3];
    HCURSOR m_hWorkCursor = nullptr;
    HCURSOR m_hOtherCursor = nullptr;
    CBitmap m_bmpCrop;
    CBitmap m_bmpAdjusted;
    CBitmap m_bmpPicture;
    BITMAP m_pictureInfo = {};
    // The work area as last drawn; the crop is cut from it.
    CBitmap m_bmpWork;
    uint8_t m_byMovingFrame = 0;
    uint8_t m_byButtonDown = 0;
    int m_nPrevFrameX, m_nPrevFrameY;
    int m_nFrameX, m_nFrameY;
    int m_nPanStartX = -1, m_nPanStartY = -1;
    int m_nPanDeltaX = 0, m_nPanDeltaY = 0;
    int m_nPanOffsetX = 0, m_nPanOffsetY = 0;
    int m_nDragStartX = -1, m_nDragStartY = -1;
    uint8_t m_byMode = CROP_FIT;
    int m_nZoom = 0;
    uint8_t m_byAdjusted = 0;
    int m_nLightness = 0;
    std::wstring m_savedFile;
};
