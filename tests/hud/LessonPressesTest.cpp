// Every shipped lesson played headless over its level (the map's and the
// shop's over no level), step by step as a player who does one thing
// differently from the box: at each step that waits for a press (a building,
// a control, a list item, a message's OK) every wrong press the player can
// reach there comes first (each other place of the town, a building of the
// listed kinds in another state, the other controls and list items of the
// screen), and the step must still be waiting after each, and the right press
// must then be let through and end it. The steps that wait for the level (a
// building finished, a time, a request) are played as the level would. Before
// each step the player opens the pause menu and resumes: the step must stand
// as it stood, its window with its words and OK shown again.
//
// Which state the right building is in comes from the lesson itself where it
// caused it: after a step that asks the level to break, dirty or offer a
// building of some kinds, the next press on those kinds is about that
// building; else from what the step's action asks.
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/XmlReader.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameEvents.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/tutorial/GTutorial.h"
#include "game/tutorial/GTutorialAction.h"
#include "support/HeadlessLesson.h"
#include "support/HeadlessLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using game::GBuildingNode;
using game::GBuildingPressAction;
using testing_support::HeadlessLevel;

namespace {

const std::filesystem::path kContentTree = LODGEROO_CONTENT_TREE;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The controls and lists a scene file holds (by the names the screen's
// buttons and lists go by), the ones a player can press there.
void namesIn(const std::string& sceneFile, std::set<std::string>& controls, std::set<std::string>& lists) {
    const std::string text = readText(kContentTree / sceneFile);
    const std::regex name("Name\" Value=\"([A-Za-z0-9]+(Button|List))\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        const std::string found = (*it)[1];
        if (found == "SkipTutorialButton") continue;  // leaves the lesson: the owner's, not the step's
        ((*it)[2] == "List" ? lists : controls).insert(found);
    }
}

const char* stateName(int32_t state) {
    switch (state) {
        case GBuildingPressAction::kBroken: return "broken";
        case GBuildingPressAction::kDirty: return "dirty";
        case GBuildingPressAction::kForSale: return "for sale";
        case GBuildingPressAction::kBeingBuilt: return "being built";
        default: return "in any state";
    }
}

bool inState(const GBuildingNode* building, int32_t state) {
    switch (state) {
        case GBuildingPressAction::kBroken: return building->getCondition() == GBuildingNode::kBroken;
        case GBuildingPressAction::kDirty: return building->getCondition() == GBuildingNode::kDirty;
        case GBuildingPressAction::kForSale: return building->isForSale();
        case GBuildingPressAction::kBeingBuilt: return building->getJobState() == GBuildingNode::kConstructionJob;
        default: return true;
    }
}

bool listedIn(const array<NameId>& names, NameId name) {
    for (uint32_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return true;
    }
    return false;
}

NameId kindOf(const GBuildingNode* building) {
    return building->getRecord() ? building->getRecord()->Name : kNoName;
}

std::string describe(const GBuildingNode* building) {
    std::string text = std::string(nameOfId(building->getName()).c_str()) + " (" + nameOfId(kindOf(building)).c_str();
    if (!building->isOwnedByThePlayer()) text += ", a neighbour's";
    for (int32_t state : {GBuildingPressAction::kBroken, GBuildingPressAction::kDirty, GBuildingPressAction::kForSale,
                          GBuildingPressAction::kBeingBuilt}) {
        if (inState(building, state)) text += std::string(", ") + stateName(state);
    }
    return text + ")";
}

// One lesson, played.
class LessonPlay {
public:
    LessonPlay(const std::string& file, HeadlessLevel* level, std::set<std::string> controls,
               std::set<std::string> lists)
        : file_(file), level_(level), controls_(std::move(controls)), lists_(std::move(lists)) {}

    void play() {
        std::string failure;
        ASSERT_TRUE(lesson_.open(kContentTree, file_, level_, failure)) << failure;
        tutorial_ = lesson_.get();
        const size_t count = tutorial_->getSteps().size();
        for (size_t guard = 0; !tutorial_->isFinished() && guard < count; ++guard) {
            const int32_t index = tutorial_->getStepIndex();
            step_ = "step " + std::to_string(index + 1) + " (" +
                    stringc(tutorial_->getSteps()[static_cast<size_t>(index)].stepText).c_str() + ")";
            SCOPED_TRACE(step_);
            pauseAndResume();
            if (::testing::Test::HasFatalFailure()) break;
            playStep(tutorial_->getSteps()[static_cast<size_t>(index)]);
            if (::testing::Test::HasFatalFailure()) break;
            if (tutorial_->getStepIndex() == index) {
                ADD_FAILURE() << file_ << " " << step_ << " did not end";
                break;
            }
        }
        EXPECT_TRUE(tutorial_->isFinished()) << file_;
        lesson_.close();
    }

    int pressSteps() const { return pressSteps_; }

private:
    // ---- Time -------------------------------------------------------------------

    void tick() {
        if (level_) level_->advance(20);
        tutorial_->update(20);
    }
    bool runUntil(const std::function<bool()>& done, uint32_t limitMs) {
        for (uint32_t t = 0; t < limitMs; t += 20) {
            if (done()) return true;
            tick();
        }
        return done();
    }

    // ---- A pause -------------------------------------------------------------------

    // What the player sees of the step's window.
    struct Look {
        bool shown = false;
        uint32_t alpha = 0;
        stringw words;
        vector3df at;
        bool ok = false;
        bool skip = false;
        uint32_t arrows = 0;
    };
    Look look() const {
        Look seen;
        const BaseNode* window = tutorial_->getWindow();
        if (!window) return seen;
        seen.shown = window->isVisible();
        seen.alpha = window->getTintColor().getAlpha();
        if (tutorial_->getWindowText()) seen.words = tutorial_->getWindowText()->getText();
        seen.at = window->getPosition();
        seen.ok = tutorial_->getOkButton() && tutorial_->getOkButton()->isVisible();
        seen.skip = tutorial_->getSkipButton() && tutorial_->getSkipButton()->isVisible();
        seen.arrows = tutorial_->getArrowLayer() ? tutorial_->getArrowLayer()->getChildCount() : 0;
        return seen;
    }
    // The player opens the pause menu and resumes: the step stands as it
    // stood, with its window, words, OK and arrows.
    void pauseAndResume() {
        const int32_t index = tutorial_->getStepIndex();
        lesson_.run(500);  // the window's fade-in ends
        const Look before = look();
        ASSERT_TRUE(lesson_.cover()) << file_ << " " << step_ << ": the pause did not open";
        ASSERT_TRUE(lesson_.reveal()) << file_ << " " << step_ << ": the pause did not close";
        const Look after = look();
        ASSERT_EQ(tutorial_->getStepIndex(), index) << file_ << " " << step_ << ": a pause ended the step";
        const std::string where = file_ + " " + step_ + " after a pause: ";
        EXPECT_EQ(after.shown, before.shown) << where << "the window is " << (after.shown ? "shown" : "gone");
        EXPECT_EQ(after.alpha, before.alpha) << where << "the window's opacity";
        EXPECT_TRUE(after.words == before.words) << where << "the window's words changed";
        EXPECT_EQ(after.at, before.at) << where << "the window moved";
        EXPECT_EQ(after.ok, before.ok) << where << "OK is " << (after.ok ? "shown" : "gone");
        EXPECT_EQ(after.skip, before.skip) << where << "\"Skip tutorial\" is " << (after.skip ? "shown" : "gone");
        EXPECT_EQ(after.arrows, before.arrows) << where << "the arrows";
    }

    // ---- Presses -------------------------------------------------------------------

    BaseNode* named(const std::string& name) {
        CountedRef<BaseNode> node(new BaseNode(nullptr, nullptr, nullptr));
        node->setName(makeNameId(name.c_str()));
        held_.push_back(node);
        return node.get();
    }
    // True when the tutorial swallowed the press.
    bool press(BaseNode* node) {
        CountedRef<NodePressedEvent> event(new NodePressedEvent(node));
        return tutorial_->handleEvent(event.get());
    }
    bool pressItem(const std::string& list, int32_t index) {
        CountedRef<ListItemPressedEvent> event(new ListItemPressedEvent(named(list), index));
        return tutorial_->handleEvent(event.get());
    }

    struct Wrong {
        std::string what;
        std::function<void()> press;
    };
    // Each wrong press, and after each the step still waits. The lesson has
    // gone on past the step when one did not: the play stops there.
    void tryWrong(const std::vector<Wrong>& wrong, const std::string& waitsFor) {
        const int32_t index = tutorial_->getStepIndex();
        for (const Wrong& w : wrong) {
            w.press();
            tick();
            ASSERT_EQ(tutorial_->getStepIndex(), index) << file_ << " " << step_ << ": a press on " << w.what
                                                        << " ended the step that waits for " << waitsFor;
        }
    }
    // The right press goes through and ends the step.
    void right(const std::string& what, const std::function<bool()>& pressIt) {
        const int32_t index = tutorial_->getStepIndex();
        EXPECT_FALSE(pressIt()) << file_ << " " << step_ << ": the step blocks the press it asks for, on " << what;
        tick();
        EXPECT_NE(tutorial_->getStepIndex(), index) << file_ << " " << step_ << ": a press on " << what
                                                    << " did not end the step";
    }

    std::vector<GBuildingNode*> buildings() const {
        std::vector<GBuildingNode*> found;
        if (!level_) return found;
        for (GBuildingNode* b : level_->scene()->buildings) {
            if (b && b->isVisible()) found.push_back(b);
        }
        return found;
    }
    // Every press but the excepted ones: each place of the town, each control
    // and each list's first items.
    std::vector<Wrong> allPresses(const std::function<bool(GBuildingNode*)>& buildingIsRight,
                                  const std::function<bool(const std::string&)>& controlIsRight,
                                  const std::function<bool(const std::string&, int32_t)>& itemIsRight) {
        std::vector<Wrong> wrong;
        for (GBuildingNode* b : buildings()) {
            if (!buildingIsRight(b)) wrong.push_back({describe(b), [this, b] { press(b); }});
        }
        for (const std::string& control : controls_) {
            if (!controlIsRight(control)) wrong.push_back({control, [this, control] { press(named(control)); }});
        }
        for (const std::string& list : lists_) {
            for (int32_t i = 0; i < 7; ++i) {
                if (!itemIsRight(list, i))
                    wrong.push_back({list + " item " + std::to_string(i), [this, list, i] { pressItem(list, i); }});
            }
        }
        return wrong;
    }

    // ---- Steps -------------------------------------------------------------------

    void playStep(const game::GTutorialStep& step) {
        const GBuildingPressAction* building = nullptr;
        const game::GControlPressAction* control = nullptr;
        const game::GListItemPressAction* item = nullptr;
        bool anyPress = false;
        for (const auto& action : step.actions) {
            if (auto* a = dynamic_cast<const GBuildingPressAction*>(action.get())) building = a;
            if (auto* a = dynamic_cast<const game::GControlPressAction*>(action.get())) control = a;
            if (auto* a = dynamic_cast<const game::GListItemPressAction*>(action.get())) item = a;
            if (dynamic_cast<const game::GMouseClickAction*>(action.get())) anyPress = true;
        }
        if (building) return pressBuilding(*building);
        if (control) return pressControl(*control);
        if (item) return pressListItem(*item);
        if (anyPress) return pressAnything();
        if (step.messageBox) return pressOk();
        playLevelStep(step);
    }

    // The state the lesson left the kinds of this press in, if it caused one.
    int32_t causedState(const array<NameId>& kinds) {
        int32_t state = GBuildingPressAction::kAnyState;
        for (auto it = caused_.begin(); it != caused_.end();) {
            if (it->first == kNoName || listedIn(kinds, it->first)) {
                state = it->second;
                it = caused_.erase(it);
            } else {
                ++it;
            }
        }
        return state;
    }

    void pressBuilding(const GBuildingPressAction& action) {
        ++pressSteps_;
        const array<NameId>& kinds = action.getBuildingTypes();
        int32_t state = causedState(kinds);
        if (state == GBuildingPressAction::kAnyState) state = action.getState();
        auto isRight = [&](GBuildingNode* b) { return listedIn(kinds, kindOf(b)) && inState(b, state); };
        std::string kindsText;
        for (uint32_t i = 0; i < kinds.size(); ++i) kindsText += (i ? "/" : "") + std::string(nameOfId(kinds[i]).c_str());
        const std::string waitsFor = "a press on a " + kindsText + " " + stateName(state);
        // The player waits for what the step talks about to stand.
        GBuildingNode* chosen = nullptr;
        runUntil(
            [&] {
                for (GBuildingNode* b : buildings()) {
                    if (!chosen && isRight(b)) chosen = b;
                }
                return chosen != nullptr;
            },
            60000);
        ASSERT_TRUE(chosen) << file_ << " " << step_ << ": nothing in the town answers " << waitsFor;
        tryWrong(allPresses(isRight, [](const std::string&) { return false; },
                            [](const std::string&, int32_t) { return false; }),
                 waitsFor);
        if (::testing::Test::HasFatalFailure()) return;
        // The right building may have been pressed away from its state in
        // between (a press the step let through); the first that still is.
        chosen = nullptr;
        for (GBuildingNode* b : buildings()) {
            if (!chosen && isRight(b)) chosen = b;
        }
        ASSERT_TRUE(chosen) << file_ << " " << step_ << ": nothing is left to answer " << waitsFor;
        lastPressed_ = chosen;
        right(describe(chosen), [&] { return press(chosen); });
    }

    void pressControl(const game::GControlPressAction& action) {
        ++pressSteps_;
        const array<NameId>& names = action.getControls();
        ASSERT_FALSE(names.empty());
        auto isRight = [&](const std::string& control) { return listedIn(names, makeNameId(control.c_str())); };
        const std::string wanted = nameOfId(names[0]).c_str();
        tryWrong(allPresses([](GBuildingNode*) { return false; }, isRight,
                            [](const std::string&, int32_t) { return false; }),
                 "a press on " + wanted);
        if (::testing::Test::HasFatalFailure()) return;
        right(wanted, [&] { return press(named(wanted)); });
    }

    // Any press ends the step (and is swallowed): there is no wrong one.
    void pressAnything() {
        ++pressSteps_;
        const int32_t index = tutorial_->getStepIndex();
        press(named("GoalsButton"));
        tick();
        EXPECT_NE(tutorial_->getStepIndex(), index) << file_ << " " << step_ << ": a press did not end the step";
    }

    void pressListItem(const game::GListItemPressAction& action) {
        ++pressSteps_;
        const std::string list = nameOfId(action.getList()).c_str();
        const array<int32_t>& indices = action.getIndices();
        ASSERT_FALSE(indices.empty());
        auto isRight = [&](const std::string& l, int32_t i) {
            if (l != list) return false;
            for (uint32_t k = 0; k < indices.size(); ++k) {
                if (indices[k] == i) return true;
            }
            return false;
        };
        tryWrong(allPresses([](GBuildingNode*) { return false; }, [](const std::string&) { return false; }, isRight),
                 "a press on " + list + " item " + std::to_string(indices[0]));
        if (::testing::Test::HasFatalFailure()) return;
        right(list + " item " + std::to_string(indices[0]), [&] { return pressItem(list, indices[0]); });
    }

    void pressOk() {
        ++pressSteps_;
        BaseNode* ok = tutorial_->getOkButton();
        ASSERT_TRUE(ok);
        tryWrong(allPresses([](GBuildingNode*) { return false; }, [](const std::string&) { return false; },
                            [](const std::string&, int32_t) { return false; }),
                 "its OK");
        if (::testing::Test::HasFatalFailure()) return;
        right("OK", [&] { return press(ok); });
    }

    // A step that waits for the level: played as the level would play it.
    void playLevelStep(const game::GTutorialStep& step) {
        const int32_t index = tutorial_->getStepIndex();
        for (const auto& action : step.actions) {
            const game::GTutorialAction* a = action.get();
            if (auto* g = dynamic_cast<const game::GGenerateRequestAction*>(a)) {
                int32_t state = GBuildingPressAction::kAnyState;
                if (dynamic_cast<const game::GGenerateBrokenBuildingRequestAction*>(g)) state = GBuildingPressAction::kBroken;
                if (dynamic_cast<const game::GGenerateDirtyBuildingRequestAction*>(g)) state = GBuildingPressAction::kDirty;
                if (dynamic_cast<const game::GGenerateSellBuildingRequestAction*>(g)) state = GBuildingPressAction::kForSale;
                if (state == GBuildingPressAction::kAnyState) continue;
                if (g->getBuildingTypes().empty()) caused_.push_back({kNoName, state});
                for (uint32_t i = 0; i < g->getBuildingTypes().size(); ++i)
                    caused_.push_back({g->getBuildingTypes()[i], state});
            } else if (auto* c = dynamic_cast<const game::GBuildingCompletedAction*>(a)) {
                build(c->getBuildings(), step, true);
            } else if (auto* e = dynamic_cast<const game::GBuildingCompletedOrExistAction*>(a)) {
                build(e->getBuildingTypes(), step, false);
            }
        }
        runUntil([&] { return tutorial_->getStepIndex() != index; }, 300000);
    }

    // Builds the first listed kind on the place pressed last, else on an empty
    // place the step talks about, else on the first empty place of the player's.
    void build(const array<NameId>& kinds, const game::GTutorialStep& step, bool completion) {
        if (!level_ || kinds.empty()) return;
        game::GGameLevelScene* scene = level_->scene();
        auto empty = [](const GBuildingNode* b) {
            return b && b->isOwnedByThePlayer() && b->getRecord() && b->getRecord()->Level == 0 &&
                   b->getJobState() == GBuildingNode::kNoJob;
        };
        GBuildingNode* place = empty(lastPressed_) ? lastPressed_ : nullptr;
        for (const game::GTutorialArrow& arrow : step.arrows) {
            GBuildingNode* b = arrow.target != kNoName ? level_->building(nameOfId(arrow.target).c_str()) : nullptr;
            if (!place && empty(b)) place = b;
        }
        for (uint32_t i = 0; i < step.subjectNodes.size(); ++i) {
            GBuildingNode* b = level_->building(nameOfId(step.subjectNodes[i]).c_str());
            if (!place && empty(b)) place = b;
        }
        for (GBuildingNode* b : buildings()) {
            if (!place && empty(b)) place = b;
        }
        ASSERT_TRUE(place) << file_ << " " << step_ << ": no empty place to build on";
        game::GBuildingConfig* record = level_->record(nameOfId(kinds[0]).c_str());
        ASSERT_TRUE(record) << nameOfId(kinds[0]).c_str();
        // Enough in hand: what is played here is the lesson, not the purse.
        scene->money = std::max(scene->money, 1000000.0f);
        scene->materials = std::max(scene->materials, 1000.0f);
        scene->workers = std::max(scene->workers, int32_t{50});
        lastPressed_ = nullptr;
        if (scene->build(place, record)) return;
        // Not on this level's build list (a kind the shop sells): as if it stood.
        place->setRecord(record, false);
        place->setTemplateName(record->Name);
        scene->refresh();
        if (completion) {
            CountedRef<game::GBuildingCompletedEvent> done(new game::GBuildingCompletedEvent(place, record));
            tutorial_->handleEvent(done.get());
        }
    }

    const std::string file_;
    HeadlessLevel* level_;
    const std::set<std::string> controls_;
    const std::set<std::string> lists_;
    testing_support::HeadlessLesson lesson_;
    game::GTutorial* tutorial_ = nullptr;
    std::vector<CountedRef<BaseNode>> held_;
    std::vector<std::pair<NameId, int32_t>> caused_;
    GBuildingNode* lastPressed_ = nullptr;
    std::string step_;
    int pressSteps_ = 0;
};

}  // namespace

TEST(LessonPressesTest, EveryPressStepWaitsThroughWrongPressesAndTakesTheRightOne) {
    ASSERT_TRUE(std::filesystem::exists(kContentTree / "scenes/GamePlayScene.oscn")) << "no built content in "
                                                                                      << kContentTree;
    int lessons = 0, pressSteps = 0;
    std::set<std::string> hudControls, hudLists;
    namesIn("scenes/GamePlayScene.oscn", hudControls, hudLists);
    ASSERT_FALSE(hudControls.empty());
    for (int number = 1; number <= 40; ++number) {
        const std::string folder = "levels/level" + std::to_string(number) + "/";
        if (!std::filesystem::exists(kContentTree / folder / "Tutorial.xml")) continue;
        SCOPED_TRACE(folder);
        HeadlessLevel level;
        ASSERT_TRUE(level.load(kContentTree.string(), folder)) << level.failure();
        LessonPlay play(folder + "Tutorial.xml", &level, hudControls, hudLists);
        play.play();
        if (::testing::Test::HasFatalFailure()) return;
        ++lessons;
        pressSteps += play.pressSteps();
    }
    // The map's and the shop's lessons, over the buttons of their scenes.
    for (const auto& entry : std::filesystem::directory_iterator(kContentTree / "scenes")) {
        const std::string name = entry.path().filename().string();
        if (name.find("Tutorial") == std::string::npos || entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(name);
        std::set<std::string> controls, lists;
        namesIn(name.rfind("Shop", 0) == 0 ? "scenes/ShopScene.oscn" : "scenes/MapScene.oscn", controls, lists);
        LessonPlay play("scenes/" + name, nullptr, controls, lists);
        play.play();
        if (::testing::Test::HasFatalFailure()) return;
        ++lessons;
        pressSteps += play.pressSteps();
    }
    EXPECT_GT(lessons, 0);
    EXPECT_GT(pressSteps, 0);
}
