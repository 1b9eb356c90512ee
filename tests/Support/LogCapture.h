#pragma once
#include <functional>
#include <string>

// What the process log gained while fn ran, with line ends as "\n".
std::string LoggedBy(const std::function<void()>& fn);
