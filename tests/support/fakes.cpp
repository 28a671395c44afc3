/*
 * Scripted random draws and the seed for randomised runs. ScriptedRandom::next counts every draw
 * and hands out the scripted values in order. Once they run out, it cycles through k/97 for k = 1
 * to 96 and then 0, always below 1. runSeed reads SOAK_SEED or draws 64 bits from
 * std::random_device, and prints the seed.
 */
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace atpl::test {

float ScriptedRandom::next() {
    ++drawn;
    if (!draws_.empty()) {
        const float r = draws_.front();
        draws_.pop_front();
        return r;
    }
    // 97 is prime, so the fallback visits 97 evenly spread values in turn.
    fallback_ = (fallback_ + 1) % 97;
    return static_cast<float>(fallback_) / 97.0f;
}

std::uint64_t runSeed() {
    std::uint64_t seed = 0;
    if (const char* text = std::getenv("SOAK_SEED"); text != nullptr && *text != '\0') {
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, seed);
        // from_chars must consume the whole text, so "12x" stops early and is reported as a
        // failure.
        if (error != std::errc() || stop != end) {
            ADD_FAILURE() << "SOAK_SEED is no number: " << text;
        }
    } else {
        std::random_device device;
        // Two draws fill the high and low 32 bits.
        seed = (std::uint64_t{device()} << 32) | device();
    }
    std::printf("seed %llu (SOAK_SEED=%llu replays this run)\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    return seed;
}

} // namespace atpl::test
