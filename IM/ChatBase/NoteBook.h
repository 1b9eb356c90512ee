#pragma once
// The network notebook ("网络记事本"): one note of at most 512 characters
// the user keeps on the server. Every opening asks the server for it
// (3/15); its answer (3/16) comes through SetNoteText, the answer to a save
// (3/17) through OnSaveResult. "保存" is enabled by the user's edits only,
// and closing with unsaved edits asks first. At most one exists; its window
// deletes the object when it goes. UI thread only.
#include "FreeUI/FreeUIButton.h"
#include "IM/ChatBase/WYIMSendRichEdit.h"
#include "IM/Skin/SkinDialog.h"

#include <string>

// An input box that takes no face and no picture: plain text in a rich box.
class CNoteBookRich : public CWYIMSendRichEdit {
public:
    int InsertGifFromRes(HINSTANCE, UINT, LPCSTR, DWORD) override { return -1; }
    int InsertGif(LPCWSTR, DWORD) override { return -1; }
};

class CNoteBook : public CSkinDialog {
    DECLARE_DYNAMIC(CNoteBook)
public:
    enum { IDD = 261 };
    static constexpr int kMaxChars = 512;
    static constexpr size_t kRecordBytes = 1033;
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 355;

    CNoteBook();
    ~CNoteBook() override;

    // Opens the one notebook over the parent (the main window) or shows the
    // open one as it was, and gives it the focus.
    static void ShowNoteBook(CWnd* pParent);
    // The open notebook, or null.
    static CNoteBook* GetNoteBook();
    // The server's note, 8-bit, into the box; "保存" stays as it is.
    static void SetNoteText(const std::string& text);
    // The server kept the note.
    static void OnSaveResult();

    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnCancel() override;
    void OnCloseBtn() override;

    void InsertNoteText(const std::string& text);
    // Sends the box's text (3/16); false offline, with the message shown.
    bool Save();
    bool IsSaveEnabled() const;

    CNoteBookRich m_richText;
    CFreeUIButton m_btnSave;
    CFreeUIButton m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSaveButton() { Save(); }
    afx_msg void OnTextChange();
    DECLARE_MESSAGE_MAP()

private:
    // Asks about unsaved edits; true when the window may close.
    bool AskBeforeClose(bool bAskOffline);

    bool m_bLoaded = false;
};
