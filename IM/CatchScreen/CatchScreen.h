#pragma once
// CCatchScreen: one screen capture. It freezes the screen, shows it in the
// full-screen overlay, lets the selection tool mark an area and the drawing
// tools draw on it, and ends by copying the area to the clipboard, saving
// it, or handing it to the window that asked for it. One capture runs at a
// time; the engine lives from its start to its end.
#include "Easel/Easel.h"
#include "IM/CatchScreen/CatchScreenColorBar.h"
#include "IM/CatchScreen/CatchScreenDlg.h"
#include "IM/CatchScreen/CatchScreenFontSizeDlg.h"
#include "IM/CatchScreen/CatchScreenIds.h"
#include "IM/CatchScreen/CatchScreenToolBarDlg.h"
#include "IM/CatchScreen/InsertImage.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/Singleton.h"

#include <array>
#include <string>

class CCatchScreen : public Singleton<CCatchScreen> {
public:
    enum State { STATE_NONE = 0, STATE_SELECTING = 1, STATE_EDITING = 2 };

    CCatchScreen();
    ~CCatchScreen() override;
    CCatchScreen(const CCatchScreen&) = delete;
    CCatchScreen& operator=(const CCatchScreen&) = delete;

    // What both starting places do: make the engine when none lives (or
    // the last one is ending), start it and its timer. False when a
    // capture already runs or the screen cannot be frozen.
    static bool Launch(IInsertImage* pRequester);

    bool StartCatchScreen(IInsertImage* pRequester);
    bool StartTimer();
    bool Begin_Do();
    void AddRect();
    void AddEllpse();
    void AddArrow();
    void AddPencil();
    void AddText();
    void UnDo();
    void ReDo();
    void ReStart();
    void PasteImageAndExit();
    void SaveImage();
    void Finish();
    // Ends the capture. The engine is deleted once the message being
    // handled is done, so the window handler that called it returns on a
    // live object.
    void Exit();
    void ToggleEditToolBar();
    // Moves the visible tool windows next to the selection.
    void PlaceToolWindows();
    void GetEditRect(CRect& r) const;
    // The overlay's picture inside rcPaint: the canvas, or the frozen
    // screen before the selection is prepared.
    void PaintOverlay(CDC* pDC, const CRect& rcPaint);
    // The frozen screen's pixel, undimmed; CLR_INVALID outside it.
    COLORREF FrozenPixel(const CPoint& pt) const;
    // The selection's picture (the caller deletes it), or null.
    HBITMAP GetCatchScreenBmp(bool bToClipboard);
    bool SaveImage2LocDir(HBITMAP hBmp, CString& path);

    bool IsRunning() const { return m_bInit; }
    int GetState() const { return m_nState; }
    bool IsUndoDone() const { return m_bUndoDone; }
    bool IsEditToolBarShown() const { return m_bShowToolBar; }
    const CRect& GetSelection() const { return m_catchRect.m_rect; }
    CCanvas& Canvas() { return m_canvas; }
    CDrawToolCatchRect& CatchRectTool() { return m_catchRect; }
    CDrawToolText& TextTool() { return m_text; }
    CDrawToolPencil& PencilTool() { return m_pencil; }
    CCatchScreenDlg& Overlay() { return m_overlay; }
    CCatchScreenToolBarDlg& ToolBar() { return m_toolBar; }
    CCatchScreenColorBar& ColorBar() { return m_colorBar; }
    CCatchScreenFontSizeDlg& FontSizeDlg() { return m_fontSize; }

    bool m_bInit = false;

private:
    bool GrabScreen();
    bool CreateToolWindows();
    // The tool bar, the colour bar and the font-size picker.
    std::array<CCatchToolWnd*, 3> ToolWindows() { return {&m_toolBar, &m_colorBar, &m_fontSize}; }
    void ChooseTool(IDrawTool* pTool, CRect* pLimit);
    void SetToggleText();
    static void BlitFrom(CBitmap& picture, CDC* pDC, const CRect& rc);
    void DimOutsideSelection(CDC* pDC, const CRect& rcPaint);
    // False, after reporting it, when no capture runs.
    bool CheckInit(const char* pszFunction) const;
    void CloseWindows();
    void RegisterEscape();
    // True when the picture was saved (the capture may end).
    bool ShowSaveDialog();
    static void CALLBACK OnRestartTimer(HWND, UINT, UINT_PTR nID, DWORD);
    static void CALLBACK OnDeleteTimer(HWND, UINT, UINT_PTR nID, DWORD);

    IInsertImage* m_pRequester = nullptr;
    int m_nState = STATE_NONE;
    bool m_bShowToolBar = false;
    CBitmap m_bmpScreen;
    // The frozen screen dimmed, shown outside the selection.
    CBitmap m_bmpDimmed;
    UINT_PTR m_nTimerID = 0;
    int m_nColorBarWidth = 0;
    bool m_bUndoDone = false;
    bool m_bExiting = false;
    CCanvas m_canvas;
    CDrawToolCatchRect m_catchRect;
    CDrawToolText m_text;
    CDrawToolPencil m_pencil;
    CDrawToolArrow m_arrow;
    CDrawToolEllipse m_ellipse;
    CDrawToolRect m_rect;
    CCatchScreenToolBarDlg m_toolBar;
    CCatchScreenColorBar m_colorBar;
    CCatchScreenFontSizeDlg m_fontSize;
    CCatchScreenDlg m_overlay;
};

// A pixel of the frozen screen (0x00RRGGBB) as it shows outside the
// selection: each channel at three fifths, so the part that will be taken
// stands out.
uint32_t CatchDimmedPixel(uint32_t dwPixel);

// "{%4X-%2X-%2X-%1X%1X-...}" with leading zeros kept, so that two GUIDs
// never give one name: 38 characters.
std::wstring GuidToString(const GUID& guid);

// The file a save dialog writes: the filter's extension (filters 1 to 4:
// png, bmp, gif, jpg) appended unless the name already ends in it, in any
// case.
std::wstring CatchSaveFileName(const std::wstring& path, int nFilterIndex);
