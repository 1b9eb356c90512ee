#pragma once
// What the tests of the channel settings windows share: fields of a record
// the scripted server received, the check of its command and length, and
// the user's hand on a page (a button pressed, a box clicked, text typed)
// and his eye (a control's text, the window's picture).
#include "Platform/Afx/Afx.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace channel_set_kit {

template <class T>
T Field(const std::string& record, size_t nOffset)
{
    T value{};
    memcpy(&value, record.data() + nOffset, sizeof(value));
    return value;
}

// Short records reach the server padded to whole cipher blocks.
inline ::testing::AssertionResult IsRecordOf(const std::string& got, uint8_t cmd, uint8_t para, size_t nSize)
{
    if (got.size() < 2 || static_cast<uint8_t>(got[0]) != cmd || static_cast<uint8_t>(got[1]) != para)
        return ::testing::AssertionFailure() << "another record";
    if (got.size() < nSize || got.find_first_not_of('\0', nSize) != std::string::npos)
        return ::testing::AssertionFailure() << got.size() << " bytes, not " << nSize << " and padding";
    return ::testing::AssertionSuccess();
}

inline void Press(CWnd& wnd, UINT nID)
{
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
}

inline void Click(CWnd& page, UINT nID)
{
    CWnd* pBox = page.GetDlgItem(static_cast<int>(nID));
    ASSERT_TRUE(pBox);
    pBox->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    pBox->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PumpPending();
}

// The user's typing: the box's text and its change notice.
inline void TypeInto(CWnd& page, UINT nID, const std::wstring& text)
{
    page.SetDlgItemText(static_cast<int>(nID), text.c_str());
    PumpPending();
}

inline std::wstring Text(CWnd& page, UINT nID)
{
    CString text;
    page.GetDlgItemText(static_cast<int>(nID), text);
    return static_cast<LPCWSTR>(text);
}

inline CPixelBuffer Shot(CWnd& wnd)
{
    PumpPending();
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    return CaptureWindow(wnd.m_hWnd);
}
} // namespace channel_set_kit
