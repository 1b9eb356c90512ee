// A chat window's record view over a long conversation: 5,000 messages
// appended to the message display edit as the chat windows write them (a
// head line with the sender and the time, the body in the chat text format
// with one face, the line end), each followed by its paint. Prints the time
// per message over the first 500, the last 500 and the whole; the last 500
// should cost at most 1.5 times the first 500. Beside the whole stands the
// benches' bare rich edit of the system, with the view's own styles and
// scroll bar, given the same lines as plain text, each followed by its
// paint; the whole should cost at most 0.3 times as much, the bound of the
// rich-edit bench beside the same bare rich edit.
#include "Bench.h"
#include "BenchWindow.h"

#include "IM/ChatBase/Send/ChatTextHeader.h"
#include "IM/ChatBase/WYIMShowRichEdit.h"
#include "IMLib/Logon/MainCharacter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
const int kMessages = 5000;
const int kHeadIndent = 100;
const int kBodyIndent = 300;
const double kTailRatio = 1.5;
const double kWholeRatio = 0.3;

void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::wstring MessageBody(int i)
{
    return L"第" + std::to_wstring(i) + L"条消息 hello 【/5】 今天天气不错";
}

std::wstring MessageText(int i)
{
    CHARFORMATW cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    cf.yHeight = 180;
    cf.bCharSet = GB2312_CHARSET;
    wcscpy(cf.szFaceName, L"宋体");
    return FormatChatText(cf, MessageBody(i));
}

// The 5,000 messages' lines into the system's rich edit, in seconds.
double BareRichEditSeconds(HWND hParent)
{
    HWND hEdit = bench::CreateBareRichEdit(hParent);
    if (!hEdit)
        return -1;
    const double start = bench::Seconds();
    for (int i = 0; i < kMessages; ++i) {
        const std::wstring lines = L"小明 12:34:56\r\n" + MessageBody(i) + L"\r\n";
        ::SendMessageW(hEdit, EM_SETSEL, -1, -1);
        ::SendMessageW(hEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
        ::UpdateWindow(hEdit);
        PumpPending();
    }
    const double seconds = bench::Seconds() - start;
    ::DestroyWindow(hEdit);
    return seconds;
}

void AppendMessage(CWYIMShowRichEdit& view, const std::wstring& text)
{
    CWYIMShowRichEdit::WaitImageList waiting;
    view.BeginInsertMsg();
    view.SetIndent(kHeadIndent);
    view.InsertMsgText(L"小明 12:34:56", 0xFF0000, false);
    view.InsertNewLine();
    view.AddMsgUBB(text, &waiting, kBodyIndent);
    view.InsertNewLine();
    view.EndInsertMsg(3);
    view.UpdateWindow();
    PumpPending();
}
} // namespace

int main()
{
    int nExit = 0;
    HWND hParent = bench::OpenControlParent("ChatViewBench", nExit);
    if (!hParent)
        return nExit;
    if (!::LoadLibraryW((bench::ProgramFolder() + L"Smileset.dll").c_str())) {
        fprintf(stderr, "ChatViewBench needs Smileset.dll beside it\n");
        return 1;
    }
    CMainCharacter::NewInstance()->m_id = 4321;
    const double bare = BareRichEditSeconds(hParent);
    if (bare < 0) {
        fprintf(stderr, "ChatViewBench could not make the system's rich edit\n");
        return 1;
    }
    {
        CWYIMShowRichEdit view;
        view.Create(L"FreeRichEdit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), CWnd::FromHandle(hParent), 1);
        view.Init(hParent);
        view.LimitText(1 << 22);
        view.SetReadOnly(TRUE);
        std::vector<std::wstring> texts;
        for (int i = 0; i < kMessages; ++i)
            texts.push_back(MessageText(i));
        const double start = bench::Seconds();
        double firstEnd = start, tailStart = start;
        for (int i = 0; i < kMessages; ++i) {
            if (i == 500)
                firstEnd = bench::Seconds();
            if (i == kMessages - 500)
                tailStart = bench::Seconds();
            AppendMessage(view, texts[static_cast<size_t>(i)]);
        }
        const double end = bench::Seconds();
        const double first = (firstEnd - start) * 1e3 / 500;
        const double tail = (end - tailStart) * 1e3 / 500;
        printf("%-40s %12.3f ms/message\n", "append and paint, first 500", first);
        printf("%-40s %12.3f ms/message\n", "append and paint, last 500", tail);
        printf("%-40s %12.3f ms/message\n", "append and paint, all 5000", (end - start) * 1e3 / kMessages);
        bench::Verdict("chat view append and paint, last 500 against first 500", tail, "ms/msg", first,
                       bench::RatioBound{kTailRatio});
        bench::Verdict("chat view append and paint, all 5000, against a bare rich edit", end - start, "s", bare,
                       bench::RatioBound{kWholeRatio});
        printf("%-40s %12d\n", "  lines kept", view.GetLineCount());
    }
    CMainCharacter::RemoveInstance();
    ::DestroyWindow(hParent);
    return 0;
}
