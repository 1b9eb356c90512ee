// A plug-in library for the plug-in manager's tests: with PLUGIN_OBJECT it
// hands out an object, without it the export refuses with null.
#include <windows.h>

#ifdef PLUGIN_OBJECT
namespace {
int g_object = 0;
}
#endif

extern "C" __declspec(dllexport) void* WYIMCreatePluginObj()
{
#ifdef PLUGIN_OBJECT
    return &g_object;
#else
    return nullptr;
#endif
}
