/*
 * Decodes a flock system message into the content its dialog shows: text runs, links, icon, button
 * labels and ids. ReadFlockSysMsg sets the look for the kind, reads the flock id and lets FillRuns
 * work on a copy, which it hands out only when the payload held all the kind needs. A broken
 * message therefore still gets its icon and buttons, but no runs. Nothing is kept between calls.
 */
#include "IM/Flock/Notices/FlockSysMsgText.h"

#include "IM/Notice/SysMsgPayload.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/StringConv.h"

#include <ctime>

namespace {
typedef CSystemMessageManager::SystemMessage SystemMessage;

// A name field holds 33 bytes with its terminator.
const size_t kNameBytes = 32;
const unsigned kIconQuestion = 472;
const unsigned kIconNotice = 473;

std::wstring Wide(std::string text)
{
    return appAnsiToWide(text, CP_OEMCP);
}

// Reads the counted names in order from nOffset on; all or nothing.
bool ReadNames(const CSysMsgPayload& data, size_t nOffset, std::initializer_list<std::wstring*> names)
{
    for (std::wstring* pName : names) {
        std::string text;
        // The offset carries over from one text to the next, so the second name is read from where
        // the first ended.
        if (!data.Prefixed(nOffset, text))
            return false;
        // Cut before the conversion, because the limit counts bytes and not wide characters.
        appCutAnsi(text, kNameBytes, CP_OEMCP);
        *pName = Wide(text);
    }
    return true;
}

// Appends runs to a content it only refers to, so the content must outlive it. The order of the
// calls is the order on screen and also gives the index a link click reports.
class CRunWriter {
public:
    CRunWriter(stFlockMsgContent& content) : m_content(content) {}
    CRunWriter& Plain(const std::wstring& text)
    {
        m_content.runs.push_back({text, stFlockMsgRun::PLAIN});
        return *this;
    }
    CRunWriter& User(const std::wstring& name, uint32_t dwID)
    {
        // The id is part of the link's text: name "Ann" with id 42 reads "Ann(42)".
        m_content.runs.push_back({name + L"(" + std::to_wstring(dwID) + L")", stFlockMsgRun::USER_LINK});
        return *this;
    }
    CRunWriter& Flock(const std::wstring& name, uint32_t dwID)
    {
        m_content.runs.push_back({name + L"(" + std::to_wstring(dwID) + L")", stFlockMsgRun::FLOCK_LINK});
        return *this;
    }

private:
    stFlockMsgContent& m_content;
};

std::wstring FlockNameOrID(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
    // Kind 7 carries no name, so it comes from the client's own flock list. For an unknown flock 7
    // the id stands in and the link reads "7(7)".
    return pFlock ? Wide(pFlock->m_name) : std::to_wstring(dwFlockID);
}

// Fills the runs of a kind; false when the payload does not hold them.
bool FillRuns(const SystemMessage& msg, int nKind, const CSysMsgPayload& data, stFlockMsgContent& c)
{
    CRunWriter w(c);
    const uint32_t u = c.dwUserID;
    const uint32_t g = c.dwFlockID;
    std::wstring user, flock;
    uint8_t byValue = 0;
    switch (nKind) {
    case 1:
        // The flock id fills bytes 0 to 3, the role is byte 4 and the names follow from 5.
        if (!data.Byte(4, c.byInviterRole) || !ReadNames(data, 5, {&user, &flock}))
            return false;
        w.Plain(c.byInviterRole == 1 ? L"群主" : c.byInviterRole == 2 ? L"管理员" : L"用户").User(user, u);
        w.Plain(L"邀请您加入群").Flock(flock, g).Plain(L"。");
        return true;
    case 2: {
        uint8_t byResult = 0;
        // The result is byte 8, the answering manager's role byte 9, and the names start at 10.
        if (!data.Byte(8, byResult) || !data.Byte(9, byValue) || !ReadNames(data, 10, {&user, &flock}))
            return false;
        // Any other result counts as filled but has no runs and sets neither flag, so the view is
        // empty and the window keeps its normal height.
        if (byResult != 1 && byResult != 2)
            return true;
        c.bAccepted = byResult == 1;
        c.bRefused = byResult == 2;
        w.Plain(byValue == 0 ? L"群主" : L"管理员").User(user, u);
        if (c.bAccepted) {
            w.Plain(L"通过了您申请加入群").Flock(flock, g).Plain(L"的请求。");
            return true;
        }
        w.Plain(L"拒绝了您申请加入群").Flock(flock, g).Plain(L"的请求。\r\n\r\n");
        w.Plain(L"拒绝理由：(" + GetTimeString(msg.GetTime()) + L")").Plain(Wide(msg.text));
        return true;
    }
    case 3: case 6:
        // These kinds show the message's own text; the payload needs to give only the flock id.
        w.Plain(Wide(msg.text));
        return true;
    case 4:
        if (!data.Byte(4, byValue) || !ReadNames(data, 5, {&user, &flock}))
            return false;
        w.Plain(L"您已被群").Flock(flock, g).Plain(byValue == 0 ? L"的群主" : L"的管理员").User(user, u);
        w.Plain(L"请出了群。");
        return true;
    case 5:
        // This kind has its flock id at offset 4, not 0, so the names start at 8.
        if (!ReadNames(data, 8, {&user, &flock}))
            return false;
        w.User(user, u).Plain(L"退出群").Flock(flock, g).Plain(L"。");
        return true;
    case 7:
        if (!data.Byte(4, byValue))
            return false;
        w.Plain(byValue ? L"您已成为群" : L"您已被取消群").Flock(FlockNameOrID(g), g);
        w.Plain(byValue ? L"的管理员。" : L"的管理员身份。");
        return true;
    case 8:
        if (!ReadNames(data, 4, {&user, &flock}))
            return false;
        w.Plain(L"用户").User(user, u).Plain(L"拒绝加入群").Flock(flock, g).Plain(L"。");
        return true;
    case 9:
        if (!ReadNames(data, 4, {&flock}))
            return false;
        w.Plain(L"您真的要解散群").Flock(flock, g).Plain(L"吗？");
        return true;
    case 10:
        if (!ReadNames(data, 4, {&flock}))
            return false;
        // The flock is dissolved, so its name is plain text here and not a link to its settings.
        // Kind 11 does the same.
        w.Plain(L"您已成功解散群" + flock + L"(" + std::to_wstring(g) + L")。");
        return true;
    case 11:
        if (!ReadNames(data, 4, {&user, &flock}))
            return false;
        w.Plain(L"群" + flock + L"(" + std::to_wstring(g) + L")").Plain(L"已被群主").User(user, u).Plain(L"解散。");
        return true;
    case 12:
        if (!ReadNames(data, 4, {&user, &flock}))
            return false;
        w.User(user, u).Plain(L"已经同意加入群").Flock(flock, g).Plain(L"。");
        return true;
    default:
        return false;
    }
}

void SetLook(int nKind, stFlockMsgContent& c)
{
    // Kinds 3 and 9 to 12 take the question icon, the others the notice icon.
    const bool bQuestionIcon = nKind == 3 || nKind >= 9;
    c.nIcon = bQuestionIcon ? kIconQuestion : kIconNotice;
    if (nKind == 1) {
        c.bTwoButtons = true;
        c.okText = L"接受";
        c.cancelText = L"拒绝";
    } else if (nKind == 9) {
        // okText keeps its default; only the second button needs a label.
        c.bTwoButtons = true;
        c.cancelText = L"取消";
    }
}
} // namespace

std::wstring stFlockMsgContent::PlainText() const
{
    std::wstring text;
    for (const stFlockMsgRun& run : runs)
        text += run.text;
    return text;
}

stFlockMsgContent ReadFlockSysMsg(const SystemMessage& msg, int nKind)
{
    stFlockMsgContent content;
    if (nKind < 1 || nKind > 12)
        return content;
    SetLook(nKind, content);
    const CSysMsgPayload data(msg);
    if (!data.DWord(nKind == 5 ? 4 : 0, content.dwFlockID))
        return content;
    content.dwUserID = msg.sourceId;
    // FillRuns may write fields before it fails. An invitation with a readable role but a broken
    // name would otherwise leave byInviterRole set in content marked unfilled.
    stFlockMsgContent filled = content;
    if (!FillRuns(msg, nKind, data, filled))
        return content;
    filled.bFilled = true;
    return filled;
}

std::wstring GetTimeString(int64_t llTime)
{
    const time_t t = static_cast<time_t>(llTime);
    struct tm local;
    // Fails for times the C library cannot convert, such as negative ones.
    if (localtime_s(&local, &t) != 0)
        return std::wstring();
    wchar_t szText[128];
    if (wcsftime(szText, 128, L"%Y-%m-%d %H:%M:%S", &local) == 0)
        return std::wstring();
    return szText;
}
