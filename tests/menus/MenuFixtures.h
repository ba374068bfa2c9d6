/*
 * Builds, as XML text, a small shop scene and a small map scene together with the template
 * collections, upgrade catalogues and level scores they refer to. The shop's buttons name the
 * "ShopItem" card by TemplateName and the map's locations name "MapLocation", and each of those is
 * defined in the kTemplates of the same namespace, so a scene and its templates belong together.
 * shopXml lays out one card per entry of kButtonNames. mapXml places kLocations locations, each
 * tied to a level in kLevels, and adds six level hints built by hintXml. Every node comes without
 * pictures: only names, positions, bounds, texts and states are given.
 */
#pragma once
// Small shop and map scenes with the templates, catalogue and level scores
// they use, without pictures: the menus tests open them on the game object,
// and the fuzz targets of the shop and the map start from them.
#include <cstdint>
#include <string>

namespace menu_tests {

namespace shop_scene {

// The card as the shipped one is built: a face that records the last state
// it entered, so the test can see "Bought" and "Locked" reach the template.
inline constexpr const char* kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="ShopItem"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Face"/></Properties>
      <States>
        <State Name="Normal"><StartAnimator Type="SetProps"><Properties><stringw Name="Text" Value="Normal"/></Properties></StartAnimator></State>
        <State Name="NormalHover"><StartAnimator Type="SetProps"><Properties><stringw Name="Text" Value="NormalHover"/></Properties></StartAnimator></State>
        <State Name="NormalDisable"><StartAnimator Type="SetProps"><Properties><stringw Name="Text" Value="NormalDisable"/></Properties></StartAnimator></State>
        <State Name="Locked"><StartAnimator Type="SetProps"><Properties><stringw Name="Text" Value="Locked"/></Properties></StartAnimator></State>
      </States>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="TutorialWindow"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="SkipTutorialButton"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TutorialArrow"/></Properties></SceneNode>
</SceneNode>)";

// Free: Camping (a hotel) and AquaPark (a feature base). Hotels for sale:
// Hostel (needed by level 2), GuestHouse, BusinessHotel, HotelN5 and HotelN6.
// Tower costs one more than Pier; Far is sold only after level 8.
inline constexpr const char* kUpgrades = R"(<?xml version="1.0"?>
<UpgradesConfiguration>
  <Upgrade><Name Value="Camping"/><Price Value="0"/><Level Value="0"/></Upgrade>
  <Upgrade><Name Value="AquaPark"/><Price Value="0"/><Level Value="0"/></Upgrade>
  <Upgrade><Name Value="AquaParkFeature2"/><Price Value="500"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="REAgency"/><Price Value="700"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="REAgencyFeature2"/><Price Value="700"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="Hostel"/><Info Value="Hostels"/><Price Value="4000"/><Level Value="1"/><ObligatoryLevel Value="2"/></Upgrade>
  <Upgrade><Name Value="GuestHouse"/><Price Value="100"/><Level Value="1"/><ObligatoryLevel Value="3"/></Upgrade>
  <Upgrade><Name Value="BusinessHotel"/><Price Value="100"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="HotelN5"/><Price Value="100"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="HotelN6"/><Price Value="100"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="Pier"/><Price Value="6000"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="Tower"/><Price Value="6001"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="Near"/><Price Value="10"/><Level Value="8"/></Upgrade>
  <Upgrade><Name Value="Far"/><Price Value="10"/><Level Value="9"/></Upgrade>
</UpgradesConfiguration>)";

// Each name serves as both the button's node name and its UpgradeName. "Nowhere" has no entry in
// kUpgrades, and "Camping" is in the catalogue but has no button. The order sets each card's x
// position in shopXml: the card at index i stands at 70 * i.
inline constexpr const char* kButtonNames[] = {"Hostel", "GuestHouse", "BusinessHotel", "HotelN5", "HotelN6", "Pier",
                                    "Tower", "Near", "Far", "Nowhere", "AquaPark", "AquaParkFeature2",
                                    "REAgency", "REAgencyFeature2"};

// The nesting is GShopScene > Scene > {ScoreText, ShopButtons > {cards, Sign}, Hint1Node,
// ShopButtonHLNode}. The closing tags written at each step must keep that nesting intact.
inline std::string shopXml() {
    // The opening leaves Scene and ShopButtons open, so the loop below appends its cards inside
    // ShopButtons.
    std::string xml =
        "<?xml version=\"1.0\"?><SceneNode Type=\"GShopScene\">"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Scene\"/></Properties>"
        "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"ScoreText\"/></Properties></SceneNode>"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"ShopButtons\"/></Properties>";
    // Cards are 60 wide and spaced 70 apart, which leaves a 10-unit gap between neighbours. For
    // the 14 names, the last card starts at 910 and ends at 970, all at y 300.
    int x = 0;
    // The range loop walks the whole array, so adding a name adds a card without any other change.
    for (const char* name : kButtonNames) {
        // Each card gets a PriceText and a Bought child of its own, next to what the ShopItem
        // template supplies. The name is spliced in twice, as Name and as UpgradeName.
        xml += std::string("<SceneNode Type=\"GShopButton\"><Properties><string Name=\"Name\" Value=\"") + name +
               "\"/><vector3d Name=\"Position\" Value=\"" + std::to_string(x) +
               ";300;0\"/><vector3d Name=\"Bounds\" Value=\"60;80;0\"/>"
               "<string Name=\"TemplateName\" Value=\"ShopItem\"/><string Name=\"UpgradeName\" Value=\"" +
               name + "\"/></Properties>"
               "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"PriceText\"/></Properties></SceneNode>"
               "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Bought\"/></Properties></SceneNode>"
               "</SceneNode>";
        // The step is fixed, so a card's position depends only on its index in kButtonNames.
        x += 70;
    }
    // Sign is a plain ButtonNode among the cards rather than a GShopButton. It is the last child
    // of ShopButtons.
    xml += "<SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"Sign\"/></Properties></SceneNode>";
    // The leading "</SceneNode>" closes ShopButtons, so Hint1Node and ShopButtonHLNode are
    // children of Scene. Mark records "On" and "Off" as its text, the same way the card's face
    // records its states.
    xml += "</SceneNode>"
           "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Hint1Node\"/></Properties>"
           "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"Title\"/></Properties></SceneNode>"
           "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"Info\"/></Properties></SceneNode>"
           "</SceneNode>"
           "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"ShopButtonHLNode\"/></Properties>"
           "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"Mark\"/></Properties><States>"
           "<State Name=\"On\"><StartAnimator Type=\"SetProps\"><Properties><stringw Name=\"Text\" Value=\"On\"/></Properties></StartAnimator></State>"
           "<State Name=\"Off\"><StartAnimator Type=\"SetProps\"><Properties><stringw Name=\"Text\" Value=\"Off\"/></Properties></StartAnimator></State>"
           "</States></SceneNode></SceneNode>";
    // The two closings end Scene and then the root GShopScene.
    return xml + "</SceneNode></SceneNode>";
}

// The popup scene is a bare GAchievementUnlockedScene with no children and no properties.
inline constexpr const char* kPopup = R"(<?xml version="1.0"?>
<SceneNode Type="GAchievementUnlockedScene"/>)";

}  // namespace shop_scene

namespace map_scene {

// The location template as the shipped one is built: a selection ring, the
// star group with its looping "Wave" (2000 ms), the platform and the star.
inline constexpr const char* kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="MapLocation"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Selector"/>
      <bool Name="Visible" Value="false"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Star"/></Properties>
      <States><State Name="Wave"><Animator Type="KeyFrame" Name="Wave">
        <Properties><vector3d Name="Scale" Value="1;1;1"/></Properties>
        <KeyFrame t="0" Value0="1;1;1"/><KeyFrame t="1000" i="0" Value0="2;2;1"/>
        <KeyFrame t="1000" i="0" g="0" Value0="1;1;1"/></Animator></State></States>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Platform"/></Properties></SceneNode>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Star"/></Properties></SceneNode>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="MapMiniGame"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Selector"/>
      <bool Name="Visible" Value="false"/></Properties></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Star"/></Properties>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Platform"/></Properties></SceneNode>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Star"/></Properties></SceneNode>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="TutorialWindow"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="SkipTutorialButton"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TutorialArrow"/></Properties></SceneNode>
  <SceneNode Type="SceneNode"><Properties><string Name="Name" Value="MessageBox1Button"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TitleText"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="BodyText"/></Properties></SceneNode>
    <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Button"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// The index in this array is the location index. The mini-game sits at index 7, so location 8
// plays "level8".
inline constexpr const char* kLevels[] = {"level1", "level2", "level3", "level4", "level5",
                               "level6", "level7", "minigame_hidden", "level8"};
// This must not exceed the length of kLevels, because mapXml reads kLevels[i] for every i below
// it. Both are 9 here.
inline constexpr int32_t kLocations = 9;

// Makes one hint node named from n, for example n = 2 gives "LevelHint2Node". The node starts
// hidden and holds empty text, sprite and arrow children whose names are the only thing set.
inline std::string hintXml(int n) {
    // The Properties element is closed at once, so the children added below land directly under
    // the hint node.
    std::string xml = "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"LevelHint" +
                      std::to_string(n) + "Node\"/><bool Name=\"Visible\" Value=\"false\"/></Properties>";
    // There are five text children, among them TimeText, which the hint fills for a finished
    // level.
    for (const char* text : {"LevelText", "TimeText", "RankText", "Place1Text", "Place2Text"})
        xml += std::string("<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"") + text +
               "\"/></Properties></SceneNode>";
    // There are four sprite children with no picture.
    for (const char* sprite : {"Place1Sign", "Place2Sign", "Icon1", "Icon2"})
        xml += std::string("<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"") + sprite +
               "\"/></Properties></SceneNode>";
    // There are three arrow placeholders, left as plain BaseNodes.
    for (const char* arrow : {"Arrow", "ArrowL", "ArrowR"})
        xml += std::string("<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"") + arrow +
               "\"/></Properties></SceneNode>";
    // Only the hint node itself is closed here; the caller places the string inside Scene.
    return xml + "</SceneNode>";
}

// The nesting is GMapScene > Scene > {LocationButtons > {locations, Sign}, PlayButton,
// LevelHint1Node through LevelHint6Node}.
inline std::string mapXml() {
    // Scene and LocationButtons are left open for the loop that follows.
    std::string xml =
        "<?xml version=\"1.0\"?><SceneNode Type=\"GMapScene\">"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Scene\"/></Properties>"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"LocationButtons\"/></Properties>";
    // Locations step 90 apart along y 400, starting at x 100: location 0 is at 100 and location 8
    // is at 820.
    for (int32_t i = 0; i < kLocations; ++i) {
        // Every location uses the MapLocation template, including the mini-game at index 7;
        // MapMiniGame is never used here. Its caption is "Place i" and its level is kLevels[i], so
        // index 3 shows "Place 3" and plays "level4".
        xml += "<SceneNode Type=\"GMapLocationButton\"><Properties><string Name=\"Name\" Value=\"Location" +
               std::to_string(i) + "\"/><vector3d Name=\"Position\" Value=\"" + std::to_string(100 + i * 90) +
               ";400;0\"/><string Name=\"TemplateName\" Value=\"MapLocation\"/>"
               "<stringw Name=\"Text\" Value=\"Place " +
               std::to_string(i) + "\"/><string Name=\"AssociatedLevelName\" Value=\"" + kLevels[i] +
               "\"/></Properties></SceneNode>";
        // Something that is not a location among them is not counted.
        if (i == 3) xml += "<SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"Sign\"/></Properties></SceneNode>";
    }
    // The first "</SceneNode>" closes LocationButtons, which makes PlayButton a sibling of it
    // directly under Scene.
    xml += "</SceneNode><SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"PlayButton\"/>"
           "</Properties></SceneNode>";
    // Hints are numbered from 1 to 6; there is no LevelHint0Node.
    for (int n = 1; n <= 6; ++n) xml += hintXml(n);
    // The two closings end Scene and then the root GMapScene.
    return xml + "</SceneNode></SceneNode>";
}

// Level scores: level8 and the mini-game are not listed.
inline constexpr const char* kLevelScores = R"(<?xml version="1.0"?>
<LevelScores>
  <Level Name="level1" Score="1000" ExpertScore="2000" Time="420"/>
  <Level Name="level2" Score="1500" ExpertScore="3000" Time="480"/>
  <Level Name="level3" Score="2500" ExpertScore="5000" Time="600"/>
</LevelScores>)";

// Hostel is required by level 2 (location 1), Pier and Tower by level 8
// (location 8: level numbers skip the mini-game at 7); Garden by no level,
// Castle by a level past the map.
inline constexpr const char* kUpgrades = R"(<?xml version="1.0"?>
<UpgradesConfiguration>
  <Upgrade><Name Value="Hostel"/><Price Value="800"/><Level Value="1"/><ObligatoryLevel Value="2"/></Upgrade>
  <Upgrade><Name Value="Garden"/><Price Value="600"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="Pier"/><Price Value="900"/><Level Value="1"/><ObligatoryLevel Value="8"/></Upgrade>
  <Upgrade><Name Value="Tower"/><Price Value="900"/><Level Value="1"/><ObligatoryLevel Value="8"/></Upgrade>
  <Upgrade><Name Value="Castle"/><Price Value="900"/><Level Value="1"/><ObligatoryLevel Value="40"/></Upgrade>
</UpgradesConfiguration>)";

}  // namespace map_scene

}  // namespace menu_tests
