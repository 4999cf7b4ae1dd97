// The picture files, built into the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zelvo {

// The bytes of the asset file of that name, or an empty span.
std::span<const std::uint8_t> embedded_asset(std::string_view file);

}  // namespace zelvo
