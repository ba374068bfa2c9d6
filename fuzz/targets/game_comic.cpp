// A comic scene opened over a plain scene as the map opens one, then played
// by the command bytes (clicks on its parts and texts or anywhere, presses,
// Esc, time steps) for up to two simulated minutes; its auction marker
// starts the auction through the loading scene, which finds a level of no
// mini-game and comes back.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "scene"
// (scenes/ComicsScene1.oscn), "templates" (scenes/TemplateCollection.oscn),
// "profile" and "commands". A missing scene section is a small comic of two
// parts, the second holding the auction marker.
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"

// Sits at file scope ahead of the anonymous namespace, so anything it declares keeps external
// linkage.
FUZZ_NUMBER_MUTATOR

namespace {

// The comic written when the input has no "scene" section. Each OnAppear and OnDisappear animator
// keeps the scale at 1;1;1, so it only takes time (100 ms, or 200 ms for Picture) and changes
// nothing on screen. Part1 spans x 0 to 500 and Part2 starts at x 512, so the two parts never
// overlap and a click falls in at most one of them. Only Part1's TextBg carries animators; the
// other text nodes appear and go at once. NavToMini3Marker in Part2 is the marker that starts the
// auction.
const char* const kComic = R"(<?xml version="1.0"?>
<SceneNode Type="GComicsScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="DarkBg"/></Properties>
      <States>
        <State Name="OnAppear"><Animator Type="KeyFrame" Name="A"><Properties><vector3d Name="Scale" Value="1;1;1"/></Properties><KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="100" i="0" Value0="1;1;1"/></Animator></State>
        <State Name="OnDisappear"><Animator Type="KeyFrame" Name="A"><Properties><vector3d Name="Scale" Value="1;1;1"/></Properties><KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="100" i="0" Value0="1;1;1"/></Animator></State>
      </States>
    </SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="BackButton"/>
      <vector3d Name="Position" Value="900;700;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Parts"/></Properties>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Part1"/><vector3d Name="Bounds" Value="500;380;0"/></Properties>
        <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Picture"/></Properties>
          <States>
            <State Name="OnAppear"><Animator Type="KeyFrame" Name="A"><Properties><vector3d Name="Scale" Value="1;1;1"/></Properties><KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="200" i="0" Value0="1;1;1"/></Animator></State>
            <State Name="OnDisappear"><Animator Type="KeyFrame" Name="A"><Properties><vector3d Name="Scale" Value="1;1;1"/></Properties><KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="200" i="0" Value0="1;1;1"/></Animator></State>
          </States>
        </SceneNode>
        <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Bg"/></Properties>
          <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TextBg"/><vector3d Name="Bounds" Value="200;60;0"/></Properties>
            <States>
              <State Name="OnAppear"><Animator Type="KeyFrame" Name="A"><Properties><vector3d Name="Scale" Value="1;1;1"/></Properties><KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="100" i="0" Value0="1;1;1"/></Animator></State>
              <State Name="OnDisappear"><Animator Type="KeyFrame" Name="A"><Properties><vector3d Name="Scale" Value="1;1;1"/></Properties><KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="100" i="0" Value0="1;1;1"/></Animator></State>
            </States>
          </SceneNode>
          <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TextBgNoWait"/><vector3d Name="Bounds" Value="200;60;0"/></Properties></SceneNode>
        </SceneNode>
      </SceneNode>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Part2"/><vector3d Name="Position" Value="512;0;0"/><vector3d Name="Bounds" Value="500;380;0"/></Properties>
        <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="NavToMini3Marker"/></Properties></SceneNode>
        <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Bg"/></Properties>
          <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TextBg"/><vector3d Name="Bounds" Value="200;60;0"/></Properties></SceneNode>
          <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TextBgNoDisappear"/><vector3d Name="Bounds" Value="200;60;0"/></Properties></SceneNode>
        </SceneNode>
      </SceneNode>
    </SceneNode>
  </SceneNode>
</SceneNode>
)";

}  // namespace

// Runs once per input and returns 0 on every path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A missing section falls back to a default below, or to no file at all.
    const fuzz::Sections parts = fuzz::textSections(data, size);
    // The empty default for "templates" writes no file. The loading scene and a bare level under
    // minigame_auction are always present, so the auction marker can reach a level with no
    // mini-game and come back.
    fuzz::SceneFuzzApp::writeFiles(parts, {{"scene", "scenes/ComicsScene1.oscn", kComic},
                                           {"templates", "scenes/TemplateCollection.oscn", ""},
                                           {"loading", "scenes/LoadingLevelScene.oscn", fuzz::kLoadingSceneXml},
                                           {"auction", "levels/minigame_auction/Level.oscn", "<SceneNode Type=\"BaseNode\"/>"}});
    // Constructed only after writeFiles, since it reads its configuration from the folder at that
    // point.
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile"));
    // Templates load only when the input supplies them, because the empty default leaves no file
    // to read.
    if (parts.count("templates")) app.useTemplates("scenes/TemplateCollection.oscn");
    // A null result, such as from an unreadable comic, ends the input before any commands are
    // played.
    if (!app.start()->openScene("scenes/ComicsScene1.oscn", false)) return 0;
    // Plays the "commands" bytes for at most kMostSimulatedMs, then two more seconds, before the
    // app is destroyed.
    app.play(parts);
    return 0;
}
