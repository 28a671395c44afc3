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

// Picks, sums and overshoots of a failed attempt must not reach a level
// that draws nothing this time.
void forgetEarlierAttempt(ProgramState& state) {
    state.pools = LevelPools{};
    state.selection = SelectionTotals{};
}

// The bank index, its points per level and the pools without the disabled
// questions.
void buildPools(ProgramState& state, const DataRoot& root, std::string_view testName) {
    ReadBankIndex(state.bankIndex, root, state.preparedTest.area, testName);
    TotalLevelPoints(state.bankIndex, state.selection);
    LoadDisabledList(state.disabledList, root);
    BuildLevelPools(state.bankIndex, state.disabledList, state.pools);
}

// From the definition read: the targets, the draws per level, the layout and
// the trim.
PrepareOutcome drawTest(ProgramState& state, Services& services) {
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

} // namespace

PrepareOutcome PrepareTest(ProgramState& state, Services& services, std::string_view testName) {
    forgetEarlierAttempt(state);
    buildPools(state, services.dataRoot, testName);
    ReadTestDefinition(state.testDefinition, services.dataRoot, state.preparedTest.area, testName);
    return drawTest(state, services);
}

PrepareOutcome PickTest(ProgramState& state, Services& services, std::string_view area,
                        std::string_view testName) {
    ReadTestDefinition(state.testDefinition, services.dataRoot, area, testName);
    state.preparedTest.area = std::string(area);
    forgetEarlierAttempt(state);
    buildPools(state, services.dataRoot, testName);
    return drawTest(state, services);
}

} // namespace atpl
