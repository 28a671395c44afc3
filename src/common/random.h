// The program's random generator: 24-bit uniform numbers in [0, 1), re-seeded
// by mixing the clock into the current state, so that re-seeding twice within
// the same clock tick still gives different numbers.
#pragma once

#include "common/services.h"

#include <cstdint>
#include <random>

namespace atpl {

class SteadyClock final : public Clock {
public:
    [[nodiscard]] std::uint64_t nowNanoseconds() const override;
};

class SystemWallClock final : public WallClock {
public:
    [[nodiscard]] std::int64_t secondsSinceEpoch() const override;
};

class ClockSeededRandom final : public RandomSource {
public:
    explicit ClockSeededRandom(const Clock& clock);
    void reseed() override;
    float next() override;

private:
    const Clock& clock_;
    std::mt19937_64 engine_;
};

} // namespace atpl
