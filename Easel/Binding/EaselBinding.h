#pragma once
// The late binding of Easel.dll, compiled into the program that uses it.
// The program links the library's delay-import table, which EaselBind fills
// before the first call into it: it loads the library and checks it has
// every operation the program takes from it, so a missing or older library
// is reported instead of stopping the program inside a call.
#include <string>
#include <vector>

// The decorated names of the operations this program takes from Easel.dll.
std::vector<std::string> EaselImports();

// Loads Easel.dll from the program's folder, by full path, and binds every
// operation of EaselImports() (the delay-load helper then finds the library
// already loaded and never looks for it by name);
// true when the canvas classes can be used. On false, *pMissing (when
// given) holds the first operation the library lacks, or is empty when the
// library itself cannot be loaded. Calling it again is harmless.
bool EaselBind(std::string* pMissing = nullptr);
