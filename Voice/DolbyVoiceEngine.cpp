/*
 * Runs voice chat through an ICEClient object: it creates and sets up the object, joins and leaves
 * a server, and settles when the microphone is open. Connecting, the microphone test and the
 * device calls prepare the object on first use and answer kVoiceResultNoObject when there is none.
 * Mutes, voice font and log level are also kept in variables, so they can be set before the object
 * exists and applied later. The running flag records whether a server is joined, which tells the
 * microphone test whether to pause the object again afterwards. The log file and the test record
 * are shared by the whole process, because engine callbacks reach them through plain pointers.
 */
#include "Voice/DolbyVoiceEngine.h"

#include "Platform/Outside/iceclientlib/Binding/ICEClientBinding.h"
#include "Platform/Outside/iceclientlib/ICEClient.h"
#include "Voice/VoiceLog.h"
#include "WySystem/FileHelper.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace {

const unsigned char kCodec = 21;
// Connect and SetServer draw with the same span and offset, so both pick local ports by the same
// rule.
const int kLocalPortSpan = 9953;
const int kLocalPortOffset = 5047;

// Set by SetLogging for every engine of the process.
bool s_bEngineLogging = false;
// Kept so that Prepare can hand the level to an object created after SetLogging was called.
uint8_t s_byEngineLogLevel = 0;

// The file the outside engine's lines go to, emptied when first opened and
// open until the process ends. Lines come from the engine's own thread.
class CEngineLogFile {
public:
    ~CEngineLogFile()
    {
        if (m_pFile)
            fclose(m_pFile);
    }
    // Null when the file cannot be opened.
    CEngineLogFile* Open()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Mode "w" empties the file, so an open file must not be opened again. After a failure the
        // pointer stays null and the next call tries once more.
        if (!m_pFile) {
            // _wfopen creates no folders. The result is ignored because the folder usually exists
            // already.
            CreateDirectoryW((CFileHelper::GetModuleDir() + L"log").c_str(), nullptr);
            m_pFile = _wfopen(VoiceEngineLogPath().c_str(), L"w");
        }
        return m_pFile ? this : nullptr;
    }
    // Static, so that it fits the engine's plain callback; pThis brings the object back. The file
    // is not checked here because SetLogging registers this function only after Open has
    // succeeded.
    static void WriteLine(int, const char* pszText, void* pThis)
    {
        CEngineLogFile& self = *static_cast<CEngineLogFile*>(pThis);
        std::lock_guard<std::mutex> guard(self.m_mutex);
        fputs(pszText ? pszText : "", self.m_pFile);
        fputc('\n', self.m_pFile);
        // Flushing each line hands it to the system, so it is not lost if the process ends
        // abruptly.
        fflush(self.m_pFile);
    }

private:
    std::mutex m_mutex;
    FILE* m_pFile = nullptr;
};

CEngineLogFile& EngineLogFile()
{
    // Built on first use and destroyed at process exit, which is when the file is closed.
    static CEngineLogFile s_file;
    return s_file;
}

// The microphone test's end comes on the engine's thread after phase 2,
// which writes this record first.
struct stMicTestRecord {
    ICEClient* pClient;
    bool bRunning;
};
// Static storage keeps the address valid for the callback, which runs after StartMicTestPhase2 has
// returned. There is one record for the process, so a new test overwrites the last.
stMicTestRecord s_micTest = {};

void OnMicTestEnd(void* pRecord)
{
    const stMicTestRecord& record = *static_cast<stMicTestRecord*>(pRecord);
    // Without a joined server the object was resumed only for the test, so it goes back to pause.
    // With one, pausing would cut the running conversation.
    if (record.pClient && !record.bRunning)
        record.pClient->Pause(true);
}

// Kinds outside 1 to 6, zero included, give the neutral pair {1.0f, 1.0f}.
voicefont CustomFont(uint32_t dwKind)
{
    switch (dwKind) {
    case 1: return {1.4f, 1.4f};
    case 2: return {1.95f, 1.35f};
    case 3: return {1.8f, 1.35f};
    case 4: return {0.8f, 0.8f};
    case 5: return {0.72f, 0.81f};
    case 6: return {0.65f, 0.85f};
    default: return {1.0f, 1.0f};
    }
}

const std::string& NamelessUser()
{
    // Converted once and kept, so the c_str() that Connect passes on stays valid.
    static const std::string s_name = appWideToAnsi(L"空用户名");
    return s_name;
}

} // namespace

std::wstring VoiceEngineLogPath()
{
    // The folder must stay the one CEngineLogFile::Open creates.
    return CFileHelper::GetModuleDir() + L"log\\IceClientLogFile.log";
}

CDolbyVoiceEngine::CDolbyVoiceEngine(CVoiceDeviceMgr& devices, PFN_Random pfnRandom)
    : CSoundDeviceVoiceEngine(devices, pfnRandom, -1)
{
}

CDolbyVoiceEngine::~CDolbyVoiceEngine() = default;

void CDolbyVoiceEngine::EnsurePrepared()
{
    if (!m_bPrepared)
        Prepare();
}

// Callers go on whatever it answers: without an object they answer 9.
int CDolbyVoiceEngine::Prepare()
{
    // Set before the start is tried, so a failed start also counts as prepared and EnsurePrepared
    // does not repeat it on every call.
    m_bPrepared = true;
    const int nResult = StartObject();
    // Applies a font chosen while there was no object yet.
    if (nResult == ICECLIENT_OK)
        m_pClient->SetVoiceFont(static_cast<ICECLIENT_VOICEFONT_PRESET>(m_nVoiceFont));
    else
        VoiceLogF(L"语音引擎初始化失败！\n");
    if (s_bEngineLogging)
        SetLogging(s_byEngineLogLevel);
    return nResult;
}

// Creates the object if needed, initialises it and leaves it paused. A failure after creation
// keeps m_pClient set, so a non-null pointer does not prove that the setup succeeded.
int CDolbyVoiceEngine::StartObject()
{
    if (!m_pClient && ICEClientBind())
        m_pClient = std::make_unique<ICEClient>();
    if (!m_pClient)
        return kVoiceResultNoObject;
    int nResult = m_pClient->Init(ICECLIENT_ENGINE_FULL);
    // From the full engine, results 4 and 5 are accepted like ICECLIENT_OK. Anything else falls
    // back to the basic engine, where only ICECLIENT_OK counts: a full result of 3 followed by a
    // basic result of 4 ends with 4.
    if (nResult != ICECLIENT_OK && nResult != 4 && nResult != 5) {
        VoiceLogF(L"语音引擎初始化第一步失败，返回值：%d！\n", nResult);
        nResult = m_pClient->Init(ICECLIENT_ENGINE_BASIC);
        if (nResult != ICECLIENT_OK) {
            VoiceLogF(L"语音引擎初始化第二步失败，返回值：%d！\n", nResult);
            return nResult;
        }
    }
    nResult = m_pClient->SetCodec(kCodec);
    if (nResult != ICECLIENT_OK) {
        // The codec list is fetched only for the log line and may be null.
        const unsigned char* pCodecs = m_pClient->GetCodecs();
        if (pCodecs)
            VoiceLogF(L"语音引擎初始化第三步失败，返回值：%d，当前codecs值为：%d！\n", nResult, pCodecs[0]);
        else
            VoiceLogF(L"语音引擎初始化第三步失败，返回值：%d！\n", nResult);
        return nResult;
    }
    m_pClient->AutoTick();
    m_pClient->SetEchoSupression(true);
    m_pClient->TalkInto(true, 1);
    // The object rests here until Connect or the microphone test resumes it.
    m_pClient->Pause(true);
    return ICECLIENT_OK;
}

int CDolbyVoiceEngine::Connect(const char* pszName, uint64_t qwUserID, uint64_t)
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    // A reconnect pauses first, so the server and identity change while the object is at rest.
    // Clearing the flag before SetServer also keeps it right if that call fails and returns early.
    if (m_bRunning) {
        m_bRunning = false;
        m_pClient->Pause(true);
    }
    const uint16_t wLocalPort = DrawLocalPort(kLocalPortSpan, kLocalPortOffset);
    int nResult = m_pClient->SetServer(m_szServerAddress, m_wServerPort, wLocalPort);
    // A swapped port counts as success, so joining goes on.
    if (nResult != ICECLIENT_OK && nResult != ICECLIENT_ERROR_PORT_SWAPPED) {
        VoiceLogF(L"语音引擎连接服务器失败！错误码：%d，语音服务器IP和端口[%s:%d]\n", nResult, m_szServerAddress,
                  m_wServerPort);
        return nResult;
    }
    m_pClient->SetName(pszName ? pszName : NamelessUser().c_str());
    m_pClient->SetID(qwUserID, 0);
    // The talk mute starts on: nothing leaves before the window opens it.
    m_bTalkMuted = true;
    m_pClient->MuteMic(true);
    if (m_bSpeakerMuted)
        m_pClient->Mute(true);
    nResult = m_pClient->Pause(false);
    m_bRunning = true;
    return nResult;
}

// Without bDestroy the object is only paused and the next Connect reuses it. With it the object is
// freed, and a microphone test ends along with it.
void CDolbyVoiceEngine::Disconnect(uint64_t, bool bDestroy)
{
    if (!m_bPrepared)
        return;
    m_bRunning = false;
    if (!m_pClient)
        return;
    if (!bDestroy) {
        m_pClient->Pause(true);
        return;
    }
    m_pClient.reset();
    ForgetClient();
    m_bMicTest = false;
}

int CDolbyVoiceEngine::SetCustomVoiceFont(uint32_t dwKind)
{
    if (!m_pClient)
        return kVoiceResultNotSupported;
    return m_pClient->SetCustomVoiceFont(CustomFont(dwKind));
}

int CDolbyVoiceEngine::SetVoiceFont(int32_t nPreset)
{
    // Stored first, so that Prepare can apply it if no object exists yet.
    m_nVoiceFont = nPreset;
    if (m_pClient)
        m_pClient->SetVoiceFont(static_cast<ICECLIENT_VOICEFONT_PRESET>(nPreset));
    return kVoiceResultNotSupported;
}

// The object moves to the new port by itself, without a pause.
void CDolbyVoiceEngine::SetServer(uint16_t wPort)
{
    if (m_pClient)
        m_pClient->SetServer(m_szServerAddress, wPort, DrawLocalPort(kLocalPortSpan, kLocalPortOffset));
}

int CDolbyVoiceEngine::SetVoiceMode(uint8_t)
{
    return kVoiceResultNotSupported;
}

void CDolbyVoiceEngine::SetTalkMute(bool bMute)
{
    m_bTalkMuted = bMute;
    // The wish is always stored but reaches the object only when neither a test nor the user's
    // mute is in force. If the user has muted, SetTalkMute(false) changes just the flag, and a
    // later MuteMic(false) then opens the microphone.
    if (m_bPrepared && m_pClient && !m_bMicTest && !m_bMicMuted)
        m_pClient->MuteMic(bMute);
}

// Lifting the user's mute opens the microphone only as far as the talk
// mute allows.
void CDolbyVoiceEngine::MuteMic(bool bMute)
{
    m_bMicMuted = bMute;
    // With bMute false and the talk mute on, the microphone stays shut, except during a test, when
    // it opens.
    if (m_bPrepared && m_pClient)
        m_pClient->MuteMic(bMute || (m_bTalkMuted && !m_bMicTest));
}

bool CDolbyVoiceEngine::IsMicMuted()
{
    // Before preparation the microphone is reported as muted, whatever the stored flag says.
    return m_bPrepared ? m_bMicMuted : true;
}

void CDolbyVoiceEngine::Mute(bool bMute)
{
    // Connect reads this flag to mute the speaker again when joining.
    m_bSpeakerMuted = bMute;
    if (m_bPrepared && m_pClient)
        m_pClient->Mute(bMute);
}

bool CDolbyVoiceEngine::IsMuted()
{
    return m_bPrepared ? m_bSpeakerMuted : true;
}

int32_t CDolbyVoiceEngine::GetLinkDelay(uint64_t, bool bCached)
{
    if (!m_bPrepared || !m_pClient)
        return 0;
    // A kept delay below 1 counts as no measurement: 40 is answered from the cache, 0 leads to a
    // fresh reading. GetLinkState refreshes the same value.
    if (!bCached || m_nLastDelay < 1)
        m_nLastDelay = m_pClient->GetStats().delay;
    return m_nLastDelay;
}

uint8_t CDolbyVoiceEngine::GetLinkState(uint64_t)
{
    if (!m_bPrepared || !m_pClient)
        return 0;
    const ICEClient::stat stats = m_pClient->GetStats();
    m_nLastDelay = stats.delay;
    return stats.linkstate;
}

void CDolbyVoiceEngine::SetLogging(uint8_t byLevel)
{
    s_bEngineLogging = true;
    s_byEngineLogLevel = byLevel;
    if (!m_pClient)
        return;
    // The callback is installed only with an open file, which WriteLine relies on.
    if (CEngineLogFile* pFile = EngineLogFile().Open())
        m_pClient->SetLogging(&CEngineLogFile::WriteLine, pFile, byLevel);
}

// The karaoke engine's own features; this engine has none of them.
void CDolbyVoiceEngine::SetVolumeCallback(PFN_VoiceVolumeCallback) {}
void CDolbyVoiceEngine::SetEngineStereoMixerMute(bool) {}
bool CDolbyVoiceEngine::CheckServerEngineValue()
{
    return false;
}
void CDolbyVoiceEngine::SetServerEngineValue(uint32_t) {}
void CDolbyVoiceEngine::SetEngineLevel(int) {}
void CDolbyVoiceEngine::SetRecordFile(const char*) {}
int CDolbyVoiceEngine::StartRecord()
{
    return kVoiceResultNotSupported;
}
int CDolbyVoiceEngine::StopRecord()
{
    return kVoiceResultNotSupported;
}
int CDolbyVoiceEngine::SetEngineParam(int)
{
    return kVoiceResultNotSupported;
}
int CDolbyVoiceEngine::SetEngineParams(int32_t*, int)
{
    return kVoiceResultNotSupported;
}

int CDolbyVoiceEngine::StartMicTestPhase1()
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    // An object outside a server is paused and must be resumed for the test.
    if (!m_bRunning)
        m_pClient->Pause(false);
    // While this is set, SetTalkMute only stores its wish and cannot shut the microphone during
    // the test.
    m_bMicTest = true;
    m_pClient->MuteMic(false);
    return m_pClient->StartMicTestPhase1();
}

int CDolbyVoiceEngine::StartMicTestPhase2()
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    m_pClient->MuteMic(true);
    m_bMicTest = false;
    // The object is not paused here, since the playback still needs it; OnMicTestEnd does that,
    // judging by the running flag as copied now.
    s_micTest = {m_pClient.get(), m_bRunning};
    return m_pClient->StartMicTestPhase2(ICECLIENT_MICTEST_PLAYBACK, &OnMicTestEnd, &s_micTest);
}

int CDolbyVoiceEngine::StopMicTest()
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    m_pClient->MuteMic(true);
    m_bMicTest = false;
    // No end callback is awaited here, so the pause that phase 2 leaves to OnMicTestEnd is done
    // directly.
    if (!m_bRunning)
        m_pClient->Pause(true);
    return m_pClient->StopMicTest();
}

int CDolbyVoiceEngine::GetTestLevel()
{
    EnsurePrepared();
    return 0;
}

int CDolbyVoiceEngine::GetDeviceList(device* pList, int* pCount)
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    // The call is static but still needs the object check: an object exists only after
    // ICEClientBind has succeeded.
    return ICEClient::GetDeviceList(pList, pCount);
}

// The object takes the playback device first.
int CDolbyVoiceEngine::SetDevice(const device* pCapture, const device* pOutput)
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    return m_pClient->SetDevice(pOutput, pCapture);
}

int CDolbyVoiceEngine::GetCaptureDevice(device* pOut)
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    return m_pClient->GetCaptureDevice(pOut);
}

int CDolbyVoiceEngine::GetOutputDevice(device* pOut)
{
    EnsurePrepared();
    if (!m_pClient)
        return kVoiceResultNoObject;
    return m_pClient->GetOutputDevice(pOut);
}
