#pragma once
// A notice drawn plainly: a panel of one colour with a border, a title and a
// body in the small font the graphics library carries in its own code, and
// one button. It takes nothing from the game's content, so it stays readable
// when the content's pictures and fonts are damaged or missing, and it can
// tell the player why the game cannot start at all.
#include "engine/core/HeldKeys.h"
#include "engine/core/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace irr {
namespace gui {
class IGUIFont;
}
namespace video {
class IVideoDriver;
}
}  // namespace irr

namespace engine {

struct DeviceParameters;
class KeyboardEvent;
class MouseEvent;

struct PlainNoticeTexts {
    stringw title;
    stringw body;
    stringw button;
};

// The width of a text in the font's own pixels.
using PlainTextWidth = std::function<int32_t(const std::wstring&)>;

// The text broken into lines no wider than maxWidth: at line breaks, and at
// spaces; a word wider than a line is broken where it must be.
std::vector<std::wstring> wrapPlainText(const std::wstring& text, int32_t maxWidth, const PlainTextWidth& width);

// Where each part of a notice goes on a screen, in screen pixels.
struct PlainNoticeLayout {
    int32_t scale = 1;       // screen pixels per pixel of the font
    int32_t lineHeight = 0;  // screen pixels from one line to the next
    recti panel;
    recti button;
    irr::core::vector2di buttonText;    // the top left corner of the button's text
    struct Line {
        std::wstring text;
        irr::core::vector2di at;  // its top left corner
        bool title = false;
    };
    std::vector<Line> lines;
};

// The layout of the texts on a screen of the size, for a font whose lines
// are fontHeight of its pixels high. The font is drawn at a whole multiple
// of its size that suits the screen; a body too long for the screen loses
// its last lines.
PlainNoticeLayout layoutPlainNotice(const PlainNoticeTexts& texts, int32_t screenWidth, int32_t screenHeight,
                                    const PlainTextWidth& width, int32_t fontHeight);

// The colours, for whoever looks for the notice on a screen.
namespace PlainNoticeColor {
constexpr uint32_t Shade = 0xB0000000u;   // over the whole screen, under the panel
constexpr uint32_t Panel = 0xFFF2EEE4u;
constexpr uint32_t Border = 0xFF2A2A2Au;
constexpr uint32_t Title = 0xFF15356Au;
constexpr uint32_t Text = 0xFF1E1E1Eu;
constexpr uint32_t Button = 0xFF2F5F9Fu;
constexpr uint32_t ButtonText = 0xFFFFFFFFu;
}  // namespace PlainNoticeColor

// One notice: its texts, drawn over the frame in progress, and the button as
// last drawn for the pointer.
class PlainNotice {
public:
    explicit PlainNotice(const PlainNoticeTexts& texts = PlainNoticeTexts()) : texts_(texts) {}

    const PlainNoticeTexts& getTexts() const { return texts_; }
    // Draws it with the font (the device's built-in font) over what the
    // driver drew so far; nothing without a driver or a font.
    void draw(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font);
    // Whether the point (window pixels) lies on the button as last drawn.
    bool isOnButton(int32_t x, int32_t y) const;
    // Whether the press goes down on the button: a double click's second
    // half does not, as the first half may be what opened the notice there.
    bool pressesButton(const MouseEvent& press) const;
    // The keys that close it as its button does: Enter, Space, Escape.
    static bool isClosingKey(int32_t key);
    // Whether the key event closes it: a closing key pressed while it is
    // shown. A key already down when it opened is not its own: neither its
    // repeats nor its release close it.
    bool closesAt(const KeyboardEvent& event);

private:
    PlainNoticeTexts texts_;
    recti button_;
    HeldKeys keys_;
};

// Shows the notice in the engine's window until the player closes it (its
// button, a closing key, or the window's own close), making a window with
// the parameters when the engine has none. The window is gone afterwards.
// False, having shown nothing, when no window could be had (no display).
bool runPlainNotice(const PlainNoticeTexts& texts, const DeviceParameters& window);

}  // namespace engine
