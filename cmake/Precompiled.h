// The system and standard headers most files include, parsed once per
// library instead of once per file: they are nine tenths of what the
// compiler reads for a window's source. Nothing of ours belongs here, so a
// change to our headers rebuilds only what includes them.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <objidl.h>
#include <oleauto.h>
#include <richedit.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>
