#pragma once
// Percent-encoding of address parts: every byte but the unreserved ones
// (A-Z a-z 0-9 - . _ ~) becomes %XX, so a value can never add a parameter.
#include <string>
#include <string_view>

namespace engine::Url {

std::string EscapeDataString(std::string_view value);

}  // namespace engine::Url
