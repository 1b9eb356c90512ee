/*
 * Declares the object that joins the nondelegating IUnknown of CUnknown with the games' interface
 * IIMApplication. A game's reference counting and interface queries go to the controlling unknown,
 * and the rest of its calls land in three kinds of methods: reserved ones that just answer, ones
 * that act on client singletons, and ones that send a request to the server. A request's result is
 * not in the return value; it comes later as a game event, to sinks registered through Advise3.
 */
#pragma once
// The object a game (or the link handler) drives the client through: one
// per CoCreateInstance, all acting on the same client singletons. Calls
// arrive through the main thread's message loop, one at a time. Methods
// that need a missing model, manager or right do nothing and answer S_OK;
// the voice methods answer S_FALSE without a voice manager.
#include "IM/IMService/Unknown.h"
#include "IMApplicationPS.h"

#include <richedit.h>

#include <cstddef>
#include <cstdint>

// Both bases derive from IUnknown, so the interface's three IUnknown methods are overridden here
// to forward to one controlling unknown; otherwise the two halves would not share one reference
// count.
class CIMApplication : public CUnknown, public IIMApplication {
public:
    // The class table's creation function: no aggregation.
    static HRESULT CreateInstance(IUnknown* pOuter, CUnknown** ppObject);

    // The interface part forwards to the controlling IUnknown.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return GetOuterUnknown()->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return GetOuterUnknown()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return GetOuterUnknown()->Release(); }

    HRESULT STDMETHODCALLTYPE NondelegatingQueryInterface(REFIID riid, void** ppv) override;
    void FinalRelease() override;

    STDMETHODIMP GetLogonState(LONG* pnState) override;
    STDMETHODIMP Logon(BSTR bstrAccount, BSTR bstrToken) override;
    // The reserved methods fill their slot of the interface and ignore their arguments, outputs
    // included: Reserved46 leaves its LONG unset. Reserved53 differs by answering S_FALSE.
    STDMETHODIMP Reserved5(LONG, SHORT, SHORT, SHORT) override { return S_OK; }
    STDMETHODIMP Reserved6(LONG, SHORT, SHORT, SHORT) override { return S_OK; }
    STDMETHODIMP Reserved7(LONG, SHORT, SHORT, SHORT, BSTR) override { return S_OK; }
    STDMETHODIMP Reserved8(LONG, SHORT, SHORT, SHORT, BSTR) override { return S_OK; }
    STDMETHODIMP Reserved9(LONG, SHORT, SHORT, SHORT, SHORT) override { return S_OK; }
    STDMETHODIMP Reserved10(LONG, SHORT, SHORT, SHORT, SHORT) override { return S_OK; }
    STDMETHODIMP Reserved11(LONG, SHORT, SHORT, LONG) override { return S_OK; }
    STDMETHODIMP Reserved12(LONG, SHORT, SHORT, LONG) override { return S_OK; }
    STDMETHODIMP Reserved13(LONG, SHORT, SHORT, BSTR) override { return S_OK; }
    STDMETHODIMP Reserved14(LONG, SHORT, SHORT, BSTR) override { return S_OK; }
    // Volumes are on the games' own scale, with 1000 as the published maximum. The engine's step
    // converts them, by multiplication on the way in and by division on the way out.
    STDMETHODIMP SetSpeakerVolume(LONG nVolume) override;
    STDMETHODIMP GetSpeakerVolume(LONG* pnVolume) override;
    STDMETHODIMP GetSpeakerVolumeMax(LONG* pnMax) override;
    STDMETHODIMP UnmuteSpeaker() override;
    STDMETHODIMP MuteSpeaker() override;
    STDMETHODIMP SetMicVolume(LONG nVolume) override;
    STDMETHODIMP GetMicVolume(LONG* pnVolume) override;
    STDMETHODIMP GetMicVolumeMax(LONG* pnMax) override;
    STDMETHODIMP UnmuteMic() override;
    STDMETHODIMP MuteMic() override;
    STDMETHODIMP Reserved25() override { return S_OK; }
    STDMETHODIMP Reserved26() override { return S_OK; }
    STDMETHODIMP SetGameID(LONG nGameID) override;
    STDMETHODIMP GetGameChannelMemberCount(LONG* pnCount) override;
    // Every output except pnUnset must be non-null, or the answer is E_POINTER; pnUnset is not
    // written. The caller frees both strings.
    STDMETHODIMP GetGameChannelMember(LONG nIndex, LONG* pnUserID, SHORT* pn4, SHORT* pn6, SHORT* pn12, SHORT* pn14, LONG* pnUnset, LONG* pn16, BSTR* pbstr32, BSTR* pbstr65, BYTE* pby100) override;
    STDMETHODIMP StartMicTest1() override;
    STDMETHODIMP StartMicTest2() override;
    STDMETHODIMP StopMicTest() override;
    STDMETHODIMP SetNetLine(BYTE byLine) override;
    STDMETHODIMP GetLogInName(BSTR* pbstrAccount) override;
    STDMETHODIMP Reserved35() override { return S_OK; }
    STDMETHODIMP Reserved36() override { return S_OK; }
    STDMETHODIMP Reserved37(LONG, SHORT, SHORT, SHORT, BYTE) override { return S_OK; }
    STDMETHODIMP Reserved38(LONG, SHORT, SHORT, SHORT, BSTR, BYTE) override { return S_OK; }
    STDMETHODIMP Reserved39(LONG, SHORT, SHORT, SHORT, SHORT, BYTE) override { return S_OK; }
    STDMETHODIMP Reserved40(LONG, SHORT, SHORT, LONG, BYTE) override { return S_OK; }
    STDMETHODIMP Reserved41(LONG, SHORT, SHORT, BSTR, BYTE) override { return S_OK; }
    STDMETHODIMP Reserved42(SHORT, SHORT) override { return S_OK; }
    STDMETHODIMP Reserved43(SHORT, SHORT, hyper) override { return S_OK; }
    STDMETHODIMP Reserved44() override { return S_OK; }
    STDMETHODIMP Reserved45(hyper) override { return S_OK; }
    STDMETHODIMP Reserved46(LONG, LONG*) override { return S_OK; }
    STDMETHODIMP Reserved47(LONG) override { return S_OK; }
    // Types 1 and 2 are passed on; every other number selects 0.
    STDMETHODIMP SetVoiceFont(LONG nType) override;
    STDMETHODIMP GetOwnLevelValue(LONG* pnValue) override;
    STDMETHODIMP SetKeySpeakMode(LONG nOn) override;
    STDMETHODIMP Reserved51() override { return S_OK; }
    STDMETHODIMP GetClientMode(LONG* pnMode) override;
    STDMETHODIMP Reserved53(GUID guid) override;
    STDMETHODIMP QueryGameVoiceState() override;
    STDMETHODIMP CreateGameChannel(BSTR bstrName, BYTE byFirst, BSTR bstrPassword, BYTE bySecond, BYTE byThird, BYTE byFourth) override;
    STDMETHODIMP Reserved56(hyper, BSTR, BSTR, BYTE) override { return S_OK; }
    // The argument is ignored: the channel left is the one the client's model holds.
    STDMETHODIMP ExitGameChannel(hyper qwChannelID) override;
    // Takes kinds 0 to 2; a higher kind is answered S_OK and does nothing.
    STDMETHODIMP GetChannelList(BYTE byKind) override;
    // The four Ex methods run the same code as their namesakes without Ex.
    STDMETHODIMP UnmuteSpeakerEx() override;
    STDMETHODIMP MuteSpeakerEx() override;
    STDMETHODIMP UnmuteMicEx() override;
    STDMETHODIMP MuteMicEx() override;
    // Just byMode counts: channel and sub-channel are taken from the user's own place in the
    // model.
    STDMETHODIMP SetMicMode(hyper qwChannelID, SHORT nSub, BYTE byMode) override;
    // Meant to be polled: each call works out whether the user is speaking and tells the server
    // when that has changed.
    STDMETHODIMP UpdateSpeaking(hyper qwChannelID, BYTE* pbySpeaking) override;
    STDMETHODIMP GetOwnAccount(LONG* pnUserID, BSTR* pbstrAccount) override;
    STDMETHODIMP SetChannelBaseInfo(hyper qwChannelID, BSTR bstrName, BYTE byFirst, BYTE bySecond, BYTE byThird, BYTE byFourth, BSTR bstrSecondText) override;
    STDMETHODIMP SetChannelFavorite(BYTE byOp, hyper qwChannelID, BSTR bstrUnused) override;
    // The record holds nValue before nValue16, the reverse of the argument order.
    STDMETHODIMP SendChannelRequest51(hyper qwChannelID, SHORT nValue16, LONG nValue, BYTE byUnused) override;
    STDMETHODIMP SendChannelRequest121(hyper qwChannelID, SHORT nValue16, LONG nFirst, LONG nSecond, BYTE byFlag) override;
    STDMETHODIMP Advise3(IIMApplicationEvents3* pSink, LONG* pnCookie) override;
    STDMETHODIMP Unadvise3(LONG nCookie) override;
    // Sends the join request and leaves the current channel alone, whereas JoinGameChannel first
    // leaves an ordinary channel and resets the model.
    STDMETHODIMP JoinGameChannelEx(hyper qwChannelID, LONG nFirst, LONG nSecond, BSTR bstrFirst, BSTR bstrSecond, BYTE byFlag) override;
    STDMETHODIMP RequestChannelInfo(hyper qwChannelID) override;
    STDMETHODIMP JoinGameChannel(hyper qwChannelID, LONG nValue, BSTR bstrFirst, BSTR bstrSecond, BYTE byFlag) override;
    STDMETHODIMP CanJoinChannel(LONG* pnCan) override;
    // Posts the join to the main window and returns; JoinChannelEx enters the channel inside the
    // call.
    STDMETHODIMP JoinChannel(hyper qwChannelID) override;
    STDMETHODIMP IsSpeakerOn(LONG* pnOn) override;
    STDMETHODIMP IsMicOn(LONG* pnOn) override;
    STDMETHODIMP SetTalkMute(LONG nOn) override;
    STDMETHODIMP JoinChannelEx(hyper qwChannelID, BYTE byUnused) override;
    STDMETHODIMP NotifyGameClosed(BYTE byValue) override;
    STDMETHODIMP QuitClient(BYTE byValue) override;
    STDMETHODIMP SendChannelRequest127(LONG nValue, BYTE byValue) override;
    // Works from the cached directory alone and sends no request.
    STDMETHODIMP ReplayChannelDirectory() override;
    STDMETHODIMP GetSubChannelMembers(hyper qwChannelID, SHORT nSub) override;
    STDMETHODIMP RaiseGameEvent93(LONG nUserID) override;
    STDMETHODIMP SetChannelOption(hyper qwChannelID, BYTE byValue) override;
    STDMETHODIMP SetAllSpeakMode(hyper qwChannelID, SHORT nSub) override;
    STDMETHODIMP SetMemberSpeakMode(hyper qwChannelID, LONG nUserID) override;
    // Zero sends a request to the server; any other value acts inside the client and raises an
    // event.
    STDMETHODIMP SetStereoMixMode(hyper qwChannelID, BYTE byOn) override;
    STDMETHODIMP RequestMic(hyper qwChannelID, SHORT nSub) override;
    STDMETHODIMP ReleaseMic(hyper qwChannelID, SHORT nSub) override;
    STDMETHODIMP GetMicQueue(hyper qwChannelID, SHORT nSub) override;
    // byRole is the games' numbering, 0 to 4, and is translated to the client's role codes; other
    // numbers do nothing.
    STDMETHODIMP SetMemberRole(hyper qwChannelID, LONG nUserID, BYTE byRole) override;
    STDMETHODIMP RemoveMemberRole(hyper qwChannelID, LONG nUserID, BYTE byRole) override;
    STDMETHODIMP RaiseGameEvent107(hyper qwChannelID, SHORT nSub) override;
    STDMETHODIMP JoinMicQueue(hyper qwChannelID, SHORT nSub, BYTE byJoin) override;
    STDMETHODIMP ManageMicQueue(hyper qwChannelID, SHORT nSub, LONG nUserID, BYTE byAdd) override;
    STDMETHODIMP ClearMicOrder(hyper qwChannelID, SHORT nSub) override;
    STDMETHODIMP ForbidGrabMic(hyper qwChannelID, SHORT nSub, BYTE byValue) override;
    STDMETHODIMP ControlMic(hyper qwChannelID, SHORT nSub, BYTE byValue) override;
    // byDirection 0 moves one place forward, 1 one place back and 2 to the place right behind the
    // head. The head itself cannot be moved.
    STDMETHODIMP MoveMicOrder(hyper qwChannelID, SHORT nSub, LONG nUserID, BYTE byDirection) override;
    STDMETHODIMP SendChannelText(hyper qwChannelID, LONG nColour, BSTR bstrText) override;
    STDMETHODIMP RaiseGameEvent111(hyper qwChannelID) override;
    STDMETHODIMP EnterSubChannel(hyper qwChannelID, SHORT nSub, BYTE byWithPassword, BSTR bstrPassword) override;
    STDMETHODIMP AddMicTime(hyper qwChannelID, SHORT nUnused, LONG nUserID) override;
    // S_FALSE for an empty name or a parent of unusable level; an unknown channel or parent is
    // answered S_OK without a request.
    STDMETHODIMP CreateSubChannel(hyper qwChannelID, SHORT nParent, BYTE byWithPassword, BSTR bstrPassword, BSTR bstrName) override;
    STDMETHODIMP RequestSubChannel(hyper qwChannelID, SHORT nSub) override;

private:
    // Private, so objects come from CreateInstance alone.
    explicit CIMApplication(IUnknown* pOuter);

    // The header of channel chat text sent for a game.
    CHARFORMATW m_charFormat;
};
