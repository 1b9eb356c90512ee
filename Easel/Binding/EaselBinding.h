#pragma once
// The late binding of Easel.dll, compiled into the program that uses it.
// The program links the library's delay-import table: Easel.dll is loaded
// by name on the first call into it. EaselBind makes that first call safe:
// it loads the library and checks it has every operation the program
// takes from it, so a missing or older library is reported instead of
// stopping the program inside a call.
#include <string>
#include <vector>

// The decorated names of the operations this program takes from Easel.dll.
std::vector<std::string> EaselImports();

// Loads Easel.dll by name and binds every operation of EaselImports();
// true when the canvas classes can be used. On false, *pMissing (when
// given) holds the first operation the library lacks, or is empty when the
// library itself cannot be loaded. Calling it again is harmless.
bool EaselBind(std::string* pMissing = nullptr);
