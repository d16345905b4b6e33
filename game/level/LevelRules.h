#pragma once
// The objectives of the ten levels: which task flags start set because the level does not need
// the task, what each task does, which pick-up earns the item mark on the task panel, and which
// scene objects the tasks need.

#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// What burning the car does in a level.
enum class CarRule {
    /// Only the car flag is set.
    FlagOnly,
    /// The level is won at once.
    WinAtOnce,
    /// The car burns for 15 s, then the level is won.
    BurnThenWin,
};

struct LevelRules {
    bool carPreset;
    bool wiresPreset;
    bool moneyPreset;
    CarRule car;
    /// Cutting the wires wins at once.
    bool wiresWin;
    /// Entering "Home" with the money wins (entering with all three tasks done always wins).
    bool homeWithMoney;
    bool itemMarkByMoney;
    bool itemMarkByGasCan;
    bool itemMarkByScissors;

    static constexpr int kLevelCount = 10;

    /// The rules of level 1 to kLevelCount; 0 gives the rules of a level played without its own
    /// (broken scene data): every task counts, only the tasks themselves set flags, and only
    /// "Home" with all three done wins.
    static const LevelRules& of(int level);
    /// The level number of a level scene's name ("1" to "10"), or 0.
    static int levelNumberOf(const std::string& sceneName);

    /// A scene object the tasks work with, and what the player does there.
    struct TaskObject {
        std::string_view name;
        const char* role;
    };
    /// The objects the level's tasks need: a task counts when the level does not pre-set it and
    /// it can lead to the win, by itself or as one of the three taken home; "Home" is in every
    /// level's rules.
    std::vector<TaskObject> taskObjects() const;
};

} // namespace sneak
