#pragma once
// The default window icon: 32 × 32 straight RGBA, rows top to bottom, 4,096 bytes.
#include <cstdint>
#include <span>

namespace kestrix {

inline constexpr int window_icon_size = 32;

std::span<const std::uint8_t> default_window_icon() noexcept;

} // namespace kestrix
