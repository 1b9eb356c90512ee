// A chat display's history: 5,000 lines appended one message at a time,
// each with an animated face, each a batch of the rich edit followed by
// its paint. Reports the time per line over the whole history, over
// lines 501 to 1,000 and over its last 500 lines, where a control that
// walked every object on each change would have slowed down most. Beside
// the first 300 lines stands the system's rich edit given the same lines
// as plain text, each painted.
#include "Bench.h"
#include "BenchWindow.h"

#include "FreeUI/windowlessre/FreeRichEdit.h"

#include <cstdio>
#include <string>

namespace {
const int kLines = 5000;
const UINT kFaceId = 101;
// The system's rich edit takes some milliseconds a line under Wine from the
// first line on: its share of the history is kept short.
const int kBareLines = 300;
// Ratios a regression would cross: the control's batches, faces, scroll and
// own paint against the bare rich edit's plain text, and the last 500 lines
// against lines 501 to 1,000, which would grow with a walk over every face.
const double kFirstBound = 0.3;
const double kTailBound = 7;

void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::wstring LineHead(int i)
{
    return (i ? L"\r\n" : L"") + std::wstring(L"[12:34:56] 小明: 第") + std::to_wstring(i) + L"条消息 hello ";
}

const wchar_t kLineTail[] = L" 今天天气不错";

// Seconds a line of the history's first lines in the system's rich edit,
// the face left out.
double BareRichEditSeconds(HWND hParent)
{
    HWND hEdit = bench::CreateBareRichEdit(hParent);
    if (!hEdit)
        return -1;
    const double start = bench::Seconds();
    for (int i = 0; i < kBareLines; ++i) {
        const std::wstring line = LineHead(i) + kLineTail;
        ::SendMessageW(hEdit, EM_SETSEL, -1, -1);
        ::SendMessageW(hEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        ::UpdateWindow(hEdit);
        PumpPending();
    }
    const double seconds = (bench::Seconds() - start) / kBareLines;
    ::DestroyWindow(hEdit);
    return seconds;
}

void AppendLine(CFreeRichEdit& edit, int i)
{
    edit.StartInsertMsg();
    edit.SetSel(-1, -1);
    edit.ReplaceSel(LineHead(i).c_str());
    edit.SetSel(-1, -1);
    edit.InsertGifFromRes(::GetModuleHandleW(nullptr), kFaceId, "GIF", static_cast<DWORD>(i));
    edit.SetSel(-1, -1);
    edit.ReplaceSel(kLineTail);
    edit.EndInsertMsg();
    edit.ScrollToEnd(true);
    PumpPending();
}
} // namespace

int main()
{
    int nExit = 0;
    HWND hParent = bench::OpenControlParent("RichEditBench", nExit);
    if (!hParent)
        return nExit;
    const double bare = BareRichEditSeconds(hParent);
    if (bare < 0) {
        fprintf(stderr, "RichEditBench could not make the system's rich edit\n");
        return 1;
    }
    {
        CFreeRichEdit edit;
        edit.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), CWnd::FromHandle(hParent), 1);
        edit.Init(hParent);
        edit.LimitText(1 << 22);
        edit.SetReadOnly(TRUE);
        double start = bench::Seconds();
        double firstEnd = start, earlyStart = start, earlyEnd = start, tailStart = start;
        for (int i = 0; i < kLines; ++i) {
            if (i == kBareLines)
                firstEnd = bench::Seconds();
            if (i == 500)
                earlyStart = bench::Seconds();
            if (i == 1000)
                earlyEnd = bench::Seconds();
            if (i == kLines - 500)
                tailStart = bench::Seconds();
            AppendLine(edit, i);
        }
        double end = bench::Seconds();
        const double early = (earlyEnd - earlyStart) * 1e3 / 500;
        const double tail = (end - tailStart) * 1e3 / 500;
        printf("%-40s %12.3f ms/line\n", "append 5000 lines with a face", (end - start) * 1e3 / kLines);
        printf("%-40s %12.3f ms/line\n", "append lines 501 to 1000 with a face", early);
        printf("%-40s %12.3f ms/line\n", "append the last 500 lines", tail);
        printf("%-40s %12d\n", "pictures in the table", static_cast<int>(edit.m_vecOleDatas.size()));
        bench::Verdict("rich edit history, first 300 lines with a face, against a bare rich edit",
                       (firstEnd - start) * 1e3 / kBareLines, "ms/line", bare * 1e3, bench::RatioBound{kFirstBound});
        bench::Verdict("rich edit history, last 500 lines against lines 501 to 1000", tail, "ms/line", early,
                       bench::RatioBound{kTailBound});
    }
    ::DestroyWindow(hParent);
    return 0;
}
