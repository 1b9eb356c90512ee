#pragma once
// The logon password field. What the user types never enters the edit
// control: each character goes, whole, into a private store and the control
// gets one "*" for it, so the control's text, WM_GETTEXT and the clipboard
// carry no password. The logon takes the password out of the store, which
// is wiped then, on Backspace and when the field goes.
#include "IM/Skin/SkinPassEdit.h"

#include <functional>
#include <memory>

class CSkinSuperPassEdit : public CSkinPassEdit {
public:
    class IXXStorage {
    public:
        virtual ~IXXStorage() = default;
        // False when the store is full.
        virtual bool Push(wchar_t ch) = 0;
        // Empties the store and wipes what it held.
        virtual void Clear() = 0;
        // The oldest character, taken out; false when the store is empty.
        virtual bool Pop(wchar_t& ch) = 0;
        virtual int GetCount() const = 0;
    };

    // A first-in first-out queue in a fixed buffer of its own, wiped as it drains.
    class CInternalXXStory : public IXXStorage {
    public:
        enum : int { CAPACITY = 64 };
        CInternalXXStory() = default;
        ~CInternalXXStory() override;
        CInternalXXStory(const CInternalXXStory&) = delete;
        CInternalXXStory& operator=(const CInternalXXStory&) = delete;

        bool Push(wchar_t ch) override;
        void Clear() override;
        bool Pop(wchar_t& ch) override;
        int GetCount() const override { return m_nCount; }

    private:
        wchar_t m_chars[CAPACITY] = {};
        int m_nHead = 0;
        int m_nCount = 0;
    };

    // What the control shows for every stored character.
    static const wchar_t PLACEHOLDER = L'*';

    CSkinSuperPassEdit();
    ~CSkinSuperPassEdit() override;

    // The oldest character of the store, taken out; false when it is empty.
    bool GetPassChar(wchar_t& ch);
    // The whole password into pBuf (NUL-terminated) and the store wiped;
    // the number of characters, or -1 (store kept) when pBuf is too small.
    int TakePassword(wchar_t* pBuf, int nBufChars);
    int GetPassLength() const;
    // Empties the store and the field.
    void ClearPassword();
    // The characters the field takes, for a password the logon can carry:
    // any other typed character is refused and onRefused called (the owner
    // says why). Without a rule every printable character is taken.
    void SetCharRule(std::function<bool(wchar_t)> isAccepted, std::function<void()> onRefused);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSwallow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<IXXStorage> m_pStorage;
    std::function<bool(wchar_t)> m_isAccepted;
    std::function<void()> m_onRefused;
};
