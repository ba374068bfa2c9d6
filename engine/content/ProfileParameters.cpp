/*
 * Reads and writes one profile section as a property set under a "Parameters" element and fills in
 * entries it lacks from another set. Saving goes to the owning ProfileStore, which picks the file
 * by which set this is.
 */
#include "engine/content/ProfileParameters.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"

namespace engine {

namespace {
const stringw kParameters(L"Parameters");
}

ProfileParameters::ProfileParameters(ProfileStore* owner, const stringw& playerName)
    : PropertySet(nullptr), owner_(owner), playerName_(playerName) {}

bool ProfileParameters::read(XmlReader* reader) {
    if (!reader) return false;
    // The set is cleared first, so a re-read keeps no earlier entries, even when the section turns
    // out empty.
    clear();
    if (reader->finishEmptyElement()) return true;
    // The section's own end closes the loop, so an empty or missing
    // "Parameters" never lets the read run into the next section.
    const int32_t depth = reader->getDepth();
    while (reader->readInside(depth)) {
        if (reader->getNodeType() == irr::io::EXN_ELEMENT && reader->getNodeName() == kParameters)
            PropertySet::read(reader, true, kParameters);
    }
    return true;
}

bool ProfileParameters::write(XmlWriter* writer) const {
    if (!writer) return false;
    return PropertySet::write(writer, false, kParameters, true);
}

void ProfileParameters::addMissing(const PropertySet* other) {
    if (!other || other == this) return;
    for (uint32_t i = 0; i < other->getCount(); ++i) {
        const stringc& name = other->getNameAt(i);
        // Names already here keep their own value; only absent ones are copied.
        if (indexOf(name) < 0) add(name, other->getDataAt(i));
    }
}

void ProfileParameters::save(SaveKind kind) {
    // Without an owner nothing is saved and no failure is reported.
    if (owner_) owner_->saveParameters(this, kind);
}

}  // namespace engine
