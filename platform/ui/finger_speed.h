// How a finger's speed is measured when a gesture asks for it: over the last
// stretch of its move, from a bounded number of samples; a finger that
// rested longer than the rest time before the question has no speed. The
// pan and pinch gestures and the scroll view's flick share these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ui::finger_speed {

inline constexpr int64_t kSpeedWindowMillis = 100;
inline constexpr int64_t kRestMillis = 50;
inline constexpr size_t kMaxSamples = 16;

}  // namespace ui::finger_speed
