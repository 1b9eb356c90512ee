#pragma once
// The common base of the chat rich edits (the input box and the record
// view): system faces and picture files as embedded objects, each tagged
// with its kind in the high byte and its number in the low 24 bits; the
// encoder from the edit's content to the chat text; the clipboard forms of
// a copy (the private token text, the HTML form, plain text); saving the
// selected face or picture to a file. UI thread only.
#include "FreeUI/windowlessre/FreeRichEdit.h"

#include <map>
#include <vector>
#include <string>

class CChatDataSource;

// Object tags: high byte the kind, low 24 bits the number.
const DWORD kChatObjectFace = 0x01000000;
const DWORD kChatObjectPicture = 0x02000000;
const DWORD kChatObjectNumberMask = 0x00FFFFFF;

class CWYIMRichEditBase : public CFreeRichEdit {
    DECLARE_DYNAMIC(CWYIMRichEditBase)
public:
    CWYIMRichEditBase();
    ~CWYIMRichEditBase() override;

    // The object index, or -1; refused while pictures are not allowed.
    int InsertImage(LPCWSTR lpszPath, BOOL bRedraw = TRUE);
    // Face n of the face library as its animation, or as its still bitmap.
    int InsertSysFace(int nFace, BOOL bRedraw = TRUE);
    int InsertSysFaceBitmap(int nFace, BOOL bRedraw = TRUE);

    // The chat text of [nStart, nEnd) (nEnd -1: everything); true when at
    // least one object became a code.
    BOOL GetEncodeUBB(std::wstring& out, long nStart = 0, long nEnd = -1);
    // The HTML form (UTF-8 with its header) and the plain text of a range,
    // each object a space in the plain text.
    BOOL GetClipBoardUBB(std::wstring& plain, std::string& html, std::wstring& text, long nStart, long nEnd);
    // The private form: the body with every picture code holding its path.
    void DoCopyInfo(CChatDataSource* pSource, const std::wstring& body);
    BOOL CopyToDataSource(const CHARRANGE& range, CChatDataSource* pSource, BOOL bSetClipboard);

    void GetImagePath(int nNumber, std::wstring& path) const;
    // Examines the selection: true for a face (the selected path is then
    // its marker name), false for a picture (its path) or nothing.
    BOOL GetSendImagePath();
    const std::wstring& GetSelectedImagePath() const { return m_strSelectedImagePath; }
    void SaveSelectedImage();
    // The selected picture into the custom faces, with the outcome shown.
    void AddToCustomFaces();
    BOOL HitTestObject(int x, int y);
    void Copy();

    // The save dialog; tests give their own. Answers the chosen path and
    // the chosen filter (1 first), or false when cancelled or failed.
    typedef bool (*SaveDialogFn)(CWnd* pParent, const std::wstring& filter, std::wstring& path, int& nFilter);
    static void SetSaveDialog(SaveDialogFn pfn);

    int InsertGifFromRes(HINSTANCE hModule, UINT nResID, LPCSTR pszResType, DWORD dwUserData) override;
    int InsertGif(LPCWSTR lpszFileName, DWORD dwUserData) override;

    std::map<int, std::wstring> m_mapImages;
    std::wstring m_strSelectedImagePath;
    CLIPFORMAT m_nfmtSysFaceID = 0;
    CLIPFORMAT m_nfmtHtml = 0;
    bool m_bAllowImage = true;

protected:
    // The window text with every line break as one "\n", so that positions
    // are character positions of the edit.
    std::wstring GetFlatText();
    // The tag of each object in [nStart, nEnd) (nEnd -1: all) with its
    // character position, in order.
    struct stObjectAt {
        long cp;
        DWORD dwTag;
    };
    std::vector<stObjectAt> ObjectsIn(long nStart, long nEnd);
    // The object drawn under the client point, with its rectangle.
    bool ObjectAtPoint(int x, int y, stObjectAt& found, CRect& rcFound);
    // The text of a range as the encoder takes it; false for a bad range.
    bool RangeText(long& nStart, long nEnd, std::wstring& text);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnGetClipboardData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int InsertFaceResource(int nFace, LPCSTR pszType, BOOL bRedraw);
    void SaveSelectedFace();
    void SaveSelectedPicture();
};
