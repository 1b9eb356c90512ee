#pragma once
// A Vorna server for tests. It listens on 127.0.0.1 on a port the system
// picks, speaks the client's frame codec (RC5 under the fixed key until told
// otherwise) and plays a script on its own thread, one step after another:
//
//     CFakeServer server;
//     ASSERT_TRUE(server.Start());
//     server.Expect(104, 120).Reply(logonReply).UseDes(sessionKey).Reply(more).Flush(1).Close();
//     ... connect the client to server.GetPort() ...
//     ASSERT_TRUE(server.WaitDone()) << server.GetError();
//
// Replies queued one after another go out in one write (merged); Flush(n)
// writes them in pieces of n bytes instead. Queued replies are also written
// before any step that waits for the client, and at the end of the script.
// Steps may be added while the script runs. Records received are kept in
// arrival order for the test to inspect.
#include "IMLib/NetCodec/FrameCodec.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Support/GuardWait.h"

class CFakeServer {
public:
    CFakeServer();
    ~CFakeServer();
    CFakeServer(const CFakeServer&) = delete;
    CFakeServer& operator=(const CFakeServer&) = delete;

    // Listens and starts the script thread; false when the port cannot be had.
    bool Start();
    uint16_t GetPort() const { return m_wPort; }

    // Waits for the next client and drops the one before. The first step
    // that needs a client accepts one by itself.
    CFakeServer& Accept();
    // The next command from the client must be cmd/para.
    CFakeServer& Expect(uint8_t cmd, uint8_t para);
    // Reads the client's commands until cmd/para arrives; what comes before
    // is kept in Received() too.
    CFakeServer& ExpectUntil(uint8_t cmd, uint8_t para);
    // The client must close the connection (after sending nothing more).
    CFakeServer& ExpectClosed();
    // Queues one frame of the record under the current send cipher.
    CFakeServer& Reply(const void* pRecord, size_t nLen);
    CFakeServer& Reply(const std::string& record) { return Reply(record.data(), record.size()); }
    template <class T>
    CFakeServer& Reply(const T& record)
    {
        return Reply(&record, sizeof(T));
    }
    // Queues bytes exactly as given, outside the codec.
    CFakeServer& ReplyRaw(const std::string& bytes);
    // Writes what is queued, in pieces of nChunk bytes (0: all at once).
    CFakeServer& Flush(size_t nChunk = 0);
    // Cipher of the frames queued from now on.
    CFakeServer& UseSendCipher(const stFrameCipherSpec& cipherSpec);
    // Cipher of the frames received from now on.
    CFakeServer& UseReceiveCipher(const stFrameCipherSpec& cipherSpec);
    // The receive cipher changes right after the client's next cmd/para, even
    // when later frames came in the same chunk.
    CFakeServer& UseReceiveCipherAfter(uint8_t cmd, uint8_t para, const stFrameCipherSpec& cipherSpec);
    // Both directions DES under the session key, as after a gateway logon.
    CFakeServer& UseDes(const uint8_t* pSessionKey);
    // Runs fn on the server thread.
    CFakeServer& Do(std::function<void()> fn);
    // Closes the client's connection.
    CFakeServer& Close();

    // How long a step waits for the client before the script fails.
    void SetStepTimeout(unsigned nMilliseconds) { m_nStepTimeout = nMilliseconds; }

    // True when every step added so far ran; false at the first failure or
    // when nMilliseconds pass first.
    bool WaitDone(unsigned nMilliseconds = 2 * kGuardWaitMs);
    std::string GetError() const;
    std::vector<std::string> Received() const;

private:
    class CSink;
    struct stStep {
        std::function<bool()> run;
    };

    CFakeServer& Add(std::function<bool()> step);
    void Run();
    bool Fail(const std::string& why);
    bool EnsureClient();
    bool AcceptClient();
    void CloseClient();
    bool WriteQueued(size_t nChunk);
    // Reads until a command is decoded; false on time-out or a closed peer.
    bool NextCommand(std::string& out);
    bool WaitReadable();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<stStep> m_steps;
    size_t m_nDone = 0;
    bool m_bFailed = false;
    bool m_bStop = false;
    std::string m_error;
    std::vector<std::string> m_received;

    unsigned m_nStepTimeout = kGuardWaitMs;
    uint16_t m_wPort = 0;
    uintptr_t m_listen;
    uintptr_t m_client;
    bool m_bStarted = false;
    std::thread m_thread;

    // Used on the script thread only.
    std::unique_ptr<CSink> m_pSink;
    CFrameDecoder m_decoder;
    CFrameEncoder m_encoder;
    stFrameCipherSpec m_sendSpec;
    std::string m_output;
    std::deque<std::string> m_inbox;
};
