/*
 * Keeps named property values in insertion order, with a name-to-position index for lookup, and
 * reads and writes them as a run of XML elements. add always appends and points the index at the
 * new entry, so a repeated name leaves the older entry in the list (still written and reachable by
 * position) while lookups by name reach the newest; set replaces the value of the indexed entry
 * instead. read empties the set and fills it through readValue, which asks the property data
 * registry for a value class by element name. CPropertyDataProperties puts a whole set inside one
 * value, read and written as a "properties" element whose children are the nested values.
 */
#include "engine/core/PropertySet.h"
#include "engine/core/Logger.h"
#include "engine/core/PropertyDataRegistry.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"
#include <string>

namespace engine {

namespace {

// Element name used by write and read when the caller passes an empty one; a function-local
// static, so it is built on first use.
const stringw& defaultElementName() {
    static const stringw name(L"Properties");
    return name;
}

const stringw& effectiveName(const stringw& elementName) {
    return elementName.empty() ? defaultElementName() : elementName;
}

}  // namespace

// The content manager is kept only to hand to the registry when values are created while reading,
// and to clones.
PropertySet::PropertySet(IContentManager* contentManager) : contentManager_(contentManager) {}

PropertySet::~PropertySet() { clear(); }

// Returns true when this call dropped the last reference and destroyed the set; the caller must
// not touch it afterwards.
bool PropertySet::release() {
    if (--refCount_ == 0) {
        delete this;
        return true;
    }
    return false;
}

// Example: a full list of 3 entries reserves 7 before the push. After adding "a" twice, find("a")
// returns the second value while getDataAt(0) still returns the first.
void PropertySet::add(const stringc& name, const CountedRef<IPropertyData>& value) {
    // The list grows to twice its count plus one when full.
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() * 2 + 1);
    entries_.push_back(Entry{name, value});
    index_[name.c_str()] = static_cast<int32_t>(entries_.size() - 1);
}

// Replaces only the value, keeping the entry's position and name; an absent name is appended as by
// add.
void PropertySet::set(const stringc& name, const CountedRef<IPropertyData>& value) {
    const auto it = index_.find(name.c_str());
    if (it == index_.end()) {
        add(name, value);
        return;
    }
    entries_[static_cast<size_t>(it->second)].value = value;
}

// Null for an absent name; with duplicate names this is the newest entry's value.
CountedRef<IPropertyData> PropertySet::find(const stringc& name) const {
    const auto it = index_.find(name.c_str());
    if (it == index_.end()) return CountedRef<IPropertyData>();
    return entries_[static_cast<size_t>(it->second)].value;
}

int32_t PropertySet::indexOf(const stringc& name) const {
    const auto it = index_.find(name.c_str());
    return it == index_.end() ? -1 : it->second;
}

// Positions past the end are ignored rather than appended; the index needs no change since the
// name stays.
void PropertySet::setDataAt(uint32_t position, const CountedRef<IPropertyData>& value) {
    if (position >= entries_.size()) return;
    entries_[position].value = value;
}

void PropertySet::clear() {
    entries_.clear();
    index_.clear();
}

// Values are cloned one by one (null stays null), so edits to the copy's values leave this set
// alone; the index is copied as is because the entries keep their order.
CountedRef<PropertySet> PropertySet::clone() const {
    CountedRef<PropertySet> copy(new PropertySet(contentManager_));
    copy->entries_.reserve(entries_.size());
    for (const Entry& e : entries_) copy->entries_.push_back(Entry{e.name, cloneData(e.value)});
    copy->index_ = index_;
    return copy;
}

// Out-of-range positions give a reference to a shared empty string, so the returned reference
// stays valid.
const stringc& PropertySet::getNameAt(uint32_t position) const {
    static const stringc empty;
    return position < entries_.size() ? entries_[position].name : empty;
}

CountedRef<IPropertyData> PropertySet::getDataAt(uint32_t position) const {
    return position < entries_.size() ? entries_[position].value : CountedRef<IPropertyData>();
}

// A missing name or a value of another class reads as false, 0 or 0.0 respectively.
bool PropertySet::getBool(const stringc& name) const { return boolFromProperty(find(name)); }
int32_t PropertySet::getInt(const stringc& name) const { return intFromProperty(find(name)); }
float PropertySet::getFloat(const stringc& name) const { return floatFromProperty(find(name)); }

stringc PropertySet::getString(const stringc& name) const { return propertyDataToString(find(name)); }
stringw PropertySet::getStringW(const stringc& name) const { return getPropertyStringW(find(name)); }

// The set helpers replace an existing entry of that name, while the add helpers below always
// append a new entry.
void PropertySet::setBool(const stringc& name, bool value) { set(name, makeBoolProperty(value)); }
void PropertySet::setInt(const stringc& name, int32_t value) { set(name, makeIntProperty(value)); }
void PropertySet::setFloat(const stringc& name, float value) { set(name, makeFloatProperty(value)); }
void PropertySet::setString(const stringc& name, const stringc& value) { set(name, makeStringProperty(value)); }
void PropertySet::setStringW(const stringc& name, const stringw& value) { set(name, makeStringWProperty(value)); }
void PropertySet::addInt(const stringc& name, int32_t value) { add(name, makeIntProperty(value)); }
void PropertySet::addColor(const stringc& name, SColor value) { add(name, makeColorProperty(value)); }
void PropertySet::addVector2d(const stringc& name, const vector2df& value) { add(name, makeVector2dProperty(value)); }
void PropertySet::addVector3d(const stringc& name, const vector3df& value) { add(name, makeVector3dProperty(value)); }
void PropertySet::addFloat(const stringc& name, float value) { add(name, makeFloatProperty(value)); }
void PropertySet::addString(const stringc& name, const stringc& value) { add(name, makeStringProperty(value)); }

// Appends like add despite its name: calling it twice with one name leaves two entries.
void PropertySet::setProperties(const stringc& name, PropertySet* nested) {
    add(name, CountedRef<IPropertyData>(new CPropertyDataProperties(nested)));
}

// A null set is ignored.
void PropertySet::addValue(PropertySet* set, const stringc& name, bool value) {
    if (!set) return;
    set->add(name, makeBoolProperty(value));
}

// Returns false only without a writer; the writer's own state is not checked. With ownElement
// false the values are written bare, as CPropertyDataProperties does inside its own element. Null
// values are skipped, so they do not survive a round trip.
bool PropertySet::write(XmlWriter* writer, bool header, const stringw& elementName, bool ownElement) const {
    if (!writer) return false;
    if (header) writer->writeXMLHeader();
    const stringw& name = effectiveName(elementName);
    if (ownElement) {
        writer->writeElement(name.c_str(), false);
        writer->writeLineBreak();
    }
    for (const Entry& e : entries_) {
        if (!e.value) continue;
        e.value->writeToXml(writer, e.name);
        writer->writeLineBreak();
    }
    if (ownElement) {
        writer->writeClosingTag(name.c_str());
        writer->writeLineBreak();
    }
    return true;
}

// The set is emptied before the name check, so a false return on a wrong element still leaves it
// empty.
bool PropertySet::read(XmlReader* reader, bool nameCheck, const stringw& elementName) {
    if (!reader) return false;
    clear();
    const stringw& name = effectiveName(elementName);
    if (nameCheck && reader->getNodeName() != name) return false;
    // An empty element has nothing inside; step over its end.
    if (reader->finishEmptyElement()) return true;
    // Standing on the set's own element, the set ends with that element, not
    // at the end of another element of its name inside it. Standing on an
    // enclosing element, it ends at the first end tag of its name.
    const bool ownElement = reader->getNodeType() == irr::io::EXN_ELEMENT && reader->getNodeName() == name;
    const int32_t depth = reader->getDepth();
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && (ownElement ? reader->getDepth() == depth : reader->getNodeName() == name))
            break;
        // Every child start element is taken as a value, whatever its name; a nested properties
        // value consumes its own end tag during its reading.
        if (type == irr::io::EXN_ELEMENT) readValue(reader);
    }
    return true;
}

// The Value text is captured before readFromXml, since a nested set's reading moves the reader off
// this element; it is used only in the error message.
void PropertySet::readValue(XmlReader* reader) {
    const stringw valueName = reader->getAttributeValue(L"Name");
    // Null when the registry knows no value class of this element name; the name is then still
    // added with no value, which find returns as null and write skips.
    CountedRef<IPropertyData> value = getPropertyDataRegistry().create(reader->getNodeName(), contentManager_);
    const stringw text = reader->getAttributeValue(L"Value");
    if (value) value->readFromXml(reader);
    // A value that read only its own start leaves the end of an empty element
    // ahead; step over it.
    reader->finishEmptyElement();
    // Elements without a Name are still read, so the reader moves past them, but their value is
    // dropped.
    if (valueName.empty()) return;
    // A number its type cannot hold (a float read from "1e39" is infinite) is
    // a damaged file: the set gets no value of that name, so whoever reads it
    // keeps its default instead of computing with infinity.
    if (value && !value->isInRange()) {
        const std::string message = std::string("The ") + narrow(value->getTypeName()).c_str() + " property \"" +
                                    narrow(valueName).c_str() + "\" holds a number out of its type's range (\"" +
                                    narrow(text).c_str() + "\"); its default is kept";
        getLogger().log(message.c_str(), LOG_ERROR);
        return;
    }
    // Appends rather than replaces, so a name repeated in the file yields two entries and lookups
    // see the later one.
    add(narrow(valueName), value);
}

// Used by clone: a missing value stays missing.
CountedRef<IPropertyData> cloneData(const CountedRef<IPropertyData>& data) {
    return data ? data->clone() : CountedRef<IPropertyData>();
}

// ---------------------------------------------------------------------------
// Nested sets

CPropertyDataProperties::CPropertyDataProperties(PropertySet* set, IContentManager* contentManager)
    : set_(CountedRef<PropertySet>::share(set)), contentManager_(contentManager) {}

CPropertyDataProperties::~CPropertyDataProperties() = default;

// A null set makes writeToXml write nothing and makes readFromXml create a new set.
void CPropertyDataProperties::setSet(PropertySet* set) { set_ = CountedRef<PropertySet>::share(set); }

const stringw& CPropertyDataProperties::getTypeName() const {
    static const stringw name(L"properties");
    return name;
}

const stringw& CPropertyDataProperties::getClassName() const {
    static const stringw name(L"CPropertyDataProperties");
    return name;
}

// Deep copy: the nested set and each of its values are cloned, and the copy keeps the same content
// manager; a null set stays null.
CountedRef<IPropertyData> CPropertyDataProperties::clone() const {
    auto* copy = new CPropertyDataProperties(nullptr, contentManager_);
    if (set_) copy->set_ = set_->clone();
    return CountedRef<IPropertyData>(copy);
}

bool CPropertyDataProperties::equals(const IPropertyData* other) const {
    const auto* o = dynamic_cast<const CPropertyDataProperties*>(other);
    return o && o->set_ == set_;
}

// The reader must stand on a "properties" element, else the set is left empty because read clears
// it before the name check. An existing set is reused and its earlier entries are replaced.
void CPropertyDataProperties::readFromXml(XmlReader* reader) {
    if (!reader) return;
    if (!set_) set_.reset(new PropertySet(contentManager_));
    set_->read(reader, true, getTypeName());
}

// Written as a "properties" element with a Name attribute and the nested values as children,
// without a Value attribute or a Properties wrapper. No line break follows the closing tag;
// PropertySet::write adds one after each value.
void CPropertyDataProperties::writeToXml(XmlWriter* writer, const stringc& name) const {
    if (!writer || !set_) return;
    writer->writeElement(getTypeName().c_str(), false, L"Name", widen(name).c_str());
    writer->writeLineBreak();
    set_->write(writer, false, stringw(), false);
    writer->writeClosingTag(getTypeName().c_str());
}

}  // namespace engine
