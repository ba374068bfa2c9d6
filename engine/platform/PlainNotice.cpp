/*
 * Shows a plain notice (a title, wrapped body text and one button) over a shaded screen, drawn
 * with the built-in font enlarged by a whole multiple. wrapPlainText breaks text into lines by a
 * caller-given width measure, and layoutPlainNotice turns the texts and the screen size into
 * panel, line and button rectangles. PlainNotice::draw lays out and draws afresh each frame and
 * keeps the button rectangle, so hit tests use the last drawn layout. runPlainNotice makes sure a
 * window and font exist, then runs the engine with a PlainNoticeWindow receiver until the notice
 * closes the device.
 */
#include "engine/platform/PlainNotice.h"
#include "engine/core/Event.h"
#include "engine/core/EventReceiver.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/platform/EngineDevice.h"

#include <algorithm>

namespace engine {

namespace {

// Appends the word's pieces that fill whole lines, leaving the rest in line.
void breakLongWord(std::wstring word, int32_t maxWidth, const PlainTextWidth& width, std::vector<std::wstring>& lines,
                   std::wstring& line) {
    // With one width unit per character and maxWidth 3, "abcdefg" yields "abc" and "def", leaving
    // "g" in line; fits starts at 1, so a single character wider than maxWidth still goes out
    // alone and the loop always shortens the word.
    while (!word.empty() && width(word) > maxWidth) {
        size_t fits = 1;
        while (fits < word.size() && width(word.substr(0, fits + 1)) <= maxWidth) ++fits;
        lines.push_back(word.substr(0, fits));
        word.erase(0, fits);
    }
    line = word;
}

}  // namespace

// Each newline-separated paragraph gives at least one line, an empty one too: "" gives one empty
// line, and "a\n" gives "a" then "", because start may equal the text's size.
std::vector<std::wstring> wrapPlainText(const std::wstring& text, int32_t maxWidth, const PlainTextWidth& width) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring paragraph = text.substr(start, end - start);
        // Drops the carriage return of a CRLF line end so that it is not measured or drawn.
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.pop_back();
        std::wstring line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t space = paragraph.find(L' ', at);
            if (space == std::wstring::npos) space = paragraph.size();
            const std::wstring word = paragraph.substr(at, space - at);
            at = space + 1;
            // A run of spaces gives empty words, which are skipped, so the spaces collapse to one.
            if (word.empty()) continue;
            const std::wstring joined = line.empty() ? word : line + L" " + word;
            if (width(joined) <= maxWidth) {
                line = joined;
                continue;
            }
            // The word does not fit after the line, so the line is flushed and the word starts a
            // new one; breakLongWord splits it only if it is too wide alone, otherwise it just
            // becomes the line.
            if (!line.empty()) lines.push_back(line);
            line.clear();
            breakLongWord(word, maxWidth, width, lines, line);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

PlainNoticeLayout layoutPlainNotice(const PlainNoticeTexts& texts, int32_t screenWidth, int32_t screenHeight,
                                    const PlainTextWidth& width, int32_t fontHeight) {
    PlainNoticeLayout layout;
    // Whole multiples keep the font's pixels sharp; a 1024 x 768 or an
    // 800 x 600 screen draws it twice its size.
    const int32_t s = std::max(1, std::min(screenWidth / 400, screenHeight / 300));
    // Below 400 x 300 the quotient is 0 and s is held at 1; 1920 x 1080 gives min(4, 3) = 3.
    const int32_t fontH = std::max(1, fontHeight);
    layout.scale = s;
    layout.lineHeight = (fontH + 4) * s;
    const int32_t margin = 12 * s;
    // With s = 2 on a 1024-wide screen, margin is 24, the panel min(1008, 600) = 600 and the
    // content (600 - 48) / 2 = 276, in unscaled font pixels, the units that width measures in.
    const int32_t panelWidth = std::max(4 * margin, std::min(screenWidth - 16, 300 * s));
    const int32_t contentWidth = std::max(1, (panelWidth - 2 * margin) / s);

    const std::vector<std::wstring> title = wrapPlainText(texts.title.c_str(), contentWidth, width);
    std::vector<std::wstring> body = wrapPlainText(texts.body.c_str(), contentWidth, width);
    const int32_t buttonTextWidth = width(texts.button.c_str()) * s;
    const int32_t buttonWidth = std::max(buttonTextWidth + 24 * s, 60 * s);
    const int32_t buttonHeight = (fontH + 12) * s;
    const int32_t gap = layout.lineHeight / 2;
    // All the panel's height except the body lines; the title is never cut.
    const int32_t fixed = margin + static_cast<int32_t>(title.size()) * layout.lineHeight + gap + margin +
                          buttonHeight + margin;
    // Body lines that would not fit with 8 pixels spare above and below are dropped: with s = 2, a
    // font 8 high and one title line, fixed is 148 and a 768-high screen holds (768 - 16 - 148) /
    // 24 = 25 body lines.
    const int32_t bodyRoom = std::max(0, (screenHeight - 16 - fixed) / layout.lineHeight);
    if (static_cast<int32_t>(body.size()) > bodyRoom) body.resize(static_cast<size_t>(bodyRoom));
    const int32_t panelHeight = fixed + static_cast<int32_t>(body.size()) * layout.lineHeight;
    const int32_t left = (screenWidth - panelWidth) / 2;
    // When the title alone is taller than the screen the panel overflows downward rather than
    // above the top edge.
    const int32_t top = std::max(0, (screenHeight - panelHeight) / 2);
    layout.panel = recti(left, top, left + panelWidth, top + panelHeight);

    int32_t y = top + margin;
    for (const std::wstring& line : title) {
        // Title lines are centred by their scaled width; body lines start at the left margin.
        layout.lines.push_back({line, {left + (panelWidth - width(line) * s) / 2, y}, true});
        y += layout.lineHeight;
    }
    y += gap;
    for (const std::wstring& line : body) {
        layout.lines.push_back({line, {left + margin, y}, false});
        y += layout.lineHeight;
    }
    const int32_t buttonLeft = left + (panelWidth - buttonWidth) / 2;
    // The button sits at the panel's bottom, inside the bottom margin.
    const int32_t buttonTop = top + panelHeight - margin - buttonHeight;
    layout.button = recti(buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight);
    layout.buttonText = irr::core::vector2di(buttonLeft + (buttonWidth - buttonTextWidth) / 2,
                                             buttonTop + (buttonHeight - fontH * s) / 2);
    return layout;
}

namespace {

// Draws the text with its top left corner there, each pixel of the font
// `scale` pixels wide and high.
void drawPlainText(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font, const std::wstring& text,
                   irr::core::vector2di at, int32_t scale, uint32_t color) {
    // Only a bitmap font's sprite bank can be drawn enlarged glyph by glyph; any other font, or
    // scale 1, is drawn at its own size.
    auto* bitmap = font->getType() == irr::gui::EGFT_BITMAP ? static_cast<irr::gui::IGUIFontBitmap*>(font) : nullptr;
    irr::gui::IGUISpriteBank* bank = bitmap ? bitmap->getSpriteBank() : nullptr;
    if (scale <= 1 || !bank) {
        const irr::core::dimension2d<irr::u32> size = font->getDimension(text.c_str());
        font->draw(text.c_str(),
                   recti(at.X, at.Y, at.X + static_cast<int32_t>(size.Width), at.Y + static_cast<int32_t>(size.Height)),
                   SColor(color));
        return;
    }
    const SColor colors[4] = {SColor(color), SColor(color), SColor(color), SColor(color)};
    int32_t x = at.X;
    for (wchar_t c : text) {
        const wchar_t one[2] = {c, 0};
        // The pen moves by the character's own width even when it has no sprite, so such
        // characters leave a gap.
        const int32_t advance = static_cast<int32_t>(font->getDimension(one).Width) * scale;
        const irr::u32 sprite = bitmap->getSpriteNoFromChar(one);
        // Characters without a sprite, a frame or a source rectangle are skipped.
        if (sprite < bank->getSprites().size() && bank->getSprites()[sprite].Frames.size() > 0) {
            const irr::gui::SGUISpriteFrame& frame = bank->getSprites()[sprite].Frames[0];
            if (frame.rectNumber < bank->getPositions().size()) {
                const recti& source = bank->getPositions()[frame.rectNumber];
                const recti target(x, at.Y, x + source.getWidth() * scale, at.Y + source.getHeight() * scale);
                // Each glyph's source rectangle is stretched to scale times its size, tinted by
                // the same colour at all four corners, with its alpha used.
                driver->draw2DImage(bank->getTexture(frame.textureNumber), target, source, nullptr, colors, true);
            }
        }
        x += advance;
    }
}

void drawFrame(irr::video::IVideoDriver* driver, const recti& box, int32_t thickness, uint32_t border,
               uint32_t fill) {
    // The border is drawn as a rectangle larger by thickness on every side, then the fill covers
    // the box, leaving only the rim.
    driver->draw2DRectangle(SColor(border), recti(box.UpperLeftCorner.X - thickness, box.UpperLeftCorner.Y - thickness,
                                                  box.LowerRightCorner.X + thickness, box.LowerRightCorner.Y + thickness));
    driver->draw2DRectangle(SColor(fill), box);
}

}  // namespace

// Lays out again from the current screen size on each call, so a resized window gets a fresh
// layout and button_ follows it.
void PlainNotice::draw(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font) {
    if (!driver || !font) return;
    const irr::core::dimension2d<irr::u32> screen = driver->getScreenSize();
    const int32_t width = static_cast<int32_t>(screen.Width);
    const int32_t height = static_cast<int32_t>(screen.Height);
    const PlainNoticeLayout layout = layoutPlainNotice(
        texts_, width, height,
        [font](const std::wstring& text) { return static_cast<int32_t>(font->getDimension(text.c_str()).Width); },
        static_cast<int32_t>(font->getDimension(L"Ag").Height));
    button_ = layout.button;
    driver->draw2DRectangle(SColor(PlainNoticeColor::Shade), recti(0, 0, width, height));
    drawFrame(driver, layout.panel, layout.scale, PlainNoticeColor::Border, PlainNoticeColor::Panel);
    for (const PlainNoticeLayout::Line& line : layout.lines)
        drawPlainText(driver, font, line.text, line.at, layout.scale,
                      line.title ? PlainNoticeColor::Title : PlainNoticeColor::Text);
    drawFrame(driver, layout.button, layout.scale, PlainNoticeColor::Border, PlainNoticeColor::Button);
    drawPlainText(driver, font, texts_.button.c_str(), layout.buttonText, layout.scale, PlainNoticeColor::ButtonText);
}

// button_ has no area until the first draw, so a click before then presses nothing.
bool PlainNotice::isOnButton(int32_t x, int32_t y) const {
    return button_.getArea() > 0 && button_.isPointInside(irr::core::vector2di(x, y));
}

bool PlainNotice::pressesButton(const MouseEvent& press) const {
    return !press.isSecondClick() && isOnButton(press.getX(), press.getY());
}

bool PlainNotice::isClosingKey(int32_t key) {
    return key == KeyCode::Enter || key == KeyCode::Escape || key == KeyCode::Space;
}

// keys_.actsOn comes first, so it is consulted for every key event, releases too; only a key down
// of Enter, Escape or Space closes.
bool PlainNotice::closesAt(const KeyboardEvent& event) {
    return keys_.actsOn(event, KeyOwner{this, 0}) && event.getTypeId() == EventId::KeyDownEvent &&
           isClosingKey(event.getKey());
}

namespace {

// Takes every event of the window while the notice is up: draws it, closes
// the window when the player closes the notice, and lets the window's own
// close request close it.
class PlainNoticeWindow : public EventReceiver {
public:
    explicit PlainNoticeWindow(const PlainNoticeTexts& texts) : notice_(texts) {
        // These categories are the ones handleEvent handles or swallows.
        setMask(EventCategory::Driver | EventCategory::System | EventCategory::Keyboard | EventCategory::Mouse);
    }

    // It takes every click, a double click's second half too, so that none
    // reaches the screens beneath; that half presses nothing.
    bool takesSecondClicks() const override { return true; }

    bool handleEvent(Event* event) override {
        if (!event) return false;
        EngineDevice* engine = getEngine();
        switch (event->getTypeId()) {
        case EventId::RenderEvent:
            render(engine);
            return true;
        case EventId::KeyDownEvent:
        case EventId::KeyUpEvent:
            if (notice_.closesAt(*static_cast<KeyboardEvent*>(event))) close(engine);
            return true;
        case EventId::LeftButtonDownEvent: {
            // Closing waits for the release: both the press and the release must fall on the
            // button, so a press dragged off it closes nothing.
            pressed_ = notice_.pressesButton(*static_cast<MouseEvent*>(event));
            return true;
        }
        case EventId::LeftButtonUpEvent: {
            auto* mouse = static_cast<MouseEvent*>(event);
            if (pressed_ && notice_.isOnButton(mouse->getX(), mouse->getY())) close(engine);
            pressed_ = false;
            return true;
        }
        case EventId::CEventSystemFlowCloseRequest:
            // Unhandled: the device closes the window.
            getLogger().log("The notice's window was closed", LOG_INFO);
            return false;
        // Every other keyboard and mouse event is swallowed so that nothing beneath the notice
        // sees it; events of other categories pass on.
        default:
            return event->getCategory() == EventCategory::Keyboard || event->getCategory() == EventCategory::Mouse;
        }
    }

private:
    void render(EngineDevice* engine) {
        irr::video::IVideoDriver* driver = engine->getVideoDriver();
        // If the scene cannot begin, this frame draws nothing.
        if (!driver || !driver->beginScene(true, true, SColor(0xFF000000))) return;
        notice_.draw(driver, engine->getBuiltInFont());
        driver->endScene();
    }

    void close(EngineDevice* engine) {
        getLogger().log("The player closed the notice", LOG_INFO);
        // Closing the device ends engine->run() in runPlainNotice.
        engine->closeDevice();
    }

    PlainNotice notice_;
    bool pressed_ = false;
};

}  // namespace

// Returns false only when no window can be made or there is no built-in font; otherwise true once
// the notice has closed, by the player or by the window's close request.
bool runPlainNotice(const PlainNoticeTexts& texts, const DeviceParameters& window) {
    EngineDevice* engine = getEngine();
    if (!engine->getWindowHandle() || !engine->getVideoDriver()) {
        // The window parameters are applied only when there is no window or no driver yet.
        if (!engine->applyVideoParameters(window) || !engine->getWindowHandle()) {
            getLogger().log(L"No window to tell the player in", texts.title.c_str(), LOG_ERROR);
            return false;
        }
    }
    if (!engine->getBuiltInFont()) {
        logError("No font to tell the player with");
        return false;
    }
    engine->setWindowCaption(texts.title);
    CountedRef<PlainNoticeWindow> receiver(new PlainNoticeWindow(texts));
    engine->addEventReceiver(receiver.get(), -1000);
    engine->run();
    // The receiver is held by receiver until after it is removed, so it outlives its last event.
    engine->removeEventReceiver(receiver.get());
    return true;
}

}  // namespace engine
