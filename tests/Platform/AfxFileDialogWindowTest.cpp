#include "Platform/Afx/Afx.h"

#include "Support/TempDir.h"

#include <cderr.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Controls of the system's file dialog.
const int kFileNameBox = 0x47C;
const int kFilterBox = 0x470;

// Answers the file dialog this thread raises, from a thread timer that
// runs inside the dialog's own loop. Whatever the answer does, a dialog
// or message box still up a few seconds later is cancelled, so that no
// test waits for ever.
class CDialogAnswerer {
public:
    explicit CDialogAnswerer(std::function<void(HWND)> answer) : m_answer(std::move(answer))
    {
        s_pCurrent = this;
        m_nTimer = ::SetTimer(nullptr, 0, 50, &CDialogAnswerer::Tick);
    }
    ~CDialogAnswerer()
    {
        ::KillTimer(nullptr, m_nTimer);
        s_pCurrent = nullptr;
    }
    CDialogAnswerer(const CDialogAnswerer&) = delete;
    CDialogAnswerer& operator=(const CDialogAnswerer&) = delete;

    bool Answered() const { return m_bAnswered; }

private:
    static BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
    {
        wchar_t szClass[16] = {};
        ::GetClassNameW(hWnd, szClass, 16);
        if (lstrcmpW(szClass, L"#32770") != 0 || !::IsWindowVisible(hWnd))
            return TRUE;
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CDialogAnswerer* pThis = s_pCurrent;
        HWND hDlg = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&hDlg));
        if (!pThis || !hDlg)
            return;
        if (!pThis->m_bAnswered && ::GetDlgItem(hDlg, kFileNameBox)) {
            pThis->m_bAnswered = true;
            pThis->m_answer(hDlg);
            return;
        }
        if (++pThis->m_nTicksAfter > 60)
            ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
    }

    static CDialogAnswerer* s_pCurrent;
    std::function<void(HWND)> m_answer;
    UINT_PTR m_nTimer = 0;
    bool m_bAnswered = false;
    int m_nTicksAfter = 0;
};

CDialogAnswerer* CDialogAnswerer::s_pCurrent = nullptr;

void PressButton(HWND hDlg, int nID)
{
    ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nID)));
}

void ChooseFilter(HWND hDlg, int nIndex)
{
    HWND hFilter = ::GetDlgItem(hDlg, kFilterBox);
    // As a user's pick: the selection, then the end of the choice.
    ::SendMessageW(hFilter, CB_SETCURSEL, nIndex, 0);
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(kFilterBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hFilter));
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(kFilterBox, CBN_SELENDOK), reinterpret_cast<LPARAM>(hFilter));
}

std::wstring ItemText(HWND hDlg, int nID)
{
    wchar_t buf[MAX_PATH] = {};
    ::GetDlgItemTextW(hDlg, nID, buf, MAX_PATH);
    return buf;
}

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
    for (; p && *p; p += out.back().size() + 1)
        out.push_back(p);
    return out;
}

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
    CFileDialog none(TRUE);
    EXPECT_EQ(nullptr, none.m_ofn.lpstrFilter);
}

TEST(CFileDialog, OpenTakesTheTypedNameAndDisablesTheOwner)
{
    CTempDir dir;
    WriteWholeFile(dir.File(L"图片.png"), "png");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));

    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPictureFilter, &owner);
    dlg.m_ofn.lpstrInitialDir = dir.Path().c_str();
    std::vector<std::wstring> labels;
    HWND hOwnerSeen = nullptr;
    BOOL bOwnerEnabled = TRUE;
    CDialogAnswerer answerer([&](HWND hDlg) {
        labels = FilterLabels(hDlg);
        hOwnerSeen = ::GetWindow(hDlg, GW_OWNER);
        bOwnerEnabled = ::IsWindowEnabled(owner.m_hWnd);
        ::SetDlgItemTextW(hDlg, kFileNameBox, L"图片.png");
        PressButton(hDlg, IDOK);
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
    CDialogAnswerer answerer([&](HWND hDlg) {
        proposed = ItemText(hDlg, kFileNameBox);
        ChooseFilter(hDlg, 1);
        PressButton(hDlg, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(L"KestrinIM截图未命名", proposed);
    EXPECT_EQ(2u, dlg.m_ofn.nFilterIndex);
    EXPECT_EQ(0, dlg.GetPathName().Find(dir.File(L"KestrinIM截图未命名").c_str())) << dlg.GetPathName().GetString();
}

TEST(CFileDialog, DefaultExtensionIsAddedToABareName)
{
    CTempDir dir;
    CFileDialog dlg(FALSE, L"txt", L"记录", 0);
    dlg.m_ofn.lpstrInitialDir = dir.Path().c_str();
    CDialogAnswerer answerer([](HWND hDlg) { PressButton(hDlg, IDOK); });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(dir.File(L"记录.txt").c_str(), dlg.GetPathName());
    EXPECT_STREQ(L"txt", dlg.GetFileExt());
}

TEST(CFileDialog, CancelAndFailureBothAnswerCancel)
{
    CFileDialog cancelled(TRUE, nullptr, L"原来.txt");
    {
        CDialogAnswerer answerer([](HWND hDlg) { PressButton(hDlg, IDCANCEL); });
        EXPECT_EQ(IDCANCEL, cancelled.DoModal());
        EXPECT_TRUE(answerer.Answered());
    }
    EXPECT_EQ(0u, ::CommDlgExtendedError());
    EXPECT_STREQ(L"原来.txt", cancelled.GetPathName());

    // A dialog the system cannot run tells why; the caller logs it.
    CFileDialog broken(FALSE);
    broken.m_ofn.lStructSize = 3;
    CDialogAnswerer answerer([](HWND hDlg) { PressButton(hDlg, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, broken.DoModal());
    EXPECT_FALSE(answerer.Answered()) << "no dialog was shown";
    EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), ::CommDlgExtendedError());
}
