// The shop opened over a plain scene as the map opens it, for a player whose
// profile the input gives, then played by the command bytes (clicks on its
// upgrade buttons and anywhere, hovers, presses, Esc, time steps) for up to
// two simulated minutes: it reckons the score to spend from the player's
// scores and purchases, buys, raises the purchase achievements (their pop-up
// opens above it) and runs its tutorial.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "scene"
// (scenes/ShopScene.oscn), "upgrades" (levels/common/UpgradesConfiguration.xml),
// "templates" (scenes/TemplateCollection.oscn), "popup"
// (scenes/AchievementUnlockedScene.oscn), "tutorial" (scenes/ShopTutorial1.xml,
// shown with "MaxUnlockedLevelIndex" 2), "profile" and "commands". A missing
// section is the menus tests' small shop of fourteen buttons with its
// catalogue.
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"
#include "menus/MenuFixtures.h"

FUZZ_NUMBER_MUTATOR

namespace {

const char* const kProfile = "MaxUnlockedLevelIndex 2\nLevelIndex 2\nScores 7000;3000;900\nBoughtUpgrades Hostel\n";

const char* const kTutorial = R"(<?xml version="1.0"?>
<Tutorial><Hint MessageBox="true"><Text Value="Buy something"/></Hint></Tutorial>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace menu_tests::shop_scene;
    const fuzz::Sections parts = fuzz::textSections(data, size);
    fuzz::SceneFuzzApp::writeFiles(parts, {{"scene", "scenes/ShopScene.oscn", shopXml()},
                                           {"upgrades", "levels/common/UpgradesConfiguration.xml", kUpgrades},
                                           {"templates", "scenes/TemplateCollection.oscn", kTemplates},
                                           {"popup", "scenes/AchievementUnlockedScene.oscn", kPopup},
                                           {"tutorial", "scenes/ShopTutorial1.xml", kTutorial}});
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile", kProfile));
    app.useTemplates("scenes/TemplateCollection.oscn");
    if (!app.start()->openScene("scenes/ShopScene.oscn", false)) return 0;
    app.play(parts);
    return 0;
}
