#pragma once
// A tutorial step asks for what ends it. A step whose window has no OK (a
// step that is not a message) goes away only when one of its actions is
// done, so its text must ask for each of them: a sentence of it holds a word
// that asks for the action ("build", "wait" or "click" for a building to be
// built; "click", "press", "select", "pick" or "choose" for a press; "point"
// for pointing at a card) and names what the action waits for in the words
// the screen uses, or points back at it ("one", "it", "them") after an
// earlier sentence named it ("Grand hotels: three levels of luxury. Build
// one."). What the screen calls it:
// - a building (BuildingCompleted, BuildingCompletedOrExist, BuildingPress):
//   the kind's shown name (its DisplayName as the dictionary writes it,
//   "Estate Agency"), in the singular or the plural; an empty place (a
//   record with no shown name, whose hint calls it "An empty place"): "place";
// - a control (ControlPress): the word on it in the HUD's scene ("Hotels",
//   "Repair"); for the controls that show a count or a picture instead, the
//   word of what they stand for: "materials" and "workers" for the two order
//   tabs, the feature's name ("live music") or its button's words for a
//   feature button;
// - a list item (ListItemPress, ListItemHovered): a building kind the level
//   offers for a build list, "order" for the materials orders, "crew" or
//   "workers" for the workers';
// - a press anywhere (MouseClick): "click"; a dirty building (WaitDirty):
//   "dirty"; a money letter (WaitLetter): "letter".
// A step with a text and none of those actions (one that waits a time, or
// pauses the level until it is closed) can only be left by OK: it must be a
// message step. Steps without a text show no window and are left out.
#include <string>
#include <vector>

namespace contentcheck {

// Checks "levels/<name>/Tutorial.xml" and every "scenes/*Tutorial*.xml" below
// the assets folder `root`, with "strings/Dictionary.xml", the records of
// "levels/common/BuildingsConfiguration.xml", each level's build list and the
// controls of "scenes/GamePlayScene.oscn". One line per step that waits for
// something its text does not ask, naming the file and the step.
std::vector<std::string> checkTutorialAsks(const std::string& root);

}  // namespace contentcheck
