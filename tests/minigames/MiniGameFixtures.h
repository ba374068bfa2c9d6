/*
 * Supplies the scene markup and the player progress that the mini-game tests load.
 * `auctionSceneXml` builds one auction scene tree by splicing three copies of `zoneXml` under its
 * "Game" node. `completedSceneXml` gives a fixed results-scene tree, and `placeAtMiniGame` writes
 * the level keys of a player profile. The helpers share no state and can be called in any order.
 */
#pragma once
// Small auction scenes and configurations for the mini-game tests: the tree
// the auction binds (caption, clock, score, three zones whose money sprite
// follows the zone's states, and whose "Miss" shows when its state "Missed"
// starts), without pictures.
#include "engine/content/ProfileParameters.h"

#include <cstdint>
#include <string>

namespace minigame_tests {

// The player at a mini-game's place on the map (its level index and folder),
// as one who has not finished it yet: the place before it is the last one
// unlocked.
inline void placeAtMiniGame(engine::ProfileParameters* player, const char* folder, int32_t levelIndex) {
    // The last unlocked index is one below the mini-game's own, so a `levelIndex` of 23 leaves 22
    // unlocked, and a `levelIndex` of 0 stores -1.
    player->setInt("MaxUnlockedLevelIndex", levelIndex - 1);
    player->setInt("LevelIndex", levelIndex);
    // The folder name doubles as the level name, so it must match the folder the scene and
    // configuration files are written under.
    player->setString("LevelName", folder);
}

// Builds one zone's markup, named "Zone" plus the index. The index is taken as 1-based, because
// the position formula counts from 1.
inline std::string zoneXml(int index) {
    const std::string n = std::to_string(index);
    // Each zone is placed 300 units to the right of the previous one: index 1 gives 100, 2 gives
    // 400 and 3 gives 700. With zones 200 wide, neighbours keep a 100-unit gap and never overlap.
    const std::string x = std::to_string(100 + 300 * (index - 1));
    return R"(<SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Zone)" + n +
           R"("/><vector3d Name="Position" Value=")" + x + R"(;300;1"/><vector3d Name="Bounds" Value="200;150;0"/></Properties>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Obj"/></Properties>
        <States>
          <State Name="Normal"><StartAnimator Type="SetProps"><Properties><atlasTexture Name="AtlasTexture" Value=""/></Properties></StartAnimator></State>
          <State Name="NormalHover"><StartAnimator Type="SetProps"><Properties><atlasTexture Name="AtlasTexture" Value=""/></Properties></StartAnimator></State>
          <State Name="Pressed"><StartAnimator Type="SetProps"><Properties><atlasTexture Name="AtlasTexture" Value=""/></Properties></StartAnimator></State>
        </States>
      </SceneNode>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Miss"/><bool Name="Visible" Value="false"/></Properties>
        <States>
          <State Name="Missed"><StartAnimator Type="SetProps"><Properties><bool Name="Visible" Value="true"/></Properties></StartAnimator></State>
        </States>
      </SceneNode>
    </SceneNode>)";
}

// The result is a `std::string` because the zone markup is joined in at run time. The zones are
// appended in order 1, 2, 3 as children of "Game", beside the "UI" node and the menu button.
inline std::string auctionSceneXml() {
    return R"(<?xml version="1.0"?>
<SceneNode Type="GMiniGameAuctionScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="UI"/></Properties>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Linet"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="LinetText"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TimeLeft"/></Properties></SceneNode>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="LongArrow"/></Properties></SceneNode>
      <SceneNode Type="GEllipseSectorNode"><Properties><string Name="Name" Value="Ellipse"/></Properties></SceneNode>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="ScoreText"/></Properties></SceneNode>
    </SceneNode>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Game"/></Properties>
      )" + zoneXml(1) + zoneXml(2) + zoneXml(3) + R"(
    </SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="MenuButton"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";
}

// Returning `const char*` is sound here because the raw string literal has static storage, so the
// pointer stays valid after the call.
inline const char* completedSceneXml() {
    // `TimeNode` and `ScoreNode` each hold a child named "Text", so the two texts are told apart
    // only by their parent.
    return R"(<?xml version="1.0"?>
<SceneNode Type="GMiniCompletedScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TimeNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="ScoreNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="DoneText"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TitleText"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="OkButton"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";
}

}  // namespace minigame_tests
