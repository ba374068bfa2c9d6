/*
 * Holds each scene, template set, tutorial and configuration as a raw XML string that the flow
 * tests' setup writes into a temporary content folder before the game object is created. In every
 * scene string, a SceneNode's Type names the class to build, and its Name property is the name the
 * game code looks the node up by. The configuration's InitMoney of 100000 is what each restart
 * round checks the level starts from again. The cutconfig case of the failure test cuts this
 * configuration off inside its Objective element.
 */
#pragma once
// The scenes a level is played through, small and without pictures: the
// loading scene with its progress bar, a HUD of the two nodes it needs, the
// objectives, results and in-game menu scenes, the tutorial's templates and a
// tutorial for the small test level (see support/HeadlessLevel.h), and that
// level's configuration won with two more hotels. The level flow tests play
// them on the game object, and the HUD's fuzz target starts from them.

namespace flow_tests {

// ProgressBg is 500 wide and Progress starts at width 0. The loading test expects Progress to be
// 500 wide once the bar has shown 100, after the steps 0, 10, 50, 60, 80 and 100. One test
// replaces this file with a version that has a two-second NavTo fade, to check that a failure
// during the opening still closes the scene.
inline constexpr const char* kLoadingScene = R"(<?xml version="1.0"?>
<SceneNode Type="GLoadingLevelScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="ProgressBg"/>
      <vector3d Name="Bounds" Value="500;40;0"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Progress"/>
      <vector3d Name="Bounds" Value="0;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// GameMenu sits inside InternalGamePlayScene. When this file is swapped for one whose root is a
// plain ControlNode, the loading scene logs "Unable to identify GamePlayScene.oscn" and returns to
// the start scene, so the GGamePlayScene root type is what lets it be used.
inline constexpr const char* kHudScene = R"(<?xml version="1.0"?>
<SceneNode Type="GGamePlayScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="InternalGamePlayScene"/></Properties>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="GameMenu"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// The flow test reads WelcomeText, Clock and GStar through the scene's getters and expects all
// three visible for a new player on level 1. WelcomeText must also end up with text.
inline constexpr const char* kObjectivesScene = R"(<?xml version="1.0"?>
<SceneNode Type="GLevelObjectivesScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="LevelText"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="WelcomeText"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="InfoText"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Clock"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="ExpertTimeText"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="GStar"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="ExpertScoreText"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="SStar"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="ScoreText"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// Each result row is a BaseNode holding a TextNode that is always named Text. That name repeats
// under five parents, so a row is reached by its own name first, as in getNode("TimeNode"). One
// test deletes this file to check that a won level logs the missing path and stays on the HUD.
inline constexpr const char* kCompletedScene = R"(<?xml version="1.0"?>
<SceneNode Type="GLevelCompletedScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="ExpertTimeNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TimeNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TimeScoreNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="ExpertScoreNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="ScoreNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="DoneText"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// This scene has no child nodes. The tests open it over the HUD with openScene(..., true) and call
// update once before pressing its buttons.
inline constexpr const char* kMenuScene = R"(<?xml version="1.0"?>
<SceneNode Type="GInGameMenuScene"/>)";

// These templates are written to scenes/TemplateCollection.oscn and registered through
// useTemplates. The tutorial test answers each message box by finding "Button" among
// TutorialWindow's children at depth 1, which is why SkipTutorialButton must keep its different
// name.
inline constexpr const char* kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="TutorialWindow"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="SkipTutorialButton"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TutorialArrow"/></Properties></SceneNode>
</SceneNode>)";

// A welcome message that pauses the level, a money letter, a building to
// wait for, and a last message.
inline constexpr const char* kTutorial = R"(<?xml version="1.0"?>
<Tutorial>
  <Hint MessageBox="true"><Text Value="Welcome"/><Actions><Action Type="GeneratePauseRequest"/></Actions></Hint>
  <Hint><Actions><Action Type="GenerateLetterRequest" BuildingTypes="Hotel1"/></Actions></Hint>
  <Hint><Text Value="Build a hotel"/><Actions><Action Type="BuildingCompleted" Buildings="Hotel1"/></Actions></Hint>
  <Hint MessageBox="true"><Text Value="Well done"/></Hint>
</Tutorial>)";

// The level is won with two more hotels.
inline constexpr const char* kConfiguration = R"(<?xml version="1.0"?>
<Level><Properties><stringw Name="Name" Value="1"/><int Name="DayLength" Value="60"/>
  <float Name="InitMoney" Value="100000"/><float Name="InitMaterialsCount" Value="500"/>
  <int Name="InitWorkersCount" Value="10"/></Properties>
  <Objectives><Objective Type="HaveTypedBuildingsCount" BuildingTypes="Hotel1;Hotel2" Value="3" MustOwn="true"/></Objectives>
</Level>)";

}  // namespace flow_tests
