// The web page control laying out what the records viewer writes: a page
// of 500 numbered items, each a bold coloured title line and a message with
// a link; and a page past the cap (1 MiB of paragraphs, 256 Ki characters
// shown). Reports the time from Clear to the laid-out page; the records
// page's beside its shown text given as plain text to a bare rich edit of
// the system. The capped page has no such line: in the bare edit its
// 60-letter words do not fit a line and break inside, which costs it ten
// times the control's whole layout, so the two would not do the same work.
#include "Bench.h"
#include "BenchWindow.h"

#include "FreeUI/WebBrowser/WebBrowser2.h"

#include <cstdio>
#include <string>

namespace {
const int kRounds = 5;
// The parsing, the runs of formatting and the links over the bare edit's
// plain text; the bound guards against them growing.
const double kRecordsRatio = 2.5;

std::wstring RecordsPage()
{
    std::wstring page = L"<ul style=\"list-style-type:none\">";
    for (int i = 0; i < 500; ++i) {
        page += L"<li id=\"" + std::to_wstring(i) + L"\"><p><font color=\"#0000ff\"><b>小明</b> 2026-12-15 12:34:56</font></p>"
                L"<p style=\"font-family:宋体;font-size:9pt\">第" + std::to_wstring(i) +
                L"条消息：今天天气不错 <a href=\"http://example.test/\">链接</a> hello world</p></li>";
    }
    return page + L"</ul>";
}

std::wstring CappedPage()
{
    std::wstring page;
    while (page.size() < CWebBrowser2::kMaxPageChars)
        page += L"<p>" + std::wstring(60, L'x') + L" " + std::wstring(60, L'y') + L"</p>";
    return page;
}

double TimeOnePage(CWebBrowser2& browser, const std::wstring& page)
{
    double start = bench::Seconds();
    CWebDocument* pDoc = browser.GetDocument();
    pDoc->Clear();
    pDoc->Write(page.c_str());
    pDoc->Close();
    return bench::Seconds() - start;
}

// Seconds per page for the bare rich edit given the text kRounds times;
// negative when the edit could not be made.
double BareRichEditSeconds(HWND hParent, const std::wstring& text)
{
    HWND hEdit = bench::CreateBareRichEdit(hParent);
    if (!hEdit)
        return -1;
    const double start = bench::Seconds();
    for (int i = 0; i < kRounds; ++i) {
        ::SendMessageW(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        ::SendMessageW(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const double seconds = (bench::Seconds() - start) / kRounds;
    ::DestroyWindow(hEdit);
    return seconds;
}
} // namespace

int main()
{
    int nExit = 0;
    HWND hParent = bench::OpenControlParent("WebPageBench", nExit);
    if (!hParent)
        return nExit;
    {
        CWebBrowser2 browser;
        browser.Create(1677, CWnd::FromHandle(hParent), CRect(0, 0, 400, 300));
        const std::wstring records = RecordsPage();
        const std::wstring capped = CappedPage();
        double records_s = 0, capped_s = 0;
        std::wstring recordsShown;
        for (int i = 0; i < kRounds; ++i) {
            records_s += TimeOnePage(browser, records);
            recordsShown = browser.GetLayout().text;
            capped_s += TimeOnePage(browser, capped);
        }
        printf("%-40s %12.1f ms/page\n", "1 MiB page, cut at the shown cap", capped_s * 1e3 / kRounds);
        const double bare = BareRichEditSeconds(hParent, recordsShown);
        if (bare < 0) {
            fprintf(stderr, "WebPageBench could not make the system's rich edit\n");
            nExit = 1;
        } else {
            bench::Verdict("web page, records page of 500 items, against a bare rich edit", records_s * 1e3 / kRounds, "ms/page",
                           bare * 1e3, bench::RatioBound{kRecordsRatio});
        }
        printf("%-40s %12d\n", "  characters shown", static_cast<int>(browser.GetLayout().text.size()));
    }
    ::DestroyWindow(hParent);
    return nExit;
}
