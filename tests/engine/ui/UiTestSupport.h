#pragma once
// A headless engine with a component whose operations count the calls that widgets make.

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak::testing {

/// Bind widgets to it: {"ref": "#counter", "component": "Counter", "op": "Count"}.
struct Counter : Component {
    int count = 0;
    int downs = 0;
    int ups = 0;
    void Count() { ++count; }
    void Down() { ++downs; }
    void Up() { ++ups; }
};

class UiTest : public ::testing::Test {
protected:
    static void registerCounter(Engine& e) {
        e.registry()
            .add<Counter>("Counter")
            .op("Count", &Counter::Count)
            .op("Down", &Counter::Down)
            .op("Up", &Counter::Up);
    }

    Input& input() { return *f.engine().service<Input>(); }
    UISystem& ui() { return *f.engine().service<UISystem>(); }
    template <class T> T& widget(const char* name) {
        GameObject* o = f.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<T>();
    }
    Counter& counter() { return widget<Counter>("Counter"); }
    /// A finger goes down at `p` in one frame and comes up in the next.
    void tap(Vec2 p) {
        input().touchBegin(9, p);
        f.step();
        input().touchEnd(9, p);
        f.step();
    }

    SceneFixture f{registerCounter};
};

} // namespace sneak::testing
