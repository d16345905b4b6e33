/*
 * Matches scene object names to items and records which ones the player has taken. Taking one
 * removes its object after a short delay, lights its icon and sets its flag.
 */
#include "game/level/PickUps.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace sneak {

namespace {

/// The picked-up object stays this long, so the pick-up reads as one. [Units: s]
constexpr float kPickUpDestroyDelay = 0.3f;

struct ItemName {
    std::string_view name;
    PickUps::Item item;
};

constexpr ItemName kItemNames[] = {
    {"Gas_Can", PickUps::Item::GasCan},
    {"Scissors", PickUps::Item::Scissors},
    {"MoneyLoot", PickUps::Item::Money},
};

} // namespace

// Keeps the addresses of the references, so they must outlive this object. Their order must match
// the index of each Item.
PickUps::PickUps(const Ref<GameObject>& gasCanIcon, const Ref<GameObject>& scissorsIcon,
                 const Ref<GameObject>& moneyIcon)
    : m_icons{&gasCanIcon, &scissorsIcon, &moneyIcon} {}

// On false, `item` is left unchanged.
bool PickUps::itemNamed(std::string_view name, Item& item) {
    for (const ItemName& entry : kItemNames)
        if (entry.name == name) {
            item = entry.item;
            return true;
        }
    return false;
}

std::string_view PickUps::nameOf(Item item) {
    for (const ItemName& entry : kItemNames)
        if (entry.item == item) return entry.name;
    return {};
}

void PickUps::take(Item item, GameObject& object, Engine& engine) {
    engine.destroy(&object, kPickUpDestroyDelay);
    if (const Ref<GameObject>& icon = *m_icons[index(item)]) icon->setActive(true);
    // Set at once, while the object itself remains for another 0.3 s.
    m_taken[index(item)] = true;
}

// Resets the flags only; icons already lit stay lit.
void PickUps::clear() {
    for (bool& taken : m_taken) taken = false;
}

} // namespace sneak
