#pragma once
// What the player carries in a level: the gas can, the scissors and the money, each picked up by
// walking into its trigger volume, and its inventory icon on the HUD.

#include "engine/core/Ref.h"

#include <string_view>

namespace sneak {

class Engine;
class GameObject;

class PickUps {
public:
    enum class Item { GasCan, Scissors, Money };

    /// The icons shown once an item is taken; they belong to the player's settings and may be
    /// unset.
    PickUps(const Ref<GameObject>& gasCanIcon, const Ref<GameObject>& scissorsIcon, const Ref<GameObject>& moneyIcon);

    /// Whether the object of a trigger volume is a pick-up, known by its name, and which.
    static bool itemNamed(std::string_view name, Item& item);
    /// The name of the item's object in a level scene.
    static std::string_view nameOf(Item item);

    /// Takes the item: its icon shows and the picked-up object goes a moment later.
    void take(Item item, GameObject& object, Engine& engine);
    bool has(Item item) const { return m_taken[index(item)]; }
    /// Nothing is carried (the level's start).
    void clear();

private:
    static int index(Item item) { return static_cast<int>(item); }

    const Ref<GameObject>* m_icons[3];
    bool m_taken[3] = {false, false, false};
};

} // namespace sneak
