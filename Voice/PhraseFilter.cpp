#include "Voice/PhraseFilter.h"

namespace {
enum { SENSITIVE = 1, ABUSIVE = 2 };

struct stPhrase {
    const wchar_t* pszText;
    int nLists;
};

// Policy data: names that pass the user off as the service or its staff,
// and unlawful trade, belong to the first list; the second holds terms of
// abuse and obscenity and, against impersonation in chat, six of the first
// kind. The lists hold 16 and 31 phrases.
const stPhrase kPhrases[] = {
    {L"官方客服", SENSITIVE | ABUSIVE},
    {L"系统管理员", SENSITIVE | ABUSIVE},
    {L"Vorna官方", SENSITIVE | ABUSIVE},
    {L"超级管理员", SENSITIVE | ABUSIVE},
    {L"客服中心", SENSITIVE | ABUSIVE},
    {L"系统公告", ABUSIVE},
    {L"中奖通知", SENSITIVE},
    {L"免费领取", SENSITIVE},
    {L"代练", SENSITIVE},
    {L"外挂", SENSITIVE},
    {L"赌博", SENSITIVE},
    {L"毒品", SENSITIVE},
    {L"枪支", SENSITIVE},
    {L"炸弹", SENSITIVE},
    {L"迷药", SENSITIVE},
    {L"办证", SENSITIVE},
    {L"恐怖袭击", SENSITIVE},
    {L"操你妈", ABUSIVE},
    {L"他妈的", ABUSIVE},
    {L"傻逼", ABUSIVE},
    {L"傻屄", ABUSIVE},
    {L"王八蛋", ABUSIVE},
    {L"混蛋", ABUSIVE},
    {L"贱人", ABUSIVE},
    {L"婊子", ABUSIVE},
    {L"狗日的", ABUSIVE},
    {L"草泥马", ABUSIVE},
    {L"去死吧", ABUSIVE},
    {L"滚蛋", ABUSIVE},
    {L"白痴", ABUSIVE},
    {L"脑残", ABUSIVE},
    {L"畜生", ABUSIVE},
    {L"杂种", ABUSIVE},
    {L"鸡巴", ABUSIVE},
    {L"日你", ABUSIVE},
    {L"妈的", ABUSIVE},
    {L"蠢货", ABUSIVE},
    {L"废物", ABUSIVE},
    {L"贱货", ABUSIVE},
    {L"骚货", ABUSIVE},
    {L"色情", ABUSIVE},
    {L"强奸", ABUSIVE},
};
} // namespace

CPhraseFilter::CPhraseFilter()
{
    for (const stPhrase& phrase : kPhrases) {
        if (phrase.nLists & SENSITIVE)
            m_sensitive.push_back(phrase.pszText);
        if (phrase.nLists & ABUSIVE)
            m_abusive.push_back(phrase.pszText);
    }
}

void CPhraseFilter::Filter(const std::vector<std::wstring>& phrases, std::wstring& text)
{
    static const std::wstring kMask = L"**";
    for (const std::wstring& phrase : phrases) {
        if (phrase.empty())
            continue;
        for (size_t at = text.find(phrase); at != std::wstring::npos; at = text.find(phrase, at + kMask.size()))
            text.replace(at, phrase.size(), kMask);
    }
}
