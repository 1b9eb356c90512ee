#pragma once
// The second page of the personal channel settings ("热键设置", template
// 327): the three global hot keys of the channel (show the channel window,
// speaker volume up and down), registered on the buddy-list window and
// stored in the user's voice-channel settings. A stored key is (modifiers
// << 16) | virtual key, the box's modifiers (Shift 1, Ctrl 2, Alt 4,
// extended 8); 0 none. UI thread only.
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinHotKeyCtrl.h"
#include "IM/VoiceChannel/Personal/ChannelUserSetIds.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"

#include <cstdint>
#include <functional>

class CChannelUserHotKeySetDlg : public CChannelSetPageDlg {
public:
    enum { IDD = IDD_CHANNEL_USER_HOTKEY_SET, KEY_COUNT = 3 };
    // The ids the buddy-list window registers them under, in box order.
    static const int kHotKeyIDs[KEY_COUNT];

    // The window that holds the hot keys; null takes the buddy-list window.
    typedef std::function<HWND()> HolderFn;
    explicit CChannelUserHotKeySetDlg(HolderFn holder = HolderFn()) : CChannelSetPageDlg(IDD), m_holder(std::move(holder)) {}

    // Each non-zero stored key into its box; a zero one leaves the box.
    void LoadHotKeys();
    // In box order: an unchanged key is left; a changed one is checked and
    // registered (a refusal or a key another program holds ends it, false,
    // with nothing stored), a cleared one unregistered. Then the keys are
    // stored, and written when one changed.
    bool SaveResult();
    // The registration of the three ids back to the stored keys; also
    // without the page's window.
    void RestoreStoredHotKeys();

    // The box's key as a stored value.
    uint32_t BoxValue(int nBox) const;

    CSkinHotKeyCtrl m_boxes[KEY_COUNT];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    std::vector<IColourTarget*> ColouredControls() override;

private:
    void LayOut();
    HWND Holder() const;

    HolderFn m_holder;

    CFreeUIStatic m_labels[KEY_COUNT];
};
