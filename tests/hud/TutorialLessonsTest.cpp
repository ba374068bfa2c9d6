// A shipped level's tutorial played headless at a person's pace, with the
// HUD's rules for what its buttons offer: the lesson about a building for
// sale comes with an offer the player can still take, and neither its window
// nor the boxes after it keep the player from pressing Buy. The first
// level's cafe lesson keeps its promise wherever the player was let put the
// second camping.
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/XmlReader.h"
#include "engine/visual/TextNode.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/hud/HudOffers.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/tutorial/GTutorial.h"
#include "support/HeadlessLesson.h"
#include "support/HeadlessLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using game::GBuildingNode;
using testing_support::HeadlessLesson;
using testing_support::HeadlessLevel;

namespace {

const std::filesystem::path kContentTree = LODGEROO_CONTENT_TREE;

// A press of a node of that name, as the HUD's buttons send it.
bool pressSwallowed(game::GTutorial& tutorial, BaseNode* node) {
    CountedRef<NodePressedEvent> press(new NodePressedEvent(node));
    return tutorial.handleEvent(press.get());
}

class TutorialLessonsTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kContentTree / "levels/level2/Tutorial.xml"))
            << "the built content tree has no level 2";
        HeadlessLevel::Options options;
        options.seed = GetParam();
        ASSERT_TRUE(level.load(kContentTree.string(), "levels/level2/", options)) << level.failure();
        std::string failure;
        ASSERT_TRUE(lesson.open(kContentTree, "levels/level2/Tutorial.xml", &level, failure)) << failure;
        tutorial = lesson.get();
        okButton = lesson.okButton();
        buyButton = CountedRef<BaseNode>(new BaseNode(nullptr, nullptr, nullptr));
        buyButton->setName(makeNameId("BuyButton"));
        repairButton = CountedRef<BaseNode>(new BaseNode(nullptr, nullptr, nullptr));
        repairButton->setName(makeNameId("RepairButton"));
    }

    // Runs the level and the tutorial together, as the HUD's timer does,
    // until the condition holds (at most limitMs).
    bool runUntil(const std::function<bool()>& done, uint32_t limitMs) {
        for (uint32_t t = 0; t < limitMs; t += 20) {
            if (done()) return true;
            level.advance(20);
            tutorial->update(20);
        }
        return done();
    }
    void run(uint32_t ms) {
        runUntil([] { return false; }, ms);
    }
    bool atStep(const char* text) const {
        return !tutorial->isFinished() &&
               tutorial->getSteps()[static_cast<size_t>(tutorial->getStepIndex())].stepText == stringw(text);
    }
    // The neighbour's building offered for sale that Buy can take now, with
    // most of its offer's time ahead; null when there is none.
    GBuildingNode* takeableOffer() const {
        for (GBuildingNode* building : level.scene()->buildings) {
            if (building->isForSale() && !building->isOwnedByThePlayer() &&
                game::offers::buy(*level.scene(), building).open() &&
                building->getSaleElapsed() * 2 < building->getSaleWait()) {
                return building;
            }
        }
        return nullptr;
    }
    // The money and the neighbours' offers, for failure messages.
    std::string offersText() const {
        std::string text = "; money " + std::to_string(static_cast<int>(level.scene()->money));
        for (const GBuildingNode* b : level.scene()->buildings) {
            if (b->isOwnedByThePlayer()) continue;
            text += std::string(", ") + nameOfId(b->getName()).c_str() + " at " +
                    std::to_string(static_cast<int>(level.scene()->buyCost(b).money)) +
                    (b->isForSale() ? " offered " + std::to_string(b->getSaleElapsed()) + " of " +
                                          std::to_string(b->getSaleWait()) + " ms"
                                    : " not offered");
        }
        return text;
    }
    GBuildingNode* broken() const {
        for (GBuildingNode* building : level.scene()->buildings) {
            if (building->getCondition() == GBuildingNode::kBroken) return building;
        }
        return nullptr;
    }

    HeadlessLevel level;
    HeadlessLesson lesson;  // after the level: unhooked before the level goes
    game::GTutorial* tutorial = nullptr;
    BaseNode* okButton = nullptr;
    CountedRef<BaseNode> buyButton;
    CountedRef<BaseNode> repairButton;
};

}  // namespace

// The player reads each window for a few seconds before doing what it asks,
// so the lesson comes after the level's own offer has run for a while.
TEST_P(TutorialLessonsTest, TheSaleLessonComesWithAnOfferBuyCanTake) {
    ASSERT_TRUE(runUntil([&] { return atStep("%Tutorial_L2_Welcome%"); }, 1000));
    run(4000);
    EXPECT_FALSE(pressSwallowed(*tutorial, okButton));
    ASSERT_TRUE(runUntil([&] { return atStep("%Tutorial_L2_Hostel%"); }, 1000));
    run(12000);
    GBuildingNode* place = level.building("Place02");
    ASSERT_TRUE(level.scene()->build(place, level.record("Hostel1")));
    ASSERT_TRUE(runUntil([&] { return atStep("%Tutorial_L2_Broken%"); }, 60000));
    run(10000);
    GBuildingNode* repaired = broken();
    ASSERT_NE(repaired, nullptr);
    EXPECT_FALSE(pressSwallowed(*tutorial, repaired));
    ASSERT_TRUE(runUntil([&] { return atStep("%Tutorial_L2_Repair%"); }, 1000));
    run(8000);
    EXPECT_FALSE(pressSwallowed(*tutorial, repairButton.get()));
    ASSERT_TRUE(level.scene()->repair(repaired));

    ASSERT_TRUE(runUntil([&] { return atStep("%Tutorial_L2_Sale%"); }, 1000));
    GBuildingNode* offer = takeableOffer();
    ASSERT_NE(offer, nullptr) << "the lesson shows no offer that Buy can take with most of its time left, at "
                              << level.scene()->totalTimeMs << " ms" << offersText();
    // Buy stays offered while the player reads the lesson and the goals after it.
    run(5000);
    EXPECT_TRUE(game::offers::buy(*level.scene(), offer).open());
    EXPECT_FALSE(pressSwallowed(*tutorial, buyButton.get()));
    EXPECT_FALSE(pressSwallowed(*tutorial, okButton));
    ASSERT_TRUE(runUntil([&] { return atStep("%Tutorial_L2_Goals%"); }, 1000));
    run(5000);
    EXPECT_TRUE(game::offers::buy(*level.scene(), offer).open());
    EXPECT_FALSE(pressSwallowed(*tutorial, buyButton.get()));
    EXPECT_TRUE(level.scene()->buyBuilding(offer));
    EXPECT_TRUE(offer->isOwnedByThePlayer());
}

// Seeds that draw each of the level's own offers: the hostel or the cafe
// first, early or late, short or long.
INSTANTIATE_TEST_SUITE_P(Seeds, TutorialLessonsTest, ::testing::Range(1u, 9u));

namespace {

// The first level's lesson over the level, hooked in as the HUD hooks it, with
// stand-ins for the HUD's controls the steps ask for.
class FirstLesson {
public:
    bool open(std::string& failure) {
        if (!level.load(kContentTree.string(), "levels/level1/")) {
            failure = level.failure();
            return false;
        }
        if (!lesson.open(kContentTree, "levels/level1/Tutorial.xml", &level, failure)) return false;
        tutorial = lesson.get();
        okButton = lesson.okButton();
        return true;
    }

    bool runUntil(const std::function<bool()>& done, uint32_t limitMs) {
        for (uint32_t t = 0; t < limitMs; t += 20) {
            if (done()) return true;
            level.advance(20);
            tutorial->update(20);
        }
        return done();
    }
    bool reach(const char* text) {
        return runUntil(
            [&] {
                return !tutorial->isFinished() &&
                       tutorial->getSteps()[static_cast<size_t>(tutorial->getStepIndex())].stepText == stringw(text);
            },
            120000);
    }
    const game::GTutorialStep& step() const {
        return tutorial->getSteps()[static_cast<size_t>(tutorial->getStepIndex())];
    }
    // A press of a control of that name, as the HUD sends it; true when the lesson took it.
    bool press(const char* name) {
        CountedRef<BaseNode> control(new BaseNode(nullptr, nullptr, nullptr));
        control->setName(makeNameId(name));
        return !pressSwallowed(*tutorial, control.get());
    }
    bool pressItem(const char* list, int32_t index) {
        CountedRef<BaseNode> node(new BaseNode(nullptr, nullptr, nullptr));
        node->setName(makeNameId(list));
        CountedRef<ListItemPressedEvent> item(new ListItemPressedEvent(node.get(), index));
        return !tutorial->handleEvent(item.get());
    }
    bool ok() { return !pressSwallowed(*tutorial, okButton); }

    HeadlessLevel level;
    HeadlessLesson lesson;  // after the level: unhooked before the level goes
    game::GTutorial* tutorial = nullptr;
    BaseNode* okButton = nullptr;
};

std::string bonusText(const GBuildingNode* building) {
    return std::string(nameOfId(building->getName()).c_str()) + " at " +
           std::to_string(building->getIncomeBonusPercent()) + "%";
}

}  // namespace

// The lesson is played with the second camping on each empty place of the
// player's that the step asking for its place takes: when the cafe opens
// where its step points, the box after it says the camping beside it earns
// 10% more and shows it on its badge. So the cafe's reach holds that camping,
// its bonus rose by the cafe's own, and its badge says so.
TEST(FirstLessonTest, TheCafeBoxsPromiseHoldsWhereverTheSecondCampingWasLetGo) {
    std::vector<std::string> emptyPlaces;
    {
        HeadlessLevel start;
        ASSERT_TRUE(start.load(kContentTree.string(), "levels/level1/")) << start.failure();
        for (const GBuildingNode* building : start.scene()->buildings) {
            if (building->isOwnedByThePlayer() && building->getRecord() && building->getRecord()->Level == 0)
                emptyPlaces.push_back(nameOfId(building->getName()).c_str());
        }
    }
    ASSERT_GE(emptyPlaces.size(), 2u);
    int taken = 0;
    // Each place is played to its end, whatever another place showed.
    const auto play = [&](const std::string& name) {
        SCOPED_TRACE("the second camping on " + name);
        FirstLesson lesson;
        std::string failure;
        ASSERT_TRUE(lesson.open(failure)) << failure;
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Welcome%"));
        EXPECT_TRUE(lesson.ok());
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_PickPlace%"));
        GBuildingNode* camping = lesson.level.building(name.c_str());
        ASSERT_TRUE(camping);
        if (pressSwallowed(*lesson.tutorial, camping)) return;  // the step does not take it
        ++taken;
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Hotels%"));
        EXPECT_TRUE(lesson.press("HotelsButton"));
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Camping%"));
        EXPECT_TRUE(lesson.pressItem("HotelsBuildList", 0));
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Building%"));
        ASSERT_TRUE(lesson.level.scene()->build(camping, lesson.level.record("Camping1")));
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Income%"));
        EXPECT_TRUE(lesson.ok());
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Materials%"));
        EXPECT_TRUE(lesson.press("Tab4Button"));
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_BuyMaterials%"));
        EXPECT_TRUE(lesson.pressItem("BuyMaterialsList", 0));
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Workers%"));
        EXPECT_TRUE(lesson.press("Tab5Button"));
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_HireWorkers%"));
        EXPECT_TRUE(lesson.ok());
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Letter%"));
        EXPECT_TRUE(lesson.ok());
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_Cafe%"));
        // The cafe goes where the step's arrow points.
        ASSERT_EQ(lesson.step().arrows.size(), 1u);
        GBuildingNode* cafePlace =
            lesson.level.building(nameOfId(lesson.step().arrows[0].target).c_str());
        ASSERT_TRUE(cafePlace) << "the cafe step's arrow names no place";
        const float before = camping->getIncomeBonusPercent();
        game::GBuildingConfig* cafe = lesson.level.record("Cafe");
        ASSERT_TRUE(cafe);
        ASSERT_TRUE(lesson.level.scene()->build(cafePlace, cafe))
            << "no cafe can go on " << nameOfId(cafePlace->getName()).c_str();
        ASSERT_TRUE(lesson.reach("%Tutorial_L1_SelectCafe%"));
        const std::vector<GBuildingNode*> reached = cafePlace->buildingsInServeArea(cafePlace->getRecord());
        EXPECT_TRUE(std::find(reached.begin(), reached.end(), camping) != reached.end())
            << "the cafe on " << nameOfId(cafePlace->getName()).c_str() << " does not reach the camping";
        EXPECT_FLOAT_EQ(camping->getIncomeBonusPercent() - before, cafe->ServeAreaIncomeBonus) << bonusText(camping);
        EXPECT_FLOAT_EQ(cafe->ServeAreaIncomeBonus, 10.0f) << "the box says 10%";
        const TextNode* badge = camping->getSmileIcon();
        ASSERT_TRUE(badge) << "the camping has no badge";
        EXPECT_TRUE(badge->isVisible()) << bonusText(camping);
        const std::string shown = stringc(badge->getText()).c_str();
        EXPECT_EQ(shown, "+" + std::to_string(static_cast<int>(camping->getIncomeBonusPercent())) + "%");
    };
    for (const std::string& name : emptyPlaces) play(name);
    EXPECT_GE(taken, 1) << "the step takes no place";
}
