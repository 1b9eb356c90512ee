#include "IM/IMService/AppCommandParser_Game.h"

#include "IM/IMService/FixedRecord.h"
#include "IM/Shell/IMApp.h"
#include "IMLib/AppCommand/AppEventRecord.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMBaseLib/FixedText.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceManager.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
const UINT_PTR kGameTimerA = 1341;
const UINT_PTR kGameTimerB = 1343;
const UINT kGameTimerMs = 3600000;
const size_t kChatHeadChars = 70;
const size_t kChatBodyBytes = 1024;

// One field of a callback record copied from the event record: width bytes
// from src to dst; a text field is cut to its width and ends in a zero.
struct stCopy {
    uint16_t dst;
    uint16_t src;
    uint16_t width;
    bool bText;
};

stCopy Raw(uint16_t dst, uint16_t src, uint16_t width)
{
    return {dst, src, width, false};
}
stCopy Text(uint16_t dst, uint16_t src, uint16_t width)
{
    return {dst, src, width, true};
}

// The event record as the row reads it: bounded by its length.
class CEventBytes {
public:
    CEventBytes(const stAppEventRecord* pRecord)
        : m_p(pRecord ? static_cast<const uint8_t*>(pRecord->pData) : nullptr), m_n(pRecord && pRecord->pData ? pRecord->nLen : 0)
    {
    }
    bool IsNull() const { return !m_p; }
    size_t Size() const { return m_n; }
    bool Has(size_t nOffset, size_t nWidth) const { return m_p && nOffset <= m_n && nWidth <= m_n - nOffset; }
    const uint8_t* At(size_t nOffset) const { return m_p + nOffset; }
    template <class T>
    T Get(size_t nOffset) const
    {
        T value = T();
        if (Has(nOffset, sizeof(T)))
            memcpy(&value, m_p + nOffset, sizeof(T));
        return value;
    }
    // True when every field lies in the record; else the refusal is logged.
    bool Covers(unsigned nSubId, std::initializer_list<stCopy> copies) const
    {
        for (const stCopy& c : copies) {
            if (!Has(c.src, c.width))
                return Refuse(nSubId);
        }
        return true;
    }
    bool Refuse(unsigned nSubId) const
    {
        Release_WriteLogF("Game event %u: a record of %u bytes is too short\n", nSubId, static_cast<unsigned>(m_n));
        return false;
    }

private:
    const uint8_t* m_p;
    size_t m_n;
};

void CopyFields(CCallBackRecord& out, const CEventBytes& in, std::initializer_list<stCopy> copies)
{
    for (const stCopy& c : copies) {
        if (!in.Has(c.src, c.width))
            continue;
        if (c.bText)
            out.PutText(c.dst, std::string(reinterpret_cast<const char*>(in.At(c.src)), c.width), c.width);
        else
            out.PutBytes(c.dst, in.At(c.src), c.width);
    }
}

const stCopy kChannelID = Raw(4, 6, 8);

// The number of entries of nEntry bytes from nFirst that the record holds,
// at most nCount.
size_t ClampCount(const CEventBytes& in, size_t nCount, size_t nFirst, size_t nEntry)
{
    if (in.Size() <= nFirst)
        return 0;
    return std::min(nCount, (in.Size() - nFirst) / nEntry);
}

CMainVoiceChannel* Model()
{
    return CMainVoiceChannel::GetSingleton();
}

bool IsCurrentChannel(const CEventBytes& in)
{
    CMainVoiceChannel* pModel = Model();
    return pModel && in.Has(6, 8) && in.Get<uint64_t>(6) == pModel->m_qwChannelID;
}

uint32_t OwnUserID()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    return pMainChar ? pMainChar->m_id : 0;
}

// Callback 39, the channel-state record of sub-ids 51, 76, 81 and 82.
CCallBackRecord ChannelState(const CEventBytes& in, std::initializer_list<stCopy> copies, uint8_t byKind)
{
    CCallBackRecord out(39, 60);
    CopyFields(out, in, copies);
    out.Put<uint8_t>(59, byKind);
    return out;
}

// Callback 30 of sub-ids 64 to 66.
CCallBackRecord MicSetting(const CEventBytes& in, uint16_t w12, uint16_t w14)
{
    CCallBackRecord out(30, 24);
    CopyFields(out, in, {kChannelID, Raw(16, 14, 4), Raw(20, 18, 4)});
    out.Put(12, w12);
    out.Put(14, w14);
    return out;
}

// The wide text of a chat event, up to its zero or the record's end.
std::wstring WideTextAt(const CEventBytes& in, size_t nOffset)
{
    std::wstring text;
    for (size_t at = nOffset; in.Has(at, 2); at += 2) {
        const wchar_t c = static_cast<wchar_t>(in.Get<uint16_t>(at));
        if (!c)
            break;
        text += c;
    }
    return text;
}

uint32_t ColourOfHead(const std::wstring& head)
{
    if (head.size() < 44)
        return 0;
    return static_cast<uint32_t>(wcstoul(head.substr(36, 8).c_str(), nullptr, 10));
}
} // namespace

CAppCommandParser_Game::CAppCommandParser_Game()
    : m_deliver([](const void* pRecord, size_t nLen) {
          if (CIMApp* pApp = GetIMApp())
              pApp->SendCallBackMsg(pRecord, nLen);
      })
{
}

CAppCommandParser_Game::CAppCommandParser_Game(Delivery deliver) : m_deliver(std::move(deliver)) {}

void CAppCommandParser_Game::Deliver(const CCallBackRecord& record)
{
    if (m_deliver)
        m_deliver(record.Data(), record.Size());
}

bool CAppCommandParser_Game::Parse(unsigned nSubId, WPARAM wParam, LPARAM lParam)
{
    switch (nSubId) {
    case 1:
    case 8:
    case 80:
        return true;
    case 55: {
        CMainVoiceChannel* pModel = Model();
        if (pModel) {
            CCallBackRecord out(21, 12);
            out.Put(4, pModel->m_qwChannelID);
            Deliver(out);
        }
        return true;
    }
    case 73: {
        Deliver(CCallBackRecord(17, 4));
        CMainVoiceChannel* pModel = Model();
        if (pModel && pModel->m_byKind == CVoiceChannel::KIND_GAME) {
            pModel->m_qwChannelID = 0;
            pModel->Reset();
        }
        return true;
    }
    case 93: {
        CMainVoiceChannel* pModel = Model();
        const ChannelMember* pMember = pModel ? pModel->FindMember(static_cast<uint32_t>(wParam)) : nullptr;
        if (pMember) {
            CCallBackRecord out(53, 53);
            out.Put(4, pModel->m_qwChannelID);
            out.Put(12, pMember->wSubChannelID);
            out.Put(14, pMember->dwUserID);
            out.PutText(18, FieldText(pMember->szNickName), 33);
            out.Put(51, pMember->byPower);
            out.Put(52, pMember->byExtra);
            Deliver(out);
        }
        return true;
    }
    case 98: {
        CMainVoiceChannel* pModel = Model();
        if (pModel) {
            CCallBackRecord out(64, 18);
            out.Put(4, pModel->m_qwChannelID);
            out.Put(12, static_cast<uint16_t>(lParam));
            out.Put(14, static_cast<uint32_t>(wParam));
            Deliver(out);
        }
        return true;
    }
    case 107:
        OnSubChannelSettings(static_cast<uint16_t>(wParam));
        return true;
    case 108: {
        CMainVoiceChannel* pModel = Model();
        const SubChannel* pSub = reinterpret_cast<const SubChannel*>(wParam);
        if (pModel && pSub) {
            CCallBackRecord out(67, 19);
            out.Put(4, pModel->m_qwChannelID);
            out.Put(12, pSub->wID);
            out.Put(14, pSub->byMicMode);
            out.Put(15, static_cast<uint32_t>(lParam));
            Deliver(out);
        }
        return true;
    }
    case 109:
        return OnChatText(wParam);
    case 111:
        OnSubChannelTree();
        return true;
    case 152:
        OnMemberList(wParam);
        return true;
    default: {
        bool bKnown = false;
        OnTableRow(nSubId, wParam, lParam, &bKnown);
        return bKnown;
    }
    }
}

// The rows that read only the event record (and, for a few, the model).
bool CAppCommandParser_Game::OnTableRow(unsigned nSubId, WPARAM wParam, LPARAM lParam, bool* pbKnown)
{
    *pbKnown = true;
    const CEventBytes in(reinterpret_cast<const stAppEventRecord*>(wParam));
    // A row that reads nothing else is copied field for field once the
    // record holds every field.
    auto simple = [&](uint32_t dwType, size_t nSize, std::initializer_list<stCopy> copies) {
        if (in.IsNull() || !in.Covers(nSubId, copies))
            return false;
        CCallBackRecord out(dwType, nSize);
        CopyFields(out, in, copies);
        Deliver(out);
        return true;
    };
    switch (nSubId) {
    case 50: {
        if (!in.Has(6, 1))
            return in.IsNull() || in.Refuse(nSubId);
        const uint8_t by = in.Get<uint8_t>(6);
        CCallBackRecord out(18, 5);
        out.Put<uint8_t>(4, by == 2 ? 2 : by == 3 ? 3 : 1);
        Deliver(out);
        return true;
    }
    case 51:
        if (!simple(19, 62, {kChannelID, Raw(12, 14, 4), Text(16, 18, 41), Raw(57, 59, 5)}))
            return false;
        if (in.Get<uint8_t>(63) == 4)
            Deliver(ChannelState(in, {kChannelID, Text(16, 18, 41), Raw(57, 61, 1), Raw(58, 62, 1)}, 0));
        return true;
    case 52:
        return simple(20, 46, {kChannelID, Text(12, 15, 33), Raw(45, 14, 1)});
    case 56: {
        if (in.IsNull() || !in.Covers(nSubId, {Raw(4, 6, 1), Raw(5, 7, 4)}))
            return false;
        const size_t n = ClampCount(in, in.Get<uint32_t>(7), 11, 8);
        CCallBackRecord out(24, 9 + 8 * n);
        out.Put(4, in.Get<uint8_t>(6));
        out.Put(5, static_cast<uint32_t>(n));
        out.PutBytes(9, in.At(11), 8 * n);
        Deliver(out);
        return true;
    }
    case 57:
    case 58:
    case 59: {
        const std::initializer_list<stCopy> copies = {Raw(5, 6, 8), Text(13, 14, 41), Raw(54, 55, 4)};
        if (in.IsNull() || !in.Covers(nSubId, copies))
            return false;
        CCallBackRecord out(25, 58);
        out.Put<uint8_t>(4, static_cast<uint8_t>(nSubId - 57));
        CopyFields(out, in, copies);
        Deliver(out);
        return true;
    }
    case 61:
        return simple(27, 51, {kChannelID, Raw(12, 15, 4), Text(16, 19, 33), Raw(49, 14, 1), Raw(50, 52, 1)});
    case 62:
        return simple(28, 49, {kChannelID, Raw(12, 14, 4), Text(16, 18, 33)});
    case 63:
        return simple(29, 19, {kChannelID, Raw(12, 18, 2), Raw(14, 14, 4), Raw(18, 20, 1)});
    case 64:
    case 65: {
        if (in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(0, 18, 4), Raw(0, 22, 2)}) || !IsCurrentChannel(in))
            return false;
        CMainVoiceChannel* pModel = Model();
        const ChannelMember* pMember = pModel->FindMember(in.Get<uint32_t>(18));
        if (!pMember || (nSubId == 65 && pMember->wSubChannelID == 0))
            return false;
        const SubChannel* pSub = pModel->FindSubChannel(pMember->wSubChannelID);
        if (!pSub)
            return false;
        Deliver(MicSetting(in, nSubId == 64 ? in.Get<uint16_t>(22) : pMember->wSubChannelID, pSub->wSetting3));
        return true;
    }
    case 66:
        if (in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(0, 18, 4), Raw(0, 22, 2)}))
            return false;
        Deliver(MicSetting(in, in.Get<uint16_t>(22), 0));
        return true;
    case 67:
        return simple(31, 30, {kChannelID, Raw(12, 14, 4), Raw(16, 18, 4), Raw(20, 22, 2), Raw(23, 25, 1)});
    case 68: {
        const std::initializer_list<stCopy> copies = {kChannelID,        Raw(12, 14, 4), Raw(16, 18, 2), Raw(18, 20, 2),
                                                      Raw(20, 22, 1),    Raw(21, 23, 1), Raw(22, 24, 4), Raw(26, 28, 1),
                                                      Raw(27, 29, 2)};
        if (in.IsNull() || !in.Covers(nSubId, copies))
            return false;
        const size_t n = ClampCount(in, in.Get<uint16_t>(29), 31, 5);
        CCallBackRecord out(32, 29 + 5 * n);
        CopyFields(out, in, copies);
        out.Put(27, static_cast<uint16_t>(n));
        out.PutBytes(29, in.At(31), 5 * n);
        Deliver(out);
        return true;
    }
    case 69:
        return simple(33, 20, {kChannelID, Raw(12, 14, 4), Raw(16, 18, 2), Raw(18, 20, 1), Raw(19, 21, 1)});
    case 70:
        return simple(34, 17, {kChannelID, Raw(12, 14, 4), Raw(16, 18, 1)});
    case 71:
        return simple(36, 41, {Raw(4, 6, 4), Text(8, 10, 33)});
    case 72:
        return simple(35, 23, {kChannelID, Raw(12, 14, 2), Raw(14, 16, 4), Raw(18, 20, 4), Raw(22, 24, 1)});
    case 74:
        return simple(37, 23, {kChannelID, Raw(12, 22, 2), Raw(14, 14, 4), Raw(18, 18, 4), Raw(22, 24, 1)});
    case 75:
        return simple(38, 24, {kChannelID, Raw(12, 24, 2), Raw(14, 14, 4), Raw(18, 18, 4), Raw(22, 22, 1), Raw(23, 23, 1)});
    case 76: {
        const std::initializer_list<stCopy> copies = {kChannelID, Text(16, 18, 41), Raw(57, 61, 1), Raw(58, 62, 1)};
        if (in.IsNull() || !in.Covers(nSubId, copies) || !in.Has(63, 1) || in.Get<uint8_t>(63) != 4)
            return false;
        Deliver(ChannelState(in, copies, 0));
        return true;
    }
    case 78: {
        if (in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(0, 14, 1)}))
            return false;
        const uint8_t by = in.Get<uint8_t>(14);
        if (by == 1 || by == 6) {
            CCallBackRecord out(40, 13);
            CopyFields(out, in, {kChannelID});
            Deliver(out);
        } else if (by == 7) {
            CCallBackRecord out(16, 12);
            CopyFields(out, in, {kChannelID});
            Deliver(out);
        }
        return true;
    }
    case 79: {
        if (!simple(42, 60, {kChannelID, Raw(12, 14, 4), Text(16, 25, 41), Raw(57, 73, 1), Raw(58, 71, 1), Raw(59, 24, 1)}))
            return false;
        if (!in.Covers(nSubId, {Raw(12, 74, 1), Raw(13, 75, 1)}))
            return true;
        CCallBackRecord out(54, 15);
        CopyFields(out, in, {kChannelID, Raw(12, 74, 1), Raw(13, 75, 1)});
        out.Put<uint8_t>(14, 1);
        Deliver(out);
        return true;
    }
    case 81: {
        if (!simple(43, 13, {kChannelID, Raw(12, 14, 1)}))
            return false;
        const uint8_t r = in.Get<uint8_t>(14);
        if (r == 1)
            Deliver(ChannelState(in, {kChannelID}, 1));
        if (r == 2) {
            CCallBackRecord out(40, 13);
            CopyFields(out, in, {kChannelID});
            out.Put<uint8_t>(12, 1);
            Deliver(out);
        }
        return true;
    }
    case 82: {
        const std::initializer_list<stCopy> copies = {Raw(4, 0, 8), Text(16, 86, 41)};
        if (in.IsNull() || !in.Covers(nSubId, copies))
            return false;
        Deliver(ChannelState(in, copies, 2));
        return true;
    }
    case 83:
        return simple(44, 20, {kChannelID, Raw(12, 14, 4), Raw(16, 18, 4)});
    case 84:
        return simple(45, 12, {kChannelID});
    case 85:
    case 86:
        return simple(46, 53, {kChannelID, Raw(12, 14, 4), Raw(16, 18, 4), Text(20, 22, 33)});
    case 87:
        return simple(47, 16, {kChannelID, Raw(12, 14, 4)});
    case 88:
        return simple(16, 12, {kChannelID});
    case 89: {
        if (in.IsNull() || !in.Covers(nSubId, {Raw(4, 6, 2)}))
            return false;
        const size_t n = ClampCount(in, in.Get<uint16_t>(6), 8, 37);
        CCallBackRecord out(49, 6 + 37 * n);
        out.Put(4, static_cast<uint16_t>(n));
        out.PutBytes(6, in.At(8), 37 * n);
        for (size_t i = 0; i < n; ++i)
            out.Put<uint8_t>(6 + 37 * i + 4 + 32, 0);
        Deliver(out);
        return true;
    }
    case 90: {
        if (in.IsNull() || !in.Covers(nSubId, {Raw(4, 6, 4), Raw(8, 10, 2)}))
            return false;
        const size_t n = ClampCount(in, in.Get<uint16_t>(10), 12, 8);
        CCallBackRecord out(50, 12 + 8 * n);
        CopyFields(out, in, {Raw(4, 6, 4)});
        out.Put(8, static_cast<uint32_t>(n));
        out.PutBytes(12, in.At(12), 8 * n);
        Deliver(out);
        return true;
    }
    case 91:
        return simple(51, 61, {Raw(4, 14, 4), Raw(8, 6, 8), Text(16, 18, 41), Raw(57, 59, 4)});
    case 94: {
        if (!in.Covers(nSubId, {kChannelID, Raw(12, 14, 1), Raw(13, 15, 1)}) || in.IsNull())
            return false;
        CCallBackRecord out(54, 15);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 1), Raw(13, 15, 1)});
        Deliver(out);
        return true;
    }
    case 95: {
        if (!CVoiceManager::GetSingleton() || in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(12, 14, 2)}))
            return false;
        CCallBackRecord out(55, 16);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 2)});
        out.Put(14, static_cast<uint8_t>(lParam));
        out.Put<uint8_t>(15, in.Get<uint8_t>(16) == 8 ? 1 : 0);
        Deliver(out);
        return true;
    }
    case 96:
        return simple(56, 13, {kChannelID, Raw(12, 14, 1)});
    case 97: {
        if (in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(12, 14, 2), Raw(0, 16, 2)}) || !IsCurrentChannel(in))
            return false;
        CMainVoiceChannel* pModel = Model();
        const ChannelMember* pMe = pModel->GetMyMember();
        const uint16_t wSub = in.Get<uint16_t>(14);
        const SubChannel* pSub = pModel->FindSubChannel(wSub);
        if (!pMe || pMe->wSubChannelID != wSub || !pSub)
            return false;
        const size_t n = ClampCount(in, in.Get<uint16_t>(16), 18, 4);
        CCallBackRecord out(57, 21 + 4 * n);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 2)});
        out.Put(14, pSub->byMicMode);
        out.Put(15, pSub->dwMicTime);
        out.Put(19, static_cast<uint16_t>(n));
        out.PutBytes(21, in.At(18), 4 * n);
        Deliver(out);
        return true;
    }
    case 99: {
        if (in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(12, 14, 2), Raw(18, 16, 4)}))
            return false;
        CCallBackRecord out(58, 22);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 2), Raw(18, 16, 4)});
        Deliver(out);
        return true;
    }
    case 100:
        return simple(58, 22, {kChannelID, Raw(12, 18, 2), Raw(14, 14, 4), Raw(18, 20, 4)});
    case 101:
        return simple(59, 22, {kChannelID, Raw(12, 18, 2), Raw(14, 14, 4), Raw(18, 20, 4)});
    case 102:
        return simple(60, 19, {kChannelID, Raw(12, 14, 2), Raw(14, 16, 1), Raw(15, 17, 4)});
    case 103:
        return simple(61, 26, {kChannelID, Raw(12, 18, 2), Raw(14, 14, 4), Raw(18, 20, 4), Raw(22, 24, 4)});
    case 104:
        return simple(62, 30, {kChannelID, Raw(12, 18, 2), Raw(14, 14, 4), Raw(18, 20, 4), Raw(22, 24, 4), Raw(26, 28, 4)});
    case 105:
        return simple(63, 18, {kChannelID, Raw(12, 18, 2), Raw(14, 14, 4)});
    case 106:
        return simple(65, 22, {kChannelID, Raw(12, 14, 2), Raw(14, 16, 4), Raw(18, 20, 4)});
    case 110: {
        if (in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(12, 14, 2), Raw(0, 18, 1)}))
            return false;
        if (in.Get<uint8_t>(18) != 1 || !CMainCharacter::GetSingleton())
            return true;
        CCallBackRecord out(58, 22);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 2)});
        out.Put(18, OwnUserID());
        Deliver(out);
        return true;
    }
    case 112:
    case 113: {
        if (!Model() || in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(12, 14, 2), Raw(0, 16, 1)}))
            return false;
        const uint8_t by = in.Get<uint8_t>(16);
        const bool bKept = by == 1 || by == 2 || by == 3 || by == 4 || by == 7 || (nSubId == 113 && by == 6);
        CCallBackRecord out(nSubId == 112 ? 70 : 71, 15);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 2)});
        out.Put<uint8_t>(14, bKept ? by : (nSubId == 112 ? 6 : 5));
        Deliver(out);
        return true;
    }
    case 114: {
        if (!Model() || in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(14, 14, 2), Raw(0, 16, 1)}))
            return false;
        const bool bFour = in.Get<uint8_t>(16) == 4;
        CCallBackRecord out(72, 17);
        CopyFields(out, in, {kChannelID, Raw(14, 14, 2)});
        out.Put<uint16_t>(12, bFour ? static_cast<uint16_t>(lParam) : 0);
        out.Put<uint8_t>(16, bFour ? 4 : 5);
        Deliver(out);
        return true;
    }
    case 150: {
        if (!simple(23, 95,
                    {kChannelID,      Raw(12, 14, 4),  Text(16, 68, 41), Raw(57, 39, 1),  Raw(58, 43, 1),  Raw(59, 44, 1),
                     Raw(60, 38, 1),  Raw(61, 34, 2),  Raw(63, 36, 2),   Raw(65, 40, 1),  Raw(66, 41, 1),  Raw(67, 22, 4),
                     Raw(71, 26, 4),  Raw(75, 30, 4),  Raw(79, 42, 1),   Raw(80, 18, 4),  Raw(84, 47, 1),  Raw(85, 55, 4),
                     Raw(89, 49, 1),  Raw(90, 59, 4),  Raw(94, 48, 1)}))
            return false;
        CCallBackRecord out(54, 15);
        CopyFields(out, in, {kChannelID, Raw(12, 45, 1), Raw(13, 46, 1)});
        Deliver(out);
        if (Model())
            OnSubChannelSettings(0);
        return true;
    }
    case 153: {
        if (!Model() || in.IsNull() || !in.Covers(nSubId, {kChannelID, Raw(12, 14, 1), Raw(13, 15, 2)}))
            return false;
        const size_t n = ClampCount(in, in.Get<uint16_t>(15), 17, 9);
        CCallBackRecord out(48, 15 + 9 * n);
        CopyFields(out, in, {kChannelID, Raw(12, 14, 1)});
        out.Put(13, static_cast<uint16_t>(n));
        out.PutBytes(15, in.At(17), 9 * n);
        Deliver(out);
        return true;
    }
    case 154: {
        CClientApplication* pClient = CClientApplication::GetSingleton();
        if (pClient && pClient->GetMainFrame()) {
            ::SetTimer(pClient->GetMainFrame(), kGameTimerA, kGameTimerMs, nullptr);
            ::SetTimer(pClient->GetMainFrame(), kGameTimerB, kGameTimerMs, nullptr);
        }
        return simple(52, 12, {kChannelID});
    }
    default:
        *pbKnown = false;
        return false;
    }
}

bool CAppCommandParser_Game::PassesThrottle(uint32_t dwSender)
{
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    if (!pTime)
        return true;
    const uint32_t t = pTime->GetServerTime();
    if (m_dwChatSecond == 0) {
        ++m_dwChatCount;
        m_dwChatSecond = t;
        return true;
    }
    if (t != m_dwChatSecond) {
        m_dwChatCount = 0;
        m_dwChatSecond = t;
        return true;
    }
    if (m_dwChatCount < kChatPerSecond) {
        ++m_dwChatCount;
        return true;
    }
    if (dwSender == OwnUserID())
        return true;
    CMainVoiceChannel* pModel = Model();
    const ChannelMember* pMember = pModel ? pModel->FindMember(dwSender) : nullptr;
    return pMember && pMember->byPower <= 5;
}

bool CAppCommandParser_Game::OnChatText(WPARAM wParam)
{
    const CEventBytes in(reinterpret_cast<const stAppEventRecord*>(wParam));
    if (in.IsNull())
        return true;
    if (!in.Covers(109, {kChannelID, Raw(0, 2, 4), Raw(0, 14, 4)}))
        return true;
    if (!PassesThrottle(in.Get<uint32_t>(14)))
        return false;
    const std::wstring text = WideTextAt(in, 20);
    const std::wstring head = text.substr(0, std::min(text.size(), kChatHeadChars));
    const std::string body = text.size() > kChatHeadChars ? ToCodePageCut(text.substr(kChatHeadChars).c_str(), kChatBodyBytes, CP_OEMCP) : std::string();
    CCallBackRecord out(68, 27 + body.size());
    CopyFields(out, in, {kChannelID, Raw(12, 2, 4), Raw(16, 14, 4)});
    out.Put(20, ColourOfHead(head));
    out.Put(24, static_cast<uint16_t>(body.size() + 1));
    out.PutBytes(26, body.data(), body.size());
    Deliver(out);
    return true;
}

void CAppCommandParser_Game::OnSubChannelSettings(uint16_t wSubID)
{
    CMainVoiceChannel* pModel = Model();
    const SubChannel* pSub = pModel ? pModel->FindSubChannel(wSubID) : nullptr;
    if (!pSub)
        return;
    CCallBackRecord out(66, 24);
    out.Put(4, pModel->m_qwChannelID);
    out.Put(12, wSubID);
    out.Put(14, pSub->bySetting0);
    out.Put<uint8_t>(15, static_cast<uint8_t>(pSub->wSettingWord & 3));
    out.Put(16, pSub->bySetting2);
    out.Put(17, pSub->wSetting3);
    out.Put(19, pSub->wSetting4);
    out.Put(21, pSub->wSetting5);
    out.Put(23, pSub->bySetting6);
    Deliver(out);
}

void CAppCommandParser_Game::OnSubChannelTree()
{
    CMainVoiceChannel* pModel = Model();
    if (!pModel)
        return;
    std::vector<const SubChannel*> top;
    size_t n = 0;
    for (const auto& entry : pModel->m_subChannels) {
        if (entry.first == 0)
            continue;
        ++n;
        if (entry.second.wParentID == 0)
            top.push_back(&entry.second);
    }
    CCallBackRecord out(69, 14 + 56 * n);
    out.Put(4, pModel->m_qwChannelID);
    out.Put(12, static_cast<uint16_t>(n));
    size_t i = 0;
    auto put = [&](const SubChannel& sub, bool bChild) {
        if (i >= n)
            return;
        const size_t at = 14 + 56 * i++;
        out.Put<uint8_t>(at, bChild ? 1 : 0);
        out.Put<uint16_t>(at + 1, bChild ? sub.wParentID : 0);
        out.Put(at + 3, sub.wID);
        out.Put(at + 5, sub.wSettingWord);
        out.Put(at + 7, sub.dwMicTime);
        out.Put(at + 11, sub.dwMemberCount);
        out.PutText(at + 15, FieldText(sub.szName), 41);
    };
    for (const SubChannel* pTop : top) {
        put(*pTop, false);
        for (const auto& entry : pModel->m_subChannels) {
            if (entry.first != 0 && entry.second.wParentID == pTop->wID)
                put(entry.second, true);
        }
    }
    Deliver(out);
}

void CAppCommandParser_Game::OnMemberList(WPARAM wParam)
{
    const CEventBytes in(reinterpret_cast<const stAppEventRecord*>(wParam));
    if (in.IsNull() || !in.Covers(152, {kChannelID, Raw(0, 14, 2)}))
        return;
    const size_t n = ClampCount(in, in.Get<uint16_t>(14), 16, 43);
    CCallBackRecord out(22, 14 + 41 * n);
    CopyFields(out, in, {kChannelID});
    out.Put(12, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const uint16_t e = static_cast<uint16_t>(16 + 43 * i);
        const uint16_t d = static_cast<uint16_t>(14 + 41 * i);
        CopyFields(out, in, {Raw(d, e + 4, 2), Raw(d + 2, e, 4), Text(d + 6, e + 10, 33), Raw(d + 39, e + 8, 1), Raw(d + 40, e + 7, 1)});
    }
    Deliver(out);
}
