#pragma once
// Renewer's settings in the setup file "imsetup.ini" of the program folder.
#include <string>

std::wstring GetSetupIni();
// [Setup] "Home": the product's web page, shown and opened by the link and
// named in the failure text.
std::wstring GetProductPage();
