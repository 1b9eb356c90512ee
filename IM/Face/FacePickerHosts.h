#pragma once
// The input panes that own a face picker, as the face dialogs reach them
// after a change of faces or groups: a pane registers while it exists, and
// the panes of the open private, discussion-group and flock chat windows
// come in the chat manager's order. UI thread only.
#include "Platform/Afx/Afx.h"

#include <vector>

class CShowFaceDlg;

class IFacePickerHost {
public:
    // The chat window the pane belongs to.
    virtual CWnd* GetFacePickerChatWnd() = 0;
    // The picker, its window made on first use.
    virtual CShowFaceDlg* GetShowFaceDlg() = 0;
    // The picker as it is (its window may be missing), or null.
    virtual CShowFaceDlg* PeekShowFaceDlg() = 0;

protected:
    ~IFacePickerHost() = default;
};

void AddFacePickerHost(IFacePickerHost* pHost);
void RemoveFacePickerHost(IFacePickerHost* pHost);

// The panes of the open private, then discussion-group, then flock chat
// windows, each window's pane once.
std::vector<IFacePickerHost*> ChatFacePickerHosts();

// Every chat window's picker that has a window rebuilds its tabs.
void RefreshChatPickerTabs();
