#pragma once
#include <functional>
#include <cstddef>
#include <string>

// The process log as text, with the CR LF line ends on disk read as LF.
std::string ReadProcessLog();
// What the process log gained while fn ran.
std::string LoggedBy(const std::function<void()>& fn);
// How many of the assertion cache's kept reports (the last ten) name the
// expression.
size_t AssertionReports(const char* pszExpr);
