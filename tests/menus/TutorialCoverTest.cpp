// Every step of every shipped tutorial, laid out without a window over the
// built content as the game shows it, keeps what it talks about in sight: its
// window covers none of the step's subjects (what its actions name, what its
// "Subject" names, the selected building and its reach, what its arrows point
// at, the goals panel) nor its arrows nor any text of the screen it stands on
// (a title, a strip, a label), nor any subject of the window shown before it,
// where a click the earlier window asked for would land on the new window's
// OK or "Skip tutorial"; and no arrow lies on a subject but the one its
// tip touches, nor on the HUD's building panels. An arrow that names the
// control it points at reaches it with its tip, and its body lies on no other
// button, list item or text of the screen. The level steps stand
// over the level's town as the earlier steps leave it (the buildings they wait
// for built, the building they ask to press selected) under the HUD; the map
// and shop steps over their scenes. A level step's window also leaves in
// sight every place from which one of the level's goals is met where the
// place matters (as the content check's reach finds them): a player who does
// what the window says must still see where the goal wants the building.
//
// The game letterboxes every window onto the 1024 x 768 virtual screen with
// one uniform scale, so each size is checked on the rectangles as that size
// shows them.
#include "engine/content/CContentManager.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/ListNode.h"
#include "engine/content/Dictionary.h"
#include "engine/core/ContentType.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/XmlReader.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GShopScene.h"
#include "game/tutorial/GTutorial.h"
#include "game/tutorial/GTutorialAction.h"
#include "menus/BuiltContentAppTest.h"
#include "support/HeadlessLevel.h"
#include "support/GameWindowTestSupport.h"
#include "support/SetUpNeeds.h"
#include "tools/contentcheck/LevelReach.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

using menu_tests::kContentTree;

namespace {

constexpr int32_t kBuildingNodeType = 1139;

struct ScreenSize {
    int32_t width, height;
};
const ScreenSize kSizes[] = {{1024, 768}, {800, 600}};

// A rectangle of the virtual screen as a window of that size shows it.
rectf onScreen(const rectf& r, const ScreenSize& size) {
    const float scale = std::min(size.width / 1024.0f, size.height / 768.0f);
    const vector2df offset((size.width - 1024.0f * scale) / 2.0f, (size.height - 768.0f * scale) / 2.0f);
    return rectf(offset.X + r.UpperLeftCorner.X * scale, offset.Y + r.UpperLeftCorner.Y * scale,
                 offset.X + r.LowerRightCorner.X * scale, offset.Y + r.LowerRightCorner.Y * scale);
}

bool overlaps(const rectf& a, const rectf& b) {
    return std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) > std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X) &&
           std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) > std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y);
}

std::string text(const rectf& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)-(%.0f, %.0f)", r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
                  r.LowerRightCorner.X, r.LowerRightCorner.Y);
    return buffer;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names an action attribute lists, as the tutorial reads them.
std::vector<std::string> attributeNames(const std::string& element, const std::string& attribute) {
    std::vector<std::string> names;
    const std::string key = attribute + "=\"";
    const size_t at = element.find(key);
    if (at == std::string::npos) return names;
    const size_t end = element.find('"', at + key.size());
    std::stringstream list(element.substr(at + key.size(), end - at - key.size()));
    std::string name;
    while (std::getline(list, name, ';')) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// What a player reads or presses on a screen: a shown text by the letters it
// draws, a button, a list item.
struct ShownThing {
    const BaseNode* node;
    rectf rect;
    std::string what;
    bool text;
};

// The letters a text draws, on the virtual screen.
rectf lettersOf(const TextNode* text) {
    const rectf place = game::screenRectOf(text);
    rectf letters(0.0f, 0.0f, 0.0f, 0.0f);
    bool any = false;
    for (uint32_t i = 0; i < text->getGlyphQuadCount(); ++i) {
        for (const auto& corner : text->getGlyphQuad(i).vertices) {
            const vector2df at(place.UpperLeftCorner.X + corner.Pos.X, place.UpperLeftCorner.Y + corner.Pos.Y);
            if (any) letters.addInternalPoint(at);
            if (!any) letters = rectf(at, at);
            any = true;
        }
    }
    return letters;
}

// Everything shown under the node that a player reads or presses, but the
// skipped nodes (the tutorial's own window and arrows) and a scene shown
// inside by a scene manager of its own (the town under the HUD).
void collectShown(const BaseNode* node, const std::vector<const BaseNode*>& skipped, bool listItem,
                  std::vector<ShownThing>& found) {
    if (!node->isVisible() || node->isOfType(SceneManager::kTypeId)) return;
    if (std::find(skipped.begin(), skipped.end(), node) != skipped.end()) return;
    const std::string name = nameOfId(node->getName()).c_str();
    if (const auto* text = dynamic_cast<const TextNode*>(node)) {
        const rectf letters = lettersOf(text);
        if (letters.getWidth() > 0.0f && letters.getHeight() > 0.0f)
            found.push_back({node, letters, "the text \"" + std::string(stringc(text->getText()).c_str()) + "\"", true});
    } else if (listItem || node->isOfType(ButtonNode::kTypeId)) {
        const rectf rect = game::screenRectOf(node);
        if (rect.getWidth() > 0.0f && rect.getHeight() > 0.0f) found.push_back({node, rect, name, false});
    }
    const auto* control = dynamic_cast<const ControlNode*>(node);
    if (const BaseNode* look = control ? control->getTemplateRoot() : nullptr) {
        collectShown(look, skipped, false, found);
    }
    const auto* list = dynamic_cast<const ListNode*>(node);
    for (uint32_t i = 0; i < node->getChildCount(); ++i) {
        const BaseNode* child = node->getChild(i);
        if (list && child == list->getElementContainer()) {
            if (!child->isVisible()) continue;
            for (uint32_t e = 0; e < child->getChildCount(); ++e) collectShown(child->getChild(e), skipped, true, found);
        } else {
            collectShown(child, skipped, false, found);
        }
    }
}

bool within(const rectf& outer, const rectf& inner) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

bool isUnder(const BaseNode* node, const BaseNode* ancestor) {
    for (; node; node = node->getParent()) {
        if (node == ancestor) return true;
    }
    return false;
}

class TutorialCoverTest : public menu_tests::BuiltContentAppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openBuiltContent());
        if (IsSkipped()) return;
        addPlayer();
    }

    // A scene of the content tree, read without showing it.
    CountedRef<BaseNode> loadScene(const char* path) {
        CountedRef<Content> scene(app->getContentManager()->load(ContentType::SceneNode, path, true));
        auto* node = dynamic_cast<BaseNode*>(scene.get());
        EXPECT_TRUE(node) << path;
        return CountedRef<BaseNode>::share(node);
    }

    // A tutorial over the owner, read from the file of the content tree.
    CountedRef<game::GTutorial> tutorialOver(BaseNode* owner, const std::string& file) {
        const std::string xml = readText(std::filesystem::path(kContentTree) / file);
        EXPECT_FALSE(xml.empty()) << file;
        XmlReader reader(xml.data(), xml.size(), file.c_str());
        CountedRef<game::GTutorial> tutorial(
            new game::GTutorial(owner, manager()->getTemplateCollection(), app->getContentManager()));
        EXPECT_TRUE(tutorial->load(reader, nullptr)) << file;
        return tutorial;
    }

    // Lays out every step and records each fault, named by file and step.
    void checkSteps(game::GTutorial& tutorial, const std::string& file,
                    const std::function<void(size_t)>& before = nullptr) {
        const std::vector<game::GTutorialStep>& steps = tutorial.getSteps();
        ASSERT_FALSE(steps.empty()) << file;
        // The last step that showed a window: the player may still be about
        // to click what it named when the next window opens.
        size_t boxBefore = steps.size();
        for (size_t i = 0; i < steps.size(); ++i) {
            if (before) before(i);
            tutorial.showStepAt(static_cast<int32_t>(i));
            const game::GTutorialStep& step = steps[i];
            // The screen the step stands on, as it shows the step.
            const BaseNode* owner = tutorial.getArrowLayer() ? tutorial.getArrowLayer()->getParent() : nullptr;
            ASSERT_TRUE(owner) << file;
            std::vector<ShownThing> screen;
            for (uint32_t c = 0; c < owner->getChildCount(); ++c)
                collectShown(owner->getChild(c), {tutorial.getWindow(), tutorial.getArrowLayer()}, false, screen);
            const std::string name = file + " step " + std::to_string(i + 1) + " (" +
                                     stringc(step.stepText.size() > 0 ? step.stepText : stringw(L"no text")).c_str() +
                                     ")";
            for (const stringc& fault : tutorial.coverFaults(step)) faults.push_back(name + ": " + fault.c_str());
            // The same rectangles at each size the game letterboxes to.
            const bool windowShown = step.stepText.size() > 0 || step.linnet;
            const rectf window = tutorial.windowRect(step);
            for (const ScreenSize& size : kSizes) {
                const std::string at = " at " + std::to_string(size.width) + " x " + std::to_string(size.height);
                for (const game::GTutorialSubject& subject : tutorial.stepSubjects(step)) {
                    if (windowShown && overlaps(onScreen(window, size), onScreen(subject.rect, size)))
                        sizeFaults.push_back(name + at + ": the window covers " + subject.what.c_str());
                }
                if (windowShown && boxBefore < steps.size()) {
                    for (const game::GTutorialSubject& subject : tutorial.stepSubjects(steps[boxBefore])) {
                        if (overlaps(onScreen(window, size), onScreen(subject.rect, size)))
                            sizeFaults.push_back(name + at + ": the window covers " + subject.what.c_str() + " " +
                                                 text(onScreen(subject.rect, size)) + ", which step " +
                                                 std::to_string(boxBefore + 1) + "'s window talked about");
                    }
                }
                for (const GoalPlace& place : goalPlacesOf(tutorial)) {
                    if (windowShown && overlaps(onScreen(window, size), onScreen(place.rect, size)))
                        sizeFaults.push_back(name + at + ": the window covers " + place.name + ", from which goal " +
                                             std::to_string(place.goal) + " is met");
                }
                const rectf shown = onScreen(window, size);
                if (windowShown && (shown.UpperLeftCorner.X < 0.0f || shown.UpperLeftCorner.Y < 0.0f ||
                                    shown.LowerRightCorner.X > size.width || shown.LowerRightCorner.Y > size.height))
                    sizeFaults.push_back(name + at + ": the window leaves the screen " + text(shown));
                for (const ShownThing& thing : screen) {
                    if (windowShown && thing.text && overlaps(shown, onScreen(thing.rect, size)))
                        sizeFaults.push_back(name + at + ": the window covers " + thing.what + " " +
                                             text(onScreen(thing.rect, size)));
                }
                for (size_t a = 0; a < step.arrows.size(); ++a)
                    checkArrow(tutorial, step, a, owner, screen, size, name + at);
            }
            if (windowShown) boxBefore = i;
            ++laidOut;
            if (windowShown && tutorial.getWindow() && tutorial.getWindow()->getScale().X < 1.0f)
                shrunk.push_back(name + " at " + std::to_string(tutorial.getWindow()->getScale().X));
        }
    }

    // The places of the town from which a goal of the level being laid out
    // is met, where the tutorial finds them on the screen.
    struct GoalPlace {
        std::string name;
        int goal;
        rectf rect;
    };
    std::vector<GoalPlace> goalPlacesOf(const game::GTutorial& tutorial) const {
        std::vector<GoalPlace> found;
        for (const contentcheck::GoalPlaces& goal : levelGoals) {
            for (const std::string& place : goal.places) {
                // A step that names only the place: the tutorial's own rectangle for it.
                game::GTutorialStep probe;
                probe.subjectNodes.push_back(makeNameId(place.c_str()));
                for (const game::GTutorialSubject& subject : tutorial.stepSubjects(probe)) {
                    if (subject.what == place.c_str()) found.push_back({place, goal.goal, subject.rect});
                }
            }
        }
        return found;
    }

    // An arrow that names its control reaches it with its tip; its body
    // lies on no other button, list item or text of the screen (what is
    // drawn within the control, as a tab's count, is the control's).
    void checkArrow(const game::GTutorial& tutorial, const game::GTutorialStep& step, size_t index,
                    const BaseNode* owner,
                    const std::vector<ShownThing>& screen, const ScreenSize& size, const std::string& name) {
        const game::GTutorialArrow& arrow = step.arrows[index];
        const std::string which = ": arrow " + std::to_string(index + 1);
        const rectf body = onScreen(tutorial.arrowCover(arrow, true), size);
        const rectf tip = onScreen(rectf(arrow.position.X, arrow.position.Y, arrow.position.X, arrow.position.Y), size);
        const BaseNode* target = arrow.target != kNoName ? game::findShownChild(owner, arrow.target) : nullptr;
        if (arrow.target != kNoName && !target) {
            sizeFaults.push_back(name + which + " names " + nameOfId(arrow.target).c_str() + ", not on the screen");
            return;
        }
        const rectf control = target ? onScreen(game::screenRectOf(target), size) : rectf();
        if (target) {
            // The tip's own length may stop short of the control's edge.
            const float scale = std::min(size.width / 1024.0f, size.height / 768.0f);
            const float reach = 12.0f * arrow.scale * scale;
            const rectf reached(control.UpperLeftCorner.X - reach, control.UpperLeftCorner.Y - reach,
                                control.LowerRightCorner.X + reach, control.LowerRightCorner.Y + reach);
            if (!reached.isPointInside(tip.UpperLeftCorner))
                sizeFaults.push_back(name + which + " ends at " + text(tip) + ", short of " +
                                     nameOfId(arrow.target).c_str() + " " + text(control));
        }
        for (const ShownThing& thing : screen) {
            const rectf shown = onScreen(thing.rect, size);
            const bool itsOwn = target ? isUnder(thing.node, target) || within(control, shown)
                                       : shown.isPointInside(tip.UpperLeftCorner);
            if (!itsOwn && overlaps(body, shown))
                sizeFaults.push_back(name + which + " " + text(body) + " lies on " + thing.what + " " + text(shown) +
                                     (target ? std::string(", not on ") + nameOfId(arrow.target).c_str() : ""));
        }
    }

    void TearDown() override {
        for (const std::string& line : shrunk) std::printf("shrunk: %s\n", line.c_str());
        BuiltContentAppTest::TearDown();
    }

    std::vector<std::string> faults;
    std::vector<std::string> sizeFaults;
    std::vector<std::string> shrunk;
    int laidOut = 0;
    // The goals of the level whose steps are laid out, with the places that meet them.
    std::vector<contentcheck::GoalPlaces> levelGoals;
};

// What a step leaves behind in the town: the building it waits for stands
// (on the selected empty place, else on a place the step names, else on the
// first empty place of the player's), and the building it asks to press is
// the selected one. What stood before was never selected in between.
class Town {
public:
    explicit Town(testing_support::HeadlessLevel& level) : level_(level) {}

    void after(const std::string& hint) {
        size_t at = 0;
        while ((at = hint.find("<Action ", at)) != std::string::npos) {
            const std::string action = hint.substr(at, hint.find("/>", at) - at);
            at += 8;
            if (action.find("\"BuildingCompleted\"") != std::string::npos) {
                build(attributeNames(action, "Buildings"), hint, true);
            } else if (action.find("\"BuildingCompletedOrExist\"") != std::string::npos) {
                build(attributeNames(action, "BuildingTypes"), hint, false);
            } else if (action.find("\"BuildingPress\"") != std::string::npos) {
                const std::vector<std::string> state = attributeNames(action, "State");
                select(attributeNames(action, "BuildingTypes"), state.empty() ? "" : state.front());
            } else if (action.find("\"GenerateBrokenBuildingRequest\"") != std::string::npos) {
                strike(attributeNames(action, "BuildingTypes"), game::GBuildingNode::kBroken);
            } else if (action.find("\"GenerateDirtyBuildingRequest\"") != std::string::npos) {
                strike(attributeNames(action, "BuildingTypes"), game::GBuildingNode::kDirty);
            }
        }
    }

private:
    std::vector<game::GBuildingNode*> buildings() const {
        std::vector<game::GBuildingNode*> found;
        for (game::GBuildingNode* b : level_.scene()->buildings) {
            if (b) found.push_back(b);
        }
        return found;
    }
    static std::string recordName(const game::GBuildingNode* b) {
        return b->getRecord() ? nameOfId(b->getRecord()->Name).c_str() : "";
    }
    static bool isEmptyPlace(const game::GBuildingNode* b) {
        return b->getRecord() && b->getRecord()->Level == 0 && b->isOwnedByThePlayer();
    }

    // A step waiting for a completion ends on a new building; one waiting for a
    // building to exist ends at once when one stands.
    void build(const std::vector<std::string>& types, const std::string& hint, bool always) {
        if (types.empty()) return;
        for (game::GBuildingNode* b : always ? std::vector<game::GBuildingNode*>() : buildings()) {
            for (const std::string& type : types) {
                if (recordName(b) == type) return;
            }
        }
        game::GBuildingConfig* record = level_.record(types.front().c_str());
        if (!record) return;
        game::GBuildingNode* place = nullptr;
        for (game::GBuildingNode* b : buildings()) {
            if (!place && b->isFocused() && isEmptyPlace(b)) place = b;
        }
        for (const std::string& name : attributeNames(hint, "Nodes")) {
            game::GBuildingNode* b = level_.building(name.c_str());
            if (!place && b && isEmptyPlace(b)) place = b;
        }
        for (game::GBuildingNode* b : buildings()) {
            if (!place && isEmptyPlace(b)) place = b;
        }
        if (!place) return;
        place->setRecord(record, false);
        place->setTemplateName(record->Name);
        level_.scene()->refresh();
    }

    static bool isListed(const game::GBuildingNode* b, const std::vector<std::string>& types) {
        bool listed = false;
        for (const std::string& type : types) listed = listed || recordName(b) == type;
        return listed;
    }

    // A step that asks for a building in a state ends on one in it.
    void select(const std::vector<std::string>& types, const std::string& state) {
        bool chosen = false;
        for (game::GBuildingNode* b : buildings()) {
            const bool inState = state.empty() ||
                                 (state == "Broken" && b->getCondition() == game::GBuildingNode::kBroken) ||
                                 (state == "Dirty" && b->getCondition() == game::GBuildingNode::kDirty) ||
                                 (state == "ForSale" && b->isForSale()) ||
                                 (state == "BeingBuilt" && b->getJobState() == game::GBuildingNode::kConstructionJob);
            const bool listed = isListed(b, types) && inState;
            b->setFocused(listed && !chosen);
            chosen = chosen || listed;
        }
    }

    // A breakdown or dirt the step asks of the level strikes the first listed
    // building of the player's that runs.
    void strike(const std::vector<std::string>& types, int32_t condition) {
        for (game::GBuildingNode* b : buildings()) {
            if (b->isOperating() && (types.empty() || isListed(b, types))) {
                b->setCondition(condition);
                level_.scene()->refresh();
                return;
            }
        }
    }

    testing_support::HeadlessLevel& level_;
};

// The hints of a tutorial file, in order, as text.
std::vector<std::string> hintsOf(const std::string& xml) {
    std::vector<std::string> hints;
    size_t at = 0;
    while ((at = xml.find("<Hint", at)) != std::string::npos) {
        const size_t end = xml.find("</Hint>", at);
        hints.push_back(xml.substr(at, end - at));
        at = end;
    }
    return hints;
}

}  // namespace

TEST_F(TutorialCoverTest, EveryLevelStepKeepsWhatItTalksAboutInSight) {
    // Where each level's goals are met, read from the content tree (the working folder).
    const contentcheck::LevelReachReport reach = contentcheck::checkLevelReach(app->getContentManager());
    EXPECT_GE(reach.levels, 10);
    int files = 0;
    for (int number = 1; number <= 35; ++number) {
        const std::string folder = "levels/level" + std::to_string(number) + "/";
        const std::string file = folder + "Tutorial.xml";
        if (!std::filesystem::exists(std::filesystem::path(kContentTree) / file)) continue;
        SCOPED_TRACE(file);
        ++files;
        testing_support::HeadlessLevel level;
        ASSERT_TRUE(level.load(kContentTree, folder)) << level.failure();
        CountedRef<BaseNode> hud = loadScene("scenes/GamePlayScene.oscn");
        ASSERT_TRUE(hud);
        BaseNode* internal = hud->findChild(makeNameId("InternalGamePlayScene"), 1);
        ASSERT_TRUE(internal);
        // The level drawn inside the HUD, as the HUD shows it.
        internal->insertChildAfter(level.manager(), nullptr);
        {
            CountedRef<game::GTutorial> tutorial = tutorialOver(internal, file);
            tutorial->keepClear(makeNameId("GoalsNode"));
            tutorial->keepArrowsOut(makeNameId("BuildingInfoNode"));
            const std::vector<std::string> hints = hintsOf(readText(std::filesystem::path(kContentTree) / file));
            ASSERT_EQ(hints.size(), tutorial->getSteps().size());
            Town town(level);
            levelGoals.clear();
            for (const contentcheck::GoalPlaces& goal : reach.goalPlaces) {
                if (goal.level == folder) levelGoals.push_back(goal);
            }
            checkSteps(*tutorial, file, [&](size_t i) {
                if (i > 0) town.after(hints[i - 1]);
            });
            levelGoals.clear();
            tutorial->stop();
        }
        internal->removeChild(level.manager());
    }
    EXPECT_GE(files, 10);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    for (const std::string& fault : sizeFaults) ADD_FAILURE() << fault;
    EXPECT_GT(laidOut, 30);
}

TEST_F(TutorialCoverTest, MapAndShopStepsKeepWhatTheyTalkAboutInSight) {
    // Each tutorial as its scene opens it for a player at that point of the game.
    const struct {
        const char* scene;
        const char* file;
        const char* flag;
        int32_t maxUnlocked;
        const char* scores;
    } menus[] = {{"scenes/MapScene.oscn", "scenes/MapTutorial1.xml", "ShowTutorialMap1", 0, ""},
                 {"scenes/MapScene.oscn", "scenes/MapTutorial2.xml", "ShowTutorialMap2", 2, ""},
                 {"scenes/MapScene.oscn", "scenes/MapTutorial2Gold.xml", "ShowTutorialMap2", 2, "99999;99999;99999"},
                 {"scenes/ShopScene.oscn", "scenes/ShopTutorial1.xml", "ShowTutorialShop1", 0, ""},
                 {"scenes/ShopScene.oscn", "scenes/ShopTutorial2.xml", "ShowTutorialShop2", 7, ""}};
    showStart(new game::GBaseSceneNode(&context(), nullptr, nullptr));
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.file);
        player->setBool("ShowTutorialOn", true);
        // Only this tutorial is still to be seen.
        for (const char* flag : {"ShowTutorialMap1", "ShowTutorialMap2", "ShowTutorialShop1", "ShowTutorialShop2"}) {
            player->setBool(flag, false);
        }
        player->setBool(menu.flag, true);
        player->setInt("MaxUnlockedLevelIndex", menu.maxUnlocked);
        player->setInt("LevelIndex", menu.maxUnlocked);
        player->setString("Scores", menu.scores);
        BaseNode* opened = start->openScene(menu.scene, false);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(runUntil([&] { return top() == opened && !manager()->isBusy(top()); }));
        game::GTutorial* tutorial = nullptr;
        if (auto* map = dynamic_cast<game::GMapScene*>(opened)) tutorial = map->getTutorial();
        if (auto* shop = dynamic_cast<game::GShopScene*>(opened)) tutorial = shop->getTutorial();
        ASSERT_TRUE(tutorial) << "the scene shows no tutorial";
        checkSteps(*tutorial, menu.file);
        manager()->setScene(start.get());
        update(10);
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    for (const std::string& fault : sizeFaults) ADD_FAILURE() << fault;
}
