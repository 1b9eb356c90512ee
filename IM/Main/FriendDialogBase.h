#pragma once
// What the contact dialogs share: placing their template's controls in
// pixels, their texts, the friend-group combo boxes, the head image and the
// modeless life of a dialog on the desktop that deletes itself.
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class CFriendDialogBase : public CSkinDialog {
public:
    CFriendDialogBase(UINT nIDTemplate, int cx, int cy, const wchar_t* pszCaption, int nTitleButtons);

    // Modeless on the desktop; the object deletes itself with its window.
    BOOL Open();
    BOOL OnInitDialog() override;

    std::wstring GetText(UINT nID) const;
    void SetText(UINT nID, const std::wstring& text);
    bool IsChecked(UINT nID) const;
    void SetChecked(UINT nID, bool bChecked);

    // Fills the combo with the model's friend groups in ascending id that
    // pass the filter ("%s" of the name, item data the id) and selects the
    // one with wSelect, else the first.
    void FillGroups(UINT nID, const std::function<bool(uint16_t)>& filter, uint16_t wSelect);
    // The selected entry's group id; false when none is selected.
    bool GetSelectedGroup(UINT nID, uint16_t& wGroupID) const;

    int Width() const { return m_cx; }
    int Height() const { return m_cy; }

protected:
    void Place(UINT nID, int x, int y, int cx, int cy);
    void Show(UINT nID, bool bShow);
    // The user's head: the model's user with his head number, else the
    // built-in head n (1 when out of range).
    void SetHead(uint32_t dwUserID, uint32_t dwHeadNumber);
    void Close() { DestroyWindow(); }
    // A button of the dialog was clicked; true when handled.
    virtual bool OnButton(UINT nID) { return false; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    int m_cx;
    int m_cy;
    bool m_bModeless = false;

private:
    std::wstring m_caption;
    CBitmap m_bmpHead;
};

// The OEM field as UTF-16.
std::wstring OemToWide(const char* psz, size_t nField);
