#pragma once
// The whisper panel of the channel window's right pane (template 412): its
// own message area for whispers, and the partner list between "您对" and
// "说" whose first entry "所有人" means public text and whose others are
// the four newest whisper partners, newest first. The other click on a
// member's id in the message areas opens the panel's menu for him. Hidden
// at creation; the right pane reserves GetPanelHeight for it and lays
// itself out again through the relayout hook. Its frame is the skin's
// nine panel parts, whose top band holds the partner row; the skin's
// border colour frames the message area. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIDialog.h"
#include "FreeUI/FreeUIStatic.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IM/VoiceChannel/Window/VoiceChannelIds.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>
#include <functional>
#include <string>

class CSecretChatContentsDlg : public CFreeUIDialog {
public:
    enum { IDD = IDD_SECRET_CHAT_CONTENTS };
    static constexpr int kDefaultHeight = 125;
    static constexpr int kMaxPartners = 4;
    static constexpr int kMinListWidth = 100;
    static const COLORREF kViewBack = RGB(249, 253, 255);

    // onLayout: the right pane lays itself out again (shown or hidden).
    explicit CSecretChatContentsDlg(std::function<void()> onLayout = nullptr);

    void ShowPanel();
    // Hiding also forgets the unseen lines.
    void HidePanel();
    // A whisper line came while the panel was hidden.
    void CountUnseenLine() { ++m_nUnseen; }
    int UnseenLines() const { return m_nUnseen; }
    bool IsPanelVisible() const { return m_bVisible; }
    // 0 while hidden; otherwise the height, 125 when below 1.
    int GetPanelHeight();
    // Opens the panel on the member as the selected partner.
    void ShowSecretDialg(uint32_t dwUserID);

    // A present member on top below "所有人"; one already listed keeps his
    // place; a sixth entry drops the oldest partner. The list only widens.
    void InsertNewSecretUserID(uint32_t dwUserID);
    // Removes him (selecting "所有人" first); the list narrows to its
    // widest partner, never below 100 pixels.
    void DeleteUserID(uint32_t dwUserID);
    // His entry shows his new nickname; the list takes its widest text.
    void UpdateSecretMemberInfor(uint32_t dwUserID);
    void SelectPartner(uint32_t dwUserID);
    // The selected entry's user, 0 for "所有人" or without a window.
    uint32_t GetCurrentPartner() const;
    bool IsWhisperSelected() const { return m_bVisible && GetCurrentPartner() != 0; }
    bool ListsPartner(uint32_t dwUserID) const;

    // track runs the member's menu; the message area shows no text cursor
    // meanwhile.
    void PopMemberMenu(uint32_t dwUserID, const std::function<void()>& track);
    uint32_t MenuTarget() const { return m_dwMenuTarget; }
    COLORREF BorderColour() const { return m_crBorder; }

    CWYIMShowRichEdit m_view;
    CFreeComboBox m_partners;
    CFreeUIStatic m_lblTo;
    CFreeUIStatic m_lblSay;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDrawClient() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // A press stays in the panel: it does not drag it.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // "%s(%u)", or "%u(%u)" without a nickname; empty when he is not present.
    static std::wstring PartnerText(uint32_t dwUserID);
    int TextWidth(const std::wstring& text);
    int FindPartner(uint32_t dwUserID) const;
    void SetListWidth(int nWidth);
    void Reselect(uint32_t dwUserID);
    void Relayout();

    std::function<void()> m_onLayout;
    uint32_t m_dwMenuTarget = 0;
    bool m_bVisible = false;
    int m_nHeight = kDefaultHeight;
    int m_nUnseen = 0;
    COLORREF m_crBorder = 0;
};
