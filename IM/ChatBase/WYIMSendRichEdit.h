#pragma once
// The input box of every chat window: the chat text to send with the
// pictures' MD5 names (GetSendUBB), paste of the private token form, of
// HTML and of pictures, the context menu, adding a picture to the custom
// faces, the box's font, a cap on embedded objects and the emoticon
// shortcut tip opened by "/". Pasted and dropped data comes from any
// program: a picture path in it is inserted only as a picture GDI+ decodes,
// re-encoded. UI thread only.
#include "IM/ChatBase/WYIMRichEditBase.h"
#include "IM/Face/EmotionTransTip.h"
#include "IM/Face/ShowFaceDlg.h"

#include <cstdint>
#include <string>
#include <vector>

class CChatDataReader;

class CWYIMSendRichEdit : public CWYIMRichEditBase, public IEmotionTipTarget, public IFacePickerTarget {
    DECLARE_DYNAMIC(CWYIMSendRichEdit)
public:
    enum { MAX_OBJECTS = 500 };
    enum {
        ID_UNDO = 1025,
        ID_REDO = 1026,
        ID_CUT = 1027,
        ID_COPY = 1028,
        ID_PASTE = 1029,
        ID_CLEAR = 1030,
        ID_SELECT_ALL = 1031,
        ID_SAVE_AS = 1032,
        ID_ADD_TO_FACES = 1033,
    };
    // Pictures larger than this are not taken from pasted paths.
    static const uint32_t kMaxPastedPictureBytes = 1048576;

    struct stSendImageInfo {
        std::wstring strPath;        // in the picture folder
        std::wstring strSourcePath;  // where it was inserted from
        uint32_t dwMinutes = 0;
    };

    CWYIMSendRichEdit();

    // The chat text to send; empty when it cannot be sent.
    std::wstring GetSendUBB(std::vector<stSendImageInfo>* pImages);
    // The picture's MD5 name in the picture folder, the file copied there;
    // empty when the digest fails.
    std::wstring SaveTempBitmapWithMD5(const std::wstring& path);
    // The bitmap as a PNG picture inserted; the inserted path or empty.
    std::wstring InsertBitmap(HBITMAP hBitmap);
    int SetFontFormat(CHARFORMATW& cf);
    // *pFormat: in the proposed format, out what the rich edit may still
    // paste itself.
    void OnPaste(IDataObject* pData, CLIPFORMAT* pFormat, BOOL bFromClipboard);
    void PasteSelfInfo(const CChatDataReader& data, const std::wstring& text);
    void PasteHtmlItems();
    // A path from pasted data: the picture re-encoded as PNG under its MD5
    // name, or the broken-picture icon.
    int InsertPastedPicture(const std::wstring& path);
    void GetEmotionTipPos(CPoint& pt) override;
    void ReplaceTypedShortcut(long nStart, long nTrailing, int nFace) override;
    void TypeFromTip(wchar_t ch) override;
    void InsertPickedFace(int nFace) override;
    void InsertPickedPicture(const std::wstring& path) override;

    // The context menu as it would pop up at the client point: a frame
    // whose first entry is the pop-up.
    void BuildContextMenu(CMenu& frame, CPoint ptClient);
    // Whether "/" typed after this text (before the caret) opens the tip.
    static bool WantsEmotionTip(const std::wstring& textBeforeCaret);

    int InsertGifFromRes(HINSTANCE hModule, UINT nResID, LPCSTR pszResType, DWORD dwUserData) override;
    int InsertGif(LPCWSTR lpszFileName, DWORD dwUserData) override;

    bool m_bRefuseFaces = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMenuCommand(UINT nID);
    afx_msg LRESULT OnQueryAcceptData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool HasRoomForObject();
    void PasteFromClipboard();
    void ReplaceWithFormat(const std::wstring& text, CHARFORMATW& cf);
    void InsertFaceOfNumber(int nFace);
    bool InsertDib(const CChatDataReader& data);
    void OnSlashTyped();

    long m_nTipCaret = 0;
};
