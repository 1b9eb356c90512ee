#pragma once
// What the contact dialogs share: placing their template's controls in
// pixels, their texts, the friend-group combo boxes, the head image, the
// modeless life of a dialog on the desktop that deletes itself, and the
// skin of their controls: the template's text statics, push buttons, edits
// and combo boxes become the library's, the statics and buttons drawn over
// the dialog's own background, the buttons with the skin's push-button
// pictures, and the buttons, edits and combo boxes follow the colour
// scheme.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinEdit.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFriendDialogBase : public CSkinDialog {
public:
    // The push buttons take the size of their pictures.
    enum { BUTTON_WIDTH = 72, BUTTON_HEIGHT = 24 };

    CFriendDialogBase(UINT nIDTemplate, int cx, int cy, const wchar_t* pszCaption, int nTitleButtons);
    ~CFriendDialogBase() override;

    // Modeless on the desktop; the object deletes itself with its window.
    BOOL Open();
    BOOL OnInitDialog() override;
    void LoadSkinImage() override;
    void OnDrawClient() override;

    // The skinned push button with the id; null when the template has none.
    CFreeUIButton* GetButton(UINT nID) const;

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
    // Takes the template's push buttons, edits and combo boxes over, once.
    void DoDataExchange(CDataExchange* pDX) override;
    void Place(UINT nID, int x, int y, int cx, int cy);
    // The two buttons at the bottom right, nRight the right one.
    void PlaceButtons(UINT nLeft, UINT nRight);
    void PlaceButton(UINT nID);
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
    void TakeControls();
    CFreeComboBox* GetCombo(UINT nID) const;
    // The buttons, edits and combo boxes, which follow the colour scheme.

    std::wstring m_caption;
    CBitmap m_bmpHead;
    bool m_bControlsTaken = false;
    std::vector<std::unique_ptr<CFreeUIStatic>> m_statics;
    std::vector<std::unique_ptr<CFreeUIButton>> m_buttons;
    std::vector<std::unique_ptr<CSkinEdit>> m_edits;
    std::vector<std::unique_ptr<CFreeComboBox>> m_combos;
};

// The OEM field as UTF-16.
std::wstring OemToWide(const char* psz, size_t nField);
