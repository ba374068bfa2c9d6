#pragma once
// The shop's permanent upgrades ("levels/common/UpgradesConfiguration.xml")
// and, per level, what the bought upgrades make available.
#include "engine/core/NameId.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Types.h"
#include "engine/core/XmlReader.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelModifiers.h"
#include <map>
#include <utility>
#include <vector>

namespace game {

class GLevelConfig;

// Where the game reads the shop's upgrades from.
inline constexpr const char* kUpgradesConfigurationFile = "levels/common/UpgradesConfiguration.xml";

class Upgrade : public virtual engine::RefCounted {
public:
    Upgrade();
    ~Upgrade() override;
    Upgrade(const Upgrade&) = delete;
    Upgrade& operator=(const Upgrade&) = delete;

    // Reads the "Upgrade" element the reader stands on; ends on its end tag.
    // False when the input ends first.
    bool read(engine::XmlReader& reader);

    engine::NameId Name = engine::kNoName;
    engine::stringw Info;
    int32_t Price = 0;
    // The upgrade is sold once regular level number Level is finished and
    // applies from level Level + 1 on (0: from the first level).
    int32_t Level = 0;
    // The regular level number (1-based) that cannot be played without it;
    // below 1, none.
    int32_t ObligatoryLevel = -1;
    // Required by the location of 0-based regular level number `levelNumber`
    // or by one before it.
    bool isRequiredBy(int64_t levelNumber) const {
        return ObligatoryLevel >= 1 && static_cast<int64_t>(ObligatoryLevel) - 1 <= levelNumber;
    }
    engine::array<engine::NameId> AllowsBuilding;
    // (building type, 0-based feature index)
    std::vector<std::pair<engine::NameId, int32_t>> AllowsBuildingFeature;
    engine::CountedRef<LevelModifierList> LevelModifiers;
};

class UpgradesConfiguration : public virtual engine::RefCounted {
public:
    UpgradesConfiguration() = default;
    ~UpgradesConfiguration() override = default;
    UpgradesConfiguration(const UpgradesConfiguration&) = delete;
    UpgradesConfiguration& operator=(const UpgradesConfiguration&) = delete;

    // Reads the "UpgradesConfiguration" document anew. Input without that root
    // leaves the records as they were (an error is logged). An upgrade that a
    // level requires before the shop can sell it is logged as an error.
    bool readUpgradesConfiguration(engine::XmlReader& reader);
    Upgrade* find(engine::NameId name) const;
    void clear() { upgrades_.clear(); }

    // In catalogue (name-id) order.
    const std::map<engine::NameId, Upgrade*>& upgrades() const { return upgrades_.map(); }

private:
    RecordMap<engine::NameId, Upgrade> upgrades_;
};

// The shop sells the card once regular level Level is finished, `maxUnlocked`
// being the player's last finished location (below 0: none).
bool shopSells(const Upgrade& upgrade, int32_t maxUnlocked);

// Where a player gets a building's feature that a location does not give.
struct FeatureSale {
    enum Kind : int32_t {
        Given,       // the location gives it (it needs no card, or its card is owned and applies)
        InShop,      // the shop sells a card for it that applies in the location once bought
        AfterLevel,  // its first card comes in the shop only after a later level
        NotSold,     // no card of the shop sells it
    };
    Kind kind = NotSold;
    // AfterLevel: the regular level number (1-based) after which the shop
    // sells its first card.
    int32_t level = 0;
};

// The Level of the first card that allows the feature `featureIndex`
// (0-based) of `type`, the shop selling it once that regular level is
// finished; -1 when no card allows it.
int32_t featureCardLevel(const UpgradesConfiguration& configuration, engine::NameId type, int32_t featureIndex);
// Where the player gets, in the location `levelIndex`, a feature that the
// location does not give, its first card having the Level `cardLevel` (-1:
// none). A card applies from the regular level after its Level on, as
// LevelAvailability::fill counts it.
FeatureSale featureSaleAt(int32_t cardLevel, int32_t levelIndex);

class LevelAvailability : public virtual engine::RefCounted {
public:
    LevelAvailability() = default;

    // Fills the availability of the location `levelIndex` from the player's
    // "BoughtUpgrades" text (empty without a player) and the free upgrades.
    // An upgrade applies when its Level is below the location's regular level
    // number; with a level record, allowed types are also limited to the
    // level's AvailableBuildingsForBuild.
    void fill(const UpgradesConfiguration& configuration, const GLevelConfig* level, int32_t levelIndex,
              const engine::stringc& boughtUpgrades);

    bool isBuildingAvailable(engine::NameId type) const;
    bool isFeatureAvailable(engine::NameId type, int32_t featureIndex) const;
    // Given when the location gives the feature; otherwise where the shop
    // sells it, as featureSaleAt says for the location filled.
    FeatureSale featureSale(engine::NameId type, int32_t featureIndex) const;

    // Counted, so a reload of the upgrades during a level leaves them valid.
    std::vector<engine::CountedRef<LevelModifierList>> upgradeModifierLists;
    engine::array<engine::NameId> availableBuildingTypes;
    std::vector<std::pair<engine::NameId, int32_t>> availableFeatures;

private:
    int32_t levelIndex_ = 0;
    // (building type, 0-based feature index) with the Level of its first card.
    std::map<std::pair<engine::NameId, int32_t>, int32_t> featureCardLevels_;
};

// The 0-based regular level number of a map location index, not counting
// every eighth location (the mini-games). Taken wide so that a huge stored
// index cannot wrap.
int64_t levelNumberOf(int32_t levelIndex);

// The upgrades that the location `levelIndex` or one before it requires (an
// ObligatoryLevel from 1 up to its regular level number), ";"-separated in
// catalogue order: the map keeps Play closed until they are bought, so they
// are all a player who reached the location is sure to own, besides the free
// ones.
engine::stringc requiredUpgrades(const UpgradesConfiguration& configuration, int32_t levelIndex);

}  // namespace game
