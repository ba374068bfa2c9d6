/*
 * Reports each level objective that is already met in the level's starting state, before the
 * player acts. The shared buildings configuration is read once. Then, for each level folder, the
 * level's configuration and its scene are loaded, both configurations are handed to the scene, the
 * scene is refreshed, and each objective is asked about the scene's state view. A missing content
 * manager, or a buildings file that is missing or unreadable, gives an empty list.
 */
#include "tools/contentcheck/StartGoals.h"

#include "tools/contentcheck/Sentences.h"

#include "engine/content/Dictionary.h"
#include "engine/core/BaseNode.h"
#include "engine/core/IContentManager.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelObjectives.h"
#include "game/level/GGameLevelScene.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace contentcheck {

using namespace engine;
namespace fs = std::filesystem;

namespace {

}  // namespace

std::vector<std::string> checkStartGoals(IContentManager* content) {
    std::vector<std::string> problems;
    if (!content || !fs::exists("levels/common/BuildingsConfiguration.xml")) return problems;
    CountedRef<game::BuildingsConfiguration> buildings = makeRef<game::BuildingsConfiguration>();
    {
        XmlReader reader("levels/common/BuildingsConfiguration.xml");
        // A broken file is the configuration check's to report.
        if (!reader.isValid() || !buildings->readBuildingsConfiguration(reader)) return problems;
    }
    // The goals' words, as the player reads them.
    CountedRef<Dictionary> words = makeRef<Dictionary>(nullptr);
    if (fs::exists("strings/Dictionary.xml")) words->load("strings/Dictionary.xml");
    // Turns a dictionary key or text into the ASCII words the report quotes.
    const auto shown = [&](const stringw& text) { return asciiText(words->translate(text)); };
    for (const std::string& name : levelFolders()) {
        const std::string folder = "levels/" + name + "/";
        const std::string file = folder + "LevelConfiguration.xml";
        CountedRef<game::GLevelConfig> config = makeRef<game::GLevelConfig>();
        {
            XmlReader reader(file.c_str());
            // A level whose configuration does not read is skipped without a report line.
            if (!reader.isValid() || !config->readLevelConfiguration(reader)) continue;
        }
        CountedRef<BaseNode> root(content->loadSceneNode((folder + "Level.oscn").c_str(), false));
        game::GGameLevelScene* scene = nodeCast<game::GGameLevelScene>(root.get());
        // Skips levels whose scene is not a game level scene and levels with no objectives.
        if (!scene || !config->objectives) continue;
        // The level start's order, less the upgrades: a goal that only an
        // upgrade would meet at once is still the player's doing.
        scene->setBuildingsConfiguration(buildings.get());
        scene->setLevelConfiguration(config.get());
        // The refresh comes only after both configurations are set on the scene.
        scene->refresh();
        for (uint32_t i = 0; i < config->objectives->size(); ++i) {
            game::GObjective* goal = config->objectives->at(i);
            goal->reset();
            if (!goal->isMet(scene->stateView())) continue;
            const std::string progress = shown(goal->getProgressText(scene->stateView()));
            // Goals are numbered from 1, so index 0 is reported as "goal 1". The progress text is
            // added only when it holds no '%' or '#', which the dictionary uses to mark keys and
            // arguments.
            problems.push_back(file + ": goal " + std::to_string(i + 1) + " (\"" + shown(goal->getText(true)) + "\"" +
                               (progress.find_first_of("%#") == std::string::npos ? ", " + progress : std::string()) +
                               ") is met by the level's starting state, before the player does anything");
        }
    }
    return problems;
}

}  // namespace contentcheck
