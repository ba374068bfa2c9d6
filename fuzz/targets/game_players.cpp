// The player selection opened over a plain scene as the main menu opens it
// (with the name input above it when no player is current), then played by
// the command bytes (clicks on the list, its buttons and the name field and
// anywhere, presses, typed letters, Esc and Enter, time steps) for up to two
// simulated minutes: players are added, deleted after the question and
// chosen, the chosen one's progress loaded.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "list"
// (scenes/SelectPlayerScene.oscn), "input"
// (scenes/SelectPlayerInputNameScene.oscn), "templates"
// (scenes/TemplateCollection.oscn), "profile" (the player "Ann", or "none")
// and "commands". A missing section is a small scene of each with the list's
// element template and the two-button question box.
#include "engine/content/ProfileStore.h"
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"

FUZZ_NUMBER_MUTATOR

namespace {

const char* const kList = R"(<?xml version="1.0"?>
<SceneNode Type="GSelectPlayerScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="ListNode"><Properties><string Name="Name" Value="PlayersList"/><vector3d Name="Position" Value="300;150;0"/>
      <vector3d Name="Bounds" Value="300;400;0"/><string Name="TemplateName" Value="PlayersList"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="OkButton"/>
      <vector3d Name="Position" Value="300;600;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="NewPlayerButton"/>
      <vector3d Name="Position" Value="420;600;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="DeletePlayerButton"/>
      <vector3d Name="Position" Value="540;600;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

const char* const kInput = R"(<?xml version="1.0"?>
<SceneNode Type="GSelectPlayerInputNameScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="EditNode"><Properties><string Name="Name" Value="NameEdit"/><vector3d Name="Position" Value="300;300;0"/>
      <vector3d Name="Bounds" Value="300;40;0"/><int Name="MaxTextLength" Value="12"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="OkButton"/>
      <vector3d Name="Position" Value="300;400;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="CancelButton"/>
      <vector3d Name="Position" Value="420;400;0"/><vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

const char* const kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="PlayersList"/></Properties>
    <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Element"/><vector3d Name="Bounds" Value="300;40;0"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/><vector3d Name="Bounds" Value="300;40;0"/></Properties></SceneNode>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="MessageBox2Buttons"/><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TitleText"/><vector3d Name="Bounds" Value="500;40;0"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="BodyText"/><vector3d Name="Position" Value="0;50;0"/>
      <vector3d Name="Bounds" Value="500;80;0"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/><vector3d Name="Position" Value="300;420;0"/>
      <vector3d Name="Bounds" Value="100;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Sections parts = fuzz::textSections(data, size);
    fuzz::SceneFuzzApp::writeFiles(parts, {{"list", "scenes/SelectPlayerScene.oscn", kList},
                                           {"input", "scenes/SelectPlayerInputNameScene.oscn", kInput},
                                           {"templates", "scenes/TemplateCollection.oscn", kTemplates}});
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile"));
    app.useTemplates("scenes/TemplateCollection.oscn");
    if (!app.start()->openScene("scenes/SelectPlayerScene.oscn", true)) return 0;
    if (!engine::getProfileStore().getCurrentProfile()) app.start()->openScene("scenes/SelectPlayerInputNameScene.oscn", true);
    app.play(parts);
    return 0;
}
