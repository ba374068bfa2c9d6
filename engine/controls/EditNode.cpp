/*
 * Makes an editable text field whose string lives in text_ and is shown by the template child
 * "Text", with an optional "Cursor" node inside that child. applyTemplate wraps the text node in a
 * clipping node named "TextClip", so a long line slides left to keep the cursor in view. The
 * cursor is a line and a column, where the column is the index of the character the cursor stands
 * after, and -1 means the start of the line. Key presses edit the text node, copy its text back
 * into text_, and then reportChange moves the cursor and posts a ValueChangedEvent to the parent.
 * Typed characters pass the control-character filter, the input mask, the length limit and the
 * font's glyphs, in that order.
 */
#include "engine/controls/EditNode.h"

#include "engine/core/KeyCodes.h"
#include "engine/core/PropertyData.h"
#include "engine/core/PropertySet.h"
#include "engine/core/PropertyTable.h"
#include "engine/platform/DeviceClock.h"
#include "engine/visual/TextNode.h"

#include <algorithm>
#include <cwctype>

namespace engine {

namespace {

// One clock is shared by every EditNode; setClock replaces it for all of them.
CountedRef<DeviceClock>& clockSlot() {
    static CountedRef<DeviceClock> clock;
    return clock;
}

uint32_t now() {
    CountedRef<DeviceClock>& clock = clockSlot();
    // A SystemDeviceClock is made on the first use when none has been set.
    if (!clock) clock = makeRef<SystemDeviceClock>();
    return clock->getRealTime();
}

NameId textNameId() {
    static const NameId id = makeNameId("Text");
    return id;
}

NameId cursorNameId() {
    static const NameId id = makeNameId("Cursor");
    return id;
}

EditNode& editOf(PropertyTableOwner& object) { return static_cast<EditNode&>(object); }

void setTextEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) { editOf(o).setText(getPropertyStringW(v)); }
CountedRef<IPropertyData> getTextEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeStringWProperty(editOf(o).getText()));
}
void setMaxLengthEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    // The limit is stored as given; -1 means no limit.
    editOf(o).setMaxTextLength(intFromProperty(v));
}
CountedRef<IPropertyData> getMaxLengthEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeIntProperty(editOf(o).getMaxTextLength()));
}
void setMaskEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    editOf(o).setInputMask(propertyDataToString(v));
}
CountedRef<IPropertyData> getMaskEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(makeStringProperty(editOf(o).getInputMask()));
}

}  // namespace

EditNode::EditNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : ControlNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

EditNode::~EditNode() = default;

void EditNode::setClock(DeviceClock* clock) { clockSlot() = CountedRef<DeviceClock>::share(clock); }

const PropertyTable& EditNode::classPropertyTable() {
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, ControlNode::classPropertyTable());
        t.add("Text", &setTextEntry, &getTextEntry);
        t.add("MaxTextLength", &setMaxLengthEntry, &getMaxLengthEntry);
        t.add("InputMask", &setMaskEntry, &getMaskEntry);
        return t;
    }();
    return table;
}

const PropertyTable& EditNode::getPropertyTable() const { return classPropertyTable(); }

// ---- Values -------------------------------------------------------------------

void EditNode::setText(const stringw& text) {
    text_ = text;
    // The refused and past-limit characters are cleared by every new text. Without a text child
    // only text_ changes; applyTemplate calls setText again once a child exists.
    refusedCharacter_ = 0;
    pastLimitCharacter_ = 0;
    if (!textChild_) return;
    textChild_->setText(text_);
    // The cursor goes to the start of the first line. lastTextTime_ opens the key delay that
    // onEvent31 checks.
    cursorLine_ = 0;
    cursorColumn_ = -1;
    placeCursor();
    lastTextTime_ = now();
}

void EditNode::setInputMask(const stringc& mask) {
    inputMask_ = mask;
    // An empty mask lets every character pass the mask.
    if (mask.empty()) {
        maskFlags_ = kMaskAll;
        return;
    }
    maskFlags_ = 0;
    // Letters are case-insensitive and any other character is skipped. Example: "0a" allows digits
    // and letters; "xyz" sets no flag, so acceptsCharacter refuses every character.
    for (uint32_t i = 0; i < mask.size(); ++i) {
        switch (mask[i]) {
        case '0': maskFlags_ |= kMaskDigits; break;
        case 'A': case 'a': maskFlags_ |= kMaskLetters; break;
        case 'S': case 's': maskFlags_ |= kMaskBlanks; break;
        case 'R': case 'r': maskFlags_ |= kMaskLineBreaks; break;
        case 'P': case 'p': maskFlags_ |= kMaskPrintable; break;
        case 'T': case 't': maskFlags_ |= kMaskT; break;
        default: break;
        }
    }
}

// Example with mask "0": '5' passes, while 'x' and a line break are refused. Control characters
// are refused even with an empty mask. A tab passes kMaskBlanks through iswblank, but it does not
// pass kMaskPrintable, since it is below 0x20.
bool EditNode::acceptsCharacter(wchar_t character) const {
    const bool lineBreak = character == L'\n' || character == L'\r';
    // Other control characters (C0 but the tab, DEL and C1) show nothing and
    // have no place in a text.
    const bool control = (character < 0x20 && character != L'\t' && !lineBreak) || (character >= 0x7F && character <= 0x9F);
    if (control) return false;
    if (maskFlags_ == kMaskAll) return true;
    if (lineBreak) return (maskFlags_ & kMaskLineBreaks) != 0;
    if ((maskFlags_ & kMaskPrintable) && character >= 0x20) return true;
    const wint_t c = static_cast<wint_t>(character);
    if ((maskFlags_ & kMaskDigits) && std::iswdigit(c)) return true;
    if ((maskFlags_ & kMaskLetters) && std::iswalpha(c)) return true;
    if ((maskFlags_ & kMaskBlanks) && std::iswblank(c)) return true;
    return false;
}

// ---- Focus and template ------------------------------------------------------------

void EditNode::setFocused(bool focused) {
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    ControlNode::setFocused(focused);
    // The cursor's visibility follows isFocused() after the base call, not the argument.
    if (cursorChild_) cursorChild_->setVisible(isFocused());
}

void EditNode::applyTemplate() {
    // The reference keeps the node alive through the rebuild. The old children, the clip and the
    // scroll are all reset, so a template without "Text" leaves the node with no text child.
    if (!getManager()) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    ControlNode::applyTemplate();
    textChild_.reset();
    cursorChild_.reset();
    textClip_.reset();
    textScroll_ = 0.0f;
    if (ControlNode* root = getTemplateRoot()) {
        if (TextNode* text = nodeCast<TextNode>(root->findChild(textNameId(), 1))) {
            textChild_ = CountedRef<TextNode>::share(text);
            if (BaseNode* cursor = text->findChild(cursorNameId(), 1)) {
                cursorChild_ = CountedRef<BaseNode>::share(cursor);
            }
            clipTextChild();
        }
    }
    // This pushes the held text into the new child and puts the cursor at the start.
    setText(text_);
}

void EditNode::clipTextChild() {
    // The local reference keeps the text node alive while it moves from the template root into the
    // clip.
    CountedRef<TextNode> text = textChild_;
    BaseNode* root = text->getParent();
    if (!root) return;
    BaseNode* before = nullptr;
    // The loop stops at the text node; `before` stays null when the text node is the root's first
    // child.
    for (uint32_t i = 0; i < root->getChildCount() && root->getChild(i) != text.get(); ++i) before = root->getChild(i);
    // The clip takes the text's place in the template and its box; the text
    // stands at the clip's origin, slid left by the scroll.
    CountedRef<BaseNode> clip(new BaseNode(nullptr, nullptr, getManager(), true));
    clip->setName(makeNameId("TextClip"));
    clip->setPosition(text->getPosition());
    clip->setPivotPoint(text->getPivotPoint());
    // The clip has no scale of its own, so its box is the text's box scaled. Example: bounds 200
    // by 30 at scale 0.5 give a clip of 100 by 15.
    const vector3df& bounds = text->getBounds();
    const vector3df& scale = text->getScale();
    clip->setBounds(vector3df(bounds.X * scale.X, bounds.Y * scale.Y, 0.0f));
    clip->setChildrenClipped(true);
    root->insertChildAfter(clip.get(), before);
    clip->addChild(text.get());
    text->setPosition(vector3df(0.0f, 0.0f, 0.0f));
    text->setPivotPoint(vector2df(0.0f, 0.0f));
    // The root's transforms are recomputed so the moved nodes take their new places at once.
    root->updateAbsoluteTransform();
    textClip_ = clip;
}

void EditNode::copyFrom(BaseNode* source, BaseNode* manager) {
    if (!source || source == this) return;
    ControlNode::copyFrom(source, manager);
    if (EditNode* other = nodeCast<EditNode>(source)) {
        // setInputMask recomputes the mask flags from the copied mask.
        setText(other->text_);
        maxTextLength_ = other->maxTextLength_;
        setInputMask(other->inputMask_);
    }
}

// ---- Cursor ------------------------------------------------------------------------

int32_t EditNode::lineCount() const { return textChild_ ? static_cast<int32_t>(textChild_->getLineCount()) : 0; }

int32_t EditNode::lineLength(int32_t line) const {
    // Without a text child, or for a line out of range, the length is 0.
    if (!textChild_ || line < 0 || line >= lineCount()) return 0;
    return static_cast<int32_t>(textChild_->getLine(static_cast<uint32_t>(line)).size());
}

void EditNode::placeCursor() {
    if (!textChild_) return;
    // At a line's start the cursor stands at the line's left edge: the right
    // edge of the first glyph would put it after the first character.
    const float x = cursorColumn_ >= 0 ? textChild_->getGlyphRect(cursorLine_, cursorColumn_).LowerRightCorner.X
                                       : textChild_->getLineLeft(cursorLine_);
    // The scroll is updated before the cursor node moves. The cursor is a child of the text node,
    // so its position is in the text's own units and slides with the text.
    scrollToCursor(x);
    if (!cursorChild_) return;
    const float y = textChild_->getLineTop(cursorLine_);
    cursorChild_->setPosition(vector3df(x, y, 0.0f));
}

void EditNode::scrollToCursor(float cursorX) {
    if (!textClip_) return;
    const float scale = textChild_->getScale().X > 0.0f ? textChild_->getScale().X : 1.0f;
    // The clip width is turned back into the text's unscaled units; a scale of zero or below
    // counts as 1.
    const float width = textClip_->getBounds().X / scale;
    // Room kept right of the cursor for its own mark.
    const float room = std::min(cursorChild_ ? cursorChild_->getBounds().X : 0.0f, width / 4.0f);
    const int32_t length = lineLength(cursorLine_);
    const float lineEnd = length > 0 ? textChild_->getGlyphRect(cursorLine_, length - 1).LowerRightCorner.X
                                     : textChild_->getLineLeft(cursorLine_);
    float scroll = textScroll_;
    if (cursorX - scroll > width - room) scroll = cursorX - (width - room);
    if (cursorX < scroll) scroll = cursorX;
    // A shorter text slides back as far as its end allows.
    scroll = std::min(scroll, std::max(0.0f, lineEnd - (width - room)));
    scroll = std::max(scroll, 0.0f);
    // The text node is moved only when the scroll or its position changed.
    if (scroll == textScroll_ && textChild_->getPosition().X == -scroll * scale) return;
    textScroll_ = scroll;
    textChild_->setPosition(vector3df(-scroll * scale, 0.0f, 0.0f));
}

// ---- Input -------------------------------------------------------------------------

bool EditNode::onEvent21(LeftButtonDownEvent* event) {
    // When the base refuses the press, it stays unhandled. The press point is carried into the
    // text node's own coordinates through the inverse of its absolute transform, and
    // findCharacterAt then sets the cursor's line and column.
    if (!ControlNode::onEvent21(event)) return false;
    if (!textChild_) return true;
    matrix4 inverse;
    textChild_->getAbsoluteTransform().getInverse(inverse);
    vector3df point(static_cast<float>(event->getX()), static_cast<float>(event->getY()), 0.0f);
    inverse.transformVect(point);
    textChild_->findCharacterAt(vector2df(point.X, point.Y), cursorLine_, cursorColumn_);
    placeCursor();
    return true;
}

// Edits are made on the text node; copying the result back keeps getText and writeProperties in
// step with what is shown.
void EditNode::copyTextBack() { text_ = textChild_->getText(); }

// This also runs when a character was refused or past the limit, and then the text is unchanged.
void EditNode::reportChange() {
    placeCursor();
    if (BaseNode* parent = getParent()) {
        CountedRef<ValueChangedEvent> notice(new ValueChangedEvent(this));
        postEvent(parent, DeliveryMode::HandleThenParent, notice.get());
    }
}

bool EditNode::onEvent31(KeyDownEvent* event) {
    if (!event) return false;
    if (!textChild_) return true;
    // Keys within keyDelay_ of the last setText are swallowed. Example: set at 950, key at 1000,
    // delay 100: 50 <= 100, so the key is dropped.
    if (static_cast<int32_t>(now() - lastTextTime_) <= keyDelay_) return true;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<TextNode> text = textChild_;
    refusedCharacter_ = 0;
    pastLimitCharacter_ = 0;
    // The cursor may stand past the last line after the text shrank; keys
    // that read a line work on a line the layout has.
    const int32_t lines = lineCount();
    if (cursorLine_ >= lines) {
        cursorLine_ = lines > 0 ? lines - 1 : 0;
        cursorColumn_ = lineLength(cursorLine_) - 1;
    }
    // Example: a limit of 5 with a 5-character text makes the field full; then Enter and typed
    // characters add nothing, while Backspace and Delete still work.
    const bool full = maxTextLength_ != -1 && static_cast<int32_t>(text_.size()) >= maxTextLength_;
    const int32_t len = lineLength(cursorLine_);

    switch (event->getKey()) {
    case KeyCode::Backspace:
        if (cursorColumn_ >= 0) {
            // The erased character is the one at cursorColumn_, the one just before the cursor.
            text->eraseCharacter(cursorLine_, cursorColumn_);
            copyTextBack();
            --cursorColumn_;
        } else if (cursorLine_ > 0) {
            // At a line's start Backspace removes the break before the line:
            // the two lines join and the cursor stays where the join is.
            const int32_t previous = lineLength(cursorLine_ - 1);
            // Index `previous` is just past the previous line's last character, where its break
            // stands. Example: a previous line "ab" gives previous 2; once the break is erased,
            // the cursor ends at column 1, after 'b'.
            text->eraseCharacter(cursorLine_ - 1, previous);
            copyTextBack();
            --cursorLine_;
            cursorColumn_ = previous - 1;
        } else {
            return true;
        }
        reportChange();
        return true;
    case KeyCode::Enter:
        if (full || !(maskFlags_ & kMaskLineBreaks)) return true;
        // Insertion is at cursorColumn_ + 1, just after the cursor; the cursor then goes to the
        // start of the new line.
        text->insertCharacter(L'\n', cursorLine_, cursorColumn_ + 1);
        copyTextBack();
        ++cursorLine_;
        cursorColumn_ = -1;
        reportChange();
        return true;
    case KeyCode::Delete:
        // The character after the cursor is removed, and the cursor stays where it is.
        text->eraseCharacter(cursorLine_, cursorColumn_ + 1);
        copyTextBack();
        reportChange();
        return true;
    case KeyCode::End:
        cursorColumn_ = len - 1;
        break;
    case KeyCode::Home:
        cursorColumn_ = -1;
        break;
    case KeyCode::Left:
        // Moving left past a line's start goes to the end of the previous line, or stays at column
        // -1 on the first line.
        --cursorColumn_;
        if (cursorColumn_ < 0) {
            cursorColumn_ = -1;
            if (cursorLine_ > 0) {
                --cursorLine_;
                cursorColumn_ = lineLength(cursorLine_) - 1;
            }
        }
        break;
    case KeyCode::Right:
        // Example: length 3 at column 2 gives 3, which is not below 3, so the column stays 2; when
        // a next line exists, the cursor moves to its start.
        ++cursorColumn_;
        if (cursorColumn_ >= len) {
            cursorColumn_ = len - 1;
            if (cursorLine_ + 1 < lines) {
                ++cursorLine_;
                cursorColumn_ = -1;
            }
        }
        break;
    case KeyCode::Up:
        // From the first line the key goes to ControlNode. On the line above, the column is
        // clamped to that line's last character.
        if (cursorLine_ == 0) return ControlNode::onEvent31(event);
        --cursorLine_;
        if (cursorColumn_ >= lineLength(cursorLine_)) cursorColumn_ = lineLength(cursorLine_) - 1;
        break;
    case KeyCode::Down:
        // From the last line the key goes to ControlNode, like Up from the first line.
        if (cursorLine_ >= lines - 1) return ControlNode::onEvent31(event);
        ++cursorLine_;
        if (cursorColumn_ >= lineLength(cursorLine_)) cursorColumn_ = lineLength(cursorLine_) - 1;
        break;
    default: {
        // The whole character: one beyond 16 bits (an emoji) must not become
        // another one by losing its high bits.
        const wchar_t ch = static_cast<wchar_t>(event->getCharacter());
        // A key with no character, or a character the filter or mask refuses, goes to ControlNode.
        if (ch == 0 || !acceptsCharacter(ch)) return ControlNode::onEvent31(event);
        // A letter past the limit would vanish without a word: the parent
        // hears of it as of a letter the font lacks.
        if (full) {
            pastLimitCharacter_ = ch;
            reportChange();
            return true;
        }
        // A letter the font has no glyph for would show as a gap, and the
        // text would hold what nobody sees: it is refused, and the parent
        // hears of it to tell the player.
        BaseFont* font = text->getFont();
        // A font with an empty glyph list is not checked, so every character is let through.
        if (font && !font->getGlyphs().empty() && !font->hasCharacter(ch)) {
            refusedCharacter_ = ch;
            reportChange();
            return true;
        }
        text->insertCharacter(ch, cursorLine_, cursorColumn_ + 1);
        copyTextBack();
        ++cursorColumn_;
        reportChange();
        return true;
    }
    }
    // Movement keys end here: they place the cursor and post no change event.
    placeCursor();
    return true;
}

// Key releases are never handled by the field.
bool EditNode::onEvent32(KeyUpEvent*) { return false; }

// ---- Property holder -------------------------------------------------------------------

void EditNode::writeProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::writeProperties(set);
    if (!text_.empty()) set->add("Text", CountedRef<IPropertyData>(makeStringWProperty(text_)));
    // Written when it differs from the default (no limit), so that every
    // limit, 64 included, survives a save and reload.
    if (maxTextLength_ != -1) set->addInt("MaxTextLength", maxTextLength_);
    if (!inputMask_.empty()) set->addString("InputMask", inputMask_);
}

void EditNode::readProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::readProperties(set);
    if (set->indexOf("Text") >= 0) setText(getPropertyStringW(set->find("Text")));
    // The limit is read as stored; a text already longer than it is kept, and only further typing
    // is stopped.
    if (set->indexOf("MaxTextLength") >= 0) maxTextLength_ = intFromProperty(set->find("MaxTextLength"));
    if (set->indexOf("InputMask") >= 0) setInputMask(propertyDataToString(set->find("InputMask")));
}

}  // namespace engine
