// The world's effect nodes (balloons, fireworks, spiral movers, shield stars
// and shields, birds, lake waves, once-spawners, the hint glow and the
// weather) in a scene opened over a plain scene, drawn and run by the
// command bytes (clicks on them or anywhere, presses, time steps) for up to
// two simulated minutes: effects with a life time end and take themselves
// out while others spawn more.
//
// Sections (see fuzz/support/SceneFuzzSupport.h): "scene"
// (scenes/Effects.oscn, any scene kind), "templates"
// (scenes/TemplateCollection.oscn: what the spawners and birds name), "hint"
// (scenes/Hint.xml, the glow's settings), "weather" (scenes/Weather.xml),
// "profile" and "commands". A missing section is a small one of each.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/NumberMutator.h"
#include "fuzz/support/SceneFuzzSupport.h"

FUZZ_NUMBER_MUTATOR

namespace {

// The default scene: three SpawnerNodes name the Balloon, Swirl and Star templates at 2 to 4, 5 to
// 8 and 10 to 20 objects a second, as their ObjectsPerSecRange values give. The root is 1024 by
// 768, and each other effect kind has one node placed apart from the others. Gull names the Bird
// template through BirdTemplateID. Wave's Star sprite grows from scale 0.2 to 1 between the Blink
// keyframes at t 0 and 250, and Wave's LifeTime of 5000 ends it. Once lists two templates and two
// states, each separated by semicolons.
const char* const kScene = R"(<?xml version="1.0"?>
<SceneNode Type="SceneNode">
  <Properties><vector3d Name="Bounds" Value="1024;768;0"/></Properties>
  <SceneNode Type="SpawnerNode"><Properties><string Name="Name" Value="Balloons"/><vector3d Name="Position" Value="300;700;0"/>
    <string Name="ObjTemplate" Value="Balloon"/><vector2d Name="ObjectsPerSecRange" Value="2;4"/></Properties></SceneNode>
  <SceneNode Type="SpawnerNode"><Properties><string Name="Name" Value="Swirls"/><vector3d Name="Position" Value="500;300;0"/>
    <string Name="ObjTemplate" Value="Swirl"/><vector2d Name="ObjectsPerSecRange" Value="5;8"/></Properties></SceneNode>
  <SceneNode Type="SpawnerNode"><Properties><string Name="Name" Value="Stars"/><vector3d Name="Position" Value="200;200;0"/>
    <string Name="ObjTemplate" Value="Star"/><vector2d Name="ObjectsPerSecRange" Value="10;20"/></Properties></SceneNode>
  <SceneNode Type="GFireworkNode"><Properties><string Name="Name" Value="Rocket"/><vector3d Name="Position" Value="600;700;0"/>
    <vector2d Name="VelocityXRange" Value="-20;20"/><vector2d Name="VelocityYRange" Value="-480;-420"/>
    <vector2d Name="Acceleration" Value="0;150"/><vector2d Name="MoveTimeRange" Value="1100;1500"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Body"/><atlasTexture Name="AtlasTexture" Value="scenes/Sheet.png"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="GShieldEffectNode"><Properties><string Name="Name" Value="Shield"/><vector3d Name="Position" Value="400;400;0"/>
    <vector2d Name="Area1Rect1Size" Value="80;60"/><vector2d Name="Area1Rect2Size" Value="40;30"/><vector2d Name="Area2RectSize" Value="120;90"/>
    <int Name="MovingTime" Value="800"/><int Name="DisappearWaitTime" Value="300"/><int Name="DisappearTime" Value="400"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Part"/><atlasTexture Name="AtlasTexture" Value="scenes/Sheet.png"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="GCircularBirdNode"><Properties><string Name="Name" Value="Gull"/><vector3d Name="Position" Value="420;150;0"/>
    <string Name="BirdTemplateID" Value="Bird"/><vector2d Name="Ellipse1Size" Value="160;44"/><vector2d Name="Ellipse2Size" Value="30;12"/>
    <float Name="AngularVelocity1" Value="-12"/><float Name="AngularVelocity2" Value="55"/></Properties></SceneNode>
  <SceneNode Type="GLakeWaveNode"><Properties><string Name="Name" Value="Wave"/><vector3d Name="Position" Value="460;520;0"/>
    <vector3d Name="Bounds" Value="70;24;0"/><vector2d Name="StarBlinkRange" Value="300;800"/><int Name="LifeTime" Value="5000"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Wave"/></Properties>
      <States><State Name="Normal"/></States></SceneNode>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Star"/></Properties>
      <States><State Name="Blink"><Animator Type="KeyFrame" Name="Grow"><Properties><vector3d Name="Scale" Value="0.2;0.2;1"/></Properties>
        <KeyFrame t="0" Value0="0.2;0.2;1"/><KeyFrame t="250" i="0" Value0="1;1;1"/></Animator></State></States></SceneNode>
  </SceneNode>
  <SceneNode Type="OnceSpawnerNode"><Properties><string Name="Name" Value="Once"/><vector3d Name="Position" Value="210;580;0"/>
    <string Name="ObjTemplateIDs" Value="Balloon;Swirl"/><string Name="ObjState" Value="Up;Boost"/></Properties></SceneNode>
  <SceneNode Type="GHOHintParticlesNode"><Properties><string Name="Name" Value="Glow"/><vector3d Name="Position" Value="700;300;0"/>
    <string Name="ConfigurationFilename" Value="Hint.xml"/><atlasTexture Name="AtlasTexture" Value="scenes/Sheet.png"/></Properties></SceneNode>
  <SceneNode Type="GWeatherParticlesNode"><Properties><string Name="Name" Value="Snow"/>
    <string Name="ConfigurationFilename" Value="Weather.xml"/><atlasTexture Name="AtlasTexture" Value="scenes/Sheet.png"/></Properties></SceneNode>
</SceneNode>
)";

// Every name here is one the scene uses: Balloon, Swirl and Star for the spawners (Balloon and
// Swirl also for Once), and Bird for Gull. The first three templates each carry a LifeTime (3000,
// 1600 and 1400), which lets spawned effects end while the spawners keep going. AngleRange spans a
// full turn in radians (6.283 is about 2π), while VelocityAngleRange spans one in degrees.
const char* const kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="GBaloonNode"><Properties><string Name="Name" Value="Balloon"/>
    <vector2d Name="WidthRange" Value="6;14"/><vector2d Name="XVelocityRange" Value="6;12"/><vector2d Name="YVelocityRange" Value="-70;-50"/>
    <vector2d Name="YAccelRange" Value="-12;-6"/><vector2d Name="YAccelTimeRange" Value="1000;3000"/><int Name="LifeTime" Value="3000"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Body"/><atlasTexture Name="AtlasTexture" Value="scenes/Sheet.png"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="GSpiralMovableNode"><Properties><string Name="Name" Value="Swirl"/>
    <vector2d Name="RRange" Value="8;16"/><vector2d Name="RVelocityRange" Value="45;70"/><vector2d Name="RotVelocityRange" Value="120;240"/>
    <vector2d Name="AngleRange" Value="0;6.283"/><vector2d Name="AngleVelocityRange" Value="2;3.2"/><int Name="LifeTime" Value="1600"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Star"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="GShieldStarNode"><Properties><string Name="Name" Value="Star"/>
    <vector2d Name="VelocityAngleRange" Value="0;360"/><vector2d Name="VelocityRange" Value="140;220"/><vector2d Name="Accel1Range" Value="-260;-200"/>
    <vector2d Name="Accel1StartTimeRange" Value="0;100"/><vector2d Name="Accel1EndTimeRange" Value="500;700"/><int Name="LifeTime" Value="1400"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Star"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="GBirdNode"><Properties><string Name="Name" Value="Bird"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Body"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>
)";

// EmitRectangleXSize runs from -20 to 1044, 20 past each edge of the 1024-wide scene, and
// EmitRectangleYSize runs from -20 to 0, a strip just above the top. In the timeline, scale keys
// go from 0.6 at T 0 to 1 at T 0.5. Alpha keys rise from 0 to 1 by T 0.1 and fall back to 0 from T
// 0.9 to T 1, so particles fade in and out. If the lifetimes are in milliseconds and PPS counts
// particles a second, 40 a second that each live 9 to 12 seconds keep about 360 to 480 alive at
// once.
const char* const kWeather = R"(<?xml version="1.0"?>
<WeatherParticle>
  <EmitRectangleXSize Value="-20, 1044"/>
  <EmitRectangleYSize Value="-20, 0"/>
  <CenterPoint Value="512, 2000"/>
  <ParticleVelRange Value="60, 90"/>
  <ParticleAccRange Value="0, 0"/>
  <ParticleAngularVelocityRange Value="-30, 30"/>
  <ParticleNormalDeltaRange Value="5, 15"/>
  <ParticleNormalDeltaPeriodRange Value="1500, 3000"/>
  <ParticleLifetimeRange Value="9000, 12000"/>
  <PPS Value="40"/>
  <ParticleTimeline>
    <ScaleX><k T="0" V="0.6"/><k T="0.5" V="1"/></ScaleX>
    <ScaleY><k T="0" V="0.6"/><k T="0.5" V="1"/></ScaleY>
    <ColorA><k T="0" V="0"/><k T="0.1" V="1"/><k T="0.9" V="1"/><k T="1" V="0"/></ColorA>
  </ParticleTimeline>
</WeatherParticle>
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Sections parts = fuzz::textSections(data, size);
    // Each section the input gives replaces the default at its path. The "picture" section is
    // written too, as scenes/Sheet.png, the file that every AtlasTexture in the defaults names.
    fuzz::SceneFuzzApp::writeFiles(parts, {{"scene", "scenes/Effects.oscn", kScene},
                                           {"templates", "scenes/TemplateCollection.oscn", kTemplates},
                                           {"hint", "scenes/Hint.xml", fuzz::kHintParticlesXml},
                                           {"weather", "scenes/Weather.xml", kWeather},
                                           {"picture", "scenes/Sheet.png", fuzz::sheetPng()}});
    // No default profile is passed here, unlike the map and shop targets, so the profile text is
    // the "profile" section alone.
    fuzz::SceneFuzzApp app(fuzz::section(parts, "profile"));
    // The spawners and Gull build their objects from this collection, so it is named before any
    // scene loads.
    app.useTemplates("scenes/TemplateCollection.oscn");
    // The scene is opened over the plain scene with false, as the map and shop targets open theirs
    // (the players target passes true). A scene that fails to load ends the run.
    if (!app.start()->openScene("scenes/Effects.oscn", false)) return 0;
    app.play(parts);
    return 0;
}
