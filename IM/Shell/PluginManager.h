#pragma once
// The plug-in libraries of the program folder's "plugin" folder. Which
// libraries may be loaded at all is decided with the plug-in list and its
// checks; until then the manager loads none. Made first and deleted first
// by the application object. UI thread only.
#include "WySystem/Singleton.h"

class CPluginManager : public Singleton<CPluginManager> {
public:
    void LoadPlugins() {}
};
