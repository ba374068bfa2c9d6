// The achievements list opened over a plain scene as the main menu opens it,
// for a player whose profile (achievement counters and purchases) the input
// gives, then played by the command bytes (clicks on its tabs, list
// elements and Back and anywhere, presses, keys, time steps) for up to two
// simulated minutes.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "scene"
// (scenes/AchievementsScene.oscn), "upgrades"
// (levels/common/UpgradesConfiguration.xml: the purchases it counts),
// "templates" (scenes/TemplateCollection.oscn), "profile" and "commands". A
// missing section is a small list scene of three tabs, each list showing
// four elements of a name, a description, the progress and an icon.
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"
#include "menus/MenuFixtures.h"

// Sits at file scope ahead of the anonymous namespace, not inside it, so whatever it declares
// keeps external linkage.
FUZZ_NUMBER_MUTATOR

namespace {

// The scene written when the input has no "scene" section. The three tab buttons are 120 wide at x
// 0, 130 and 260, so they sit side by side with 10 px gaps and a click on one's centre hits no
// other. Each tab's list starts 50 down and is 480 high, so 50 + 480 = 530 fits in the tab scene's
// 560. All three lists are named AchievementsList and take the template of that name from
// kTemplates.
const char* const kScene = R"(<?xml version="1.0"?>
<SceneNode Type="GAchievementsScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="EarnedText"/><vector3d Name="Bounds" Value="100;30;0"/></Properties></SceneNode>
    <SceneNode Type="TabSceneNode"><Properties><string Name="Name" Value="TabScene"/><vector3d Name="Position" Value="100;100;0"/>
      <vector3d Name="Bounds" Value="800;560;0"/></Properties>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Tab1Button"/><vector3d Name="Bounds" Value="120;40;0"/></Properties></SceneNode>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Tab2Button"/><vector3d Name="Position" Value="130;0;0"/>
        <vector3d Name="Bounds" Value="120;40;0"/></Properties></SceneNode>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Tab3Button"/><vector3d Name="Position" Value="260;0;0"/>
        <vector3d Name="Bounds" Value="120;40;0"/></Properties></SceneNode>
      <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Tab1"/><vector3d Name="Position" Value="0;50;0"/></Properties>
        <SceneNode Type="ListNode"><Properties><string Name="Name" Value="AchievementsList"/><vector3d Name="Bounds" Value="800;480;0"/>
          <string Name="TemplateName" Value="AchievementsList"/></Properties></SceneNode>
      </SceneNode>
      <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Tab2"/><vector3d Name="Position" Value="0;50;0"/></Properties>
        <SceneNode Type="ListNode"><Properties><string Name="Name" Value="AchievementsList"/><vector3d Name="Bounds" Value="800;480;0"/>
          <string Name="TemplateName" Value="AchievementsList"/></Properties></SceneNode>
      </SceneNode>
      <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Tab3"/><vector3d Name="Position" Value="0;50;0"/></Properties>
        <SceneNode Type="ListNode"><Properties><string Name="Name" Value="AchievementsList"/><vector3d Name="Bounds" Value="800;480;0"/>
          <string Name="TemplateName" Value="AchievementsList"/></Properties></SceneNode>
      </SceneNode>
    </SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="BackButton"/>
      <vector3d Name="Position" Value="900;700;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

// The default template collection. Its top node's name, AchievementsList, must match the
// TemplateName of the lists in kScene. An Element is 120 high, so a 480-high list holds 480 / 120
// = 4 of them. Its three text nodes all share the name Text, so they are told apart only by order
// and place. PrevButton at y -40 and NextButton at y 490 fall just outside the list's 480 height,
// above and below it.
const char* const kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="AchievementsList"/></Properties>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Element"/><vector3d Name="Bounds" Value="800;120;0"/></Properties>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Image"/><vector3d Name="Bounds" Value="100;100;0"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/><vector3d Name="Position" Value="110;0;0"/>
        <vector3d Name="Bounds" Value="500;30;0"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/><vector3d Name="Position" Value="110;30;0"/>
        <vector3d Name="Bounds" Value="500;60;0"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/><vector3d Name="Position" Value="620;0;0"/>
        <vector3d Name="Bounds" Value="170;30;0"/></Properties></SceneNode>
    </SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="PrevButton"/><vector3d Name="Position" Value="760;-40;0"/>
      <vector3d Name="Bounds" Value="40;40;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="NextButton"/><vector3d Name="Position" Value="760;490;0"/>
      <vector3d Name="Bounds" Value="40;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

// The default profile, used only when the input has no "profile" section. Both values are
// semicolon lists rather than whole numbers, so both are set on the player as text.
const char* const kProfile =
    "AchievementsProgress 1;0;2;0;49;149;250;2400000;0;0;3;30\nBoughtUpgrades Hostel;Cafe;Statue\n";

}  // namespace

// Runs once per input and always returns 0, whether the scene opened or not.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every later step reads from these sections, so a missing or malformed section falls back to
    // a default instead of stopping the input.
    const fuzz::Sections parts = fuzz::textSections(data, size);
    // Must come before the app is built, because the game object reads its configuration from the
    // folder when it is constructed. All three entries have non-empty defaults, so all three files
    // exist on every run.
    fuzz::SceneFuzzApp::writeFiles(
        parts, {{"scene", "scenes/AchievementsScene.oscn", kScene},
                {"upgrades", "levels/common/UpgradesConfiguration.xml", menu_tests::shop_scene::kUpgrades},
                {"templates", "scenes/TemplateCollection.oscn", kTemplates}});
    // Built after the files are written and destroyed at the end of this call, before the next
    // input's files are written.
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile", kProfile));
    // Unconditional here, since kTemplates always provides the file. It comes before openScene so
    // the collection is in place while the lists are read.
    app.useTemplates("scenes/TemplateCollection.oscn");
    // A null result, such as from a malformed "scene" section, ends the input before any command
    // is played.
    if (!app.start()->openScene("scenes/AchievementsScene.oscn", false)) return 0;
    app.play(parts);
    return 0;
}
