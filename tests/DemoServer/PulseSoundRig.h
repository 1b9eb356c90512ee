#pragma once
// Sound cards for the clients of an end-to-end test or a benchmark: one
// PulseAudio server (Debian's, started by the program at the socket
// PULSE_SERVER names, which its environment gives every client: Wine's
// own audio driver reads it from the process's Linux environment, which a
// Windows parent cannot change for its children). Each client gets a card of two null
// sinks: "<name>_mic", into which a tone is played and whose monitor is
// the client's microphone, and "<name>_spk", the client's speaker, whose
// monitor is recorded into a raw file (16-bit mono 8000 Hz) the test reads
// while it grows. A client's streams open on the silent sink "idle" and its
// monitor; Route moves the ones that are there to a card, so clients that
// enter one after the other each get their own.
//
// The programs are Linux ones, started through Wine; their handles cannot
// be waited on, so a command that must finish writes its exit code into a
// file the test polls. The server ends itself after 15 minutes at most, and
// at once when the rig goes (its recorders with it).
#include "Support/GuardWait.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class CPulseSoundRig {
public:
    CPulseSoundRig() : m_unix(ServerFolder()), m_win(WinPath(m_unix))
    {
        ::CreateDirectoryW(m_win.c_str(), nullptr);
        std::ofstream config(Win(m_unix + "/default.pa"), std::ios::binary);
        config << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << m_unix << "/native\n"
               << "load-module module-null-sink sink_name=idle rate=8000 channels=1\n"
               << "set-default-sink idle\n"
               << "set-default-source idle.monitor\n";
        // route SOURCE SINK: every stream on "idle" goes there; 1 when the
        // program had not both a capture and a playback stream there.
        std::ofstream route(Win(m_unix + "/route.sh"), std::ios::binary);
        route << "index() { pactl list short $1 | awk '$2==n {print $1}' n=$2; }\n"
              << "on() { pactl list short $1 | awk '$2==n {print $1}' n=$2; }\n"
              << "capture=$(on source-outputs $(index sources idle.monitor))\n"
              << "playback=$(on sink-inputs $(index sinks idle))\n"
              << "[ -n \"$capture\" ] && [ -n \"$playback\" ] || exit 1\n"
              << "for o in $capture; do pactl move-source-output $o $1 || exit 2; done\n"
              << "for i in $playback; do pactl move-sink-input $i $2 || exit 2; done\n";
    }
    ~CPulseSoundRig()
    {
        if (m_bStarted)
            Run("pactl exit");
        for (const char* pszFile : {"/default.pa", "/route.sh", "/done", "/log", "/streams"})
            ::DeleteFileW(WinPath(m_unix + pszFile).c_str());
        for (const std::string& name : m_cards)
            ::DeleteFileW(WinPath(Recording(name)).c_str());
        ::RemoveDirectoryW(m_win.c_str());
    }
    CPulseSoundRig(const CPulseSoundRig&) = delete;
    CPulseSoundRig& operator=(const CPulseSoundRig&) = delete;

    // Where PULSE_SERVER points: unix:<folder>/native; empty without it.
    static std::string ServerFolder()
    {
        char sz[MAX_PATH] = {};
        const std::string value(sz, ::GetEnvironmentVariableA("PULSE_SERVER", sz, MAX_PATH));
        const std::string head = "unix:", tail = "/native";
        if (value.size() <= head.size() + tail.size() || value.compare(0, head.size(), head) != 0 ||
            value.compare(value.size() - tail.size(), tail.size(), tail) != 0)
            return std::string();
        return value.substr(head.size(), value.size() - head.size() - tail.size());
    }

    bool Start()
    {
        if (m_unix.empty())
            return false;
        // The last rig's server may still be on its way out: it answers at
        // the socket for a moment after its exit, and the new server cannot
        // take the socket until it has gone. A client that met it then
        // lost its sound with it.
        Run("pactl exit");
        if (!WaitUntil([&] { return Run("pactl info") != 0; }))
            return false;
        Spawn("timeout 900 pulseaudio -n -F " + m_unix + "/default.pa --daemonize=no --use-pid-file=no "
              "--exit-idle-time=-1 --disable-shm=yes --log-target=file:" + m_unix + "/log >/dev/null 2>&1");
        m_bStarted = true;
        return WaitUntil([&] { return Run("pactl info") == 0; });
    }
    // The card's two sinks, its speaker recorded from now on.
    bool AddCard(const std::string& name)
    {
        for (const char* pszSink : {"_mic", "_spk"}) {
            if (Run("pactl load-module module-null-sink rate=8000 channels=1 sink_name=" + name + pszSink) != 0)
                return false;
        }
        m_cards.push_back(name);
        Spawn("parecord --raw -d " + name + "_spk.monitor --rate=8000 --channels=1 --format=s16le --latency-msec=20 " +
              Recording(name) + " >/dev/null 2>&1");
        return WaitUntil([&] { return RecordedSamples(name) > 0; });
    }
    // Until the client that opened its devices last is on the card.
    bool Route(const std::string& name)
    {
        return WaitUntil([&] { return Run("sh " + m_unix + "/route.sh " + name + "_mic.monitor " + name + "_spk") == 0; });
    }
    // One sink that plays into both sinks given, in step: "<a>_<b>".
    bool AddCombined(const std::string& a, const std::string& b)
    {
        return Run("pactl load-module module-combine-sink sink_name=" + a + "_" + b + " slaves=" + a + "," + b +
                   " rate=8000 channels=1") == 0;
    }
    // Plays a raw file of the server's folder (16-bit mono 8000 Hz) into
    // the sink, to its end.
    bool Play(const std::string& sink, const std::string& file)
    {
        return Run("pacat --device=" + sink + " --rate=8000 --channels=1 --format=s16le " + m_unix + "/" + file) == 0;
    }
    // A file of the server's folder, as the Windows side names it.
    std::wstring FilePath(const std::string& file) const { return WinPath(m_unix + "/" + file); }

    // A sine of that frequency into the card's microphone, until Silence.
    bool Tone(const std::string& name, int nHertz)
    {
        return Run("pactl load-module module-sine sink=" + name + "_mic frequency=" + std::to_string(nHertz)) == 0;
    }
    bool Silence() { return Run("pactl unload-module module-sine") == 0; }

    // The server's sources and streams, as pactl lists them, for a failure.
    std::string Streams()
    {
        Run("(pactl list short sources; pactl list short source-outputs; pactl list short sink-inputs) > " + m_unix +
            "/streams");
        std::ifstream in(Win(m_unix + "/streams"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // How much of the card's speaker is recorded so far; a mark for Samples.
    size_t RecordedSamples(const std::string& name) const
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!::GetFileAttributesExW(WinPath(Recording(name)).c_str(), GetFileExInfoStandard, &data))
            return 0;
        return static_cast<size_t>(data.nFileSizeLow) / 2;
    }
    // The speaker's samples between two marks.
    std::vector<int16_t> Samples(const std::string& name, size_t nFrom, size_t nTo) const
    {
        std::vector<int16_t> samples(nTo > nFrom ? nTo - nFrom : 0);
        std::ifstream in(Win(Recording(name)), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(nFrom * 2));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        samples.resize(static_cast<size_t>(in.gcount()) / 2);
        return samples;
    }
    // The last second of the card's speaker.
    std::vector<int16_t> LastSecond(const std::string& name) const
    {
        const size_t nNow = RecordedSamples(name);
        return nNow < 8000 ? std::vector<int16_t>() : Samples(name, nNow - 8000, nNow);
    }

private:
    std::string Recording(const std::string& name) const { return m_unix + "/" + name + ".raw"; }
    static std::wstring WinPath(const std::string& unix)
    {
        std::wstring path = L"Z:" + std::wstring(unix.begin(), unix.end());
        for (wchar_t& c : path) {
            if (c == L'/')
                c = L'\\';
        }
        return path;
    }
    static std::string Win(const std::string& unix)
    {
        const std::wstring w = WinPath(unix);
        return std::string(w.begin(), w.end());
    }
    // Starts the command under sh, the environment the test's own; false
    // when it does not start. The shell lets go of the test's output first:
    // a command left waiting on a server that hangs would otherwise keep
    // whoever reads that output (ctest) waiting long after the test ended.
    bool Spawn(const std::string& command) const
    {
        const std::string detached = "exec </dev/null >/dev/null 2>&1; " + command;
        std::wstring line = L"Z:\\bin\\sh -c \"" + std::wstring(detached.begin(), detached.end()) + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        if (pi.hThread)
            ::CloseHandle(pi.hThread);
        if (pi.hProcess)
            ::CloseHandle(pi.hProcess);
        return true;
    }
    // The command's exit code once it ended; -1 when it did not.
    int Run(const std::string& command) const
    {
        const std::string done = m_unix + "/done";
        ::DeleteFileW(WinPath(done).c_str());
        if (!Spawn("{ " + command + "; } >/dev/null 2>&1; echo $? > " + done + ".part; mv " + done + ".part " + done))
            return -1;
        int nCode = -1;
        WaitUntil([&] {
            std::ifstream in(Win(done));
            return static_cast<bool>(in >> nCode);
        });
        return nCode;
    }

    const std::string m_unix;
    const std::wstring m_win;
    bool m_bStarted = false;
    std::vector<std::string> m_cards;
};

// How loud the frequency is in each block of 100 ms (its amplitude, full
// scale 32768), by the Goertzel filter.
inline std::vector<double> ToneLevels(const std::vector<int16_t>& samples, int nHertz)
{
    const size_t kBlock = 800;
    const double dCoefficient = 2 * std::cos(2 * 3.14159265358979 * nHertz / 8000.0);
    std::vector<double> levels;
    for (size_t nStart = 0; nStart + kBlock <= samples.size(); nStart += kBlock) {
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < kBlock; ++i) {
            const double s0 = samples[nStart + i] + dCoefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double dPower = s1 * s1 + s2 * s2 - dCoefficient * s1 * s2;
        levels.push_back(2 * std::sqrt(dPower > 0 ? dPower : 0) / kBlock);
    }
    return levels;
}

// The share of the blocks in which the frequency sounds (above 1/40 of
// full scale; a tone the rig plays reaches about half of it).
inline double ToneShare(const std::vector<int16_t>& samples, int nHertz)
{
    const std::vector<double> levels = ToneLevels(samples, nHertz);
    if (levels.empty())
        return 0;
    size_t nLoud = 0;
    for (double d : levels)
        nLoud += d > 800 ? 1 : 0;
    return static_cast<double>(nLoud) / levels.size();
}
