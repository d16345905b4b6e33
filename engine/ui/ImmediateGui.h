#pragma once
// Controls that behaviours draw themselves in each UI pass (onGui):
//
//   void onGui() override {
//       ImmediateGui& gui = m_ui->gui();
//       gui.label(Rect{15, 10, 200, 20}, m_name);
//       if (gui.button(Rect{290, 30, 90, 30}, "Style1")) showStyle(0);
//   }
//
// Rules: call label() and button() only from onGui, in the same order every pass. Rectangles are
// screen pixels from the top left (not scaled from the reference resolution). A button reports a
// click on exactly one pass: the one of the frame in which the pointer came up over it, having
// gone down on it. Immediate controls draw over the widget tree and take presses before it.

#include "engine/ui/PointerSource.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIDrawItem.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

class ImmediateGui {
public:
    enum class ControlKind { Label, Button, Box };
    /// One control as drawn in a pass.
    struct Control {
        ControlKind kind = ControlKind::Label;
        Rect rect;
        std::string text;
        /// A box's fill.
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
        /// Label or button text height; 0: the renderer's standard size. [Units: screen px]
        float fontSize = 0.0f;
        TextAlign align = TextAlign::UpperLeft;
    };

    void label(const Rect& rect, std::string_view text);
    /// A label with its own text height and placement in `rect`.
    void label(const Rect& rect, std::string_view text, float fontSize, TextAlign align);
    /// A filled rectangle that hides what lies under it and takes the presses that land on it
    /// (a full-screen backdrop keeps them from the game).
    void box(const Rect& rect, Color color);
    /// Draws a button; true on the pass in which it was clicked. `fontSize` 0: the renderer's
    /// standard size. [Units: screen px]
    bool button(const Rect& rect, std::string_view text, float fontSize = 0.0f);

    /// The controls of the last finished pass, in call order (what the screen shows).
    std::span<const Control> controls() const { return {m_last.data(), m_lastCount}; }
    /// Clicks the button labelled `text` that the last pass drew (the first of them when several
    /// share the label); the next pass reports it, once. False when the last pass drew no such button.
    bool press(std::string_view text);
    /// True between the start and the end of a UI pass.
    bool passOpen() const { return m_open; }

private:
    friend class UISystem;
    struct Click {
        Rect rect;
        std::string text;
    };
    struct Hold {
        PointerId id;
        Rect rect;
        std::string text;
    };

    void beginPass();
    /// Closes the pass and appends its draw items.
    void endPass(std::vector<UIDrawItem>& out);
    /// A pointer went down: true when it landed on a button of the last pass (it is then held).
    bool pointerDown(PointerId id, Vec2 position);
    /// A pointer came up: a click when it is over the button it went down on.
    void pointerUp(PointerId id, Vec2 position);
    bool isHeld(const Rect& rect, std::string_view text) const;
    Control& record(ControlKind kind, const Rect& rect, std::string_view text);

    bool m_open = false;
    // Two buffers swapped each pass, so their strings keep their storage from frame to frame.
    std::vector<Control> m_current;
    size_t m_currentCount = 0;
    std::vector<Control> m_last;
    size_t m_lastCount = 0;
    /// Clicks waiting for the next pass, and those the open pass may still report.
    std::vector<Click> m_queued;
    std::vector<Click> m_pending;
    std::vector<Hold> m_holds;
    bool m_warnedOutsidePass = false;
};

} // namespace sneak
