#pragma once
// The single dialog in which a member picks contacts to invite into a
// flock: friends by friend group or members of his other flocks in a tree
// by the source chosen above it, the people to invite in a list beside it.
// Nobody who is already a member is shown; the list never holds more than
// the flock has room for. "确定" asks the flock's join rule (6/9); the
// reply (RecvFlockVerifyType) sends the invitation 6/13, or for a flock
// that takes nobody shows that to an ordinary member and leaves the list
// as it is. Made on first use and kept, hidden, until shut-down; every
// opener sets the flock and calls LoadFlockContacts. UI thread only.
#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIButton.h"
#include "FreeUI/FreeUIStatic.h"
#include "FreeUI/SkinGroupBox.h"
#include "FreeUI/SingleDialogTL.h"
#include "IM/ChatBase/ContactChooser.h"
#include "IM/Flock/FlockDialogIds.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/Skin/SkinDialog.h"

#include <cstdint>
#include <map>
#include <vector>

class CIMUser;
struct stFlockUser;

// 6/13 for the flock and the users in order, built in a zeroed buffer of
// room for 256 ids: 14 + 4 x n bytes; ids past the 256th are left out.
std::vector<uint8_t> BuildFlockInvitation(uint32_t dwFlockID, const std::vector<uint32_t>& users);

class CInviteFriendToFlockDlg : public CContactChooserDlg, public CSingleDialog<CInviteFriendToFlockDlg> {
    DECLARE_DYNAMIC(CInviteFriendToFlockDlg)
public:
    enum { IDD = IDD_INVITE_FRIEND_TO_FLOCK };
    enum { WIDTH = 515, HEIGHT = 460 };
    // The kinds of the source rows.
    enum ESourceKind {
        SOURCE_FRIEND_GROUP = CContactChooser::SOURCE_FRIEND_GROUP,
        SOURCE_FLOCK = CContactChooser::SOURCE_FLOCK,
        SOURCE_ALL_FRIENDS = CContactChooser::SOURCE_ALL_FRIENDS,
        SOURCE_ALL_FLOCKS = CContactChooser::SOURCE_ALL_FLOCKS,
        SOURCE_ALL = CContactChooser::SOURCE_ALL
    };

    CInviteFriendToFlockDlg();
    ~CInviteFriendToFlockDlg() override;

    // The single dialog on the desktop for the flock, loaded; null when it
    // could not be made.
    static CInviteFriendToFlockDlg* ShowFor(uint32_t dwFlockID);

    // Fills the source rows, empties the list, shows "<全部>" in the tree,
    // disables "确定", centres the dialog in front.
    void LoadFlockContacts();
    void RefreshTree();
    // The reply to 6/9 for the flock.
    void RecvFlockVerifyType(uint32_t dwFlockID, uint8_t byRule);
    bool IsWaiting() const { return m_bWaiting; }
    uint32_t GetFlockID() const { return m_dwFlockID; }
    // What "取消" does: the invited set emptied, the dialog hidden.
    void CancelInvite();
    // The single dialog, when it is open for the flock, does so.
    static void CloseForFlock(uint32_t dwFlockID);

    BOOL OnInitDialog() override;
    void OnDrawClient() override;

    uint32_t m_dwFlockID = 0;
    CFreeComboBox m_cmbSource;
    CFreeUIStatic m_stcSource;
    std::vector<CContactChooser::stSource>& m_sources = m_chooser.m_sources;
    CFreeUIButton m_btnInvite;
    // Round the tree and the list.
    CSkinGroupBox m_frames[2];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnInvite();
    afx_msg void OnSourceChange();
    DECLARE_MESSAGE_MAP()

    // As many as the flock has room for beside its members.
    bool RoomLeft(size_t& nRoom) override;
    void TakeLeaf(wyCommonTreeCtrlItem* pItem, const stGroupSelectRecord& record) override;

private:

    bool m_bWaiting = false;
    CCommonDlgEntry m_liveEntry{this};
};
