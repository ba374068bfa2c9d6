/*
 * Reads the buildings configuration through the game's own reader and, for each record in name
 * order, tests each active feature's effects against that record's numbers. Each effect helper
 * returns an empty string when the effect does something, and otherwise the reason it does
 * nothing. A feature is reported only when none of its effects works, with all the reasons joined,
 * and a missing buildings file gives no report at all.
 */
#include "tools/contentcheck/FeatureEffects.h"

#include "engine/core/NameId.h"
#include "engine/core/RefCounted.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"

#include <filesystem>
#include <map>

namespace contentcheck {

namespace {

const char* const kFile = "levels/common/BuildingsConfiguration.xml";

// Any nonzero component counts as an area; only (0,0) means none.
bool hasArea(const engine::vector2df& area) { return area.X != 0.0f || area.Y != 0.0f; }

// Why the record's boosting feature pays nothing; empty when it can pay.
std::string boostLeftUnpaid(const game::GBuildingConfig& record) {
    // The negated comparison also treats a NaN income as nothing paid.
    if (!(record.ServeBoostedIncome > 0.0f)) return "BoostIncome pays nothing: the record has no ServeBoostedIncome";
    // Example: ServeArea (0,0), BoostedServeArea (4,4) and ServeIncome 1 serve guests; the same
    // areas with ServeIncome 0.5 do not, and the record then needs a GuestsCount above 0.
    const bool servesArea = (hasArea(record.ServeArea) || hasArea(record.BoostedServeArea)) && record.ServeIncome >= 1.0f;
    if (!servesArea && record.GuestsCount <= 0)
        return "BoostIncome pays nothing: the record serves no guests around it and has none of its own";
    return std::string();
}

// Why the record's reach stays as it is; empty when the feature widens it to
// some effect.
std::string reachUnchanged(const game::GBuildingConfig& record) {
    // Equal areas are reported whatever the area does, before the test of what it acts on.
    if (record.BoostedServeArea == record.ServeArea)
        return "BoostServeArea changes no reach: the BoostedServeArea is the ServeArea";
    const bool acts = record.ServeAreaIncomeBonus != 0.0f || record.BrokenServeAreaIncomeBonus != 0.0f ||
                      record.ServeIncome >= 1.0f || record.ProvidedService != 0;
    if (!acts) return "BoostServeArea changes no reach: the serve area gives no bonus, serves no guests, no service";
    return std::string();
}


// Whether the feature's modifiers move any of a level's untouched values.
bool modifiersChangeALevelValue(const game::GActiveFeatureConfig& feature) {
    if (!feature.levelModifiers || feature.levelModifiers->size() == 0) return false;
    engine::CountedRef<game::GLevelConfig> level = engine::makeRef<game::GLevelConfig>();
    // Reset puts the values in their untouched state, so the comparison after apply sees only what
    // the modifiers move.
    level->modifierValues.reset();
    feature.levelModifiers->apply(*level);
    return level->modifierValues != game::LevelModifierValues();
}

}  // namespace

std::vector<std::string> checkFeatureEffects(const std::string& root) {
    std::vector<std::string> problems;
    const std::filesystem::path path = std::filesystem::path(root) / kFile;
    if (!std::filesystem::exists(path)) return problems;
    engine::CountedRef<game::BuildingsConfiguration> buildings = engine::makeRef<game::BuildingsConfiguration>();
    {
        engine::XmlReader reader(path.string().c_str());
        // The reader lives only in this block and ends once the records are read.
        buildings->readBuildingsConfiguration(reader);
    }
    // Records in the order of their names, for the same report on each run.
    std::map<std::string, const game::GBuildingConfig*> records;
    for (const auto& entry : buildings->records())
        records[engine::nameOfId(entry.first).c_str()] = entry.second;
    for (const auto& [name, record] : records) {
        for (size_t i = 0; i < record->ActiveFeatures.size(); ++i) {
            const game::GActiveFeatureConfig& feature = record->ActiveFeatures[i];
            std::vector<std::string> why;
            bool changes = false;
            // One working effect is enough: when changes ends true the other reasons are dropped,
            // so a BoostIncome that pays hides an unchanged reach.
            if (feature.carries(game::kBoostIncomeFeature)) {
                const std::string unpaid = boostLeftUnpaid(*record);
                changes = changes || unpaid.empty();
                if (!unpaid.empty()) why.push_back(unpaid);
            }
            if (feature.carries(game::kBoostServeAreaFeature)) {
                const std::string same = reachUnchanged(*record);
                changes = changes || same.empty();
                if (!same.empty()) why.push_back(same);
            }
            if (modifiersChangeALevelValue(feature)) {
                changes = true;
            } else if (feature.levelModifiers && feature.levelModifiers->size() > 0) {
                why.push_back("its level modifiers leave every level value as it is");
            }
            if (changes) continue;
            if (why.empty()) why.push_back("it carries no effect and no level modifier");
            // The feature number counts from 1, and the cost goes through long long for to_string,
            // dropping any fraction it may have.
            std::string text = std::string(kFile) + ": " + name + " feature " + std::to_string(i + 1) + " (" +
                               engine::narrow(feature.name).c_str() + ") changes nothing while it runs, yet costs " +
                               std::to_string(static_cast<long long>(feature.moneyCost)) + ":";
            for (const std::string& reason : why) text += " " + reason + ";";
            // why is never empty here, so the text ends with ';', which this removes.
            text.pop_back();
            problems.push_back(text);
        }
    }
    return problems;
}

}  // namespace contentcheck
