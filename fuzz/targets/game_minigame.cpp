// A mini-game level folder started as the map starts one, through the
// loading scene, then played by the command bytes (clicks on its objects or
// anywhere, presses of its buttons, keys and time steps) for up to two
// simulated minutes, through its results scene and back.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "level" (Level.oscn of
// levels/minigame_fuzz/), "configuration" (its MiniGameConfiguration.xml),
// "paths" (its HintPaths.xml), "hint" (the glow's scenes/HiddenObjectsHint.xml),
// "templates" (scenes/TemplateCollection.oscn), "results"
// (scenes/MiniCompletedScene.oscn), "profile" and "commands". A missing
// section is a small hidden-object game's, which finds its object at (120,
// 110) and whose hint button is its last node.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"
#include "game/flow/GLoadingLevelScene.h"
#include "minigames/MiniGameFixtures.h"

using namespace engine;

FUZZ_NUMBER_MUTATOR

namespace {

// The default level: a hidden-object scene whose one hit object, Key, sits at 100;100 with a 40 by
// 30 box, which holds the point (120, 110) where clicks find it. HintEffect is switched on and off
// by its HintOn and HintOff states. FoundNode starts disabled and names HOFoundStarNode, which
// kTemplates defines. Read as paths from levels/minigame_fuzz/, the ../../scenes/ references reach
// the hint settings and the picture that the "hint" and "picture" sections write.
const char* const kLevel = R"(<?xml version="1.0"?>
<SceneNode Type="GMiniGameHiddenScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Game"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="BgObjects"/></Properties>
        <SceneNode Type="GPathMovableNode"><Properties><string Name="Name" Value="HintTrailNode"/></Properties></SceneNode>
        <SceneNode Type="SpawnerNode"><Properties><string Name="Name" Value="FoundNode"/>
          <string Name="ObjTemplate" Value="HOFoundStarNode"/><bool Name="Enabled" Value="false"/></Properties></SceneNode>
        <SceneNode Type="GHOHintParticlesNode"><Properties><string Name="Name" Value="HintEffect"/>
          <string Name="ConfigurationFilename" Value="../../scenes/HiddenObjectsHint.xml"/>
          <atlasTexture Name="AtlasTexture" Value="../../scenes/Sparkle.png"/></Properties>
          <States>
            <State Name="HintOn"><StartAnimator Type="SetProps"><Properties><bool Name="Enabled" Value="true"/></Properties></StartAnimator></State>
            <State Name="HintOff"><StartAnimator Type="SetProps"><Properties><bool Name="Enabled" Value="false"/></Properties></StartAnimator></State>
          </States>
        </SceneNode>
      </SceneNode>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="HitObjects"/></Properties>
        <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Key"/>
          <vector3d Name="Position" Value="100;100;0"/><vector3d Name="Bounds" Value="40;30;0"/></Properties></SceneNode>
      </SceneNode>
    </SceneNode>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="UI"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TimeTarg"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TimeCurr"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="ObjCount"/></Properties></SceneNode>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Linet"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="LinetText"/></Properties></SceneNode>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="MenuButton"/>
        <vector3d Name="Position" Value="900;700;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
      <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="HintButton"/>
        <vector3d Name="Position" Value="780;700;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
    </SceneNode>
  </SceneNode>
</SceneNode>
)";

// MaxLevelTime and ExpertScore are the level's limits as the configuration gives them. HintPaths
// names the path file by its full path from the content root, where the "paths" section writes it,
// unlike the level's own ../../ references.
const char* const kConfiguration = R"(<?xml version="1.0"?>
<MiniGame>
  <MaxLevelTime Value="60000"/>
  <ExpertScore Value="600"/>
  <HintPaths Value="levels/minigame_fuzz/HintPaths.xml"/>
</MiniGame>
)";

// The one path carries the ID of the hit object Key. Its last point, (120, 115), lies inside Key's
// box, so a trail that follows the path ends on the object.
const char* const kPaths = R"(<?xml version="1.0"?>
<LevelPaths><CarPaths>
  <Path ID="Key"><p p="700, 700"/><p p="400, 400"/><p p="120, 115"/></Path>
</CarPaths></LevelPaths>
)";

// Holds only HOFoundStarNode, the star that FoundNode spawns; its LifeTime lets each spawned star
// end. The sprite names Sparkle.png without a folder, which, read from this file's folder, is the
// scenes/Sparkle.png the "picture" section writes.
const char* const kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="GShieldStarNode">
    <Properties>
      <string Name="Name" Value="HOFoundStarNode"/>
      <vector2d Name="VelocityAngleRange" Value="0;360"/>
      <vector2d Name="VelocityRange" Value="140;220"/>
      <vector2d Name="Accel1Range" Value="-260;-200"/>
      <int Name="LifeTime" Value="1400"/>
    </Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Star"/>
      <atlasTexture Name="AtlasTexture" Value="Sparkle.png"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

// LevelName matches the folder the level files are written to, and LevelIndex 23 is one past
// MaxUnlockedLevelIndex 22.
const char* const kProfile = "LevelIndex 23\nMaxUnlockedLevelIndex 22\nLevelName minigame_fuzz\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Sections parts = fuzz::textSections(data, size);
    // Each section the input gives is written over the default at its path, so the level reads
    // these files when it loads. The "loading" and "picture" sections can be given as well.
    fuzz::SceneFuzzApp::writeFiles(
        parts, {{"level", "levels/minigame_fuzz/Level.oscn", kLevel},
                {"configuration", "levels/minigame_fuzz/MiniGameConfiguration.xml", kConfiguration},
                {"paths", "levels/minigame_fuzz/HintPaths.xml", kPaths},
                {"hint", "scenes/HiddenObjectsHint.xml", fuzz::kHintParticlesXml},
                {"templates", "scenes/TemplateCollection.oscn", kTemplates},
                {"results", "scenes/MiniCompletedScene.oscn", minigame_tests::completedSceneXml()},
                {"loading", "scenes/LoadingLevelScene.oscn", fuzz::kLoadingSceneXml},
                {"picture", "scenes/Sparkle.png", fuzz::sheetPng()}});
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile", kProfile));
    app.useTemplates("scenes/TemplateCollection.oscn");
    // The loading scene is opened directly, as the map does when it starts a level. The cast is
    // null both when the scene fails to load and when the "loading" section makes it another kind,
    // and the run then ends.
    auto* loading = dynamic_cast<game::GLoadingLevelScene*>(
        app.start()->openScene("scenes/LoadingLevelScene.oscn", false));
    if (!loading) return 0;
    // The name must be set before play, because play's time steps are what drive the loading scene
    // on to the level.
    loading->setLevelName("minigame_fuzz");
    app.play(parts);
    // libFuzzer takes 0 as the normal result, so every path returns it.
    return 0;
}
