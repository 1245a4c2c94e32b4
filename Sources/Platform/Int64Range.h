#pragma once
// Where a double stops fitting in int64_t. 2^63 is exactly representable, so every double v with
// -kInt64End <= v < kInt64End converts without overflow and nothing at or beyond it does.

namespace platform {

inline constexpr double kInt64End = 9223372036854775808.0;

}  // namespace platform
