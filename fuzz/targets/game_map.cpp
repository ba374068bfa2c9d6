// The map opened over a plain scene as the main menu opens it, for a player
// whose profile the input gives, then played by the command bytes (clicks on
// its locations and buttons and anywhere, hovers that show the level hints,
// presses, keys, time steps) for up to two simulated minutes: it opens the
// shop, starts a level through the loading scene (whose level is missing, so
// it comes back) and runs its tutorial.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "scene"
// (scenes/MapScene.oscn), "scores" (levels/common/LevelScores.xml), "upgrades"
// (levels/common/UpgradesConfiguration.xml), "templates"
// (scenes/TemplateCollection.oscn), "tutorial" (scenes/MapTutorial1.xml, shown
// with "MaxUnlockedLevelIndex" 0), "shop" (scenes/ShopScene.oscn), "profile"
// and "commands". A missing section is the menus tests' small map of nine
// locations (the eighth a mini-game) with its scores and catalogue.
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"
#include "menus/MenuFixtures.h"

FUZZ_NUMBER_MUTATOR

namespace {

const char* const kProfile =
    "MaxUnlockedLevelIndex 3\nLevelIndex 4\nScores 1000;3000;2500;40\nTimes 400000;90000;0;1\nBoughtUpgrades Garden\n";

const char* const kTutorial = R"(<?xml version="1.0"?>
<Tutorial><Hint MessageBox="true"><Text Value="Pick a place"/></Hint></Tutorial>)";

const char* const kShop = R"(<?xml version="1.0"?>
<SceneNode Type="GShopScene"/>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace menu_tests::map_scene;
    const fuzz::Sections parts = fuzz::textSections(data, size);
    fuzz::SceneFuzzApp::writeFiles(parts, {{"scene", "scenes/MapScene.oscn", mapXml()},
                                           {"scores", "levels/common/LevelScores.xml", kLevelScores},
                                           {"upgrades", "levels/common/UpgradesConfiguration.xml", kUpgrades},
                                           {"templates", "scenes/TemplateCollection.oscn", kTemplates},
                                           {"tutorial", "scenes/MapTutorial1.xml", kTutorial},
                                           {"shop", "scenes/ShopScene.oscn", kShop},
                                           {"loading", "scenes/LoadingLevelScene.oscn", fuzz::kLoadingSceneXml}});
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile", kProfile));
    app.useTemplates("scenes/TemplateCollection.oscn");
    if (!app.start()->openScene("scenes/MapScene.oscn", false)) return 0;
    app.play(parts);
    return 0;
}
