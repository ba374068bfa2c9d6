/*
 * Builds a won level's results scene outside any scene manager. It first sets the current
 * profile's ShowFinalCredits flag, when a profile exists. It then gives the results a bare level
 * scene whose configuration holds only the level number, calls continueAfterLevel, and returns the
 * results scene.
 */
#include "support/LevelResults.h"
#include "engine/content/ProfileStore.h"
#include "game/config/LevelConfig.h"
#include "game/level/GGameLevelScene.h"

namespace testing_support {

using namespace engine;

CountedRef<game::GLevelCompletedScene> continuedLevelResults(int32_t levelNumber, const CreationContext* context) {
    if (ProfileParameters* player = getProfileStore().getCurrentProfile()) player->setBool("ShowFinalCredits", true);
    CountedRef<game::GLevelCompletedScene> completed(new game::GLevelCompletedScene(context, nullptr, nullptr));
    CountedRef<game::GGameLevelScene> level(new game::GGameLevelScene(context, nullptr, nullptr));
    auto* config = new game::GLevelConfig();
    config->levelNumber = levelNumber;
    level->levelConfig = config;  // the scene releases its record
    completed->setLevelScene(level.get());
    completed->continueAfterLevel();
    return completed;
}

}  // namespace testing_support
