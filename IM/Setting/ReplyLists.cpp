/*
 * Edits a fixed-size working copy of the auto and quick replies between Load and Store. Reply
 * numbers are 1-based while array places are 0-based, and 0 means no choice. New texts pass
 * through Fitted and removals through RemoveEntry, which keeps the used entries at the front
 * without gaps.
 */
#include "IM/Setting/ReplyLists.h"

#include "IM/Setting/SettingText.h"

#include <algorithm>

namespace {
int ClampCount(uint32_t dwCount)
{
    // Compared while still unsigned, so a huge count becomes the maximum and not a negative
    // number.
    return dwCount > CReplyLists::MAX_REPLIES ? CReplyLists::MAX_REPLIES : static_cast<int>(dwCount);
}

// Removes entry nNumber (1-based) of the first nCount, clearing the last.
void RemoveEntry(std::wstring (&texts)[CReplyLists::MAX_REPLIES], int& nCount, int nNumber)
{
    // Removing 2 from A, B, C gives A, C and moves B to the last place, where it is cleared.
    std::rotate(texts + nNumber - 1, texts + nNumber, texts + CReplyLists::MAX_REPLIES);
    texts[CReplyLists::MAX_REPLIES - 1].clear();
    --nCount;
}

int FollowRemoval(int nChosen, int nRemoved)
{
    // With entry 2 removed, a choice of 3 becomes 2 and 1 stays 1. A choice of 0 stays 0, since
    // removed numbers start at 1.
    if (nChosen == nRemoved)
        return 0;
    return nChosen > nRemoved ? nChosen - 1 : nChosen;
}

// Replies are cut to what their record entry holds, as the user will read
// them back.
std::wstring Fitted(const std::wstring& text)
{
    // The trip to the record's encoding and back shows at once what cutting or conversion will
    // lose.
    return FromFieldText(ToFieldText(text, REPLY_TEXT_SIZE - 1).c_str(), REPLY_TEXT_SIZE - 1);
}
} // namespace

void CReplyLists::Load(const stSysAutoReplySetInfo& record)
{
    m_nAutoCount = ClampCount(record.dwAutoReplyCount);
    m_nQuickCount = ClampCount(record.dwQuickReplyCount);
    // The counts must be set first. An away or busy number past the count becomes 0, while the
    // quick number is limited to the last reply.
    m_nAwayNo = record.dwAutoReplyInUse <= static_cast<uint32_t>(m_nAutoCount) ? static_cast<int>(record.dwAutoReplyInUse) : 0;
    m_nBusyNo = record.dwAutoReplyState <= static_cast<uint32_t>(m_nAutoCount) ? static_cast<int>(record.dwAutoReplyState) : 0;
    m_nQuickCurrent = std::min(ClampCount(record.dwQuickReplyChosen), m_nQuickCount);
    for (int i = 0; i < MAX_REPLIES; ++i) {
        m_auto[i] = FromField(record.szAutoReply[i]);
        m_quick[i] = FromField(record.szQuickReply[i]);
    }
}

void CReplyLists::Store(stSysAutoReplySetInfo& record) const
{
    record.dwAutoReplyCount = static_cast<uint32_t>(m_nAutoCount);
    record.dwQuickReplyCount = static_cast<uint32_t>(m_nQuickCount);
    record.dwAutoReplyInUse = static_cast<uint32_t>(m_nAwayNo);
    record.dwAutoReplyState = static_cast<uint32_t>(m_nBusyNo);
    record.dwQuickReplyChosen = static_cast<uint32_t>(m_nQuickCurrent);
    for (int i = 0; i < MAX_REPLIES; ++i) {
        ToField(record.szAutoReply[i], m_auto[i]);
        ToField(record.szQuickReply[i], m_quick[i]);
    }
}

bool CReplyLists::AddAuto(const std::wstring& text)
{
    if (m_nAutoCount >= MAX_REPLIES)
        return false;
    m_auto[m_nAutoCount++] = Fitted(text);
    return true;
}

void CReplyLists::EditAuto(int nNumber, const std::wstring& text)
{
    if (nNumber >= 1 && nNumber <= m_nAutoCount)
        m_auto[nNumber - 1] = Fitted(text);
}

void CReplyLists::DeleteAuto(int nNumber)
{
    if (nNumber < 1 || nNumber > m_nAutoCount)
        return;
    RemoveEntry(m_auto, m_nAutoCount, nNumber);
    m_nAwayNo = FollowRemoval(m_nAwayNo, nNumber);
    m_nBusyNo = FollowRemoval(m_nBusyNo, nNumber);
}

bool CReplyLists::AddQuick()
{
    if (m_nQuickCount >= MAX_REPLIES)
        return false;
    // Load also fills places past the count, so old text may stand here.
    m_quick[m_nQuickCount].clear();
    m_nQuickCurrent = ++m_nQuickCount;
    return true;
}

void CReplyLists::DeleteQuick(int nNumber)
{
    if (nNumber < 1 || nNumber > m_nQuickCount)
        return;
    RemoveEntry(m_quick, m_nQuickCount, nNumber);
    m_nQuickCurrent = m_nQuickCount == 0 ? 0 : std::max(nNumber - 1, 1);
}

void CReplyLists::SetQuickText(int nNumber, const std::wstring& text)
{
    if (nNumber >= 1 && nNumber <= m_nQuickCount)
        m_quick[nNumber - 1] = Fitted(text);
}
