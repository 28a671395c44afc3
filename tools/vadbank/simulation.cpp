#include "simulation.h"

namespace atpl::bank {

SimulationResult simulatePreparations(const DataRoot&, const std::string&, const std::string&, int,
                                      const std::function<void(int)>&) {
    return {};
}

} // namespace atpl::bank
