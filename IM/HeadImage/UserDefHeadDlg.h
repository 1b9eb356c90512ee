#pragma once
// "用户自定义头像": the window in which the logged-on user chooses his head,
// one of the system heads of the picker or one of his uploaded heads, seen
// in a 100-pixel preview. It downloads an uploaded head this computer lacks
// (3/19, at most once per throttle period), deletes one on the server
// (3/21), uploads a new one through the crop dialog, and on OK hands the
// choice to its owner, the settings window, which applies it. Modeless;
// OK and Cancel destroy the window, the object stays with its owner.
//
// The uploaded heads' names come from the server: only bare file names
// ending in ".zip" become paths; others are left out of the list.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/HeadImage/UserDefHeadExtWnd.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <string>
#include <vector>

// What the dialog needs of the window that owns it.
class IUserDefHeadOwner {
public:
    // The chosen system head n.
    virtual void SetSysHeadFace(int nHead) = 0;
    // The chosen uploaded head, its full path with the ".zip" name.
    virtual void SetUserDefHeadFile(const std::wstring& path) = 0;
    // The choice differs from the head the dialog opened with.
    virtual void SetHeadChanged() = 0;
    // Uploading needs the main window.
    virtual bool IsMainWindowCreated() = 0;

protected:
    ~IUserDefHeadOwner() = default;
};

class CUserDefHeadDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CUserDefHeadDlg)
public:
    enum { IDD = 290, WIDTH = 470, HEIGHT = 391, MAX_SHOWN = 5, DOWNLOAD_TIMER = 1, DOWNLOAD_PERIOD_MS = 4000 };
    enum { PREVIEW_SYSTEM = 0, PREVIEW_UPLOADED = 1 };

    struct stHeadEntry {
        uint16_t wIndex;
        std::wstring path;  // users\<id>\UserHeadImage\ + the ".zip" name
    };

    // pickerFile empty: data\headmanager.xml of the program folder.
    explicit CUserDefHeadDlg(IUserDefHeadOwner& owner, std::wstring pickerFile = std::wstring());
    ~CUserDefHeadDlg() override;

    // A modeless popup of the parent (null: the desktop).
    BOOL CreatePopup(CWnd* pParent);

    // Selects the uploaded head whose full path (8-bit, system code page)
    // this is and takes it as the head the dialog opened with.
    void SelectHeadByFileName(const std::string& path);
    void ReloadHeadList();
    void InvalidateHeadList();
    void InvalidatePreview();

    const std::vector<stHeadEntry>& HeadList() const { return m_heads; }
    uint32_t GetSelection() const { return m_nSelection; }
    uint8_t GetPreviewKind() const { return m_byPreviewKind; }
    int GetHoveredCell() const { return m_nHoveredCell; }
    bool IsDownloadThrottled() const { return m_byDownloadThrottle != 0; }
    CUserDefHeadExtWnd& Picker() { return m_picker; }

    // Places of the window, in client pixels.
    static CRect BoxRect() { return CRect(19, 264, 329, 350); }
    static CRect DeleteLinkRect() { return CRect(215, 268, 245, 283); }
    static CRect DownloadLinkRect() { return CRect(269, 268, 299, 283); }
    static CRect CellRect(int i) { return CRect(29 + 56 * i, 293, 75 + 56 * i, 339); }
    static CRect PreviewRect() { return CRect(349, 60, 449, 160); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnUpload();
    afx_msg LRESULT OnHeadPicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LoadHeadList();
    void PlaceButtons();
    void DrawBox(CDC* pDC);
    void DrawPreview(CDC* pDC);
    std::wstring PreviewFile() const;
    bool OnBoxClick(CPoint point);
    void OnDownloadLink();
    void OnDeleteLink();
    // The selected uploaded head's ".zip" name (8-bit, at most 65 bytes),
    // or empty after saying hint, when no uploaded head is selected.
    std::string SelectedFileName(const wchar_t* pszHint);
    void Tell(const wchar_t* pszText, int nIcon);
    void Close();

    IUserDefHeadOwner& m_owner;
    CFreeUIButton m_btnUpload;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIStatic m_stcTip;
    int m_nShownHeads = 0;
    uint32_t m_nSelection = 0;
    int m_nHoveredCell = -1;
    int m_nPrevHoveredCell = -1;
    int m_nClickedCell = -1;
    uint8_t m_byCellClicked = 255;
    uint8_t m_byMouseInCells = 255;
    uint8_t m_byPrevMouseInCells = 255;
    uint8_t m_byPreviewKind = PREVIEW_SYSTEM;
    uint8_t m_byDownloadHovered = 0;
    uint8_t m_byDeleteHovered = 0;
    uint8_t m_byDownloadThrottle = 0;
    UINT_PTR m_nTimer = 0;
    uint32_t m_nInitialSelection = 0;
    uint8_t m_byInitialKind = PREVIEW_SYSTEM;
    CUserDefHeadExtWnd m_picker;
    std::vector<stHeadEntry> m_heads;
};

// The same picture with ".zip" read as ".bmp", or empty when the name part
// is no bare file name ending in ".zip".
std::wstring UserDefHeadBitmapPath(const std::wstring& zipPath);
