#include "support/fakes.h"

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

} // namespace atpl::test
