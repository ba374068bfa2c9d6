/*
 * Turns "Modifier" elements into level modifiers and folds them into a LevelModifierValues block.
 * kKinds maps each name written in the files to its kind, and createLevelModifier looks a name up
 * there. LevelModifier::read takes the Value attribute and checks it. applyTo then multiplies or
 * adds the value into the block with caps, or sets a switch. LevelModifierList holds the modifiers
 * it read with one reference count each, gives those counts back on clear, and applies the
 * modifiers in list order.
 */
#include "game/config/LevelModifiers.h"
#include "engine/core/TextConvert.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelConfig.h"
#include <algorithm>

namespace game {

namespace {

struct KindEntry {
    const wchar_t* name;
    LevelModifierKind kind;
};

// The kinds must appear in enum order. levelModifierName indexes this table by the kind's integer
// value, so entry i has to hold kind i.
const KindEntry kKinds[] = {
    {L"MaterialDeliveryTimeM", LevelModifierKind::MaterialDeliveryTimeM},
    {L"WorkerDeliveryTimeM", LevelModifierKind::WorkerDeliveryTimeM},
    {L"MaterialPriceM", LevelModifierKind::MaterialPriceM},
    {L"WorkerPriceM", LevelModifierKind::WorkerPriceM},
    {L"WorkersCostA", LevelModifierKind::WorkersCostA},
    {L"BuildTimeM", LevelModifierKind::BuildTimeM},
    {L"CanReceiveMoneyLetters", LevelModifierKind::CanReceiveMoneyLetters},
    {L"CanBuildingsBroke", LevelModifierKind::CanBuildingsBroke},
    {L"PyramidIncomeBonus", LevelModifierKind::PyramidIncomeBonus},
    {L"StationIncomeBonus1", LevelModifierKind::StationIncomeBonus1},
    {L"StationIncomeBonus2", LevelModifierKind::StationIncomeBonus2},
    {L"AquaParkIncomeBonus", LevelModifierKind::AquaParkIncomeBonus},
    {L"PRIncomeBonus", LevelModifierKind::PRIncomeBonus},
    {L"BuyNotForSaleBuildingPriceBonus", LevelModifierKind::BuyNotForSaleBuildingPriceBonus},
    {L"BuyBuildingPriceDiscount", LevelModifierKind::BuyBuildingPriceDiscount},
    {L"OwnedBuildingPriceBonus", LevelModifierKind::OwnedBuildingPriceBonus},
    {L"GuestsCountM", LevelModifierKind::GuestsCountM},
};

}  // namespace

// For example, BuildTimeM has the value 5 and yields L"BuildTimeM". This is only valid for a kind
// inside the enum.
const wchar_t* levelModifierName(LevelModifierKind kind) { return kKinds[static_cast<int32_t>(kind)].name; }

std::vector<engine::stringw> levelModifierKindNames() {
    std::vector<engine::stringw> names;
    for (const KindEntry& entry : kKinds) names.emplace_back(entry.name);
    return names;
}

// A linear search with an exact comparison against each table name. The new modifier comes back
// with a count that the caller must release; an unknown name gives null.
LevelModifier* createLevelModifier(const engine::stringw& typeName) {
    for (const KindEntry& entry : kKinds) {
        if (typeName == entry.name) return new LevelModifier(entry.kind);
    }
    return nullptr;
}

// These six kinds take their value as a factor. The other kinds add an amount or act as switches.
bool LevelModifier::isMultiplying() const {
    switch (kind_) {
        case LevelModifierKind::MaterialDeliveryTimeM:
        case LevelModifierKind::WorkerDeliveryTimeM:
        case LevelModifierKind::MaterialPriceM:
        case LevelModifierKind::WorkerPriceM:
        case LevelModifierKind::BuildTimeM:
        case LevelModifierKind::GuestsCountM:
            return true;
        default:
            return false;
    }
}

// The multiplying kinds scale how fast a countdown runs: a delivery or a
// building task advances by factor x elapsed time, so these factors divide
// delivery and work times (0.5 doubles them). A factor of 0 would stop the
// countdown for good and a negative one would run it backwards, so such values
// are refused; a factor written without a Value means "no change" (1.0).
bool LevelModifier::read(const engine::XmlReader& reader) {
    // The kind's file name, used as the key in log messages.
    const engine::stringc key = engine::narrow(levelModifierName(kind_));
    if (!isMultiplying()) {
        // Adding kinds default to 0 when Value is absent. That adds nothing, and for a switch it
        // means off.
        value_ = reader.getAttributeValueAsFloat(L"Value", 0.0f);
        // WorkersCostA adds workers; the others add percents (or are switches).
        const float limit =
            kind_ == LevelModifierKind::WorkersCostA ? static_cast<float>(bounds::kCount) : bounds::kPercent;
        keepWithin(value_, -limit, limit, "LevelModifiers", key.c_str());
        return true;
    }
    // A factor without a Value is 1, which leaves the block unchanged.
    value_ = reader.getAttributeValueAsFloat(L"Value", 1.0f);
    // The test is written negated so that NaN, which fails every comparison, is refused along with
    // 0 and negative factors.
    if (!(value_ > 0.0f)) {
        logConfigError("LevelModifiers", engine::stringc("modifier ") + key + " has factor " + engine::stringc(value_) +
                                             "; a factor must be above 0, so the modifier was dropped");
        return false;
    }
    // Allowed factors run from 1/kFactor to kFactor, symmetric around 1 on a ratio scale. A factor
    // above the top is cut to kFactor, and one below the bottom is raised to 1/kFactor.
    keepWithin(value_, 1.0f / bounds::kFactor, bounds::kFactor, "LevelModifiers", key.c_str());
    return true;
}

namespace {

// Factors and sums of many modifiers stay within the bounds one modifier has.
// (Only the upper end: a factor of 0 set by the game stops a countdown.)
void multiply(float& value, float factor) { value = std::min(value * factor, bounds::kFactor); }
// The sum is clamped to -limit..limit after each addition, so with limit 100, 90 plus 30 gives
// 100.
void add(float& value, float amount, float limit) { value = std::min(std::max(value + amount, -limit), limit); }
void add(float& value, float amount) { add(value, amount, bounds::kPercent); }

}  // namespace

// The change goes into the level's modifierValues block.
void LevelModifier::apply(GLevelConfig& level) const { applyTo(level.modifierValues); }

// Each call changes one field, so calling it for every modifier in a list folds them together. A
// switch follows the last modifier that sets it, since each one overwrites: a Value above 0 turns
// it on, and 0 or below turns it off. Factors are multiplied in and capped after each step, so a
// long product stops at kFactor.
void LevelModifier::applyTo(LevelModifierValues& v) const {
    switch (kind_) {
        case LevelModifierKind::MaterialDeliveryTimeM: multiply(v.MaterialDeliveryTimeM, value_); break;
        case LevelModifierKind::WorkerDeliveryTimeM: multiply(v.WorkerDeliveryTimeM, value_); break;
        case LevelModifierKind::MaterialPriceM: multiply(v.MaterialPriceM, value_); break;
        case LevelModifierKind::WorkerPriceM: multiply(v.WorkerPriceM, value_); break;
        case LevelModifierKind::WorkersCostA: add(v.WorkersCostA, value_, static_cast<float>(bounds::kCount)); break;
        case LevelModifierKind::BuildTimeM: multiply(v.BuildTimeM, value_); break;
        case LevelModifierKind::CanReceiveMoneyLetters: v.CanReceiveMoneyLetters = value_ > 0.0f; break;
        case LevelModifierKind::CanBuildingsBroke: v.CanBuildingsBroke = value_ > 0.0f; break;
        case LevelModifierKind::PyramidIncomeBonus: add(v.PyramidIncomeBonus, value_); break;
        case LevelModifierKind::StationIncomeBonus1: add(v.StationIncomeBonus1, value_); break;
        case LevelModifierKind::StationIncomeBonus2: add(v.StationIncomeBonus2, value_); break;
        case LevelModifierKind::AquaParkIncomeBonus: add(v.AquaParkIncomeBonus, value_); break;
        case LevelModifierKind::PRIncomeBonus: add(v.PRIncomeBonus, value_); break;
        case LevelModifierKind::BuyNotForSaleBuildingPriceBonus: add(v.BuyNotForSaleBuildingPriceBonus, value_); break;
        case LevelModifierKind::BuyBuildingPriceDiscount: add(v.BuyBuildingPriceDiscount, value_); break;
        case LevelModifierKind::OwnedBuildingPriceBonus: add(v.OwnedBuildingPriceBonus, value_); break;
        case LevelModifierKind::GuestsCountM: multiply(v.GuestsCountM, value_); break;
    }
}

// Each held modifier gives back the one count the list took, and then the pointers are dropped.
void LevelModifierList::clear() {
    for (LevelModifier* modifier : modifiers_) modifier->release();
    modifiers_.clear();
}

// The list is cleared first, so a re-read keeps none of the previous modifiers.
bool LevelModifierList::read(engine::XmlReader& reader) {
    clear();
    return readAppend(reader);
}

bool LevelModifierList::readAppend(engine::XmlReader& reader) {
    // The handler reads only the start tag's attributes. forEachChild then skips the rest of each
    // child.
    return forEachChild(reader, [this](engine::XmlReader& r) {
        // Child elements with any other name are passed over.
        if (r.getNodeName() != L"Modifier") return true;
        // Unknown kinds are skipped without a message: newer data may name kinds
        // this build does not know.
        LevelModifier* modifier = createLevelModifier(r.getAttributeValue(L"Type"));
        if (!modifier) return true;
        // A refused value adds nothing to the list, and the created modifier's count is given
        // back.
        if (modifier->read(r)) {
            modifiers_.push_back(modifier);
        } else {
            modifier->release();
        }
        // The walk goes on past every single modifier, so readAppend returns false only for input
        // that is cut off.
        return true;
    });
}

// Applied in list order.
void LevelModifierList::apply(GLevelConfig& level) const {
    for (const LevelModifier* modifier : modifiers_) modifier->apply(level);
}

void LevelModifierList::applyTo(LevelModifierValues& values) const {
    for (const LevelModifier* modifier : modifiers_) modifier->applyTo(values);
}

}  // namespace game
