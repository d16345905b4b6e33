#pragma once
// Feeds the event pump's keys, mouse and fingers into the engine's Input service.

#include "engine/platform/InputSink.h"

namespace sneak {

class Input;

class InputFeed : public InputSink {
public:
    explicit InputFeed(Input& input) : m_input(input) {}

    /// Auto-repeats are dropped: a held key is one press. Keys without an input name are ignored.
    void key(int scancode, bool down, bool repeat) override;
    void mouseMove(Vec2 position, Vec2 delta) override;
    void mouseButton(int button, bool down, Vec2 position) override;
    void finger(int64_t id, FingerPhase phase, Vec2 position) override;
    void focusLost() override;

private:
    Input& m_input;
};

} // namespace sneak
