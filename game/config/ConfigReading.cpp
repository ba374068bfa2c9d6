/*
 * Shared helpers for reading game configuration from XML and keeping the values read within sane
 * limits. Element walking is built in layers. readRootElement finds the root and hands each direct
 * child to a handler through forEachChild, and forEachChild uses skipElement to pass over whatever
 * a handler left unread, so a handler may consume a child fully or only look at its start tag.
 * PropertyTaker's take overloads copy only keys that are present, leaving defaults in place.
 * orderRange and keepWithin repair reversed ranges and out-of-bounds values, and each repair is
 * reported through logConfigError under the caller's label.
 */
#include "game/config/ConfigReading.h"
#include "engine/core/Logger.h"
#include "engine/core/PropertySet.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace game {

using engine::XmlReader;

// Decimal text of any int, e.g. -42 gives "-42".
engine::stringc numberText(int32_t value) { return engine::stringc(std::to_string(value).c_str()); }

// The %g form with six significant digits: 0.25 gives "0.25", and 1234567 gives "1.23457e+06".
engine::stringc numberText(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return engine::stringc(text);
}

// Call this with the reader on a start tag; on success it ends on the matching end tag. Depth
// counts nested start and end tags: for <a><b></b></a>, <a> gives 1, <b> gives 2, </b> gives 1 and
// </a> gives 0, which returns true. Returns false when the input runs out first.
bool skipElement(XmlReader& reader) {
    // Nothing needs skipping when the reader is not on a start tag.
    if (reader.getNodeType() != irr::io::EXN_ELEMENT) return true;
    if (reader.finishEmptyElement()) return true;
    int32_t depth = 1;
    while (reader.read()) {
        const irr::io::EXML_NODE type = reader.getNodeType();
        if (type == irr::io::EXN_ELEMENT) {
            ++depth;
        } else if (type == irr::io::EXN_ELEMENT_END) {
            if (--depth == 0) return true;
        }
    }
    // The input ended with the element still open.
    return false;
}

// Walks from the parent's start tag to its end tag and calls onChild once for each direct child,
// with the reader on that child's start tag. A handler returns false to stop the walk, and the
// walk then returns false. Text and other nodes between the children are passed over. Returns true
// only when the parent's end tag is reached.
bool forEachChild(XmlReader& reader, const ChildHandler& onChild) {
    if (reader.finishEmptyElement()) return true;
    while (reader.read()) {
        const irr::io::EXML_NODE type = reader.getNodeType();
        if (type == irr::io::EXN_ELEMENT_END) return true;
        if (type != irr::io::EXN_ELEMENT) continue;
        // The name is saved before the handler runs, so the check below can tell whether the
        // handler moved the reader.
        const engine::stringw childName = reader.getNodeName();
        if (!onChild(reader)) return false;
        // A handler that only looked at the start leaves the child to skip.
        if (reader.getNodeType() == irr::io::EXN_ELEMENT && reader.getNodeName() == childName) {
            // Without this skip, the child's nested tags would be taken as the parent's children,
            // and the child's end tag as the parent's.
            if (!skipElement(reader)) return false;
        }
    }
    // The input ended before the parent's end tag.
    return false;
}

// Returns false only when no root element of that name is found. A root that is found but cut
// short still returns true, with *complete set to false and an error logged, so the records read
// before the cut are kept. complete may be null.
bool readRootElement(XmlReader& reader, const wchar_t* rootName, const char* what, const ChildHandler& onChild,
                     bool* complete) {
    // Set up front so that every early return leaves a defined answer.
    if (complete) *complete = false;
    // The reader may already stand on the root (a caller that peeked at it).
    bool found = reader.getNodeType() == irr::io::EXN_ELEMENT && reader.getNodeName() == rootName;
    while (!found && reader.read()) {
        found = reader.getNodeType() == irr::io::EXN_ELEMENT && reader.getNodeName() == rootName;
    }
    if (!found) {
        logConfigError(what, engine::stringc("no <") + engine::narrow(rootName) + "> element; nothing read");
        return false;
    }
    // The reader knows whether the document's root reached its end tag; the
    // walk counts end tags and can take a stray one that closes nothing for
    // the root's.
    const bool ended = forEachChild(reader, onChild) && reader.isRootClosed();
    if (!ended) {
        logConfigError(what, engine::stringc("the file ends before </") + engine::narrow(rootName) +
                                 ">; a record cut off there was dropped");
    }
    if (complete) *complete = ended;
    return true;
}

// The reader stands on the element that PropertySet::read takes. apply runs only when that read
// ends on an end tag, so apply sees either a whole set or nothing.
bool readPropertiesElement(XmlReader& reader, const std::function<void(const engine::PropertySet&)>& apply) {
    engine::CountedRef<engine::PropertySet> set(new engine::PropertySet());
    set->read(&reader);
    // A set cut off by the end of the input is not applied in part.
    if (reader.getNodeType() != irr::io::EXN_ELEMENT_END) return false;
    apply(*set);
    return true;
}

// True when find locates the key.
bool PropertyTaker::has(const char* key) const { return static_cast<bool>(set_.find(key)); }

// Each take writes the field only when the key is present, so a field set to its default before
// the call keeps that default when the key is absent. The key is looked up twice, once in has and
// once for the value.
void PropertyTaker::take(const char* key, int32_t& field) const {
    if (has(key)) field = engine::intFromProperty(set_.find(key));
}
void PropertyTaker::take(const char* key, float& field) const {
    if (has(key)) field = engine::floatFromProperty(set_.find(key));
}
void PropertyTaker::take(const char* key, bool& field) const {
    if (has(key)) field = engine::boolFromProperty(set_.find(key));
}
void PropertyTaker::take(const char* key, engine::vector2df& field) const {
    if (has(key)) field = engine::vector2dFromProperty(set_.find(key));
}
void PropertyTaker::take(const char* key, engine::stringc& field) const {
    if (has(key)) field = engine::propertyDataToString(set_.find(key));
}
void PropertyTaker::take(const char* key, engine::stringw& field) const {
    if (has(key)) field = engine::getPropertyStringW(set_.find(key));
}
void PropertyTaker::takeName(const char* key, engine::NameId& field) const {
    if (has(key)) field = engine::nameIdFromProperty(set_.find(key));
}
// The property's text is split at semicolons, so "A;B" gives two names.
void PropertyTaker::takeNames(const char* key, engine::array<engine::NameId>& field) const {
    if (has(key)) field = engine::splitBySemicolon(engine::propertyDataToString(set_.find(key)));
}

// The first number becomes min and the second max. Text with one number sets only min, text with
// none leaves both at IntRange's defaults, and any further numbers are ignored.
IntRange parseIntRange(const engine::stringw& text) {
    const engine::array<int32_t> numbers = engine::parseIntArray(engine::narrow(text));
    IntRange range;
    if (numbers.size() > 0) range.min = numbers[0];
    if (numbers.size() > 1) range.max = numbers[1];
    return range;
}

// Equal ends are kept. Reversed ends are logged and swapped, so 8, 3 becomes 3, 8.
void orderRange(IntRange& range, const char* what) {
    if (range.max >= range.min) return;
    logConfigError(what, engine::stringc("range ") + numberText(range.min) + ", " + numberText(range.max) +
                             " is written backwards (or as one number); its ends were swapped");
    std::swap(range.min, range.max);
}

// The same rule, with X as the low end and Y as the high end.
void orderRange(engine::vector2df& range, const char* what) {
    if (range.Y >= range.X) return;
    logConfigError(what, engine::stringc("range ") + numberText(range.X) + ", " + numberText(range.Y) +
                             " is written backwards (or as one number); its ends were swapped");
    std::swap(range.X, range.Y);
}

// An out-of-range value is logged and replaced by the nearer bound. NaN fails both comparisons and
// is given 0, moved into the range. With low 0 and high 10: 12 becomes 10, -3 becomes 0 and NaN
// becomes 0. With low 2, NaN becomes 2.
void keepWithin(float& field, float low, float high, const char* what, const char* key) {
    if (field >= low && field <= high) return;
    const float kept = std::isnan(field) ? std::min(std::max(0.0f, low), high) : field < low ? low : high;
    logConfigError(what, engine::stringc(key) + " " + numberText(field) + " is outside " + numberText(low) + " to " +
                             numberText(high) + "; " + numberText(kept) + " is used");
    field = kept;
}

void keepWithin(int32_t& field, int32_t low, int32_t high, const char* what, const char* key) {
    if (field >= low && field <= high) return;
    // An int cannot be NaN, so the nearer bound is always the answer.
    const int32_t kept = field < low ? low : high;
    logConfigError(what, engine::stringc(key) + " " + numberText(field) + " is outside " + numberText(low) + " to " +
                             numberText(high) + "; " + numberText(kept) + " is used");
    field = kept;
}

// Each end is clamped on its own and logged under the same key. Clamping never reverses two ends
// that were already in order.
void keepWithin(engine::vector2df& field, float low, float high, const char* what, const char* key) {
    keepWithin(field.X, low, high, what, key);
    keepWithin(field.Y, low, high, what, key);
}

void keepWithin(IntRange& field, int32_t low, int32_t high, const char* what, const char* key) {
    keepWithin(field.min, low, high, what, key);
    keepWithin(field.max, low, high, what, key);
}

// The attribute's text is split at semicolons into names.
engine::array<engine::NameId> nameListAttribute(const XmlReader& reader, const wchar_t* name) {
    return engine::splitBySemicolon(engine::narrow(reader.getAttributeValue(name)));
}

bool containsName(const engine::array<engine::NameId>& list, engine::NameId id) {
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (list[i] == id) return true;
    }
    return false;
}

// The message is written as "<what>: <text>", e.g. "LevelModifiers: " followed by the detail.
void logConfigError(const char* what, const engine::stringc& text) {
    engine::logError((engine::stringc(what) + ": " + text).c_str());
}

}  // namespace game
