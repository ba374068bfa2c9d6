/*
 * Plays a list of keys on a target node's properties: each key holds a segment time, an optional
 * jump to another key, a blend flag and one value per entry of the property block set_. readXml
 * builds set_ and the keys, and validateKeys makes every key's values line up with set_; setTarget
 * then maps each block entry to the target's property id in map_ and rewinds. start and each
 * onTimer tick add time to elapsed_, advance moves currentKey_ over the keys whose times that time
 * covers, and applyKey or interpolateAt write the result through the target's property table, with
 * set_ holding the values last written.
 */
#include "engine/core/KeyFrame.h"
#include "engine/core/BaseNode.h"
#include "engine/core/Logger.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TimerScheduler.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"
#include <limits>

namespace engine {

namespace {

// Marks a key that no backward jump has landed on during the current advance call; no consumed
// total can equal it before one does.
constexpr uint64_t kNeverLanded = std::numeric_limits<uint64_t>::max();

// Attribute name of a key's k-th value: index 3 gives "Value3", matching entry 3 of the property
// block.
stringw valueAttributeName(uint32_t index) { return stringw(L"Value") + stringw(index); }

}  // namespace

// The period starts at the default, which writeXml leaves out and readXml assumes when the
// attribute is absent.
KeyFrame::KeyFrame() { setPeriod(kDefaultAnimatorPeriod); }

KeyFrame::~KeyFrame() = default;

// ---- Target and position -----------------------------------------------------

void KeyFrame::setTarget(BaseNode* node) {
    Base::setTarget(node);
    // Without a node or a property block there is nothing to map, and the old map and position
    // stay.
    if (!node || !set_) return;
    // map_[j] is the target's property id for block entry j, or -1 where the target has none; the
    // position restarts at key 0 for the new target.
    map_ = mapToTargetTable(set_.get());
    currentKey_ = 0;
    elapsed_ = 0;
}

// Time from the start to now: the times of keys 0 up to currentKey_, key 0's own time included,
// plus elapsed_. Times [0, 100, 200] at key 1 with 50 elapsed give 0 + 100 + 50 = 150.
uint32_t KeyFrame::getPosition() const {
    uint32_t position = 0;
    for (uint32_t k = 0; k <= currentKey_ && k < keys_.size(); ++k) position += keys_[k].time;
    return position + elapsed_;
}

// Sum of every key's time; [0, 100, 200] gives 300.
uint32_t KeyFrame::getDuration() const {
    uint32_t duration = 0;
    for (const Key& key : keys_) duration += key.time;
    return duration;
}

// Moves currentKey_ forward while elapsed_ covers the time of the key after it, taking that time
// off elapsed_, and follows the jump on each key it reaches. Returns whether a backward jump
// happened, which the callers report as a loop.
bool KeyFrame::advance() {
    bool jumpedBack = false;
    // A loop that takes no time would come round for ever without using up
    // the elapsed time. Each backward jump notes how much time had been
    // consumed when it landed; landing on the same key again with nothing
    // consumed since means the loop is empty, and advancing stops there.
    uint64_t consumed = 0;
    bool landingsReady = false;
    // Times [0, 100, 100], key 2 jumping to 0, elapsed 250: key 1 leaves 150, key 2 leaves 50 and
    // jumps back to 0 with 200 consumed, and key 1's 100 exceeds 50, so advancing stops at key 0
    // with 50 elapsed.
    while (hasNextKey() && elapsed_ >= keys_[currentKey_ + 1].time) {
        const uint32_t segment = keys_[currentKey_ + 1].time;
        elapsed_ -= segment;
        consumed += segment;
        ++currentKey_;
        const int32_t jump = keys_[currentKey_].jump;
        if (jump == -1) continue;
        const uint32_t target = static_cast<uint32_t>(jump);
        // A jump forward, or onto the key itself, moves on without counting as a loop.
        if (currentKey_ <= target) {
            currentKey_ = target;
            continue;
        }
        jumpedBack = true;
        currentKey_ = target;
        if (!landingsReady) {
            // Filled on the first backward jump of each call, so landings noted by earlier calls
            // never stop this one.
            landings_.assign(keys_.size(), kNeverLanded);
            landingsReady = true;
        }
        // With times [0, 0, 0] and key 2 jumping to 0, the second landing on key 0 still has 0
        // consumed, so the loop stops there.
        if (landings_[target] == consumed) break;
        landings_[target] = consumed;
    }
    return jumpedBack;
}

// ---- Values ---------------------------------------------------------------------

void KeyFrame::applyKey(uint32_t k) {
    // Writes key k's values to the target. Each is cloned into set_ before the table gets it, so
    // later interpolation, which writes into set_'s data, leaves the key's own value unchanged.
    // Entries the target lacks (-1) or the key lacks (null) are skipped.
    BaseNode* target = getTarget();
    if (!target || !set_ || k >= keys_.size()) return;
    const PropertyTable& table = target->getPropertyTable();
    const Key& key = keys_[k];
    for (uint32_t j = 0; j < map_.size() && j < set_->getCount(); ++j) {
        if (map_[j] == -1) continue;
        IPropertyData* value = key.valueAt(j);
        if (!value) continue;
        set_->setDataAt(j, value->clone());
        table.set(*target, map_[j], set_->getDataAt(j));
    }
}

// Sets the target to the state e ms after key k. At key k itself, or at the last key, that is key
// k; at or past the next key's time it is the next key. In between, only a segment whose next key
// has blend 0 is blended, at t = e / next.time (next.time 200 and e 50 give 0.25); any other
// segment keeps what was last written.
void KeyFrame::interpolateAt(uint32_t k, uint32_t e) {
    if (k >= keys_.size()) return;
    if (static_cast<size_t>(k) + 1 >= keys_.size() || e == 0) {
        applyKey(k);
        return;
    }
    const Key& next = keys_[k + 1];
    if (e >= next.time) {
        applyKey(k + 1);
        return;
    }
    if (next.blend != 0) return;
    BaseNode* target = getTarget();
    if (!target || !set_) return;
    const PropertyTable& table = target->getPropertyTable();
    // e is above 0 and below next.time here, so the division never meets a zero time and t stays
    // below 1.
    const float t = static_cast<float>(e) / static_cast<float>(next.time);
    const Key& key = keys_[k];
    for (uint32_t j = 0; j < map_.size() && j < set_->getCount(); ++j) {
        if (map_[j] == -1) continue;
        IPropertyData* from = key.valueAt(j);
        IPropertyData* to = next.valueAt(j);
        CountedRef<IPropertyData> out = set_->getDataAt(j);
        if (!from || !to || !out) continue;
        // Only a value whose type reports a change goes to the target; out is set_'s own data, so
        // the block keeps the blended value.
        if (from->interpolate(to, out.get(), t, 0)) table.set(*target, map_[j], out);
    }
}

// ---- Playing --------------------------------------------------------------------

void KeyFrame::start(uint32_t timeMs, bool apply) {
    // Places the animator timeMs into its keys, or at timeShift_ when timeMs is 0, and with apply
    // also writes that state. Example: timeShift_ 300 over times [0, 100, 500] lands on key 1 with
    // 200 elapsed.
    currentKey_ = 0;
    elapsed_ = timeMs == 0 ? timeShift_ : timeMs;
    advance();
    if (!set_ || !apply) return;
    // Inside a segment that does not blend, the key already reached holds; otherwise interpolateAt
    // picks the key or the blend.
    if (elapsed_ > 0 && hasNextKey() && keys_[currentKey_ + 1].blend == -1) {
        applyKey(currentKey_);
    } else {
        interpolateAt(currentKey_, elapsed_);
    }
}

void KeyFrame::stop(bool jumpToEnd, bool notify) {
    // keep holds a reference to this until the method returns, whatever Base::stop does to the
    // others; jumpToEnd first leaves the target at the last key.
    CountedRef<Base> keep = CountedRef<Base>::share(this);
    if (jumpToEnd && !keys_.empty()) applyKey(static_cast<uint32_t>(keys_.size() - 1));
    Base::stop(jumpToEnd, notify);
}

bool KeyFrame::onTimer(uint32_t periodMs) {
    // Without a target or a scheduler the tick returns true without moving the position.
    if (!getTarget() || !getTimerScheduler()) return true;
    // The end report may drop the state that holds this animator.
    CountedRef<Base> keep = CountedRef<Base>::share(this);

    // previousKey tells a tick that reached a new key from one that stayed inside the same
    // segment.
    const uint32_t previousKey = currentKey_;
    elapsed_ += periodMs;
    const bool looped = advance();

    bool ticking = true;
    if (hasNextKey()) {
        // A segment that does not blend writes its start key once, on the tick that reaches it,
        // and nothing on the ticks after.
        if (keys_[currentKey_ + 1].blend == -1 && currentKey_ != previousKey) {
            applyKey(currentKey_);
        } else {
            interpolateAt(currentKey_, elapsed_);
        }
    } else {
        // Past the last key: the target gets the last key's values and the animator leaves its
        // scheduler, which ends the ticks.
        if (!keys_.empty()) applyKey(static_cast<uint32_t>(keys_.size() - 1));
        setTimerScheduler(nullptr);
        ticking = false;
    }

    // The end report goes out on a tick that ran out of keys or looped, and only while the
    // animator is still playing; elapsed_ is the time left over past the key reached.
    if (isPlaying() && (looped || !ticking)) {
        notifyEnded(elapsed_, looped);
        // Reporting a loop ends nothing: the animator plays on (and reports the
        // next pass) unless the report stopped it.
        if (looped && ticking && getTimerScheduler()) setPlaying(true);
    }
    // The report may have stopped this animator, or started and played it
    // again (its state entered anew): the scheduler keeps whatever is
    // registered now.
    return getTimerScheduler() != nullptr;
}

// ---- XML ------------------------------------------------------------------------

void KeyFrame::readXml(XmlReader* reader, BaseNode*, IContentManager* contentManager, const stringw& elementName) {
    // Everything is cleared first, so a null reader leaves an animator with no keys and no block.
    keys_.clear();
    set_.reset();
    map_.clear();
    currentKey_ = 0;
    elapsed_ = 0;
    if (!reader) return;
    // Absent attributes give the same defaults that writeXml leaves out.
    setPeriod(static_cast<uint32_t>(reader->getAttributeValueAsInt(L"Period", kDefaultAnimatorPeriod)));
    timeShift_ = static_cast<uint32_t>(reader->getAttributeValueAsInt(L"TimeShift", 0));

    bool outOfRange = false;
    if (!reader->finishEmptyElement()) {
        int32_t depth = 0;
        while (nextChildElement(reader, elementName, depth)) {
            const stringw& name = reader->getNodeName();
            if (name == L"Properties") {
                // A later block replaces an earlier one.
                CountedRef<PropertySet> set(new PropertySet(contentManager));
                set->read(reader);
                set_ = set;
            } else if (name == L"KeyFrame") {
                Key key;
                // t is the key's segment time; g defaults to -1, no jump; for i only 0 means
                // blend, and any other number is stored as -1.
                key.time = static_cast<uint32_t>(reader->getAttributeValueAsInt(L"t", 0));
                key.jump = reader->getAttributeValueAsInt(L"g", -1);
                key.blend = reader->getAttributeValueAsInt(L"i", -1) == 0 ? 0 : -1;
                const uint32_t count = set_ ? set_->getCount() : 0;
                for (uint32_t k = 0; k < count; ++k) {
                    // Each value is made by cloneData from the block entry of the same index and
                    // then parsed from attribute Value<k>; with no block read yet a key gets no
                    // values.
                    CountedRef<IPropertyData> value = cloneData(set_->getDataAt(k));
                    if (value) value->fromStringW(reader->getAttributeValue(valueAttributeName(k).c_str()));
                    // A number its type cannot hold is refused as the property
                    // reader refuses it: the key keeps the block's value.
                    if (value && !value->isInRange()) {
                        value = cloneData(set_->getDataAt(k));
                        outOfRange = true;
                    }
                    key.values.push_back(value);
                }
                keys_.push_back(std::move(key));
                reader->finishEmptyElement();
            }
        }
    }

    if (outOfRange) {
        // Logged once for the whole element, however many values were refused.
        const stringc where = narrow(elementName) + " " + nameOfId(getName());
        getLogger().log("Key-frame value holds a number out of its type's range; the key keeps the property block's value",
                        where.c_str(), LOG_ERROR);
    }
    // validateKeys runs before the preparation below, so every key then has exactly
    // set_->getCount() values.
    validateKeys(elementName);
    // Each pair of neighbouring keys prepares, value by value, the blend from the earlier key to
    // the later.
    for (size_t j = 1; j < keys_.size(); ++j) {
        const Key& previous = keys_[j - 1];
        const Key& key = keys_[j];
        for (uint32_t k = 0; k < key.values.size(); ++k) {
            IPropertyData* from = previous.valueAt(k);
            IPropertyData* to = key.valueAt(k);
            if (from && to) from->prepareInterpolation(to);
        }
    }
    // Rebuilds map_ for the new block when a target is already set, and rewinds to key 0.
    if (getTarget()) setTarget(getTarget());
}

// Makes every key fit the block: its values are padded with null or cut to the block's count, a
// value whose type differs from its entry's is dropped, and a jump outside -1 up to the last key
// index becomes -1. Each kind of problem is logged once.
void KeyFrame::validateKeys(const stringw& elementName) {
    const uint32_t count = set_ ? set_->getCount() : 0;
    const int32_t keyCount = static_cast<int32_t>(keys_.size());
    bool valuesMismatch = false;
    bool badJump = false;
    for (Key& key : keys_) {
        // Keys read before the property block (or before a later block that
        // replaced it) were read against other properties.
        if (key.values.size() != count) valuesMismatch = true;
        key.values.resize(count);
        for (uint32_t j = 0; j < count; ++j) {
            CountedRef<IPropertyData>& value = key.values[j];
            if (!value) continue;
            CountedRef<IPropertyData> expected = set_->getDataAt(j);
            if (!expected || expected->getTypeId() != value->getTypeId()) {
                value.reset();
                valuesMismatch = true;
            }
        }
        // With 3 keys, a jump of 3 or -2 is dropped, while 0 to 2 and -1 stay.
        if (key.jump < -1 || key.jump >= keyCount) {
            key.jump = -1;
            badJump = true;
        }
    }
    const stringc where = narrow(elementName) + " " + nameOfId(getName());
    if (valuesMismatch) {
        getLogger().log("Key-frame keys do not match the animator's property block; their missing values are skipped",
                        where.c_str(), LOG_WARNING);
    }
    if (badJump) {
        getLogger().log("Key-frame jump to a key that does not exist; the jump is ignored", where.c_str(),
                        LOG_WARNING);
    }
}

void KeyFrame::writeXml(XmlWriter* writer, BaseNode*, const stringw& elementName) {
    if (!writer) return;
    array<stringw> names;
    array<stringw> values;
    commonAttributes(names, values);
    // Only values that differ from readXml's defaults are written.
    if (getPeriod() != kDefaultAnimatorPeriod) {
        names.push_back(L"Period");
        values.push_back(stringw(getPeriod()));
    }
    if (timeShift_ != 0) {
        names.push_back(L"TimeShift");
        values.push_back(stringw(timeShift_));
    }
    writer->writeElement(elementName.c_str(), false, names, values);
    writer->writeLineBreak();
    // The property block goes before the keys, since readXml needs it to type the key values.
    if (set_ && set_->getCount() != 0) set_->write(writer);

    for (const Key& key : keys_) {
        array<stringw> keyNames;
        array<stringw> keyValues;
        keyNames.push_back(L"t");
        keyValues.push_back(stringw(key.time));
        if (key.jump != -1) {
            keyNames.push_back(L"g");
            keyValues.push_back(stringw(key.jump));
        }
        if (key.blend != -1) {
            keyNames.push_back(L"i");
            keyValues.push_back(stringw(key.blend));
        }
        // Every key is written, also one without values (an animator without
        // properties is a timer): leaving it out would change the timing of
        // the keys after it.
        for (uint32_t k = 0; k < key.values.size(); ++k) {
            // A null value is left out; the others keep their index in the attribute name, so they
            // still line up with the block entries.
            if (!key.values[k]) continue;
            keyNames.push_back(valueAttributeName(k));
            keyValues.push_back(key.values[k]->toStringW());
        }
        writer->writeElement(L"KeyFrame", true, keyNames, keyValues);
        writer->writeLineBreak();
    }
    writer->writeClosingTag(elementName.c_str());
    writer->writeLineBreak();
}

Base* KeyFrame::clone(State*, BaseNode*) {
    // The copy gets name, period, a cloned block and the keys, but no map or position; setTarget
    // on the copy builds them.
    auto* copy = new KeyFrame();
    copy->setName(getName());
    copy->setPeriod(getPeriod());
    if (set_) copy->set_ = set_->clone();
    copy->keys_ = keys_;
    // Template instances are clones: they keep the authored start position.
    copy->timeShift_ = timeShift_;
    return copy;
}

}  // namespace engine
