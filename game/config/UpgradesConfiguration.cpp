/*
 * Reads the shop's upgrade records keyed by name and logs any upgrade that a level requires before
 * the shop can sell it. LevelAvailability::fill turns the bought and free upgrades into the
 * building types, features and modifier lists of one location. levelNumberOf maps a map location
 * index to a regular level number, and the shop and feature-sale helpers rest on it.
 */
#include "game/config/UpgradesConfiguration.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelConfig.h"
#include <algorithm>

namespace game {

using engine::XmlReader;

namespace {
const char* const kWhat = "UpgradesConfiguration";
}

Upgrade::Upgrade() : LevelModifiers(new LevelModifierList()) {}

Upgrade::~Upgrade() = default;

bool Upgrade::read(XmlReader& reader) {
    // Only the two lists are cleared. A scalar field whose child is absent keeps its value, and
    // LevelModifiers is appended to, not replaced.
    AllowsBuilding.clear();
    AllowsBuildingFeature.clear();
    return forEachChild(reader, [this](XmlReader& r) {
        const engine::stringw& node = r.getNodeName();
        if (node == L"Name") {
            Name = engine::makeNameId(r.getAttributeValue(L"Value"));
        } else if (node == L"Info") {
            Info = r.getAttributeValue(L"Value");
        } else if (node == L"Price") {
            Price = r.getAttributeValueAsInt(L"Value", 0);
            keepWithin(Price, 0, static_cast<int32_t>(bounds::kMoney), kWhat, "Price");
        } else if (node == L"Level") {
            Level = r.getAttributeValueAsInt(L"Value", 0);
            keepWithin(Level, 0, bounds::kSmall, kWhat, "Level");
        } else if (node == L"ObligatoryLevel") {
            ObligatoryLevel = r.getAttributeValueAsInt(L"Value", 0);
            keepWithin(ObligatoryLevel, 0, bounds::kSmall, kWhat, "ObligatoryLevel");
        } else if (node == L"AllowsBuilding") {
            AllowsBuilding.push_back(engine::makeNameId(r.getAttributeValue(L"Value")));
        } else if (node == L"AllowsBuildingFeature") {
            // Counted from 1 in the file; 0 names no feature.
            int32_t featureIndex = r.getAttributeValueAsInt(L"FeatureIndex", 0);
            keepWithin(featureIndex, 0, bounds::kSmall, kWhat, "FeatureIndex");
            // The stored index is 0-based. A file value of 3 becomes 2, and a file value of 0
            // becomes -1.
            AllowsBuildingFeature.emplace_back(engine::makeNameId(r.getAttributeValue(L"Building")), featureIndex - 1);
        } else if (node == L"LevelModifiers") {
            // The modifier reader's result is returned, so a failed read of the modifier list ends
            // the walk over the upgrade's children.
            return LevelModifiers->readAppend(r);
        }
        return true;
    });
}

Upgrade* UpgradesConfiguration::find(engine::NameId name) const { return upgrades_.find(name); }

bool UpgradesConfiguration::readUpgradesConfiguration(XmlReader& reader) {
    return readRecordDocument<engine::NameId, Upgrade>(
        reader, L"UpgradesConfiguration", kWhat, upgrades_, [](XmlReader& r, RecordMap<engine::NameId, Upgrade>& read) {
            if (r.getNodeName() != L"Upgrade") return true;
            engine::CountedRef<Upgrade> upgrade(new Upgrade());
            if (!upgrade->read(r)) return false;
            // The shop sells an upgrade only after level Level is finished, so
            // a level from 1 to Level that requires it can never be entered.
            if (upgrade->ObligatoryLevel >= 1 && upgrade->ObligatoryLevel <= upgrade->Level) {
                logConfigError(kWhat, engine::stringc("upgrade \"") + engine::nameOfId(upgrade->Name) +
                                          "\" is required by level " + numberText(upgrade->ObligatoryLevel) +
                                          " but sold only after level " + numberText(upgrade->Level) +
                                          "; that level could never be played");
            }
            const engine::NameId name = upgrade->Name;
            read.insertFirst(name, upgrade);
            return true;
        });
}

void LevelAvailability::fill(const UpgradesConfiguration& configuration, const GLevelConfig* level,
                             int32_t levelIndex, const engine::stringc& boughtUpgrades) {
    // An upgrade that is both bought and free appears twice in names. Types and modifier lists are
    // checked before each push, and a repeated feature pair does not change what
    // isFeatureAvailable finds.
    engine::array<engine::NameId> names = engine::splitBySemicolon(boughtUpgrades);
    // Free upgrades always count as bought.
    for (const auto& entry : configuration.upgrades()) {
        if (entry.second->Price == 0) names.push_back(entry.first);
    }
    const int64_t levelNumber = levelNumberOf(levelIndex);
    levelIndex_ = levelIndex;
    featureCardLevels_.clear();
    // Every upgrade counts here, bought or not, and each (type, feature) pair keeps the lowest
    // Level of any card that allows it.
    for (const auto& entry : configuration.upgrades()) {
        for (const auto& feature : entry.second->AllowsBuildingFeature) {
            const auto found = featureCardLevels_.find(feature);
            if (found == featureCardLevels_.end() || found->second > entry.second->Level) {
                featureCardLevels_[feature] = entry.second->Level;
            }
        }
    }
    for (uint32_t i = 0; i < names.size(); ++i) {
        const Upgrade* upgrade = configuration.find(names[i]);
        // For levelIndex 10, levelNumber is 9. An upgrade of Level 9 applies and one of Level 10
        // is skipped.
        if (!upgrade || upgrade->Level > levelNumber) continue;
        for (uint32_t t = 0; t < upgrade->AllowsBuilding.size(); ++t) {
            const engine::NameId type = upgrade->AllowsBuilding[t];
            if (level && !containsName(level->availableBuildingsForBuild, type)) continue;
            if (!containsName(availableBuildingTypes, type)) availableBuildingTypes.push_back(type);
        }
        availableFeatures.insert(availableFeatures.end(), upgrade->AllowsBuildingFeature.begin(),
                                 upgrade->AllowsBuildingFeature.end());
        const engine::CountedRef<LevelModifierList>& list = upgrade->LevelModifiers;
        // The same list reached twice, for example through a bought and a free entry, is added
        // only once.
        if (std::find(upgradeModifierLists.begin(), upgradeModifierLists.end(), list) == upgradeModifierLists.end()) {
            upgradeModifierLists.push_back(list);
        }
    }
}

bool LevelAvailability::isBuildingAvailable(engine::NameId type) const {
    return containsName(availableBuildingTypes, type);
}

bool LevelAvailability::isFeatureAvailable(engine::NameId type, int32_t featureIndex) const {
    // Feature index 0 is given without any card, so a card for it (file FeatureIndex 1) makes no
    // difference here.
    if (featureIndex == 0) return true;
    return std::find(availableFeatures.begin(), availableFeatures.end(), std::make_pair(type, featureIndex)) !=
           availableFeatures.end();
}

FeatureSale LevelAvailability::featureSale(engine::NameId type, int32_t featureIndex) const {
    if (isFeatureAvailable(type, featureIndex)) return FeatureSale{FeatureSale::Given, 0};
    const auto found = featureCardLevels_.find(std::make_pair(type, featureIndex));
    // A pair that no card allows is passed on as -1, which featureSaleAt turns into NotSold.
    return featureSaleAt(found == featureCardLevels_.end() ? -1 : found->second, levelIndex_);
}

bool shopSells(const Upgrade& upgrade, int32_t maxUnlocked) {
    // With maxUnlocked 2, levelNumberOf gives 2, so cards up to Level 3 are sold. With maxUnlocked
    // -1 it gives -1, so only Level 0 cards are sold. Widening to 64 bits keeps Level - 1 from
    // wrapping.
    return static_cast<int64_t>(upgrade.Level) - 1 <= levelNumberOf(maxUnlocked);
}

int32_t featureCardLevel(const UpgradesConfiguration& configuration, engine::NameId type, int32_t featureIndex) {
    int32_t first = -1;
    for (const auto& entry : configuration.upgrades()) {
        for (const auto& feature : entry.second->AllowsBuildingFeature) {
            if (feature.first != type || feature.second != featureIndex) continue;
            if (first < 0 || entry.second->Level < first) first = entry.second->Level;
        }
    }
    return first;
}

FeatureSale featureSaleAt(int32_t cardLevel, int32_t levelIndex) {
    if (cardLevel < 0) return FeatureSale{FeatureSale::NotSold, 0};
    // A card applies where its Level is below the location's regular level
    // number; a player who reached the location has finished every level
    // before it, so the shop sells such a card.
    if (cardLevel <= levelNumberOf(levelIndex)) return FeatureSale{FeatureSale::InShop, 0};
    return FeatureSale{FeatureSale::AfterLevel, cardLevel};
}

int64_t levelNumberOf(int32_t levelIndex) {
    const int64_t i = levelIndex;
    // Indices 0 to 6 map to 0 to 6, and index 7 also maps to 6. Index 8 maps to 7 and index 15 to
    // 13. Computing in 64 bits keeps i + 1 from overflowing when the index is INT32_MAX, and for
    // index -1 the result is -1.
    return i - (i + 1) / 8;
}

engine::stringc requiredUpgrades(const UpgradesConfiguration& configuration, int32_t levelIndex) {
    const int64_t levelNumber = levelNumberOf(levelIndex);
    engine::stringc names;
    for (const auto& entry : configuration.upgrades()) {
        // For levelIndex 10 (level number 9), every upgrade with an ObligatoryLevel from 1 to 10
        // is listed.
        if (!entry.second->isRequiredBy(levelNumber)) continue;
        // The separator goes only between names, so a single name has none and no upgrades give an
        // empty string.
        if (names.size() > 0) names += ";";
        names += engine::nameOfId(entry.first);
    }
    return names;
}

}  // namespace game
