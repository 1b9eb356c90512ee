#pragma once
// A page of the find window: a condition dialog and a result dialog on the
// same rectangle, one of them current, and the page state byte, the only
// state the window asks a page for. Every operation of the interface does
// nothing until a page gives it a meaning.
#include "FreeUI/ColourTarget.h"
#include "Platform/Afx/Afx.h"

#include <cstdint>

// The state of each page: conditions (even) or results (odd) showing.
enum FindPageState : uint8_t {
    FIND_BASE_CONDITION = 0,
    FIND_BASE_RESULT = 1,
    FIND_FLOCK_CONDITION = 2,
    FIND_FLOCK_RESULT = 3,
    FIND_ADVANCED_CONDITION = 4,
    FIND_ADVANCED_RESULT = 5,
    FIND_JIAOYOU_CONDITION = 6,
    FIND_JIAOYOU_RESULT = 7,
    FIND_CHANNEL_CONDITION = 8,
    FIND_CHANNEL_RESULT = 9,
};

class IFind : public CSchemeTaker {
public:
    virtual ~IFind() = default;
    // Makes both dialogs as hidden children of the find window.
    virtual void Create(CWnd* pParent) {}
    virtual void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) {}
    // Shows or hides the current dialog.
    virtual void ShowWindow(bool bShow) {}
    // The add button, while the page is current.
    virtual void OnAdd() {}
    // "返回": from the results back to the conditions.
    virtual void OnReturn() {}
    // "查找": the page's search.
    virtual void OnSearch() {}
    virtual uint8_t GetFindType() { return 0; }
    virtual void SetFocus() {}
    // The colour scheme, for both dialogs.
    void TakeScheme(const CColourChange&) override {}
};
