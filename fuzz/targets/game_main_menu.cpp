// The main menu opened as the intro opens it, then played by the command
// bytes (clicks on its buttons and actors or anywhere, presses, Esc, time
// steps) for up to two simulated minutes; the scenes its buttons open are
// missing or the input's, and a player may be there or not.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "scene"
// (scenes/MainMenuScene.oscn), "paths" (the street's scenes/BgTrafficPaths.xml),
// "templates" (scenes/TemplateCollection.oscn), "profile", "commands" and
// "credits" (present: the menu opens over the last level's results and rolls
// the closing credits). A missing scene section is a small menu with its
// buttons, a bike, a spawner of walkers and a credits roll; "profile" "none"
// leaves the menu without a player.
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"

FUZZ_NUMBER_MUTATOR

namespace {

const char* const kMenu = R"(<?xml version="1.0"?>
<SceneNode Type="GMainMenuScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="BgScene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="ActiveBg"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
      <SceneNode Type="SpawnerNode"><Properties><string Name="Name" Value="Walkers"/><vector3d Name="Position" Value="0;700;0"/>
        <string Name="ObjTemplate" Value="MainMenuWalker"/><vector2d Name="ObjectsPerSecRange" Value="0.5;1"/></Properties></SceneNode>
      <SceneNode Type="GMainMenuBikeNode"><Properties><string Name="Name" Value="Bike"/><vector3d Name="Position" Value="0;650;0"/></Properties>
        <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Body"/><vector3d Name="Bounds" Value="40;30;0"/></Properties></SceneNode>
      </SceneNode>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="BackButton"/>
        <vector3d Name="Position" Value="900;700;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties>
        <States><State Name="Appear"/><State Name="Disappear"/></States></SceneNode>
      <SceneNode Type="ClipNode"><Properties><string Name="Name" Value="ClipNode"/><vector3d Name="Bounds" Value="600;400;0"/>
        <vector3d Name="Position" Value="200;100;0"/></Properties>
        <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Closing"/><vector3d Name="Bounds" Value="600;800;0"/></Properties>
          <States>
            <State Name="Scrolling"><Animator Type="KeyFrame" Name="Up"><Properties><vector3d Name="Position" Value="0;400;0"/></Properties>
              <KeyFrame t="0" Value0="0;400;0"/><KeyFrame t="3000" i="0" Value0="0;-800;0"/></Animator></State>
          </States>
        </SceneNode>
      </SceneNode>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="WelcomeText"/><vector3d Name="Bounds" Value="400;40;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="NewGameButton"/>
      <vector3d Name="Position" Value="400;200;0"/><vector3d Name="Bounds" Value="200;50;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="OptionsButton"/>
      <vector3d Name="Position" Value="400;260;0"/><vector3d Name="Bounds" Value="200;50;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="CreditsButton"/>
      <vector3d Name="Position" Value="400;320;0"/><vector3d Name="Bounds" Value="200;50;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="ChangePlayerButton"/>
      <vector3d Name="Position" Value="400;380;0"/><vector3d Name="Bounds" Value="200;50;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Baloon"/>
      <vector3d Name="Position" Value="100;100;0"/><vector3d Name="Bounds" Value="60;80;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="QuitButton"/>
      <vector3d Name="Position" Value="400;440;0"/><vector3d Name="Bounds" Value="200;50;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

const char* const kPaths = R"(<?xml version="1.0"?>
<LevelPaths><CarPaths>
  <Path ID="Street"><p p="-50, 700"/><p p="1100, 700"/></Path>
</CarPaths><PedestrianPaths>
  <Path ID="Walk"><p p="-20, 740"/><p p="1050, 740"/></Path>
</PedestrianPaths></LevelPaths>
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Sections parts = fuzz::textSections(data, size);
    fuzz::SceneFuzzApp::writeFiles(parts, {{"scene", "scenes/MainMenuScene.oscn", kMenu},
                                           {"paths", "scenes/BgTrafficPaths.xml", kPaths},
                                           {"templates", "scenes/TemplateCollection.oscn", ""}});
    // After the last level's results the menu rolls the closing credits.
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile"), parts.count("credits") > 0);
    if (parts.count("templates")) app.useTemplates("scenes/TemplateCollection.oscn");
    if (!app.start()->openScene("scenes/MainMenuScene.oscn", false)) return 0;
    app.play(parts);
    return 0;
}
