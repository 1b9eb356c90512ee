#pragma once
// The server's answer about creating a main channel, as the voice panel
// acts on it: "allowed" leaves the current channel and opens the create
// dialog, "created" shows the new channel and lists it among my own and
// the recently entered; the refusals are boxes over pParent (null: the
// desktop, while the client has no voice panel). UI thread only.
class CWnd;
struct stCreateMainChannelReplyCmd;

void CreateMainChannelReturnOver(CWnd* pParent, const stCreateMainChannelReplyCmd& reply);
