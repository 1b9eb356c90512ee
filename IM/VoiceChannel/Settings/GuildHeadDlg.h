#pragma once
// "频道图标自定义": the window in which a channel manager chooses the
// channel's icon, one of ten built-in icons in two groups or one of at most
// five custom icons uploaded for the channel. It asks for the custom icons
// (13/190) when it opens, fetches a custom icon's picture this computer
// lacks (13/191, at most once a second), deletes custom icons (13/192),
// sets the chosen icon on OK (13/186, nothing when it is the channel's
// already) and, once the server reports at least 3000 channel points
// (26/8), lets the user crop a picture of his in the icon editor. One
// exists at a time; its window deletes it. UI thread only.
//
// The custom icons' names come from the server: only bare names ending in
// ".zip", at most 64 characters, are taken; others are dropped and never
// become paths.
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/Skin/SkinDialog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGuildHeadDlg : public CSkinDialog {
    DECLARE_DYNAMIC(CGuildHeadDlg)
public:
    enum {
        IDD = 449,
        WIDTH = 436,
        HEIGHT = 376,
        BUILT_IN_ICONS = 10,
        MAX_CUSTOM_ICONS = 5,
        CELLS = 15,
        MAX_NAME_CHARS = 64,
        MIN_UPLOAD_POINTS = 3000,
        LINK_TIMER = 1,
        LINK_PERIOD_MS = 10,
        DOWNLOAD_TIMER = 2,
        DOWNLOAD_PERIOD_MS = 1000,
    };

    // The picture the user picks for an upload; false when he picks none.
    using PickFn = std::function<bool(HWND hOwner, std::wstring& path)>;

    // Takes the channel's current icon from the channel-information cache;
    // pick null: the file dialog.
    explicit CGuildHeadDlg(uint64_t qwChannelID, PickFn pick = PickFn());
    ~CGuildHeadDlg() override;

    // The open window; null while there is none.
    static CGuildHeadDlg* GetSingleton() { return s_pInstance; }
    // A name the server may give a custom icon.
    static bool IsCustomIconName(const std::string& name);

    uint64_t GetChannelID() const { return m_qwChannelID; }
    // 1 to 10 a built-in icon, 11 + k the k-th custom icon.
    uint32_t GetSelection() const { return m_nSelection; }
    const std::vector<std::string>& CustomIcons() const { return m_customIcons; }
    // The cell under the mouse, 0 for none.
    int GetHoveredCell() const { return m_nHoveredCell; }
    bool IsDownloadAllowed() const { return m_bDownloadAllowed; }

    // The answer to 13/190: the list of custom icons anew, the channel's
    // own selected.
    void OnRecvIconList(const void* pRecord, size_t nLen);
    void AddCustomIcon(const std::string& name);
    void RemoveCustomIcon(const std::string& name);
    void OnIconDownloaded(const std::string& name);
    // The answer to 26/8: with enough points the user picks a picture and
    // crops it in the editor, modally.
    void OnUploadPoints(const void* pRecord, size_t nLen);

    // Places of the window, in client pixels; cells count from 1.
    static CRect CellRect(int nCell);
    static CRect GroupRect(int nGroup);
    static CRect DownloadLinkRect() { return CRect(210, 248, 240, 261); }
    static CRect DeleteLinkRect() { return CRect(260, 248, 300, 261); }
    static CRect PreviewRect() { return CRect(344, 58, 394, 108); }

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
    DECLARE_MESSAGE_MAP()

private:
    void PlaceControls();
    void DrawGroup(CDC* pDC, int nGroup, const wchar_t* pszTitle);
    void DrawIcon(CDC* pDC, uint32_t nIcon, const CRect& rc);
    void DrawLinks(CDC* pDC);
    // The cell under the point, 0 for none; custom cells only with an icon.
    int CellAt(CPoint point) const;
    // The k-th custom icon's picture, ".bmp" for ".zip" in the folder.
    std::wstring PicturePath(size_t k) const;
    bool PictureExists(size_t k) const;
    // The selected custom icon's name, or empty after telling the hint.
    std::string SelectedCustomName(const wchar_t* pszHint);
    void OnDownloadLink();
    void OnDeleteLink();
    void SendNameRecord(uint8_t byPara, const std::string& name);
    void RepaintIcons();
    void RepaintLinks();
    void Tell(const wchar_t* pszText);

    static CGuildHeadDlg* s_pInstance;
    uint64_t m_qwChannelID;
    PickFn m_pick;
    std::string m_currentCustomName;
    uint32_t m_nSelection = 1;
    int m_nHoveredCell = 0;
    int m_nPrevHoveredCell = 0;
    std::vector<std::string> m_customIcons;
    bool m_bDownloadAllowed = true;
    bool m_bDownloadHovered = false;
    bool m_bDeleteHovered = false;
    CFreeUIButton m_btnOK;
    CFreeUIButton m_btnCancel;
    CFreeUIButton m_btnUpload;
    CFreeUIStatic m_stcHint;
};

// Creates the window for the channel and asks for its custom icons, or
// shows the one there is, for the channel it was made for.
void ShowGuildHeadDlg(uint64_t qwChannelID, CGuildHeadDlg::PickFn pick = CGuildHeadDlg::PickFn());
