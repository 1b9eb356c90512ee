// The stand-in of Tunnelo: each connection is a loopback TCP connection
// that the side which starts it offers through the signalling:
//   <ice action="candidate" conn="<id>" port="<port>" key="<64 hex digits>"/>
// The other side's engine connects and shows the key's first half, the
// starting side answers with its second, and from then on both sides send
// blocks as a 32-bit length and the bytes.
#define _CRT_RAND_S
#include <stdlib.h>

#include "Platform/Outside/P2PStandInKit.h"
#include "Platform/Outside/Tunnelo/Tunnelo.h"

#include <atomic>
#include <map>
#include <memory>

namespace {
using namespace standin;

const uint32_t kVersion = 0x00010000;
// One counter for each interface method, numbered by the Count call at its start; StandInCallCount
// reads them by the same number, so the order must stay.
const int kSlots = 8;

// Ids are the same on both sides, so every engine of the process draws them
// from one sequence with a random start.
uint32_t NewConnectionID()
{
    static std::atomic<uint32_t> s_next{[] {
        unsigned int n = 0;
        rand_s(&n);
        // Setting the low bit gives a start other than 0 even when rand_s fails and leaves n at 0.
        return static_cast<uint32_t>(n | 1);
    }()};
    uint32_t id;
    // After 0xFFFFFFFF the sequence wraps to 0, which is skipped: OnSignal takes 0 as a missing
    // id.
    do {
        id = s_next.fetch_add(1);
    } while (id == 0);
    return id;
}

bool IsDecimal(const char* psz)
{
    if (!psz || !*psz)
        return false;
    for (; *psz; ++psz) {
        if (*psz < '0' || *psz > '9')
            return false;
    }
    return true;
}

// One connection, held by the map and by its thread's function at once, so it outlives its removal
// from the map while the thread still works on it. The id, peer and role are set before either
// shares it; the stop and open flags are atomic because several threads use them.
struct stConnection {
    uint32_t dwID = 0;
    std::string peer;
    bool bInitiator = false;
    bool bStarted = false;  // under the engine's lock
    uint16_t wPort = 0;
    stSessionKey key{};
    std::atomic<bool> bStop{false};
    std::atomic<bool> bOpen{false};
    std::mutex outMutex;
    std::deque<std::string> out;
    CWorker worker;
};

typedef std::shared_ptr<stConnection> ConnectionPtr;

// The client's calls, the task thread and one thread per started connection meet here.
// RegisterConnection and StartConnection lead to RunInitiator, an incoming signal leads through
// OnSignal to RunJoiner, and both go on to Pump once the keys match. Events are raised without
// holding m_mutex, so the client may call back into the engine from them.
class CICEEngine final : public IICEEngine {
public:
    CICEEngine() { StartWinsock(); }

    uint32_t GetVersion() override
    {
        Count(0);
        return kVersion;
    }

    int Init(const char* pszUserID, IICEEngineEvent* pEvent) override
    {
        Count(1);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_pEvent || !pEvent || !IsDecimal(pszUserID))
                return ICEENGINE_BAD_ARGUMENT;
            m_userID = pszUserID;
            m_pEvent = pEvent;
        }
        m_tasks.Post([this] { m_pEvent->OnEngineState(1); });
        return ICEENGINE_OK;
    }

    int RegisterConnection(const char* pszPeer, uint32_t* pdwConnID) override
    {
        Count(2);
        if (!pdwConnID || !IsDecimal(pszPeer))
            return ICEENGINE_BAD_ARGUMENT;
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_pEvent)
            return ICEENGINE_NOT_STARTED;
        ConnectionPtr c = std::make_shared<stConnection>();
        c->dwID = NewConnectionID();
        c->peer = pszPeer;
        c->bInitiator = true;
        m_connections[c->dwID] = c;
        *pdwConnID = c->dwID;
        return ICEENGINE_OK;
    }

    int StartConnection(uint32_t dwConnID, int nMode) override
    {
        Count(3);
        ConnectionPtr c;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            auto it = m_connections.find(dwConnID);
            if (it == m_connections.end() || !it->second->bInitiator)
                return ICEENGINE_NO_CONNECTION;
            if (it->second->bStarted)
                return ICEENGINE_OK;
            c = it->second;
            // Set under the same lock as the test, so two calls at once cannot start two threads.
            c->bStarted = true;
        }
        c->worker.Start([this, c] { RunInitiator(c); });
        return ICEENGINE_OK;
    }

    void PushSignal(const char* pszText, int nLen) override
    {
        Count(4);
        if (!pszText || nLen <= 0)
            return;
        std::string text(pszText, static_cast<size_t>(nLen));
        m_tasks.Post([this, text] { OnSignal(text); });
    }

    int SendData(uint32_t dwConnID, const char* pData, int nLen) override
    {
        Count(5);
        if (!pData || nLen <= 0 || nLen > MAX_DATA)
            return ICEENGINE_BAD_ARGUMENT;
        ConnectionPtr c = Find(dwConnID);
        if (!c || !c->bOpen)
            return ICEENGINE_NO_CONNECTION;
        std::lock_guard<std::mutex> guard(c->outMutex);
        // Success means queued, not sent: Pump takes the block on its next round.
        c->out.emplace_back(pData, static_cast<size_t>(nLen));
        return ICEENGINE_OK;
    }

    void ReleaseConnection(uint32_t dwConnID) override
    {
        Count(6);
        ConnectionPtr c;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            auto it = m_connections.find(dwConnID);
            if (it == m_connections.end())
                return;
            c = it->second;
            m_connections.erase(it);
        }
        c->bStop = true;
        // Joined after m_mutex is let go, because the thread takes it in OpenCount and the two
        // would wait for each other. Called from one of the connection's own events, Join does not
        // wait, and the thread ends by itself after the event returns.
        c->worker.Join();
    }

    void Release() override
    {
        Count(7);
        std::map<uint32_t, ConnectionPtr> connections;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Emptied and stopped in one step: OnSignal tests m_bStop under the same lock, so it
            // can add no connection after this that the joins would miss.
            connections.swap(m_connections);
            m_bStop = true;
        }
        // All are told to stop before the first join, so their waits of up to kPollMs run side by
        // side instead of adding up.
        for (auto& entry : connections)
            entry.second->bStop = true;
        for (auto& entry : connections)
            entry.second->worker.Join();
        // Queued tasks still run and use this object, so the task thread must end before the
        // delete.
        m_tasks.Stop();
        delete this;
    }

    uint32_t Calls(int nSlot) const { return nSlot >= 0 && nSlot < kSlots ? m_calls[nSlot].load() : 0; }

private:
    void Count(int nSlot) { ++m_calls[nSlot]; }

    ConnectionPtr Find(uint32_t dwConnID)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_connections.find(dwConnID);
        return it == m_connections.end() ? nullptr : it->second;
    }

    void Signal(const std::string& peer, const std::string& body)
    {
        std::string text = "<iq to=\"" + peer + "@vorna\" type=\"set\" id=\"" + std::to_string(++m_dwNextIq) + "\">" + body + "</iq>";
        m_pEvent->OnSignal(text.c_str(), static_cast<int>(text.size()));
    }

    void OnSignal(const std::string& text)
    {
        for (const std::string& stanza : SplitStanzas(text)) {
            const std::string peer = PeerOfStanza(stanza);
            std::string action;
            if (peer.empty() || !GetAttribute(stanza, "action", action) || action != "candidate")
                continue;
            const uint32_t dwConnID = GetNumberAttribute(stanza, "conn");
            const uint32_t dwPort = GetNumberAttribute(stanza, "port");
            std::string key;
            ConnectionPtr c = std::make_shared<stConnection>();
            // A missing or unreadable number comes back as 0. Ports above 65535 must fail here, as
            // the cast below would turn 70000 into 4464.
            if (!dwConnID || !dwPort || dwPort > 0xFFFF || !GetAttribute(stanza, "key", key) || !ParseSessionKey(key, c->key))
                continue;
            c->dwID = dwConnID;
            c->peer = peer;
            c->wPort = static_cast<uint16_t>(dwPort);
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                // An id already in the map, such as a repeated offer or one of this engine's own,
                // is left as it is.
                if (m_bStop || m_connections.count(dwConnID))
                    continue;
                m_connections[dwConnID] = c;
            }
            c->worker.Start([this, c] { RunJoiner(c); });
        }
    }

    void RunInitiator(const ConnectionPtr& c)
    {
        CSocket listener(ListenLoopback(c->wPort));
        if (!listener.IsValid() || !NewSessionKey(c->key)) {
            m_pEvent->OnConnectionFailed(c->dwID, 1);
            return;
        }
        // Sent only now, when the port listens and the key exists, since the peer may connect as
        // soon as it reads this.
        Signal(c->peer, "<ice xmlns=\"vorna:p2p-ice\" action=\"candidate\" conn=\"" + std::to_string(c->dwID) + "\" port=\"" +
                            std::to_string(c->wPort) + "\" key=\"" + SessionKeyText(c->key) + "\"/>");
        StopTest stop = [c] { return c->bStop.load(); };
        CSocket s(AcceptSession(listener.Get(), c->key, stop));
        listener.Reset();
        if (!s.IsValid()) {
            if (!c->bStop)
                m_pEvent->OnConnectionFailed(c->dwID, 1);
            return;
        }
        Pump(c, s);
    }

    void RunJoiner(const ConnectionPtr& c)
    {
        CSocket s(ConnectLoopback(c->wPort));
        StopTest stop = [c] { return c->bStop.load(); };
        if (!s.IsValid() || !JoinSession(s.Get(), c->key, stop)) {
            if (!c->bStop)
                m_pEvent->OnConnectionFailed(c->dwID, 1);
            return;
        }
        Pump(c, s);
    }

    size_t OpenCount()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        size_t n = 0;
        for (auto& entry : m_connections)
            n += entry.second->bOpen ? 1 : 0;
        return n;
    }

    // Carries blocks both ways until the connection is released or ends.
    void Pump(const ConnectionPtr& c, CSocket& s)
    {
        StopTest stop = [c] { return c->bStop.load(); };
        // Set before the event, so that the client may send from within OnConnectionReady and
        // OpenCount includes this connection.
        c->bOpen = true;
        m_pEvent->OnConnectionReady(c->dwID);
        m_pEvent->OnConnectionCount(static_cast<uint32_t>(OpenCount()));
        std::vector<char> buffer;
        for (;;) {
            if (c->bStop)
                break;
            std::deque<std::string> out;
            {
                std::lock_guard<std::mutex> guard(c->outMutex);
                // Taken in one swap, so SendData does not wait for the network behind this lock.
                out.swap(c->out);
            }
            for (const std::string& block : out) {
                const uint32_t dwLength = static_cast<uint32_t>(block.size());
                if (SendAll(s.Get(), &dwLength, 4, stop) != IO_OK || SendAll(s.Get(), block.data(), dwLength, stop) != IO_OK)
                    return Closed(c, 1);
            }
            int nReady = WaitSocket(s.Get(), false, kPollMs);
            if (nReady < 0)
                return Closed(c, 1);
            if (nReady == 0)
                continue;
            uint32_t dwLength = 0;
            IoResult result = RecvAll(s.Get(), &dwLength, 4, stop);
            if (result == IO_STOPPED)
                break;
            // A close while a length is awaited is the regular end, reason 0; a close inside a
            // block's bytes is reason 1.
            if (result == IO_CLOSED)
                return Closed(c, 0);
            // Checked before the resize, so a wrong length cannot ask for a huge buffer.
            if (result != IO_OK || dwLength == 0 || dwLength > MAX_DATA)
                return Closed(c, 1);
            buffer.resize(dwLength);
            result = RecvAll(s.Get(), buffer.data(), dwLength, stop);
            if (result == IO_STOPPED)
                break;
            if (result != IO_OK)
                return Closed(c, 1);
            // The buffer is reused for the next block, so the pointer holds only during the call.
            m_pEvent->OnData(c->dwID, buffer.data(), static_cast<int>(dwLength));
        }
        c->bOpen = false;
    }

    void Closed(const ConnectionPtr& c, uint32_t dwReason)
    {
        // Cleared first, so a SendData from within the event is refused. The connection stays in
        // the map until the client releases it.
        c->bOpen = false;
        if (!c->bStop)
            m_pEvent->OnConnectionClosed(c->dwID, dwReason);
    }

    std::mutex m_mutex;
    std::map<uint32_t, ConnectionPtr> m_connections;
    bool m_bStop = false;
    std::atomic<uint32_t> m_dwNextIq{0};
    std::atomic<uint32_t> m_calls[kSlots] = {};
    std::string m_userID;
    IICEEngineEvent* m_pEvent = nullptr;
    // Declared last: its thread starts in the constructor and its tasks use the members above, and
    // it is the first to be destroyed.
    CTaskThread m_tasks;
};
} // namespace

extern "C" __declspec(dllexport) IICEEngine* CreateICEEngine()
{
    return new CICEEngine;
}

extern "C" __declspec(dllexport) uint32_t StandInCallCount(IICEEngine* pEngine, int nSlot)
{
    // The cast holds only for a pointer from CreateICEEngine.
    return pEngine ? static_cast<CICEEngine*>(pEngine)->Calls(nSlot) : 0;
}
