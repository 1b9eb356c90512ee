// The karaoke engine's stand-in, loaded by name and driven by its slots as
// the VOIP engine drives it, against the relay on 127.0.0.1.
#include "Platform/Outside/VoiceCore/WaveFile.h"
#include "Platform/Outside/wyVoiceClientEx/wyVoiceClientEx.h"
#include "Support/TempDir.h"
#include "ToneFrames.h"
#include "DemoServer/Kit/VoiceRelay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CLibrary {
public:
    CLibrary()
    {
        wchar_t szPath[MAX_PATH];
        GetModuleFileNameW(nullptr, szPath, MAX_PATH);
        std::wstring path(szPath);
        // The path up to and including the last backslash of the test program, so the library is
        // the one lying beside it and no search path decides.
        path = path.substr(0, path.find_last_of(L'\\') + 1) + L"wyVoiceClientEx.dll";
        m_hModule = LoadLibraryW(path.c_str());
    }
    ~CLibrary()
    {
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    template <class T>
    T Get(const char* pszName) const
    {
        // Null when the library does not export the name; SetUp asserts on that before a test
        // calls through the pointer.
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m_hModule, pszName)));
    }

private:
    HMODULE m_hModule = nullptr;
};

struct CReleaser {
    // The object was made inside the library, so it goes back through its own Release instead of a
    // delete here.
    void operator()(IwyVoiceClient* p) const { p->Release(1); }
};
typedef std::unique_ptr<IwyVoiceClient, CReleaser> ClientPtr;

class VOIPClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pfnCreate = m_library.Get<PFN_CreatewyVoiceClientApp>("CreatewyVoiceClientApp");
        m_pfnSetSource = m_library.Get<PFN_wyVoiceStandInSetSource>("wyVoiceStandIn_SetSource");
        m_pfnSetTap = m_library.Get<PFN_wyVoiceStandInSetTap>("wyVoiceStandIn_SetTap");
        ASSERT_TRUE(m_pfnCreate && m_pfnSetSource && m_pfnSetTap);
        // Port 0 asks for a free port; Connect reads the real one from Ports().
        ASSERT_TRUE(m_relay.Start({0}));
    }

    // Connected as the VOIP engine connects: the microphone starts muted.
    ClientPtr Connect(uint64_t qwUser)
    {
        ClientPtr p(m_pfnCreate());
        p->SetEngineMode(0);
        // The server must be set before Pause(false), which is the call that joins it.
        EXPECT_EQ(p->SetServer("127.0.0.1", m_relay.Ports()[0], 0), 0);
        p->SetUserID(qwUser);
        p->SetLogging(0);
        EXPECT_EQ(p->Pause(false), 0);
        p->MuteMic(true);
        return p;
    }

    // Declared first and so destroyed last. The clients are locals of the test bodies, gone before
    // the fixture, so their Release still finds the library's code loaded.
    CLibrary m_library;
    PFN_CreatewyVoiceClientApp m_pfnCreate = nullptr;
    PFN_wyVoiceStandInSetSource m_pfnSetSource = nullptr;
    PFN_wyVoiceStandInSetTap m_pfnSetTap = nullptr;
    CVoiceRelay m_relay;
};

TEST_F(VOIPClientTest, ToneStatisticsAndRecordingBySlot)
{
    // Source and taps come before the clients so that they outlive them: the engine's thread holds
    // bare pointers to them.
    CToneSource source(0);
    CToneTap tapA(0), tapB(0);
    ClientPtr a = Connect(21);
    ClientPtr b = Connect(22);
    m_pfnSetSource(a.get(), &CToneSource::Fill, &source);
    m_pfnSetTap(a.get(), &CToneTap::OnFrame, &tapA);
    m_pfnSetTap(b.get(), &CToneTap::OnFrame, &tapB);

    // Muted, A sends nothing; the statistics show no input either.
    ASSERT_TRUE(source.WaitMore(10));
    EXPECT_EQ(tapB.Frames(), 0u);
    uint8_t buffer[528];
    EXPECT_EQ(a->GetStats(buffer)->linkstate, 0);
    a->MuteMic(false);
    ASSERT_TRUE(tapB.WaitFrames(30));
    EXPECT_TRUE(tapB.InOrder());
    EXPECT_EQ(tapB.Foreign(), 0u);
    EXPECT_EQ(tapA.Frames(), 0u);

    stwyVoiceStats* pStats = a->GetStats(buffer);
    // GetStats fills the caller's buffer and returns that same address.
    EXPECT_EQ(static_cast<void*>(pStats), static_cast<void*>(buffer));
    EXPECT_GE(pStats->linkstate, kToneLeastLevel);
    const DWORD dwStart = GetTickCount();
    // The delay reads 0 until a round trip has been measured, so poll for it up to the guard.
    while (a->GetStats(buffer)->delay == 0 && GetTickCount() - dwStart < kGuardMs)
        Sleep(20);
    EXPECT_GE(a->GetStats(buffer)->delay, 1);
    EXPECT_LE(a->GetStats(buffer)->delay, 4999);

    // B records what he hears into a WAV file.
    CTempDir dir;
    std::wstring wide = dir.File(L"record.wav");
    std::string path(wide.begin(), wide.end());
    b->SetRecordFile(path.c_str());
    ASSERT_EQ(b->StartRecord(), 0);
    // WaitFrames takes a total, so 25 new frames means adding to those already heard. Frames()
    // also counts foreign ones, but there were none above.
    ASSERT_TRUE(tapB.WaitFrames(tapB.Frames() + 25));
    EXPECT_EQ(b->StopRecord(), 0);
    // Nothing is being recorded any more, so a second stop must report failure.
    EXPECT_NE(b->StopRecord(), 0);
    std::vector<int16_t> samples;
    ASSERT_TRUE(ReadVoiceWave(wide, samples));
    // Five fewer than were waited for, which leaves room for frames missed at either end of the
    // recording.
    ASSERT_GE(samples.size(), 20 * kVoiceFrameSamples);
    int nTones = 0;
    for (size_t i = 0; i + kVoiceFrameSamples <= samples.size(); i += kVoiceFrameSamples)
        nTones += ToneIndex(&samples[i], 0) >= 0 ? 1 : 0;
    EXPECT_GE(nTones, 20);
}

TEST_F(VOIPClientTest, OwnValuesBySlot)
{
    ClientPtr p(m_pfnCreate());
    EXPECT_EQ(p->GetServerEngineValue(), 1u);
    int nMin = -1, nMax = -1;
    p->GetOutputVolumeRange(&nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 100);
    p->SetOutputVolume(40);
    EXPECT_EQ(p->GetOutputVolume(), 40);
    // Above the range the volume is clamped to 100, not refused.
    p->SetOutputVolume(400);
    EXPECT_EQ(p->GetOutputVolume(), 100);
    EXPECT_EQ(p->SetServer("", 1, 0), 3);
    EXPECT_EQ(p->Pause(false), 3) << "no server to join";
    p->SetRecordFile(nullptr);
    EXPECT_NE(p->StartRecord(), 0);
}

// The volume function hears of an input that clips, with its kind.
std::atomic<int> g_nClipKind{-1};
// The callback gets no context pointer, so the kind goes into a global; it is atomic because the
// test polls it while the engine may be writing it.
void OnClipped(int nKind)
{
    g_nClipKind = nKind;
}
bool Loud(int16_t* pFrame, void*)
{
    // Every sample sits at one end of the 16-bit range, so the input clips from the first frame.
    for (size_t i = 0; i < kVoiceFrameSamples; ++i)
        pFrame[i] = (i & 1) ? 32767 : -32768;
    return true;
}

TEST_F(VOIPClientTest, ClippedInputCallsTheVolumeFunction)
{
    ClientPtr p = Connect(31);
    p->SetVolumeCallback(&OnClipped);
    m_pfnSetSource(p.get(), &Loud, nullptr);
    const DWORD dwStart = GetTickCount();
    // -1 stands for not called yet. Only this test touches the variable, so it needs no reset.
    while (g_nClipKind.load() < 0 && GetTickCount() - dwStart < kGuardMs)
        Sleep(20);
    EXPECT_EQ(g_nClipKind.load(), 3);
}

} // namespace
