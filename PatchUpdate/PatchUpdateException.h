#pragma once
// The worker leaves a failed run by throwing force_exit, caught at the top
// of its thread, which then reports the end like any other.
#include <stdexcept>

namespace PatchUpdateException {
class force_exit : public std::runtime_error {
public:
    force_exit() : std::runtime_error("force exit") {}
};
} // namespace PatchUpdateException
