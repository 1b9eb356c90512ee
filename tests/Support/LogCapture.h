#pragma once
#include <functional>
#include <string>

// The process log as text, with the CR LF line ends on disk read as LF.
std::string ReadProcessLog();
// What the process log gained while fn ran.
std::string LoggedBy(const std::function<void()>& fn);
