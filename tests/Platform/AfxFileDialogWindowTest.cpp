/*
 * Runs CFileDialog against the system's own dialogs and checks the filter list, the chosen path
 * and its parts, and the answer of DoModal. DoModal blocks its caller, so a CFileDialogAnswerer is
 * set up before each call, and its callback gets the dialog's handle, reads or fills the controls
 * and presses a button. What the callback saw is kept in locals of the test and checked once
 * DoModal has returned. The tests that press OK start in a temporary directory, so the full path
 * to expect is known.
 */
#include "Platform/Afx/Afx.h"

#include "Support/TempDir.h"
#include "Support/Window/FileDialogAnswerer.h"

#include <cderr.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const int kFileNameBox = CFileDialogAnswerer::FILE_NAME_BOX;
const int kFilterBox = CFileDialogAnswerer::FILTER_BOX;

// Reads the labels back from the dialog's combo box in their order. Without that control the count
// is 0 and the list empty. CB_GETLBTEXT is given no length, so a label with its NUL must fit in
// MAX_PATH characters.
std::vector<std::wstring> FilterLabels(HWND hDlg)
{
    HWND hFilter = ::GetDlgItem(hDlg, kFilterBox);
    std::vector<std::wstring> labels;
    int nCount = static_cast<int>(::SendMessageW(hFilter, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        wchar_t buf[MAX_PATH] = {};
        ::SendMessageW(hFilter, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
        labels.push_back(buf);
    }
    return labels;
}

// The NUL-separated list the system reads.
std::vector<std::wstring> FilterStrings(LPCWSTR p)
{
    std::vector<std::wstring> out;
    // Each step skips one string and its NUL, and the empty string after the last one ends the
    // list. A null pointer gives an empty result.
    for (; p && *p; p += out.back().size() + 1)
        out.push_back(p);
    return out;
}

// The first label names fewer patterns than its second half holds, and the second label starts
// with tabs. Both must come through unchanged.
const wchar_t kPictureFilter[] =
    L"所有支持的图像文件(*.bmp;*.jpg;*.gif;*.png)|*.bmp;*.jpg;*.gif;*.png;*.jpeg|\t\t\t\t\t   BMP 位图文件(*.bmp)|*.bmp||";

} // namespace

TEST(CFileDialog, FilterSeparatorsBecomeTheSystemsList)
{
    struct Case {
        const wchar_t* pszFilter;
        std::vector<std::wstring> expected;
    };
    const Case kCases[] = {
        {kPictureFilter,
         {L"所有支持的图像文件(*.bmp;*.jpg;*.gif;*.png)", L"*.bmp;*.jpg;*.gif;*.png;*.jpeg", L"\t\t\t\t\t   BMP 位图文件(*.bmp)", L"*.bmp"}},
        {L"EXE 文件(*.exe)|*.exe||", {L"EXE 文件(*.exe)", L"*.exe"}},
        {L"Wave文件(*.wav)|*.wav", {L"Wave文件(*.wav)", L"*.wav"}}, // without the closing bars
    };
    for (const Case& c : kCases) {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, c.pszFilter);
        EXPECT_EQ(c.expected, FilterStrings(dlg.m_ofn.lpstrFilter));
    }
    // Without a filter the field stays null, which is not the same as an empty list.
    CFileDialog none(TRUE);
    EXPECT_EQ(nullptr, none.m_ofn.lpstrFilter);
}

TEST(CFileDialog, OpenTakesTheTypedNameAndDisablesTheOwner)
{
    CTempDir dir;
    // OFN_FILEMUSTEXIST makes the dialog refuse a name that is not there, so the file has to exist
    // before OK is pressed.
    WriteWholeFile(dir.File(L"图片.png"), "png");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));

    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPictureFilter, &owner);
    dlg.m_ofn.lpstrInitialDir = dir.Path().c_str();
    std::vector<std::wstring> labels;
    HWND hOwnerSeen = nullptr;
    // Starts as TRUE, so FALSE afterwards shows that the callback ran and found the owner
    // disabled.
    BOOL bOwnerEnabled = TRUE;
    CFileDialogAnswerer answerer([&](HWND hDlg) {
        labels = FilterLabels(hDlg);
        hOwnerSeen = ::GetWindow(hDlg, GW_OWNER);
        bOwnerEnabled = ::IsWindowEnabled(owner.m_hWnd);
        ::SetDlgItemTextW(hDlg, kFileNameBox, L"图片.png");
        CFileDialogAnswerer::PressButton(hDlg, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(answerer.Answered());
    EXPECT_EQ((std::vector<std::wstring>{L"所有支持的图像文件(*.bmp;*.jpg;*.gif;*.png)", L"\t\t\t\t\t   BMP 位图文件(*.bmp)"}), labels);
    EXPECT_EQ(owner.m_hWnd, hOwnerSeen);
    EXPECT_FALSE(bOwnerEnabled);
    EXPECT_TRUE(owner.IsWindowEnabled());

    EXPECT_STREQ(dir.File(L"图片.png").c_str(), dlg.GetPathName());
    EXPECT_STREQ(L"图片.png", dlg.GetFileName());
    EXPECT_STREQ(L"png", dlg.GetFileExt());
    EXPECT_STREQ(L"图片", dlg.GetFileTitle());
    // The system counts filters from one, so 1 is the first pair.
    EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
    owner.DestroyWindow();
}

TEST(CFileDialog, SaveProposesTheNameAndTellsTheChosenFilter)
{
    CTempDir dir;
    CFileDialog dlg(FALSE, nullptr, L"KestrinIM截图未命名", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"PNG 文件(*.png)|*.png|BMP 文件(*.bmp)|*.bmp|GIF 文件(*.gif)|*.gif|JPEG 文件(*.jpg;*.jpeg)|*.jpg||");
    dlg.m_ofn.lpstrInitialDir = dir.Path().c_str();
    std::wstring proposed;
    CFileDialogAnswerer answerer([&](HWND hDlg) {
        proposed = CFileDialogAnswerer::ItemText(hDlg, kFileNameBox);
        // The argument counts from zero and nFilterIndex from one: choosing 1 takes the BMP filter
        // and is read back as 2.
        CFileDialogAnswerer::ChooseFilter(hDlg, 1);
        CFileDialogAnswerer::PressButton(hDlg, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(L"KestrinIM截图未命名", proposed);
    EXPECT_EQ(2u, dlg.m_ofn.nFilterIndex);
    // Position 0 means the path begins with the directory and the proposed name. An extension
    // after it is not checked.
    EXPECT_EQ(0, dlg.GetPathName().Find(dir.File(L"KestrinIM截图未命名").c_str())) << dlg.GetPathName().GetString();
}

TEST(CFileDialog, DefaultExtensionIsAddedToABareName)
{
    CTempDir dir;
    // The name has no extension, so "txt" is added and the path ends in "记录.txt".
    CFileDialog dlg(FALSE, L"txt", L"记录", 0);
    dlg.m_ofn.lpstrInitialDir = dir.Path().c_str();
    CFileDialogAnswerer answerer([](HWND hDlg) { CFileDialogAnswerer::PressButton(hDlg, IDOK); });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(dir.File(L"记录.txt").c_str(), dlg.GetPathName());
    EXPECT_STREQ(L"txt", dlg.GetFileExt());
}

TEST(CFileDialog, CancelAndFailureBothAnswerCancel)
{
    CFileDialog cancelled(TRUE, nullptr, L"原来.txt");
    {
        // The block ends this answerer before the second one below is made.
        CFileDialogAnswerer answerer([](HWND hDlg) { CFileDialogAnswerer::PressButton(hDlg, IDCANCEL); });
        EXPECT_EQ(IDCANCEL, cancelled.DoModal());
        EXPECT_TRUE(answerer.Answered());
    }
    // Both ends answer IDCANCEL, and only this code tells them apart: 0 for the user's cancel,
    // another value for a failure.
    EXPECT_EQ(0u, ::CommDlgExtendedError());
    EXPECT_STREQ(L"原来.txt", cancelled.GetPathName());

    // A dialog the system cannot run tells why; the caller logs it.
    CFileDialog broken(FALSE);
    // No valid structure is 3 bytes long, so the system refuses before it shows a dialog.
    broken.m_ofn.lStructSize = 3;
    // Should not be needed, but if a dialog did appear it would be cancelled instead of blocking
    // the test.
    CFileDialogAnswerer answerer([](HWND hDlg) { CFileDialogAnswerer::PressButton(hDlg, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, broken.DoModal());
    EXPECT_FALSE(answerer.Answered()) << "no dialog was shown";
    EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), ::CommDlgExtendedError());
}
