#include "preparation/preparation.h"

#include "common/data_root.h"
#include "common/services.h"

namespace atpl {
namespace {

PrepareOutcome endWithShortage(Services& services, const std::string& message) {
    services.messages.show(message);
    services.programEnd.endProgram();
    return PrepareOutcome::Ended;
}

} // namespace

PrepareOutcome PrepareTest(ProgramState& state, Services& services, std::string_view testName) {
    const DataRoot& root = services.dataRoot;
    const std::string area = state.preparedTest.area;
    // Picks, sums and overshoots of a failed attempt must not reach a level
    // that draws nothing this time.
    state.pools = LevelPools{};
    state.selection = SelectionTotals{};

    ReadBankIndex(state.bankIndex, root, area, testName);
    TotalLevelPoints(state.bankIndex, state.selection);
    LoadDisabledList(state.disabledList, root);
    BuildLevelPools(state.bankIndex, state.disabledList, state.pools);
    ReadTestDefinition(state.testDefinition, root, area, testName);
    if (auto shortage = ComputeTargets(state.testDefinition, state.selection)) {
        return endWithShortage(services, *shortage);
    }
    for (const Level level : {Level::Low, Level::Medium, Level::High}) {
        if (auto shortage = DrawLevel(state.pools, state.selection, level, services.random)) {
            return endWithShortage(services, *shortage);
        }
    }
    AssembleTest(state.pools, state.selection, state.preparedTest);
    TrimTest(state.selection, state.preparedTest);
    state.exam.elapsedMinutes = 0;
    return PrepareOutcome::Prepared;
}

} // namespace atpl
