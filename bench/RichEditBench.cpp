// A chat display's history: 5,000 lines appended one message at a time,
// each with an animated face, each a batch of the rich edit followed by
// its paint. Reports the time per line over the whole history, over
// lines 501 to 1,000 and over its last 500 lines, where a control that
// walked every object on each change would have slowed down most.
#include "Bench.h"
#include "BenchWindow.h"

#include "FreeUI/windowlessre/FreeRichEdit.h"

#include <cstdio>
#include <string>

namespace {
const int kLines = 5000;
const UINT kFaceId = 101;

void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void AppendLine(CFreeRichEdit& edit, int i)
{
    edit.StartInsertMsg();
    edit.SetSel(-1, -1);
    std::wstring head = (i ? L"\r\n" : L"") + std::wstring(L"[12:34:56] 小明: 第") + std::to_wstring(i) + L"条消息 hello ";
    edit.ReplaceSel(head.c_str());
    edit.SetSel(-1, -1);
    edit.InsertGifFromRes(::GetModuleHandleW(nullptr), kFaceId, "GIF", static_cast<DWORD>(i));
    edit.SetSel(-1, -1);
    edit.ReplaceSel(L" 今天天气不错");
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
    {
        CFreeRichEdit edit;
        edit.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), CWnd::FromHandle(hParent), 1);
        edit.Init(hParent);
        edit.LimitText(1 << 22);
        edit.SetReadOnly(TRUE);
        double start = bench::Seconds();
        double earlyStart = start, earlyEnd = start, tailStart = start;
        for (int i = 0; i < kLines; ++i) {
            if (i == 500)
                earlyStart = bench::Seconds();
            if (i == 1000)
                earlyEnd = bench::Seconds();
            if (i == kLines - 500)
                tailStart = bench::Seconds();
            AppendLine(edit, i);
        }
        double end = bench::Seconds();
        printf("%-40s %12.1f ns/line\n", "append 5000 lines with a face", (end - start) * 1e9 / kLines);
        printf("%-40s %12.1f ns/line\n", "  of which lines 501 to 1000", (earlyEnd - earlyStart) * 1e9 / 500);
        printf("%-40s %12.1f ns/line\n", "  of which the last 500", (end - tailStart) * 1e9 / 500);
        printf("%-40s %12d\n", "  pictures in the table", static_cast<int>(edit.m_vecOleDatas.size()));
    }
    ::DestroyWindow(hParent);
    return 0;
}
