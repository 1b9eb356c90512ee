/*
 * Carries out the calls on the fake audio objects and keeps the shared call log, the planned
 * failures and the count of live objects. A faked call passes through Hit first, which logs it and
 * looks up a planned failure; on a failure code the method returns that code and leaves its stored
 * state alone. Otherwise it reads or changes the fields the test filled in, or hands out a linked
 * object with a reference added. Index checks come after Hit, so a call with a bad index is logged
 * too.
 */
#include "FakeAudio.h"

#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {
// Raised by the CFake constructor and lowered by its destructor, so a reference that is not
// released shows as a count above zero.
long g_liveFakes = 0;

// Uses %g, which keeps six significant digits and drops trailing zeros: 0.5f gives "0.5", TRUE
// gives "1", and 0.1f gives "0.1" although its double value is slightly larger. Expected log
// entries must be written in this form.
std::string Number(double value)
{
    char text[32];
    snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Joins the values with commas inside parentheses: "0" and "-12.5" become "(0,-12.5)". A text
// longer than the opening parenthesis means a value is already there, so a comma is needed.
std::string Args(std::initializer_list<std::string> values)
{
    std::string text = "(";
    for (const std::string& value : values)
        text += (text.size() > 1 ? "," : "") + value;
    return text + ")";
}

const char* FlowName(EDataFlow flow)
{
    return flow == eCapture ? "capture" : flow == eRender ? "render" : "all";
}

const char* RoleName(ERole role)
{
    return role == eConsole ? "console" : role == eCommunications ? "communications" : "multimedia";
}

// The names become part of the call names that Activate passes to Hit, so a test can fail one
// interface and leave the others working. Renaming one here breaks failures and log checks that
// spell it out.
std::string InterfaceName(REFIID iid)
{
    if (iid == __uuidof(IAudioEndpointVolume))
        return "IAudioEndpointVolume";
    if (iid == __uuidof(IAudioSessionManager))
        return "IAudioSessionManager";
    if (iid == __uuidof(IDeviceTopology))
        return "IDeviceTopology";
    if (iid == __uuidof(IAudioVolumeLevel))
        return "IAudioVolumeLevel";
    if (iid == __uuidof(IAudioMute))
        return "IAudioMute";
    if (iid == __uuidof(IPart))
        return "IPart";
    return "other";
}

// The receiver owns the copy and frees it with CoTaskMemFree, or with PropVariantClear when it
// sits in a PROPVARIANT. The size counts the terminator: three characters take four times
// sizeof(wchar_t) bytes.
LPWSTR CopyToTaskMemory(const std::wstring& text)
{
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    LPWSTR copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    memcpy(copy, text.c_str(), bytes);
    return copy;
}

class CFakePropertyStore : public CFake<IPropertyStore> {
public:
    CFakePropertyStore(std::string label, bool named, std::wstring name)
        : CFake(std::move(label)), m_named(named), m_name(std::move(name))
    {
    }
    HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override
    {
        // Initialised before the failure check, so the caller can clear the value even when the
        // call fails.
        PropVariantInit(value);
        HRESULT hr = Hit("GetValue");
        if (FAILED(hr))
            return hr;
        // An unnamed endpoint or another key still answers S_OK, with the value left as VT_EMPTY.
        // Callers therefore have to check the type and not just the result.
        if (m_named && key.fmtid == PKEY_Device_FriendlyName.fmtid && key.pid == PKEY_Device_FriendlyName.pid) {
            value->vt = VT_LPWSTR;
            value->pwszVal = CopyToTaskMemory(m_name);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit() override { return E_NOTIMPL; }

private:
    bool m_named;
    std::wstring m_name;
};
} // namespace

void fake_detail::Born()
{
    ++g_liveFakes;
}

void fake_detail::Died()
{
    --g_liveFakes;
}

long LiveFakes()
{
    return g_liveFakes;
}

// The function-local static is built on first use, so it is ready however early a fake makes its
// first call.
CFakeCalls& FakeCalls()
{
    static CFakeCalls calls;
    return calls;
}

HRESULT CFakeCalls::Hit(const std::string& call, const std::string& arguments)
{
    m_log.push_back(call + arguments);
    // The first failure set for a call wins and stays in force until Reset. Arguments are not
    // compared: a failure for "Level.SetLevel" applies to each channel.
    for (const auto& failure : m_failures) {
        if (failure.first == call)
            return failure.second;
    }
    return S_OK;
}

// Compares whole entries, arguments included: "Speakers.SetMute(1)" matches, "Speakers.SetMute"
// does not. Calls logged without arguments have no parentheses, as in "Speakers.GetMute".
bool CFakeCalls::Saw(const std::string& entry) const
{
    return std::find(m_log.begin(), m_log.end(), entry) != m_log.end();
}

void CFakeCalls::Reset()
{
    m_log.clear();
    m_failures.clear();
}

HRESULT CFakeEndpointVolume::SetMute(BOOL mute, LPCGUID)
{
    HRESULT hr = Hit("SetMute", Args({Number(mute)}));
    if (SUCCEEDED(hr))
        m_mute = mute;
    return hr;
}

HRESULT CFakeEndpointVolume::GetMute(BOOL* mute)
{
    HRESULT hr = Hit("GetMute");
    if (SUCCEEDED(hr))
        *mute = m_mute;
    return hr;
}

// The level is stored as given, without a check against the 0.0 to 1.0 range, so a test can see
// exactly what the caller sent.
HRESULT CFakeEndpointVolume::SetMasterVolumeLevelScalar(float level, LPCGUID)
{
    HRESULT hr = Hit("SetMasterVolumeLevelScalar", Args({Number(level)}));
    if (SUCCEEDED(hr))
        m_level = level;
    return hr;
}

HRESULT CFakeEndpointVolume::GetMasterVolumeLevelScalar(float* level)
{
    HRESULT hr = Hit("GetMasterVolumeLevelScalar");
    if (SUCCEEDED(hr))
        *level = m_level;
    return hr;
}

HRESULT CFakeSimpleVolume::SetMasterVolume(float level, LPCGUID)
{
    HRESULT hr = Hit("SetMasterVolume", Args({Number(level)}));
    if (SUCCEEDED(hr))
        m_level = level;
    return hr;
}

HRESULT CFakeSimpleVolume::GetMasterVolume(float* level)
{
    HRESULT hr = Hit("GetMasterVolume");
    if (SUCCEEDED(hr))
        *level = m_level;
    return hr;
}

// The session and flags only shape the log entry, such as "(null,0)"; the same volume object is
// handed out whatever they are.
HRESULT CFakeSessionManager::GetSimpleAudioVolume(LPCGUID session, DWORD flags, ISimpleAudioVolume** volume)
{
    *volume = nullptr;
    HRESULT hr = Hit("GetSimpleAudioVolume", Args({session ? "session" : "null", Number(flags)}));
    return FAILED(hr) ? hr : HandOut(m_volume, volume);
}

HRESULT CFakeEndpoint::Activate(REFIID iid, DWORD context, PROPVARIANT*, void** out)
{
    *out = nullptr;
    // The interface name is joined to the call itself, not passed as an argument, because Hit
    // matches failures by call alone. The context is not logged.
    HRESULT hr = Hit("Activate(" + InterfaceName(iid) + ")");
    if (FAILED(hr))
        return hr;
    if (iid == __uuidof(IAudioEndpointVolume))
        return HandOut(m_volume, reinterpret_cast<IAudioEndpointVolume**>(out));
    if (iid == __uuidof(IAudioSessionManager))
        return HandOut(m_sessions, reinterpret_cast<IAudioSessionManager**>(out));
    if (iid == __uuidof(IDeviceTopology))
        return HandOut(m_topology, reinterpret_cast<IDeviceTopology**>(out));
    return E_NOINTERFACE;
}

// The store gets this endpoint's label, so its reads appear in the log as the endpoint's own
// "GetValue". It copies the name, and its initial reference passes to the caller, so no AddRef
// follows.
HRESULT CFakeEndpoint::OpenPropertyStore(DWORD access, IPropertyStore** store)
{
    *store = nullptr;
    HRESULT hr = Hit("OpenPropertyStore", Args({access == STGM_READ ? "read" : Number(access)}));
    if (FAILED(hr))
        return hr;
    *store = new CFakePropertyStore(Label(), m_named, m_name);
    return S_OK;
}

ComPtr<CFakeCollection> MakeCollection(const std::string& label, const std::vector<ComPtr<CFakeEndpoint>>& endpoints)
{
    ComPtr<CFakeCollection> collection = MakeFake<CFakeCollection>(label);
    // Each entry takes a reference of its own, so the endpoints live at least as long as the
    // collection.
    for (const ComPtr<CFakeEndpoint>& endpoint : endpoints)
        collection->m_endpoints.push_back(endpoint);
    return collection;
}

HRESULT CFakeCollection::GetCount(UINT* count)
{
    HRESULT hr = Hit("GetCount");
    if (SUCCEEDED(hr))
        *count = static_cast<UINT>(m_endpoints.size());
    return hr;
}

HRESULT CFakeCollection::Item(UINT index, IMMDevice** endpoint)
{
    *endpoint = nullptr;
    HRESULT hr = Hit("Item", Args({Number(index)}));
    if (FAILED(hr))
        return hr;
    return index < m_endpoints.size() ? HandOut(m_endpoints[index], endpoint) : E_INVALIDARG;
}

// Flow and state are part of the call name, so capture and render can fail separately:
// "Enumerator.EnumAudioEndpoints(capture,active)". A flow other than eCapture, eAll included, gets
// the render collection.
HRESULT CFakeEnumerator::EnumAudioEndpoints(EDataFlow flow, DWORD states, IMMDeviceCollection** endpoints)
{
    *endpoints = nullptr;
    std::string stateName = states == DEVICE_STATE_ACTIVE ? "active" : Number(states);
    HRESULT hr = Hit(std::string("EnumAudioEndpoints(") + FlowName(flow) + "," + stateName + ")");
    if (FAILED(hr))
        return hr;
    return HandOut(flow == eCapture ? m_capture : m_render, endpoints);
}

HRESULT CFakeEnumerator::GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** endpoint)
{
    *endpoint = nullptr;
    HRESULT hr = Hit(std::string("GetDefaultAudioEndpoint(") + FlowName(flow) + "," + RoleName(role) + ")");
    if (FAILED(hr))
        return hr;
    // The role affects the log and the failure lookup but not the choice of device: console and
    // communications share one default per flow.
    const ComPtr<IMMDevice>& device = flow == eCapture ? m_defaultCapture : m_defaultRender;
    // Checked before HandOut, which would answer E_NOINTERFACE for a null pointer instead of "not
    // found".
    return device ? HandOut(device, endpoint) : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT CFakeEnumeratorFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out)
{
    *out = nullptr;
    HRESULT hr = Hit("CreateInstance");
    if (FAILED(hr))
        return hr;
    // QueryInterface adds the caller's reference. Repeated creations return the same enumerator,
    // so its state carries over between them.
    return outer ? CLASS_E_NOAGGREGATION : m_enumerator->QueryInterface(iid, out);
}

HRESULT CFakeVolumeLevel::GetChannelCount(UINT* count)
{
    HRESULT hr = Hit("GetChannelCount");
    if (SUCCEEDED(hr))
        *count = static_cast<UINT>(m_channels.size());
    return hr;
}

// On failure or a channel past the end, the three outputs are left untouched.
HRESULT CFakeVolumeLevel::GetLevelRange(UINT channel, float* minDb, float* maxDb, float* stepDb)
{
    HRESULT hr = Hit("GetLevelRange", Args({Number(channel)}));
    if (FAILED(hr))
        return hr;
    if (channel >= m_channels.size())
        return E_INVALIDARG;
    *minDb = m_channels[channel].minDb;
    *maxDb = m_channels[channel].maxDb;
    *stepDb = m_channels[channel].stepDb;
    return S_OK;
}

HRESULT CFakeVolumeLevel::GetLevel(UINT channel, float* levelDb)
{
    HRESULT hr = Hit("GetLevel", Args({Number(channel)}));
    if (FAILED(hr))
        return hr;
    if (channel >= m_channels.size())
        return E_INVALIDARG;
    *levelDb = m_channels[channel].levelDb;
    return S_OK;
}

HRESULT CFakeVolumeLevel::SetLevel(UINT channel, float levelDb, LPCGUID)
{
    HRESULT hr = Hit("SetLevel", Args({Number(channel), Number(levelDb)}));
    if (FAILED(hr))
        return hr;
    if (channel >= m_channels.size())
        return E_INVALIDARG;
    // The level is neither clamped to minDb and maxDb nor rounded to stepDb; what the caller sent
    // is what GetLevel returns.
    m_channels[channel].levelDb = levelDb;
    return S_OK;
}

HRESULT CFakeAudioMute::SetMute(BOOL mute, LPCGUID)
{
    HRESULT hr = Hit("SetMute", Args({Number(mute)}));
    if (SUCCEEDED(hr))
        m_mute = mute;
    return hr;
}

HRESULT CFakeAudioMute::GetMute(BOOL* mute)
{
    HRESULT hr = Hit("GetMute");
    if (SUCCEEDED(hr))
        *mute = m_mute;
    return hr;
}

HRESULT CFakePart::QueryInterface(REFIID iid, void** out)
{
    // Only a query for IPart is logged and can be made to fail, which lets a test break the step
    // from connector to part. Other interfaces go straight to the base.
    if (iid == __uuidof(IPart)) {
        *out = nullptr;
        HRESULT hr = Hit("QueryInterface(IPart)");
        if (FAILED(hr))
            return hr;
    }
    return CFake::QueryInterface(iid, out);
}

HRESULT CFakePart::GetName(LPWSTR* name)
{
    *name = nullptr;
    HRESULT hr = Hit("GetName");
    if (FAILED(hr))
        return hr;
    *name = CopyToTaskMemory(m_name);
    return S_OK;
}

HRESULT CFakePart::EnumPartsIncoming(IPartsList** parts)
{
    *parts = nullptr;
    HRESULT hr = Hit("EnumPartsIncoming");
    if (FAILED(hr))
        return hr;
    // The list is labelled after the part, so reading it logs entries such as
    // "Jack.incoming.GetPart(0)" for a part labelled "Jack". It copies the pointers and is
    // unaffected by later changes to m_incoming.
    if (m_incoming.empty())
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *parts = new CFakePartsList(Label() + ".incoming", m_incoming);
    return S_OK;
}

HRESULT CFakePart::EnumPartsOutgoing(IPartsList** parts)
{
    *parts = nullptr;
    HRESULT hr = Hit("EnumPartsOutgoing");
    if (FAILED(hr))
        return hr;
    if (m_outgoing.empty())
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *parts = new CFakePartsList(Label() + ".outgoing", m_outgoing);
    return S_OK;
}

// IPart takes the context before the interface id, the reverse of IMMDevice::Activate.
HRESULT CFakePart::Activate(DWORD context, REFIID iid, void** out)
{
    *out = nullptr;
    HRESULT hr = Hit("Activate(" + InterfaceName(iid) + ")");
    if (FAILED(hr))
        return hr;
    if (iid == __uuidof(IAudioVolumeLevel))
        return HandOut(m_level, reinterpret_cast<IAudioVolumeLevel**>(out));
    if (iid == __uuidof(IAudioMute))
        return HandOut(m_mute, reinterpret_cast<IAudioMute**>(out));
    return E_NOINTERFACE;
}

HRESULT CFakePart::GetConnectedTo(IConnector** other)
{
    *other = nullptr;
    HRESULT hr = Hit("GetConnectedTo");
    if (FAILED(hr))
        return hr;
    // An unconnected part answers E_NOTFOUND; without the check HandOut would report
    // E_NOINTERFACE.
    return m_connectedTo ? HandOut(m_connectedTo, other) : E_NOTFOUND;
}

HRESULT CFakePartsList::GetCount(UINT* count)
{
    HRESULT hr = Hit("GetCount");
    if (SUCCEEDED(hr))
        *count = static_cast<UINT>(m_parts.size());
    return hr;
}

HRESULT CFakePartsList::GetPart(UINT index, IPart** part)
{
    *part = nullptr;
    HRESULT hr = Hit("GetPart", Args({Number(index)}));
    if (FAILED(hr))
        return hr;
    // With two parts, index 2 is logged as "GetPart(2)" and then refused with E_INVALIDARG.
    return index < m_parts.size() ? HandOut(m_parts[index], part) : E_INVALIDARG;
}

HRESULT CFakeTopology::GetConnector(UINT index, IConnector** connector)
{
    *connector = nullptr;
    HRESULT hr = Hit("GetConnector", Args({Number(index)}));
    if (FAILED(hr))
        return hr;
    return index < m_connectors.size() ? HandOut(m_connectors[index], connector) : E_INVALIDARG;
}
