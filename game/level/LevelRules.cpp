#include "game/level/LevelRules.h"

#include "game/level/PickUps.h"

#include <charconv>

namespace sneak {

namespace {

// clang-format off
constexpr LevelRules kLevelRules[] = {
    //  car    wires  money  burning the car        wires  home$   item mark by: money gas    scissors
    {false, false, false, CarRule::FlagOnly,    false, false, false, false, false}, // none
    {false, true,  true,  CarRule::WinAtOnce,   false, false, false, true,  false}, // 1: burn the car
    {false, false, false, CarRule::BurnThenWin, false, false, true,  true,  false}, // 2: burn, or all three home
    {false, false, false, CarRule::WinAtOnce,   false, false, true,  true,  false}, // 3: burn, or all three home
    {true,  true,  false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 4: money home
    {false, false, false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 5: money home
    {true,  false, true,  CarRule::FlagOnly,    true,  false, false, false, true }, // 6: cut the wires
    {false, true,  true,  CarRule::BurnThenWin, false, false, false, true,  false}, // 7: burn, or car done home
    {false, false, false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 8: money home
    {false, true,  true,  CarRule::BurnThenWin, false, false, false, true,  false}, // 9: burn, or car done home
    {false, false, false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 10: money home
};
// clang-format on
static_assert(std::size(kLevelRules) == LevelRules::kLevelCount + 1);

} // namespace

const LevelRules& LevelRules::of(int level) { return kLevelRules[level >= 1 && level <= kLevelCount ? level : 0]; }

int LevelRules::levelNumberOf(const std::string& name) {
    int level = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, level);
    if (name.empty() || ec != std::errc() || ptr != end || level < 1 || level > kLevelCount) return 0;
    return level;
}

std::vector<LevelRules::TaskObject> LevelRules::taskObjects() const {
    std::vector<TaskObject> objects;
    const bool allThreeHome = !homeWithMoney;
    if (!carPreset && (car != CarRule::FlagOnly || allThreeHome)) {
        objects.push_back({PickUps::nameOf(PickUps::Item::GasCan), "the gas can that burns the car"});
        objects.push_back({"Car", "the car to burn"});
    }
    if (!wiresPreset && (wiresWin || allThreeHome)) {
        objects.push_back({PickUps::nameOf(PickUps::Item::Scissors), "the scissors that cut the wires"});
        objects.push_back({"Wires", "the wires to cut"});
    }
    if (!moneyPreset) objects.push_back({PickUps::nameOf(PickUps::Item::Money), "the money to take"});
    objects.push_back({"Home", "the way home"});
    return objects;
}

} // namespace sneak
