/*
 * Builds a level's goals from "Objective" elements and judges them against a LevelStateView.
 * kObjectiveKinds maps each Type name to a factory. GObjectiveList reads each child of a known
 * kind, lets the objective take its attributes and owns the result. Every objective kind answers
 * isMet and gives a goal text, a progress text and a hint. The counting kinds share
 * getProgressText, which compares count with target and uses uncounted to report how many
 * buildings are left out only because they are broken or dirty. Values that are read are clamped
 * with keepWithin under the label kWhat.
 */
#include "game/config/LevelObjectives.h"
#include "engine/content/Dictionary.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/ConfigReading.h"
#include "game/common/CountWords.h"
#include "game/common/MoneyFigures.h"
#include <cmath>
#include <string>

namespace game {

using engine::stringw;
using engine::XmlReader;

namespace {

// The key's text with the argument in place; the bare argument without a dictionary.
stringw formatKey(const char* key, const stringw& argument) {
    engine::IDictionary* dictionary = engine::getCurrentDictionary();
    return dictionary ? dictionary->format(key, argument) : argument;
}
// With no dictionary, the two arguments are shown joined by a comma, e.g. "2, 1".
stringw formatKey(const char* key, const stringw& first, const stringw& second) {
    engine::IDictionary* dictionary = engine::getCurrentDictionary();
    return dictionary ? dictionary->format(key, first, second) : first + L", " + second;
}

// Any int (the engine string's own conversion cannot take the lowest one).
stringw decimal(int32_t value) { return stringw(std::to_string(value).c_str()); }

// The money shown against the goal's, both figures as the counters show them.
stringw moneyProgress(float current, float target) { return moneyText(current) + L"/" + moneyText(target); }

// The label for every log message from these readers.
const char* const kWhat = "Objectives";

// The objective's money value (a sum of money) or count value, kept within bounds.
float moneyValue(const XmlReader& reader) {
    // An absent Value gives 0, which makes a goal that is already met.
    float value = reader.getAttributeValueAsFloat(L"Value", 0.0f);
    keepWithin(value, 0.0f, bounds::kMoney, kWhat, "Value");
    return value;
}
// Counts are clamped to 0..kCount. The name and key parameters let an attribute other than Value
// go through the same check.
int32_t countValue(const XmlReader& reader, const wchar_t* name = L"Value", const char* key = "Value") {
    int32_t value = reader.getAttributeValueAsInt(name, 0);
    keepWithin(value, 0, bounds::kCount, kWhat, key);
    return value;
}

// For example, 3 of 5 gives "3/5".
stringw countProgress(int32_t count, int32_t target) { return decimal(count) + L"/" + decimal(target); }

// Owned, not for sale, not under another job and without a condition; a
// building with the `mended` condition (1 broken, 2 dirty; 0 none) passes as
// it will once repaired or cleaned.
bool passesOwnedFilter(const LevelBuildingView& b, int32_t mended = 0) {
    // With mended 1, a broken building (condition 1) passes and a dirty one (condition 2) does
    // not. With mended 0, only condition 0 passes.
    const bool sound = b.condition() == 0 || (mended != 0 && b.condition() == mended);
    return b.isOwned() && !b.isForSale() && b.jobState() != 3 && sound;
}

// The record a building counts with: none while it is destroyed, the one it
// had before a running construction, and only a built one.
const GBuildingConfig* recordOfCount(const LevelBuildingView& b) {
    if (b.jobState() == 2) return nullptr;
    const GBuildingConfig* record = b.jobState() == 1 ? b.previousRecord() : b.record();
    // A record with Level 0 is not yet a built building.
    if (!record || record->Level == 0) return nullptr;
    return record;
}

// An empty list puts no limit on the id.
bool listAccepts(const engine::array<engine::NameId>& list, engine::NameId id) {
    return list.empty() || containsName(list, id);
}

}  // namespace

namespace {

struct ObjectiveKind {
    const wchar_t* name;
    GObjective* (*create)();
};

// One factory per kind, so the table can hold plain function pointers.
template <class T>
GObjective* make() {
    return new T();
}

// The Type names as written in the files; createObjective searches them in this order.
const ObjectiveKind kObjectiveKinds[] = {
    {L"Money", &make<MoneyObjective>},
    {L"Income", &make<IncomeObjective>},
    {L"Workers", &make<WorkersObjective>},
    {L"GuestsCount", &make<GuestsCountObjective>},
    {L"HaveTypedBuildingsCount", &make<HaveTypedBuildingsCountObjective>},
    {L"HaveEachTypeBuildingsCount", &make<HaveEachTypeBuildingsCountObjective>},
    {L"TypedHistoryActionsCount", &make<TypedHistoryActionsCountObjective>},
    {L"HaveConcurrentFeatures", &make<HaveConcurrentFeaturesObjective>},
};

}  // namespace

// Matches the name exactly. The caller owns the new objective and must delete it; an unknown name
// gives null.
GObjective* createObjective(const stringw& typeName) {
    for (const ObjectiveKind& kind : kObjectiveKinds) {
        if (typeName == kind.name) return kind.create();
    }
    return nullptr;
}

std::vector<stringw> objectiveKindNames() {
    std::vector<stringw> names;
    for (const ObjectiveKind& kind : kObjectiveKinds) names.emplace_back(kind.name);
    return names;
}

void GObjectiveList::clear() {
    // The list owns its objectives outright and deletes them.
    for (GObjective* objective : objectives_) delete objective;
    objectives_.clear();
}

bool GObjectiveList::read(XmlReader& reader) {
    clear();
    // Cleared first by the line above. The handler reads only the start tag's attributes, and
    // forEachChild skips the rest of each child.
    return forEachChild(reader, [this](XmlReader& r) {
        if (r.getNodeName() != L"Objective") return true;
        // Unknown kinds are skipped.
        GObjective* objective = createObjective(r.getAttributeValue(L"Type"));
        if (!objective) return true;
        // read reports no failure, so every objective of a known kind is kept with whatever values
        // it took.
        objective->read(r);
        objectives_.push_back(objective);
        return true;
    });
}

// --- Money

// Met when the money shown reaches the goal shown: the counter and the goal
// never disagree over a fraction of a dollar.
bool MoneyObjective::isMet(const LevelStateView& level) { return moneyReaches(level.money(), value); }
// The InfoStr text is returned for both the short and the full form.
stringw MoneyObjective::getText(bool) const { return infoStr; }
stringw MoneyObjective::getProgressText(const LevelStateView& level) const {
    // The current and the goal money, each in the counters' format, with a slash between them.
    return moneyProgress(level.money(), value);
}
stringw MoneyObjective::getHint() const { return L"%GamePlay_CompleteHintMoney%"; }
void MoneyObjective::read(const XmlReader& reader) {
    value = moneyValue(reader);
    infoStr = reader.getAttributeValue(L"InfoStr");
}

// --- Income

bool IncomeObjective::isMet(const LevelStateView& level) { return moneyReaches(level.dailyIncome(), value); }
stringw IncomeObjective::getText(bool full) const {
    // full picks the long key, and the goal amount is written with moneyDigits.
    return formatKey(full ? "Obj_IncomeFull" : "Obj_Income", moneyDigits(value));
}
stringw IncomeObjective::getProgressText(const LevelStateView& level) const {
    return moneyProgress(level.dailyIncome(), value);
}
stringw IncomeObjective::getHint() const { return L"%GamePlay_CompleteHintIncome%"; }
void IncomeObjective::read(const XmlReader& reader) { value = moneyValue(reader); }

// --- Workers

bool WorkersObjective::isMet(const LevelStateView& level) { return level.workersHired() >= value; }
stringw WorkersObjective::getText(bool) const {
    // countKey chooses one of the two keys from value.
    return formatKey(countKey(value, "Obj_Worker", "Obj_Workers"), decimal(value));
}
stringw WorkersObjective::getProgressText(const LevelStateView& level) const {
    return countProgress(level.workersHired(), value);
}
stringw WorkersObjective::getHint() const { return L"%GamePlay_CompleteHintWorkers%"; }
void WorkersObjective::read(const XmlReader& reader) { value = countValue(reader); }

// --- Guests

bool GuestsCountObjective::isMet(const LevelStateView& level) { return level.guests() >= value; }
stringw GuestsCountObjective::getText(bool) const {
    return formatKey(countKey(value, "Obj_HaveGuest", "Obj_HaveGuests"), decimal(value));
}
stringw GuestsCountObjective::getProgressText(const LevelStateView& level) const {
    return countProgress(level.guests(), value);
}
stringw GuestsCountObjective::getHint() const { return L"%GamePlay_CompleteHintGuests%"; }
// The same clamped count as the other counting reads.
void GuestsCountObjective::read(const XmlReader& reader) { value = countValue(reader); }

// --- Counting kinds

stringw CountingObjective::getText(bool) const { return infoStr; }
// For example, 3 counted of 5 with one broken building and none dirty gives "3/5, " followed by
// the dictionary's broken text filled in with 1.
stringw CountingObjective::getProgressText(const LevelStateView& level) const {
    stringw text = countProgress(count(level), target());
    // A goal that unticks when a building breaks or gets dirty says why.
    const int32_t broken = uncounted(level, kBrokenCondition);
    const int32_t dirty = uncounted(level, kDirtyCondition);
    // When both counts are above 0 they share one phrase; otherwise only the one present is shown.
    if (broken > 0 && dirty > 0) {
        text += L", ";
        text += formatKey("Obj_BrokenDirtyUncounted", decimal(broken), decimal(dirty));
    } else if (broken > 0) {
        text += L", ";
        text += formatKey("Obj_BrokenUncounted", decimal(broken));
    } else if (dirty > 0) {
        text += L", ";
        text += formatKey("Obj_DirtyUncounted", decimal(dirty));
    }
    return text;
}

// Counts the buildings that would count if the condition were mended. With 2 sound buildings and 1
// broken, countOf gives 3 with the broken condition mended against 2 with none mended, so 1.
// Without mustOwn, conditions are never checked, so nothing is uncounted.
int32_t HaveTypedBuildingsCountObjective::uncounted(const LevelStateView& level, int32_t condition) const {
    return mustOwn ? countOf(level, condition) - countOf(level, 0) : 0;
}

int32_t HaveTypedBuildingsCountObjective::countOf(const LevelStateView& level, int32_t mended) const {
    // A minIncomeBonus left at the sentinel means there is no income test.
    const bool incomeBonusTest = minIncomeBonus != kNoIncomeBonusTest;
    int32_t counted = 0;
    for (uint32_t i = 0; i < level.buildingCount(); ++i) {
        const LevelBuildingView& b = level.building(i);
        if (mustOwn && !passesOwnedFilter(b, mended)) continue;
        if (incomeBonusTest) {
            // The income test replaces the served-guests test, so minServedGuests applies only
            // when there is no income test.
            if (b.incomeBonusPercent() < minIncomeBonus) continue;
        } else if (minServedGuests > 0 && b.servedGuests() < minServedGuests) {
            continue;
        }
        const GBuildingConfig* record = b.record();
        // With an income test and no type list, no built record is demanded, so any building that
        // passes the filters counts on its bonus alone. In every other case the record must be a
        // built one.
        if (!incomeBonusTest || !buildingTypes.empty()) {
            record = recordOfCount(b);
            if (!record) continue;
        }
        if (!buildingTypes.empty() && !containsName(buildingTypes, record->Name)) continue;
        // Place names are tested on every path.
        if (!listAccepts(placeNames, b.placeName())) continue;
        ++counted;
    }
    return counted;
}

void HaveTypedBuildingsCountObjective::read(const XmlReader& reader) {
    buildingTypes = nameListAttribute(reader, L"BuildingTypes");
    placeNames = nameListAttribute(reader, L"PlaceNames");
    infoStr = reader.getAttributeValue(L"InfoStr");
    value = countValue(reader);
    // An absent attribute gives the sentinel. The low bound of keepWithin is that same sentinel,
    // so it survives the clamp.
    minIncomeBonus = reader.getAttributeValueAsFloat(L"MinIncomeBonus", kNoIncomeBonusTest);
    keepWithin(minIncomeBonus, kNoIncomeBonusTest, bounds::kPercent, kWhat, "MinIncomeBonus");
    minServedGuests = countValue(reader, L"MinServedGuests", "MinServedGuests");
    // Only the exact text "true" turns on the ownership filter.
    mustOwn = reader.getAttributeValue(L"MustOwn") == L"true";
}

// The same difference as in the typed count: the buildings left out only by the condition.
int32_t HaveEachTypeBuildingsCountObjective::uncounted(const LevelStateView& level, int32_t condition) const {
    return mustOwn ? countOf(level, condition) - countOf(level, 0) : 0;
}

int32_t HaveEachTypeBuildingsCountObjective::countOf(const LevelStateView& level, int32_t mended) const {
    // One counter per listed type, in list order.
    std::vector<int32_t> counters(buildingTypes.size(), 0);
    for (uint32_t i = 0; i < level.buildingCount(); ++i) {
        const LevelBuildingView& b = level.building(i);
        if (mustOwn && !passesOwnedFilter(b, mended)) continue;
        // An empty type list counts nothing, and its target is 0.
        if (buildingTypes.empty()) continue;
        const GBuildingConfig* record = recordOfCount(b);
        if (!record) continue;
        for (uint32_t t = 0; t < buildingTypes.size(); ++t) {
            if (buildingTypes[t] != record->Name) continue;
            // Each type's counter stops at value, so a surplus of one type cannot stand in for
            // another. With types A;B, value 2, three A buildings and one B, the count is 2 plus
            // 1, giving 3 of 4.
            if (counters[t] < value) ++counters[t];
            break;
        }
    }
    int32_t sum = 0;
    for (int32_t c : counters) sum += c;
    return sum;
}

int32_t HaveEachTypeBuildingsCountObjective::target() const {
    // value times the number of types. The product is taken in double so it cannot overflow before
    // saturatingInt brings it back to an int; for example, 2 with 2 types gives 4.
    return engine::saturatingInt(static_cast<double>(value) * buildingTypes.size());
}

void HaveEachTypeBuildingsCountObjective::read(const XmlReader& reader) {
    buildingTypes = nameListAttribute(reader, L"BuildingTypes");
    infoStr = reader.getAttributeValue(L"InfoStr");
    value = countValue(reader);
    mustOwn = reader.getAttributeValue(L"MustOwn") == L"true";
}

// Counts the history entries that have the goal's action and whose type and place pass the lists.
// An empty list accepts any entry.
int32_t TypedHistoryActionsCountObjective::count(const LevelStateView& level) const {
    int32_t counted = 0;
    for (const HistoryRecord& entry : level.history()) {
        if (entry.action == action && listAccepts(buildingTypes, entry.buildingType) &&
            listAccepts(placeNames, entry.placeName)) {
            ++counted;
        }
    }
    return counted;
}

void TypedHistoryActionsCountObjective::read(const XmlReader& reader) {
    buildingTypes = nameListAttribute(reader, L"BuildingTypes");
    placeNames = nameListAttribute(reader, L"PlaceNames");
    infoStr = reader.getAttributeValue(L"InfoStr");
    value = countValue(reader);
    action = reader.getAttributeValueAsInt(L"Action", 0);
    // Action is clamped to 0..kSmall, as the feature indices are.
    keepWithin(action, 0, bounds::kSmall, kWhat, "Action");
}

// Each pair i needs its own building of type buildingTypes[i] that is owned, not for sale, without
// a condition, built, not under job 3, and whose feature featureIndices[i] is in state 1. Pairs
// are filled greedily in order: the first fitting unused building takes the pair and is marked
// used, so two pairs naming the same type need two buildings.
int32_t HaveConcurrentFeaturesObjective::count(const LevelStateView& level) const {
    std::vector<bool> used(level.buildingCount(), false);
    int32_t counted = 0;
    for (uint32_t pair = 0; pair < buildingTypes.size(); ++pair) {
        for (uint32_t i = 0; i < level.buildingCount(); ++i) {
            if (used[i]) continue;
            const LevelBuildingView& b = level.building(i);
            if (!b.isOwned() || b.isForSale() || b.condition() != 0) continue;
            const GBuildingConfig* record = recordOfCount(b);
            if (!record || b.jobState() == 3 || record->Name != buildingTypes[pair]) continue;
            if (b.featureState(featureIndices[pair]) != 1) continue;
            used[i] = true;
            ++counted;
            break;
        }
    }
    return counted;
}

bool HaveConcurrentFeaturesObjective::isMet(const LevelStateView& level) {
    // Once the goal is reached it stays met, even if the features stop later.
    if (latched) return true;
    if (count(level) >= target()) latched = true;
    return latched;
}

// For example, types A;B;C with indices 1;2 keep the pairs A with 1 and B with 2, and C is
// dropped.
void HaveConcurrentFeaturesObjective::read(const XmlReader& reader) {
    buildingTypes = nameListAttribute(reader, L"BuildingTypes");
    // Each index is clamped into 0..kSmall before the pairs are trimmed.
    featureIndices = engine::parseIntArray(engine::narrow(reader.getAttributeValue(L"FeatureIndices")));
    for (uint32_t i = 0; i < featureIndices.size(); ++i) {
        keepWithin(featureIndices[i], 0, bounds::kSmall, kWhat, "FeatureIndices");
    }
    infoStr = reader.getAttributeValue(L"InfoStr");
    // Pairs: the longer list is cut to the shorter one.
    while (buildingTypes.size() > featureIndices.size()) buildingTypes.erase(buildingTypes.size() - 1);
    while (featureIndices.size() > buildingTypes.size()) featureIndices.erase(featureIndices.size() - 1);
}

}  // namespace game
