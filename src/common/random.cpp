/*
 * Implements the clock seams on std::chrono::system_clock and a 64-bit Mersenne Twister seeded
 * from a Clock's nanosecond count. reseed mixes one draw of the engine with a fresh clock reading
 * through std::seed_seq, and next keeps the top 24 bits of each draw.
 */
#include "common/random.h"

#include <chrono>

namespace atpl {

std::uint64_t SteadyClock::nowNanoseconds() const {
    // Nanoseconds of the system clock since its epoch.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::int64_t SystemWallClock::secondsSinceEpoch() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// clock_ is kept by reference, so the Clock must outlive this generator.
ClockSeededRandom::ClockSeededRandom(const Clock& clock)
    : clock_(clock), engine_(clock.nowNanoseconds()) {}

void ClockSeededRandom::reseed() {
    // The engine's own draw makes two reseeds at one clock reading give different states.
    std::seed_seq seq{engine_(), clock_.nowNanoseconds()};
    engine_.seed(seq);
}

float ClockSeededRandom::next() {
    // 24 bits fit a float exactly, so the result is always below 1.
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;
    // The largest draw keeps 16777215, giving 16777215 / 16777216, just under 1.
    return static_cast<float>(engine_() >> 40) / static_cast<float>(kSteps);
}

} // namespace atpl
