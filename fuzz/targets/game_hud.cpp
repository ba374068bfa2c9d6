// A level with its HUD, started as the map starts one, through the loading
// scene, for a player whose profile the input gives, then played by the
// command bytes (clicks on the HUD's buttons, lists and tabs and on the
// level below or anywhere, presses, keys, time steps) for up to two simulated
// minutes: the objectives come first, a won level opens its results (writing
// the player's scores, times and achievements) and its OK returns.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "configuration",
// "buildings", "upgrades", "level-templates", "level" and "paths" (the small
// test level's files, see tests/support/HeadlessLevel.h), "scores"
// (levels/common/LevelScores.xml: the level's score and time to beat), "hud"
// (scenes/GamePlayScene.oscn), "objectives" (scenes/LevelObjectivesScene.oscn),
// "results" (scenes/LevelCompletedScene.oscn), "menu"
// (scenes/InGameMenuScene.oscn), "templates" (scenes/TemplateCollection.oscn),
// "tutorial" (the level's Tutorial.xml), "profile" and "commands". A missing
// section is the small test level, won with two more hotels, the map tests'
// level scores and the level flow tests' scenes.
#include "flow/LevelFlowFixtures.h"
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"
#include "game/common/GameServices.h"
#include "game/flow/GLoadingLevelScene.h"
#include "menus/MenuFixtures.h"
#include "support/HeadlessLevel.h"

FUZZ_NUMBER_MUTATOR

namespace {

// The number of locations of the shipped map: the level end writes progress
// only for a location the map has.
constexpr int32_t kMapLocations = 39;

const char* const kProfile = "LevelIndex 2\nMaxUnlockedLevelIndex 1\nScores 1000;2000\nTimes 300000;200000\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace flow_tests;
    const fuzz::Sections parts = fuzz::textSections(data, size);
    const testing_support::SmallContent level;
    fuzz::SceneFuzzApp::writeFiles(
        parts, {{"configuration", "levels/test/LevelConfiguration.xml", kConfiguration},
                {"buildings", "levels/common/BuildingsConfiguration.xml", level.buildings},
                {"upgrades", "levels/common/UpgradesConfiguration.xml", level.upgrades},
                {"level-templates", "levels/common/TemplateCollection.oscn", level.templates},
                {"level", "levels/test/Level.oscn", level.level},
                {"paths", "levels/test/LevelPaths.xml", level.paths},
                {"scores", "levels/common/LevelScores.xml", menu_tests::map_scene::kLevelScores},
                {"hud", "scenes/GamePlayScene.oscn", kHudScene},
                {"objectives", "scenes/LevelObjectivesScene.oscn", kObjectivesScene},
                {"results", "scenes/LevelCompletedScene.oscn", kCompletedScene},
                {"menu", "scenes/InGameMenuScene.oscn", kMenuScene},
                {"templates", "scenes/TemplateCollection.oscn", kTemplates},
                {"tutorial", "levels/test/Tutorial.xml", kTutorial},
                {"loading", "scenes/LoadingLevelScene.oscn", kLoadingScene}});
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile", kProfile));
    game::gameServices()->setMapLocationCount(kMapLocations);
    app.useTemplates("scenes/TemplateCollection.oscn");
    auto* loading = dynamic_cast<game::GLoadingLevelScene*>(
        app.start()->openScene("scenes/LoadingLevelScene.oscn", false));
    if (!loading) return 0;
    loading->setLevelName("test");
    app.play(parts);
    return 0;
}
