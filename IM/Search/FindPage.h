#pragma once
// What the pages of the find window share: two dialogs of the page's own
// classes, one of them current, and the moves between them. A search that
// the condition dialog reports as sent clears the result dialog and shows
// it; "返回" shows the conditions again, the results kept until the next
// search. The page's class names its dialogs, templates and states and
// says how a search is sent and an entry added.
#include "IM/Search/IFind.h"

class CFindPage : public IFind {
public:
    void Create(CWnd* pParent) override;
    void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) override;
    void ShowWindow(bool bShow) override;
    void OnAdd() override;
    void OnReturn() override;
    void OnSearch() override;
    uint8_t GetFindType() override { return m_byState; }
    void SetFocus() override;

    CDialog* GetCurDlg() const { return m_pCurDlg; }

protected:
    CFindPage(CDialog& condition, UINT nConditionID, CDialog& result, UINT nResultID, uint8_t byConditionState);
    ~CFindPage() override = default;

    // True when the condition dialog sent a request.
    virtual bool SendSearch() = 0;
    // The request just sent becomes the result dialog's, which is empty.
    virtual void StartResults() = 0;
    virtual void AddFromResults() = 0;

private:
    CDialog& m_condition;
    CDialog& m_result;
    UINT m_nConditionID;
    UINT m_nResultID;
    uint8_t m_byConditionState;
    uint8_t m_byState;
    CDialog* m_pCurDlg = nullptr;
};

// A page of two dialogs of the given classes, which pass the colour scheme
// on to their controls, the result dialog first.
template <class TCondition, class TResult>
class CFindPageOf : public CFindPage {
public:
    void TakeScheme(const CColourChange& change) override { change.ToEach(m_result, m_condition); }

    TCondition m_condition;
    TResult m_result;

protected:
    CFindPageOf(UINT nConditionID, UINT nResultID, uint8_t byConditionState)
        : CFindPage(m_condition, nConditionID, m_result, nResultID, byConditionState)
    {
    }
};
