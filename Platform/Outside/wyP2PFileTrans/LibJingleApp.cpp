// The stand-in of wyP2PFileTrans: files go between two clients on one
// machine over a loopback TCP connection that the sender offers through the
// signalling. Signalling (always to="<peer>@vorna", type="set"):
//   <file action="offer" sid="<sender's id>" name="..." size="..." port="..." key="<64 hex digits>"/>
//   <file action="cancel" side="sender|receiver" sid="<sender's id>"/>
// The data connection starts with the session key's exchange (the receiver
// shows the key's first half, the sender answers with its second); then
// the sender sends frames (type byte, 32-bit length, bytes: data, end or
// cancel) and the receiver answers one byte: done or cancel. The receiver
// writes "<target>.part" and renames it over the target once it is whole.
#include "Platform/Outside/P2PStandInKit.h"
#include "Platform/Outside/wyP2PFileTrans/wyP2PFileTrans.h"

#include <atomic>
#include <map>
#include <memory>

namespace {
using namespace standin;

const uint32_t kVersion = 0x00010000;
// The payload of one data frame. The sender looks for a cancel and reports progress between
// chunks, so a larger value makes both coarser.
const uint32_t kChunk = 64 * 1024;
// The most the receiver accepts in one frame, 16 times what Stream sends, so the chunk size can
// grow without breaking a receiver that has this limit.
const uint32_t kMaxFrame = 1024 * 1024;

enum : uint8_t { FRAME_DATA = 1, FRAME_END = 2, FRAME_CANCEL = 3 };
// 0 has to stay unused, since PendingAnswer returns it for "no answer yet", and so does 0xFF, its
// mark for a broken connection.
enum : uint8_t { ANSWER_DONE = 1, ANSWER_CANCEL = 2 };

#pragma pack(push, 1)
// Sent as it lies in memory. Without the packing the compiler would pad it to 8 bytes. The length
// travels in the machine's own byte order, which suffices as both ends run on one machine.
struct stFrameHead {
    uint8_t byType;
    uint32_t dwLength;
};
#pragma pack(pop)
static_assert(sizeof(stFrameHead) == 5, "frame head is 5 bytes");

// Owns a file handle and closes it on destruction. Ownership is passed on by hand, by clearing m_h
// in the old owner as SendFile does.
struct CFile {
    explicit CFile(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~CFile() { Close(); }
    void Close()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
        m_h = INVALID_HANDLE_VALUE;
    }
    HANDLE m_h;
};

// One file on its way in either direction, shared by the map, the posted tasks and its worker. The
// plain fields are filled in before another thread can see them, or, for pFile and path on the
// receiving side, before the worker starts; what changes later is atomic or guarded by the lock.
struct stTransfer {
    uint32_t dwID = 0;
    bool bSend = false;
    std::string peer;
    uint32_t dwSenderID = 0;  // on the receiving side: the sender's id
    std::string name;
    std::string path;
    uint32_t dwSize = 0;
    // The sender's loopback port on both sides: where the sender listens and where the receiver
    // connects.
    uint16_t wPort = 0;
    stSessionKey key{};
    CSocket listener;
    std::unique_ptr<CFile> pFile;
    // Set by the local user; the worker notices it and reports the end.
    std::atomic<bool> bCancel{false};
    // Set when the receiver declines through the signalling before a connection exists.
    std::atomic<bool> bRemoteCancel{false};
    std::atomic<bool> bConnected{false};
    bool bAccepted = false;  // under the library's lock
    bool bEnded = false;     // under the library's lock
    DWORD dwStartTick = 0;
    CWorker worker;
};

typedef std::shared_ptr<stTransfer> TransferPtr;
// The shape shared by the progress and closing events. Stream and Receive return the closing one
// as a value, so their callers can mark the transfer ended before firing it.
typedef void (IFileTransEvent::*ProgressEvent)(uint32_t, const char*, uint32_t, uint32_t, const char*, uint32_t);

// Only the name goes into the offer, not the sender's folders. Both separators count, so
// "C:\a/b.txt" gives "b.txt".
std::string FileNameOf(const std::string& path)
{
    size_t n = path.find_last_of("\\/");
    return n == std::string::npos ? path : path.substr(n + 1);
}

// A file being received is written beside its target under this name.
std::string PartPathOf(const std::string& path)
{
    return path + ".part";
}

// Signal puts the peer into the XML unescaped, so SendFile admits digits only.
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

class CLibJingleApp final : public ILibJingleApp {
public:
    CLibJingleApp() { StartWinsock(); }

    uint32_t GetVersion() override { return kVersion; }

    bool Init(const char* pszUserID, IFileTransSignalingIO* pSignaling, IFileTransEvent* pEvent) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A set m_pEvent marks the library as started, so a second Init fails. Both interfaces are
        // borrowed and must stay alive until Release is through.
        if (m_pEvent || !pSignaling || !pEvent || !IsDecimal(pszUserID))
            return false;
        m_userID = pszUserID;
        m_pSignaling = pSignaling;
        m_pEvent = pEvent;
        return true;
    }

    void PushSignal(const char* pszText, int nLen) override
    {
        if (!pszText || nLen <= 0 || !IsStarted())
            return;
        std::string text(pszText, static_cast<size_t>(nLen));
        // The task captures its own copy of the text, so the caller's buffer is not needed after
        // this call.
        m_tasks.Post([this, text] { OnSignal(text); });
    }

    // Returns the transfer's id, or 0 when nothing was started. The file stays open from here to
    // the end, shared for reading only, so nobody can write to it after its size has been offered.
    uint32_t SendFile(const char* pszPeer, const char* pszPath) override
    {
        if (!IsStarted() || !IsDecimal(pszPeer) || !pszPath)
            return 0;
        CFile file(CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        // Sizes are 32 bits wide in the offer, the frames and the events, so a file of 4 GB or
        // more is refused.
        if (file.m_h == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.m_h, &size) || size.QuadPart > 0xFFFFFFFFLL)
            return 0;
        TransferPtr t = std::make_shared<stTransfer>();
        t->bSend = true;
        t->peer = pszPeer;
        t->path = pszPath;
        t->name = FileNameOf(t->path);
        t->dwSize = static_cast<uint32_t>(size.QuadPart);
        t->pFile.reset(new CFile(file.m_h));
        // The transfer owns the handle now; without this, the local CFile would close it on
        // return.
        file.m_h = INVALID_HANDLE_VALUE;
        // Listening starts before the offer is made, so the port is already open when the receiver
        // learns of it.
        t->listener.Reset(ListenLoopback(t->wPort));
        if (!t->listener.IsValid() || !NewSessionKey(t->key))
            return 0;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            t->dwID = ++m_dwNextID;
            // Entered before the offer goes out, so that a cancel coming straight back finds the
            // transfer.
            m_transfers[t->dwID] = t;
        }
        // Start event and offer share one task, which fixes their order. The receiver needs the
        // offered port and key to connect, so OnSendConnected cannot come before OnSendStart.
        m_tasks.Post([this, t] {
            m_pEvent->OnSendStart(t->dwID, t->peer.c_str(), t->name.c_str(), t->dwSize);
            Signal(t->peer, "<file xmlns=\"vorna:p2p-file\" action=\"offer\" sid=\"" + std::to_string(t->dwID) + "\" name=\"" +
                                XmlEscape(t->name) + "\" size=\"" + std::to_string(t->dwSize) + "\" port=\"" +
                                std::to_string(t->wPort) + "\" key=\"" + SessionKeyText(t->key) + "\"/>");
        });
        t->worker.Start([this, t] { RunSender(*t); });
        return t->dwID;
    }

    // Opens the part file and starts the worker. If the file cannot be created, the offer stays
    // open and can be accepted again with another path.
    bool AcceptFile(uint32_t dwID, const char* pszSavePath) override
    {
        if (!pszSavePath || !*pszSavePath)
            return false;
        TransferPtr t;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            auto it = m_transfers.find(dwID);
            // Checked and set under one lock, so an offer is accepted at most once and not after
            // it was refused or withdrawn.
            if (it == m_transfers.end() || it->second->bSend || it->second->bAccepted || it->second->bEnded)
                return false;
            t = it->second;
            const std::string part = PartPathOf(pszSavePath);
            // CREATE_ALWAYS empties a part left from an earlier attempt. With no sharing, the
            // handle must be closed before the part can be renamed or deleted.
            HANDLE h = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                return false;
            t->pFile.reset(new CFile(h));
            t->path = pszSavePath;
            t->bAccepted = true;
        }
        t->worker.Start([this, t] { RunReceiver(*t); });
        return true;
    }

    // An offer not yet accepted has no worker, so it is ended here and the sender is told by
    // signalling. In all other cases only the flag is set, and the worker reports the cancel when
    // it sees it.
    void CancelFile(uint32_t dwID) override
    {
        TransferPtr t;
        bool bRefuse = false;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            auto it = m_transfers.find(dwID);
            if (it == m_transfers.end() || it->second->bEnded)
                return;
            t = it->second;
            bRefuse = !t->bSend && !t->bAccepted;
            // Set under the lock, so a later AcceptFile fails and a crossing cancel from the
            // sender no longer matches.
            if (bRefuse)
                t->bEnded = true;
        }
        if (!bRefuse) {
            t->bCancel = true;
            return;
        }
        m_tasks.Post([this, t] {
            SignalCancel(*t, "receiver");
            m_pEvent->OnRecvLocalCancel(t->dwID, t->peer.c_str(), t->dwSize, 0, t->name.c_str(), 0);
        });
    }

    void Release() override
    {
        // The order matters: the flag makes the workers give up, they are joined, then the task
        // thread is stopped, and only then does the object they all use go away.
        m_bStop = true;
        std::vector<TransferPtr> transfers;
        {
            // The list is copied so that joining happens without the lock. A worker takes the lock
            // in End, and waiting for it while holding the lock would never finish.
            std::lock_guard<std::mutex> guard(m_mutex);
            for (auto& entry : m_transfers)
                transfers.push_back(entry.second);
        }
        for (TransferPtr& t : transfers)
            t->worker.Join();
        m_tasks.Stop();
        delete this;
    }

private:
    bool IsStarted()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_pEvent != nullptr;
    }

    void Signal(const std::string& peer, const std::string& body)
    {
        // The counter is atomic because workers signal as well as the task thread.
        std::string text = "<iq to=\"" + peer + "@vorna\" type=\"set\" id=\"" + std::to_string(++m_dwNextIq) + "\">" + body + "</iq>";
        m_pSignaling->ProcessXmppIqs(text.c_str(), static_cast<int>(text.size()));
    }

    void SignalCancel(const stTransfer& t, const char* pszSide)
    {
        // Both sides name a transfer by the sender's id. If the sender numbered it 7 and this
        // receiver 3, the receiver's cancel carries sid 7.
        const uint32_t dwSenderID = t.bSend ? t.dwID : t.dwSenderID;
        Signal(t.peer, std::string("<file xmlns=\"vorna:p2p-file\" action=\"cancel\" side=\"") + pszSide + "\" sid=\"" +
                           std::to_string(dwSenderID) + "\"/>");
    }

    void Fire(ProgressEvent pfn, stTransfer& t, uint32_t dwDone)
    {
        // Unsigned subtraction stays right when the tick count wraps around.
        const DWORD dwElapsed = GetTickCount() - t.dwStartTick;
        // Bytes per second, multiplied in 64 bits: 5,000,000 bytes in 2000 ms give 2,500,000,
        // though the product of 5,000,000,000 exceeds 32 bits. An elapsed time of 0 counts as 1
        // ms.
        const uint32_t dwSpeed = static_cast<uint32_t>(static_cast<uint64_t>(dwDone) * 1000 / (dwElapsed ? dwElapsed : 1));
        (m_pEvent->*pfn)(t.dwID, t.peer.c_str(), t.dwSize, dwDone, t.name.c_str(), dwSpeed);
    }

    // Called before the closing event is fired, so a cancel made from that event finds the
    // transfer over. The entry stays in the map, where Release finds its worker to join.
    void End(stTransfer& t)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        t.bEnded = true;
    }

    // The first transfer still running that matches, or null. The match runs under the lock, which
    // is not recursive, so it must not call anything that locks.
    TransferPtr Find(const std::function<bool(const stTransfer&)>& match)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto& entry : m_transfers) {
            if (!entry.second->bEnded && match(*entry.second))
                return entry.second;
        }
        return nullptr;
    }

    void OnSignal(const std::string& text)
    {
        for (const std::string& stanza : SplitStanzas(text)) {
            const std::string peer = PeerOfStanza(stanza);
            std::string action;
            if (peer.empty() || !GetAttribute(stanza, "action", action))
                continue;
            if (action == "offer")
                OnOffer(peer, stanza);
            else if (action == "cancel")
                OnRemoteCancel(peer, stanza);
        }
    }

    // Records the offer and announces it; no connection is made until AcceptFile. Incomplete or
    // malformed offers are dropped without an event.
    void OnOffer(const std::string& peer, const std::string& stanza)
    {
        TransferPtr t = std::make_shared<stTransfer>();
        t->peer = peer;
        t->dwSenderID = GetNumberAttribute(stanza, "sid");
        t->dwSize = GetNumberAttribute(stanza, "size");
        const uint32_t dwPort = GetNumberAttribute(stanza, "port");
        std::string key;
        // Ids start at 1, so a zero sid is no transfer. The port is checked before it is narrowed,
        // as 65616 would turn into 80.
        if (!GetAttribute(stanza, "name", t->name) || t->name.empty() || !t->dwSenderID || !dwPort || dwPort > 0xFFFF ||
            !GetAttribute(stanza, "key", key) || !ParseSessionKey(key, t->key))
            return;
        t->wPort = static_cast<uint16_t>(dwPort);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // The receiver gives the transfer an id from its own counter, which may differ from
            // the sender's.
            t->dwID = ++m_dwNextID;
            m_transfers[t->dwID] = t;
        }
        // Fired after the entry is in the map and the lock released, so the handler can call
        // AcceptFile or CancelFile with this id at once.
        m_pEvent->OnRecvRequest(t->dwID, t->peer.c_str(), t->name.c_str(), t->dwSize);
    }

    // The side says who cancelled, and so which of the local transfers is meant. The peer has to
    // match as well, because different senders can use the same sid.
    void OnRemoteCancel(const std::string& peer, const std::string& stanza)
    {
        std::string side;
        GetAttribute(stanza, "side", side);
        const uint32_t dwSenderID = GetNumberAttribute(stanza, "sid");
        if (side == "receiver") {
            TransferPtr t = Find([&](const stTransfer& x) { return x.bSend && x.dwID == dwSenderID && x.peer == peer; });
            // Once connected, a cancel travels as an answer byte on the data connection instead.
            if (t && !t->bConnected)
                t->bRemoteCancel = true;
            return;
        }
        // After acceptance the worker owns the ending, so only waiting offers are closed here.
        TransferPtr t = Find([&](const stTransfer& x) { return !x.bSend && x.dwSenderID == dwSenderID && x.peer == peer && !x.bAccepted; });
        if (!t)
            return;
        End(*t);
        // No worker ever set the start tick of this transfer, but with 0 bytes done the speed is 0
        // regardless.
        Fire(&IFileTransEvent::OnRecvRemoteCancel, *t, 0);
    }

    bool SendFrame(SOCKET s, uint8_t byType, const char* pData, uint32_t dwLength)
    {
        stFrameHead head = {byType, dwLength};
        StopTest stop = [this] { return m_bStop.load(); };
        // A frame without data is its head alone. Only Release interrupts the sending, so a user's
        // cancel cannot cut a frame in half.
        return SendAll(s, &head, sizeof(head), stop) == IO_OK && (!dwLength || SendAll(s, pData, dwLength, stop) == IO_OK);
    }

    // The receiver's answer byte when one has come; 0 when none (yet).
    static uint8_t PendingAnswer(SOCKET s)
    {
        uint8_t by = 0;
        // Polls without waiting. A readable socket that yields no byte was closed or has failed,
        // which is reported as 0xFF so that it differs from silence.
        if (WaitSocket(s, false, 0) > 0 && recv(s, reinterpret_cast<char*>(&by), 1, 0) != 1)
            return 0xFF;
        return by;
    }

    void RunSender(stTransfer& t)
    {
        t.dwStartTick = GetTickCount();
        CSocket s(AcceptSession(t.listener.Get(), t.key, [&] { return m_bStop || t.bCancel || t.bRemoteCancel; }));
        // One offer serves one connection, so the port is closed as soon as the wait is over.
        t.listener.Reset();
        if (!s.IsValid()) {
            End(t);
            if (m_bStop)
                return;
            // No connection exists to carry a cancel frame, so the receiver is told by signalling.
            // A local cancel takes precedence when both flags are set.
            if (t.bCancel) {
                SignalCancel(t, "sender");
                Fire(&IFileTransEvent::OnSendLocalCancel, t, 0);
            } else {
                Fire(t.bRemoteCancel ? &IFileTransEvent::OnSendRemoteCancel : &IFileTransEvent::OnSendError, t, 0);
            }
            return;
        }
        // From here on OnRemoteCancel leaves this transfer alone.
        t.bConnected = true;
        m_pEvent->OnSendConnected(t.dwID, t.peer.c_str());
        uint32_t dwDone = 0;
        ProgressEvent pfnEnd = Stream(s, t, dwDone);
        End(t);
        if (pfnEnd && !m_bStop)
            Fire(pfnEnd, t, dwDone);
    }

    // Sends the file; the event that ends the transfer (null after a stop).
    ProgressEvent Stream(CSocket& s, stTransfer& t, uint32_t& dwDone)
    {
        std::vector<char> buffer(kChunk);
        // The clock starts again, so the time spent waiting for the receiver to accept does not
        // lower the speed.
        t.dwStartTick = GetTickCount();
        // An empty file skips the loop and sends only the end frame.
        while (dwDone < t.dwSize) {
            if (m_bStop)
                return nullptr;
            if (t.bCancel) {
                SendFrame(s.Get(), FRAME_CANCEL, nullptr, 0);
                CloseGracefully(s, [this] { return m_bStop.load(); });
                return &IFileTransEvent::OnSendLocalCancel;
            }
            // The receiver may cancel at any point, so its answer is looked for before each chunk.
            // Any byte other than a cancel is out of place here and counts as an error.
            if (uint8_t byAnswer = PendingAnswer(s.Get()))
                return byAnswer == ANSWER_CANCEL ? &IFileTransEvent::OnSendRemoteCancel : &IFileTransEvent::OnSendError;
            DWORD dwRead = 0;
            // The last chunk takes what is left: 150,000 bytes go out as 65,536, 65,536 and
            // 18,928.
            const DWORD dwWant = t.dwSize - dwDone < kChunk ? t.dwSize - dwDone : kChunk;
            if (!ReadFile(t.pFile->m_h, buffer.data(), dwWant, &dwRead, nullptr) || dwRead != dwWant) {
                // The promised size can no longer be met, so the receiver is told to give up; on
                // its side this shows as a remote cancel.
                SendFrame(s.Get(), FRAME_CANCEL, nullptr, 0);
                return &IFileTransEvent::OnSendError;
            }
            // Sending also fails when the receiver has cancelled and closed, so its answer is read
            // before calling this an error.
            if (!SendFrame(s.Get(), FRAME_DATA, buffer.data(), dwRead))
                return PendingAnswer(s.Get()) == ANSWER_CANCEL ? &IFileTransEvent::OnSendRemoteCancel : &IFileTransEvent::OnSendError;
            dwDone += dwRead;
            Fire(&IFileTransEvent::OnSendProgress, t, dwDone);
        }
        if (!SendFrame(s.Get(), FRAME_END, nullptr, 0))
            return &IFileTransEvent::OnSendError;
        uint8_t byAnswer = 0;
        // The file is complete for the sender only when the receiver confirms it, which it does
        // after the part has been renamed.
        IoResult result = RecvAll(s.Get(), &byAnswer, 1, [&] { return m_bStop || t.bCancel; });
        if (result == IO_STOPPED)
            return m_bStop ? nullptr : &IFileTransEvent::OnSendLocalCancel;
        if (result != IO_OK)
            return &IFileTransEvent::OnSendError;
        return byAnswer == ANSWER_DONE ? &IFileTransEvent::OnSendComplete : &IFileTransEvent::OnSendRemoteCancel;
    }

    void RunReceiver(stTransfer& t)
    {
        t.dwStartTick = GetTickCount();
        uint32_t dwDone = 0;
        ProgressEvent pfnEnd = Receive(t, dwDone);
        // The part was opened without sharing, so it must be closed before it can be deleted.
        t.pFile.reset();
        End(t);
        // Whatever else than completion ends the transfer takes the part with
        // it and leaves the target as it was.
        if (pfnEnd != &IFileTransEvent::OnRecvComplete)
            DeleteFileA(PartPathOf(t.path).c_str());
        if (pfnEnd && !m_bStop)
            Fire(pfnEnd, t, dwDone);
    }

    ProgressEvent Receive(stTransfer& t, uint32_t& dwDone)
    {
        CSocket s(ConnectLoopback(t.wPort));
        StopTest stop = [this] { return m_bStop.load(); };
        if (!s.IsValid() || !JoinSession(s.Get(), t.key, stop))
            return m_bStop ? nullptr : &IFileTransEvent::OnRecvError;
        t.bConnected = true;
        m_pEvent->OnRecvConnected(t.dwID, t.peer.c_str());
        std::vector<char> buffer;
        for (;;) {
            stFrameHead head;
            // A cancel is noticed here, between frames; the wait for a frame's data below gives
            // way only to Release.
            IoResult result = RecvAll(s.Get(), &head, sizeof(head), [&] { return m_bStop || t.bCancel; });
            if (result == IO_STOPPED) {
                if (m_bStop)
                    return nullptr;
                const uint8_t byCancel = ANSWER_CANCEL;
                SendAll(s.Get(), &byCancel, 1, stop);
                CloseGracefully(s, stop);
                return &IFileTransEvent::OnRecvLocalCancel;
            }
            if (result != IO_OK)
                return &IFileTransEvent::OnRecvError;
            if (head.byType == FRAME_CANCEL)
                return &IFileTransEvent::OnRecvRemoteCancel;
            if (head.byType == FRAME_END) {
                // The total has to equal the offered size exactly, so a file that ends early is
                // not taken for whole.
                if (dwDone != t.dwSize)
                    return &IFileTransEvent::OnRecvError;
                // Closed first, because the open handle would block the rename.
                t.pFile.reset();
                // Only a whole file replaces the target, before the sender
                // hears it arrived.
                if (!MoveFileExA(PartPathOf(t.path).c_str(), t.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                    return &IFileTransEvent::OnRecvError;
                const uint8_t byDone = ANSWER_DONE;
                SendAll(s.Get(), &byDone, 1, stop);
                CloseGracefully(s, stop);
                return &IFileTransEvent::OnRecvComplete;
            }
            // Checked before the buffer is sized from it. With 100 bytes offered and 90 received,
            // a frame of 20 exceeds the remaining 10 and is refused; this also keeps dwDone from
            // passing dwSize, so the subtraction cannot wrap.
            if (head.byType != FRAME_DATA || head.dwLength == 0 || head.dwLength > kMaxFrame || head.dwLength > t.dwSize - dwDone)
                return &IFileTransEvent::OnRecvError;
            buffer.resize(head.dwLength);
            if (RecvAll(s.Get(), buffer.data(), head.dwLength, stop) != IO_OK)
                return m_bStop ? nullptr : &IFileTransEvent::OnRecvError;
            DWORD dwWritten = 0;
            if (!WriteFile(t.pFile->m_h, buffer.data(), head.dwLength, &dwWritten, nullptr) || dwWritten != head.dwLength)
                return &IFileTransEvent::OnRecvError;
            dwDone += head.dwLength;
            Fire(&IFileTransEvent::OnRecvProgress, t, dwDone);
        }
    }

    // Guards the map, m_dwNextID, each transfer's bAccepted and bEnded, and the start in Init. The
    // two interface pointers do not change after Init, so workers and tasks read them without it.
    std::mutex m_mutex;
    std::map<uint32_t, TransferPtr> m_transfers;
    std::atomic<bool> m_bStop{false};
    std::atomic<uint32_t> m_dwNextIq{0};
    // Counts sent and received transfers together, so one id is enough for CancelFile to find
    // either kind.
    uint32_t m_dwNextID = 0;
    std::string m_userID;
    IFileTransSignalingIO* m_pSignaling = nullptr;
    IFileTransEvent* m_pEvent = nullptr;
    CTaskThread m_tasks;
};
} // namespace

// The caller ends the object with Release. Until Init has succeeded, SendFile returns 0 and
// PushSignal drops its text.
extern "C" __declspec(dllexport) ILibJingleApp* CreateLibJingleApp()
{
    return new CLibJingleApp;
}
