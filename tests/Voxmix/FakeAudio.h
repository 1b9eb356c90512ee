/*
 * Lets a test build a small audio system from objects it fills in itself, then check which calls
 * the code under test made and how it copes with failures. CFake supplies reference counting,
 * interface lookup and the label; its Hit puts the label before the call and passes it to the one
 * shared CFakeCalls. The test links the objects through public ComPtr fields, from factory to
 * enumerator to endpoints and on to volumes, topology and parts. Methods that just answer
 * E_NOTIMPL skip the log and the failure plan. Since log and plan are shared, Reset is needed
 * between tests.
 */
#pragma once
#include <windows.h>
#include <audiopolicy.h>
#include <devicetopology.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <string>
#include <tuple>
#include <vector>

// Small COM objects standing for the audio endpoint interfaces. Each one has a
// label; every call is logged as "label.Call(arguments)" and answers the
// failure the test set for "label.Call" (interface names in the call are part
// of it: "Microphone.Activate(IAudioEndpointVolume)"), or succeeds.

using Microsoft::WRL::ComPtr;

// Failures are keyed by label and call, so two fakes with the same label share both their failures
// and their log entries.
class CFakeCalls {
public:
    HRESULT Hit(const std::string& call, const std::string& arguments = "");
    // The failure repeats on each matching call until Reset. Set it before the call is made; when
    // the same call is given twice, the earlier entry is the one used.
    void Fail(const std::string& call, HRESULT hr) { m_failures.emplace_back(call, hr); }
    bool Saw(const std::string& entry) const;
    // Refers to the live log, so it grows with further calls, and ClearLog or Reset empties it
    // under whoever still holds the reference.
    const std::vector<std::string>& Log() const { return m_log; }
    // Keeps the planned failures, which suits a test that wants to drop its setup calls from the
    // log; Reset drops both.
    void ClearLog() { m_log.clear(); }
    void Reset();

private:
    std::vector<std::string> m_log;
    std::vector<std::pair<std::string, HRESULT>> m_failures;
};

// The log and failure plan shared by all fakes of the test program.
CFakeCalls& FakeCalls();
// Fakes not yet deleted: 0 once every reference was released.
long LiveFakes();

namespace fake_detail {
// Plain functions, so that all instances of the CFake template change the same counter.
void Born();
void Died();
} // namespace fake_detail

// Base of the fakes, taking the COM interfaces to implement. An object must be created with new,
// because the last Release deletes it.
template <class... Interfaces>
class CFake : public Interfaces... {
public:
    explicit CFake(std::string label) : m_label(std::move(label)) { fake_detail::Born(); }
    // Virtual because Release deletes through this base, and the derived class's ComPtr fields
    // must release their objects too.
    virtual ~CFake() { fake_detail::Died(); }
    CFake(const CFake&) = delete;
    CFake& operator=(const CFake&) = delete;

    // Answers IUnknown and the listed interfaces, without logging. An interface that a listed one
    // derives from, other than IUnknown, has to be listed itself to be found.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        *out = nullptr;
        // IUnknown is reached through the first interface: with two, as in CFakePart, a direct
        // cast would be ambiguous, and COM expects the same IUnknown pointer each time. For the
        // others the fold stops at the first match, and its cast adjusts the pointer to that base.
        if (iid == __uuidof(IUnknown))
            *out = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            (void)((iid == __uuidof(Interfaces) && (*out = static_cast<Interfaces*>(this))) || ...);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_refs no longer exists after the delete.
        ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    const std::string& Label() const { return m_label; }

protected:
    // A fake labelled "Microphone" calling Hit("SetMute", "(1)") logs "Microphone.SetMute(1)" and
    // looks for a failure set for "Microphone.SetMute".
    HRESULT Hit(const std::string& call, const std::string& arguments = "")
    {
        return FakeCalls().Hit(m_label + "." + call, arguments);
    }

private:
    // Starts at one for the creator, who must release it or pass it on.
    ULONG m_refs = 1;
    std::string m_label;
};

// A new fake owned by the returned pointer alone. (mingw's ComPtr::Attach adds
// a reference, so the new object's own reference is handed over directly.)
template <class T, class... Args>
ComPtr<T> MakeFake(Args&&... args)
{
    // Assigning the raw pointer to the ComPtr would add a reference and make the count 2, so the
    // object would outlive its last owner.
    ComPtr<T> p;
    *p.ReleaseAndGetAddressOf() = new T(std::forward<Args>(args)...);
    return p;
}

// Hands out a pointer the way COM out-parameters do: with a reference of its own.
template <class I, class T>
HRESULT HandOut(const ComPtr<T>& object, I** out)
{
    *out = object.Get();
    // A link the test left null becomes E_NOINTERFACE with a null output. Callers needing another
    // code for a missing object check before calling.
    if (!*out)
        return E_NOINTERFACE;
    (*out)->AddRef();
    return S_OK;
}

// Mute and level are independent: muting leaves the level as it was. The test may set or read both
// fields directly without adding to the log.
class CFakeEndpointVolume : public CFake<IAudioEndpointVolume> {
public:
    using CFake::CFake;
    BOOL m_mute = FALSE;
    float m_level = 0.5f;

    HRESULT STDMETHODCALLTYPE SetMute(BOOL mute, LPCGUID) override;
    HRESULT STDMETHODCALLTYPE GetMute(BOOL* mute) override;
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID) override;
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override;

    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }
};

// Fakes the level alone; its mute calls answer E_NOTIMPL, unlike those of CFakeEndpointVolume.
class CFakeSimpleVolume : public CFake<ISimpleAudioVolume> {
public:
    using CFake::CFake;
    float m_level = 0.5f;

    HRESULT STDMETHODCALLTYPE SetMasterVolume(float level, LPCGUID) override;
    HRESULT STDMETHODCALLTYPE GetMasterVolume(float* level) override;
    HRESULT STDMETHODCALLTYPE SetMute(const BOOL, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMute(BOOL*) override { return E_NOTIMPL; }
};

class CFakeSessionManager : public CFake<IAudioSessionManager> {
public:
    using CFake::CFake;
    // While this is null, GetSimpleAudioVolume logs the call and answers E_NOINTERFACE.
    ComPtr<ISimpleAudioVolume> m_volume;

    HRESULT STDMETHODCALLTYPE GetSimpleAudioVolume(LPCGUID session, DWORD flags, ISimpleAudioVolume** volume) override;
    HRESULT STDMETHODCALLTYPE GetAudioSessionControl(LPCGUID, DWORD, IAudioSessionControl**) override { return E_NOTIMPL; }
};

// An endpoint; its property store answers the friendly name when it has one.
class CFakeEndpoint : public CFake<IMMDevice> {
public:
    // A null name makes an endpoint without a friendly name. The test for null comes first because
    // a std::wstring cannot be assigned from a null pointer.
    CFakeEndpoint(std::string label, const wchar_t* name) : CFake(std::move(label)), m_named(name != nullptr)
    {
        if (name)
            m_name = name;
    }
    // Copied into the property store together with m_name when it is opened, so a change shows
    // only in stores opened later.
    bool m_named;
    std::wstring m_name;
    // Each of these three links may stay null; Activate then answers E_NOINTERFACE for that
    // interface, as for an endpoint that lacks it.
    ComPtr<IAudioEndpointVolume> m_volume;
    ComPtr<IAudioSessionManager> m_sessions;
    ComPtr<IDeviceTopology> m_topology;

    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD context, PROPVARIANT* parameters, void** out) override;
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) override;
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD*) override { return E_NOTIMPL; }
};

class CFakeCollection : public CFake<IMMDeviceCollection> {
public:
    using CFake::CFake;
    // Filled by MakeCollection or by the test; positions are the indexes that Item takes.
    std::vector<ComPtr<IMMDevice>> m_endpoints;

    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** endpoint) override;
};

// A collection of the endpoints, in the order given.
ComPtr<CFakeCollection> MakeCollection(const std::string& label, const std::vector<ComPtr<CFakeEndpoint>>& endpoints);

// Logs flows and roles by name: "Enumerator.GetDefaultAudioEndpoint(capture,console)".
class CFakeEnumerator : public CFake<IMMDeviceEnumerator> {
public:
    CFakeEnumerator() : CFake("Enumerator") {}
    // Null means there is no default device for that flow, and the lookup answers ERROR_NOT_FOUND
    // as an HRESULT.
    ComPtr<IMMDevice> m_defaultCapture, m_defaultRender;
    // To fake a system without devices, set an empty collection: a null one makes
    // EnumAudioEndpoints fail with E_NOINTERFACE instead of giving a count of 0.
    ComPtr<IMMDeviceCollection> m_capture, m_render;

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD states, IMMDeviceCollection** endpoints) override;
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** endpoint) override;
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
};

// Makes the enumerator for whoever creates the system's device enumerator
// while it is registered.
class CFakeEnumeratorFactory : public CFake<IClassFactory> {
public:
    explicit CFakeEnumeratorFactory(ComPtr<CFakeEnumerator> enumerator)
        : CFake("Factory"), m_enumerator(std::move(enumerator))
    {
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    // Succeeds without being logged and keeps no lock count.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    // Holds a reference, so the enumerator counts in LiveFakes until the factory is gone as well.
    ComPtr<CFakeEnumerator> m_enumerator;
};

class CFakeVolumeLevel : public CFake<IAudioVolumeLevel> {
public:
    using CFake::CFake;
    // Values are given in the order minimum, maximum, step, current: {-96, 0, 1.5, -12} is a
    // channel at -12 in a range from -96 to 0. Nothing checks that the level fits the range.
    struct stChannel {
        float minDb, maxDb, stepDb, levelDb;
    };
    // While it is empty the channel count is 0, and the calls that take a channel answer
    // E_INVALIDARG.
    std::vector<stChannel> m_channels;

    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetLevelRange(UINT channel, float* minDb, float* maxDb, float* stepDb) override;
    HRESULT STDMETHODCALLTYPE GetLevel(UINT channel, float* levelDb) override;
    HRESULT STDMETHODCALLTYPE SetLevel(UINT channel, float levelDb, LPCGUID) override;
    HRESULT STDMETHODCALLTYPE SetLevelUniform(float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetLevelAllChannels(float*, ULONG, LPCGUID) override { return E_NOTIMPL; }
};

class CFakeAudioMute : public CFake<IAudioMute> {
public:
    using CFake::CFake;
    // Starts muted, whereas CFakeEndpointVolume starts unmuted, so a test that needs sound through
    // this part must clear it.
    BOOL m_mute = TRUE;

    HRESULT STDMETHODCALLTYPE SetMute(BOOL mute, LPCGUID) override;
    HRESULT STDMETHODCALLTYPE GetMute(BOOL* mute) override;
};

// A part of a device topology, also usable as a connector. Parts it is fed
// by (incoming) and feeds (outgoing) are listed in order; an empty list
// answers "not found", as the system does.
class CFakePart : public CFake<IPart, IConnector> {
public:
    CFakePart(std::string label, std::wstring name) : CFake(std::move(label)), m_name(std::move(name)) {}
    std::wstring m_name;
    // The links are owning and one-way: listing B as outgoing of A does not list A as incoming of
    // B. If the test sets both, the parts keep each other alive, and LiveFakes stays above zero
    // until one list is cleared.
    std::vector<ComPtr<IPart>> m_incoming, m_outgoing;
    ComPtr<IAudioVolumeLevel> m_level;
    ComPtr<IAudioMute> m_mute;
    // Also owning and one-way; two connectors that point at each other need one side reset before
    // they can be deleted.
    ComPtr<IConnector> m_connectedTo;

    // Overridden to make the query for IPart visible and able to fail; the lookup itself remains
    // in CFake.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

    HRESULT STDMETHODCALLTYPE GetName(LPWSTR* name) override;
    HRESULT STDMETHODCALLTYPE EnumPartsIncoming(IPartsList** parts) override;
    HRESULT STDMETHODCALLTYPE EnumPartsOutgoing(IPartsList** parts) override;
    HRESULT STDMETHODCALLTYPE Activate(DWORD context, REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE GetLocalId(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGlobalId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPartType(PartType*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSubType(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetControlInterfaceCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetControlInterface(UINT, IControlInterface**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTopologyObjects(IDeviceTopology**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterControlChangeCallback(REFGUID, IControlChangeNotify*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeCallback(IControlChangeNotify*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetConnectedTo(IConnector** other) override;
    HRESULT STDMETHODCALLTYPE GetType(ConnectorType*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDataFlow(DataFlow*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ConnectTo(IConnector*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Disconnect() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsConnected(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectorIdConnectedTo(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDeviceIdConnectedTo(LPWSTR*) override { return E_NOTIMPL; }
};

class CFakePartsList : public CFake<IPartsList> {
public:
    // Takes its own copy of the pointers, so the parts stay alive while the list does, even if the
    // part that made it is released.
    CFakePartsList(std::string label, std::vector<ComPtr<IPart>> parts) : CFake(std::move(label)), m_parts(std::move(parts)) {}
    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetPart(UINT index, IPart** part) override;

private:
    std::vector<ComPtr<IPart>> m_parts;
};

class CFakeTopology : public CFake<IDeviceTopology> {
public:
    using CFake::CFake;
    // Code under test has to ask for connectors by index, since GetConnectorCount answers
    // E_NOTIMPL; an index past the end gives E_INVALIDARG.
    std::vector<ComPtr<IConnector>> m_connectors;

    HRESULT STDMETHODCALLTYPE GetConnector(UINT index, IConnector** connector) override;
    HRESULT STDMETHODCALLTYPE GetConnectorCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSubunitCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSubunit(UINT, ISubUnit**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPartById(UINT, IPart**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDeviceId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSignalPath(IPart*, IPart*, BOOL, IPartsList**) override { return E_NOTIMPL; }
};
