// The rich display building and showing a page of 500 chat records (a
// title line and a chat text with a link and a face each), against the
// web page control laying out the records page of WebPageBench; the rich
// page should take at most 1.2 times as long.
#include "Bench.h"
#include "BenchWindow.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WebRichShowCtrl.h"

#include <cstdio>
#include <string>

namespace {
const double kChatRatio = 1.2;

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

double TimeRecordsPage(CWebBrowser2& browser, const std::wstring& page)
{
    const double start = bench::Seconds();
    CWebDocument* pDoc = browser.GetDocument();
    pDoc->Clear();
    pDoc->Write(page.c_str());
    pDoc->Close();
    return bench::Seconds() - start;
}

double TimeChatPage(CWebRichShowCtrl& ctrl)
{
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    format.yHeight = 180;
    wcscpy(format.szFaceName, L"宋体");
    const double start = bench::Seconds();
    ctrl.ClearPage(RGB(255, 255, 255), true, true, true);
    for (int i = 0; i < 500; ++i) {
        ctrl.AddListItemBegin(true);
        ctrl.AddTitleLine(L"小明 2026-12-15 12:34:56", 0, 9, L"宋体", true, false, false, true, RGB(0, 0, 255));
        ctrl.AddMsgUBB(FormatChatText(format, L"第" + std::to_wstring(i) + L"条消息：今天天气不错 http://example.test/ hello world"), 0);
    }
    ctrl.AddListItemEnd();
    ctrl.ShowPage();
    return bench::Seconds() - start;
}
} // namespace

int main()
{
    int nExit = 0;
    HWND hParent = bench::OpenControlParent("WebRichShowBench", nExit);
    if (!hParent)
        return nExit;
    {
        CWebBrowser2 browser;
        browser.Create(1677, CWnd::FromHandle(hParent), CRect(0, 0, 400, 300));
        CWebRichShowCtrl ctrl;
        ctrl.Create(1678, CWnd::FromHandle(hParent), CRect(0, 0, 400, 300));
        const std::wstring records = RecordsPage();
        // One round first, so that neither side counts the fonts, the face
        // library and the text services' first use.
        TimeRecordsPage(browser, records);
        TimeChatPage(ctrl);
        const int kRounds = 5;
        double records_s = 0, chat_s = 0;
        for (int i = 0; i < kRounds; ++i) {
            records_s += TimeRecordsPage(browser, records);
            chat_s += TimeChatPage(ctrl);
        }
        printf("%-40s %12.1f ms/page\n", "records page, 500 items", records_s * 1e3 / kRounds);
        printf("%-40s %12.1f ms/page\n", "chat page, 500 items", chat_s * 1e3 / kRounds);
        bench::Verdict("rich display chat page against the web records page", chat_s * 1e3 / kRounds, "ms/page",
                       records_s * 1e3 / kRounds, bench::RatioBound{kChatRatio});
    }
    ::DestroyWindow(hParent);
    return 0;
}
