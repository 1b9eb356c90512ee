// The notice dialogs' rich view, made of the chat display.
#include "IM/Managers/NoticeTextView.h"

#include "IM/ChatBase/WYIMShowRichEdit.h"

#include <cwchar>

namespace {
// A twip is a twentieth of a point, so 180 gives 9-point text.
const int kTextTwips = 180;

class CShowEditNoticeView : public INoticeTextView {
public:
    bool Create(CWnd* pParent, const RECT& rc, UINT nID) override
    {
        // The setup below needs the control's window, so a null parent or a failed creation leaves
        // before it.
        if (!pParent || !m_view.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, rc, pParent, nID))
            return false;
        m_view.Init(pParent->GetSafeHwnd());
        m_view.SetReadOnly(TRUE);
        m_view.SetBackgroundColor(FALSE, RGB(255, 255, 255));
        m_view.m_bMenuExtras = false;
        CHARFORMATW cf = {};
        cf.cbSize = sizeof(cf);
        // The mask names the fields that count. CFM_BOLD is in it while dwEffects stays zero,
        // which turns bold off rather than leaving it as it was.
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD;
        cf.yHeight = kTextTwips;
        wcscpy(cf.szFaceName, L"宋体");
        m_view.SetDefaultCharFormat(cf);
        return true;
    }
    CWnd* GetWnd() override { return &m_view; }
    void Begin(int nIndentTwips) override
    {
        m_view.BeginInsertMsg();
        m_view.SetIndent(nIndentTwips);
    }
    void AddText(const std::wstring& text, COLORREF crText) override
    {
        m_view.InsertMsgText(text, crText, false);
    }
    void AddLink(const std::wstring& text, std::function<void()> onClick) override
    {
        CWYIMShowRichEdit::stLinkInfo link;
        link.strText = text;
        link.kind = CWYIMShowRichEdit::LINK_ACTION;
        // The lambda holds its own copy of onClick, since the click comes after this call has
        // returned. An empty function is skipped because calling one throws.
        link.action = [onClick](const std::wstring&, uint32_t) {
            if (onClick)
                onClick();
        };
        m_view.InsertMsgText(text, CWYIMShowRichEdit::kLinkColor, false, true, &link);
    }
    void End() override { m_view.EndInsertMsg(2); }

private:
    CWYIMShowRichEdit m_view;
};
} // namespace

std::unique_ptr<INoticeTextView> MakeNoticeTextView()
{
    return std::make_unique<CShowEditNoticeView>();
}
