#pragma once

#include "platform/backend_guard.h"

#include <string>

namespace platform {

// The model's UTF-8 as Windows' UTF-16, and back; invalid bytes become U+FFFD.
std::wstring wideOf(const std::string& utf8);
std::string utf8Of(const std::wstring& wide);

} // namespace platform
