/*
 * Tests the objective kinds that a level reads from its Objective elements. Each objective is made
 * from its Type name by createObjective and then reads its own attributes. It is then checked
 * against a StubLevel for isMet, its count, its texts and its progress text. A fixture writes a
 * small dictionary to a temporary folder and installs it as the current one, so that texts with #p
 * placeholders resolve; TearDown removes it again. The cases cover how money, income and worker
 * goals round, how building counts are filtered and capped per type, how history actions are
 * counted, how concurrent features latch, and the notes on broken or dirty buildings left out.
 */
#include "ConfigTestSupport.h"
#include "engine/content/Dictionary.h"
#include "engine/core/TextConvert.h"
#include "game/config/LevelObjectives.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

using namespace config_test;
using game::GObjective;
using game::GObjectiveList;

namespace {

// Creates the objective from its Type attribute and reads the rest of the attributes into it. An
// unknown Type gives null, and nothing is then read.
std::unique_ptr<GObjective> objective(const std::string& attributes) {
    auto reader = xmlAtRoot("<Objective " + attributes + "/>");
    std::unique_ptr<GObjective> made(game::createObjective(reader->getAttributeValue(L"Type")));
    if (made) made->read(*reader);
    return made;
}

// Installs a dictionary with the objective keys for the test's life.
class ObjectiveTexts : public testing::Test {
protected:
    // MoneyDollar wraps money figures, so a progress reads "$1,235/$1,000". The Obj_ keys give the
    // goal texts, with #p taking the figure.
    void SetUp() override {
        const std::string path = dir_.write("d.xml",
                                            "<Dictionary><s n='MoneyDollar'>$#p</s><s n='Obj_Income'>Earn #p</s>"
                                            "<s n='Obj_IncomeFull'>Earn #p a day</s><s n='Obj_Workers'>Hire #p</s>"
                                            "<s n='Obj_HaveGuests'>Host #p</s></Dictionary>");
        ASSERT_TRUE(dictionary_.load(path.c_str()));
        engine::setCurrentDictionary(&dictionary_);
    }
    // dictionary_ dies with the fixture, so the global pointer must be cleared to keep later tests
    // from reaching it.
    void TearDown() override { engine::setCurrentDictionary(nullptr); }

    testing_support::TempDir dir_;
    engine::Dictionary dictionary_;
};

}  // namespace

TEST_F(ObjectiveTexts, SimpleKindsTestTheLevelAndShowTheirTexts) {
    StubLevel level;
    auto money = objective("Type='Money' Value='1000' InfoStr='%Goal%'");
    ASSERT_NE(money, nullptr);
    // Met when the money reads as the goal: the counter shows whole dollars.
    level.moneyValue = 999.49f;
    EXPECT_FALSE(money->isMet(level));
    // 999.5 rounds to 1000 and meets the goal, while 999.49 rounds to 999 and does not.
    level.moneyValue = 999.5f;
    EXPECT_TRUE(money->isMet(level));
    level.moneyValue = 1000.0f;
    EXPECT_TRUE(money->isMet(level));
    // With InfoStr set, the full text is that string as it stands, placeholder and all.
    EXPECT_TRUE(money->getText(true) == L"%Goal%");
    level.moneyValue = 1234.5f;
    // 1234.5 is shown rounded to 1,235, with a thousands separator, and both figures pass through
    // MoneyDollar.
    EXPECT_TRUE(money->getProgressText(level) == L"$1,235/$1,000");
    EXPECT_TRUE(money->getHint() == L"%GamePlay_CompleteHintMoney%");

    // A goal of a fraction reads as the whole figure it rounds to, and is met
    // when the income reads as that figure.
    auto income = objective("Type='Income' Value='2500.9'");
    // The goal 2500.9 reads as 2501. An income of 2500 reads as 2500 and falls short; 2500.5
    // rounds to 2501 and meets it.
    level.income = 2500.0f;
    EXPECT_FALSE(income->isMet(level));
    // The short text comes from Obj_Income and the full text from Obj_IncomeFull.
    EXPECT_TRUE(income->getText(false) == L"Earn 2,501");
    EXPECT_TRUE(income->getText(true) == L"Earn 2,501 a day");
    EXPECT_TRUE(income->getProgressText(level) == L"$2,500/$2,501");
    level.income = 2500.5f;
    EXPECT_TRUE(income->isMet(level));

    // A worker goal of 6.7 reads as 6, cut down rather than rounded, so six hired workers meet it.
    auto workers = objective("Type='Workers' Value='6.7'");
    level.hired = 5;
    EXPECT_FALSE(workers->isMet(level));
    level.hired = 6;
    EXPECT_TRUE(workers->isMet(level));
    EXPECT_TRUE(workers->getText(true) == L"Hire 6");
    EXPECT_TRUE(workers->getProgressText(level) == L"6/6");
    EXPECT_TRUE(workers->getHint() == L"%GamePlay_CompleteHintWorkers%");

    auto guests = objective("Type='GuestsCount' Value='20'");
    level.guestCount = 20;
    EXPECT_TRUE(guests->isMet(level));
    EXPECT_TRUE(guests->getText(true) == L"Host 20");
    EXPECT_TRUE(guests->getHint() == L"%GamePlay_CompleteHintGuests%");
}

// Only Objective elements whose Type matches a known kind exactly are kept: Money, Workers (its
// child is ignored) and HaveConcurrentFeatures make 3. The lowercase "money", the Objective with
// no Type and the Note element are skipped. Reading an empty list afterwards leaves 0, so a read
// replaces what was there.
TEST(LevelObjectives, ListReadsKnownKindsOnly) {
    GObjectiveList list;
    auto reader = xmlAtRoot(
        "<Objectives><Objective Type='Money'/><Objective Type='money'/><Objective/><Note Type='Money'/>"
        "<Objective Type='Workers'><Child/></Objective><Objective Type='HaveConcurrentFeatures'/></Objectives>");
    ASSERT_TRUE(list.read(*reader));
    EXPECT_EQ(list.size(), 3u);
    auto empty = xmlAtRoot("<Objectives/>");
    ASSERT_TRUE(list.read(*empty));
    EXPECT_EQ(list.size(), 0u);
}

// Six buildings: P1 owned camping, P2 unowned camping, P3 hostel with bonus 20, P4 a place with
// camping under construction, P5 a camping being destroyed, and P6 an empty place with bonus 30.
TEST(LevelObjectives, TypedBuildingsCount) {
    auto camping = record("Camping1");
    auto hostel = record("Hostel1");
    auto place = record("BuildingPlace", 0);
    StubLevel level;
    // Returns a reference into level.buildings. It stays valid only until the next push_back, so
    // each use finishes before the next add.
    auto add = [&](const game::GBuildingConfig* r, const char* placeName) -> StubBuilding& {
        StubBuilding b;
        b.current = r;
        b.place = id(placeName);
        level.buildings.push_back(b);
        return level.buildings.back();
    };
    add(camping.get(), "P1");
    add(camping.get(), "P2").owned = false;
    add(hostel.get(), "P3").incomeBonus = 20.0f;
    {
        StubBuilding& upgrading = add(place.get(), "P4");  // Camping1 under construction over a place
        upgrading.job = 1;
        upgrading.previous = camping.get();
    }
    add(camping.get(), "P5").job = 2;  // being destroyed
    add(place.get(), "P6").incomeBonus = 30.0f;

    struct Case {
        const char* attributes;
        int32_t count;
    };
    // Camping1 counts P1, P2 and P4 (3); MustOwn drops the unowned P2 (2), but 'TRUE' is not read
    // as true. With no filter, P1 to P4 count (4). MinIncomeBonus 15 takes P3 and P6 (2), or P3
    // alone (1) once the type is Hostel1. No building reaches MinServedGuests 1.
    const Case cases[] = {
        {"BuildingTypes='Camping1'", 3},
        {"BuildingTypes='Camping1' MustOwn='true'", 2},
        {"BuildingTypes='Camping1' MustOwn='TRUE'", 3},
        {"BuildingTypes='Camping1' PlaceNames='P2;P4'", 2},
        {"", 4},  // every built record counted, the destroyed one and the empty place left out
        {"MinIncomeBonus='15'", 2},  // no types: every building reaching the bonus, built or not
        {"MinIncomeBonus='15' BuildingTypes='Hostel1'", 1},
        {"MinServedGuests='1'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Value is 2 in every case, so the goal is met at a count of two and its progress reads
        // "count/2". This kind has no hint.
        auto goal = objective(std::string("Type='HaveTypedBuildingsCount' Value='2' ") + c.attributes);
        auto* counting = dynamic_cast<game::CountingObjective*>(goal.get());
        ASSERT_NE(counting, nullptr);
        EXPECT_EQ(counting->count(level), c.count);
        EXPECT_EQ(goal->isMet(level), c.count >= 2);
        EXPECT_TRUE(goal->getProgressText(level) == (std::to_wstring(c.count) + L"/2").c_str());
        EXPECT_TRUE(goal->getHint().empty());
    }
}

// Each type counts at most Value buildings. A has three, capped to 2, and B has one, giving "3/4".
// A copy of the B building makes B reach 2, and the goal is met.
TEST(LevelObjectives, EachTypeCountsUpToTheValuePerType) {
    auto a = record("A");
    auto b = record("B");
    StubLevel level;
    for (const auto* r : {a.get(), a.get(), a.get(), b.get()}) {
        StubBuilding building;
        building.current = r;
        level.buildings.push_back(building);
    }
    auto goal = objective("Type='HaveEachTypeBuildingsCount' BuildingTypes='A;B' Value='2' InfoStr='x'");
    EXPECT_TRUE(goal->getProgressText(level) == L"3/4");
    EXPECT_FALSE(goal->isMet(level));
    level.buildings.push_back(level.buildings.back());
    EXPECT_TRUE(goal->isMet(level));
    // No types: met at once.
    auto none = objective("Type='HaveEachTypeBuildingsCount' Value='2'");
    EXPECT_TRUE(none->isMet(level));
}

// Each action is an action code, a kind and a place. Code 0 appears three times, twice for A and
// once at P3; code 3 appears once.
TEST(LevelObjectives, HistoryActionsCount) {
    StubLevel level;
    level.actions = {{0, id("A"), id("P1")}, {0, id("B"), id("P2")}, {3, id("A"), id("P1")}, {0, id("A"), id("P3")}};
    struct Case {
        const char* attributes;
        int32_t count;
    };
    const Case cases[] = {
        {"Action='0'", 3},
        {"Action='0' BuildingTypes='A'", 2},
        {"Action='0' BuildingTypes='A' PlaceNames='P3'", 1},
        {"Action='3'", 1},
        {"", 3},  // a missing Action is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto goal = objective(std::string("Type='TypedHistoryActionsCount' Value='2' ") + c.attributes);
        EXPECT_EQ(dynamic_cast<game::CountingObjective*>(goal.get())->count(level), c.count);
    }
}

// BuildingTypes and FeatureIndices pair up by position: (Truck, 0) and (Truck, 1). The third index
// has no type and is dropped.
TEST(LevelObjectives, ConcurrentFeaturesLatchUntilReset) {
    auto truck = record("Truck", 1, 1);
    StubLevel level;
    StubBuilding first;
    first.current = truck.get();
    level.buildings = {first, first};
    // The extra index is ignored: two pairs.
    auto goal = objective("Type='HaveConcurrentFeatures' BuildingTypes='Truck;Truck' FeatureIndices='0;1;2'");
    auto* concurrent = dynamic_cast<game::HaveConcurrentFeaturesObjective*>(goal.get());
    ASSERT_NE(concurrent, nullptr);
    EXPECT_EQ(concurrent->featureIndices.size(), 2u);
    EXPECT_FALSE(goal->isMet(level));
    // Building 0 has both features on, but one building fills at most one pair, so the progress
    // reads 1/2.
    level.buildings[0].features[0] = 1;
    level.buildings[0].features[1] = 1;
    // One building cannot serve both pairs.
    EXPECT_TRUE(goal->getProgressText(level) == L"1/2");
    EXPECT_FALSE(goal->isMet(level));
    level.buildings[1].features[1] = 1;
    EXPECT_TRUE(goal->isMet(level));
    // Once met it stays met, until reset.
    level.buildings[1].features[1] = 0;
    EXPECT_TRUE(goal->isMet(level));
    // After reset the goal checks afresh. Building 1's feature is now off, so only one pair is
    // filled.
    goal->reset();
    EXPECT_FALSE(goal->isMet(level));
    // A building with a condition does not count.
    level.buildings[1].features[1] = 1;
    level.buildings[1].cond = 1;
    EXPECT_FALSE(goal->isMet(level));
}

// A goal on owned buildings does not count a broken or a dirty one; its
// progress says so, and names only the buildings a repair or a cleaning
// would make count.
TEST_F(ObjectiveTexts, AGoalOnOwnedBuildingsSaysWhenABrokenOrDirtyOneIsLeftOut) {
    // Replaces the fixture's dictionary with one holding only the notes; TearDown still clears the
    // current pointer.
    engine::Dictionary notes;
    const std::string path = dir_.write("notes.xml",
                                        "<Dictionary><s n='Obj_BrokenUncounted'>not counting #p broken</s>"
                                        "<s n='Obj_DirtyUncounted'>not counting #p dirty</s>"
                                        "<s n='Obj_BrokenDirtyUncounted'>not counting #p broken and #p dirty</s>"
                                        "</Dictionary>");
    ASSERT_TRUE(notes.load(path.c_str()));
    engine::setCurrentDictionary(&notes);
    auto a = record("A");
    auto b = record("B");
    struct Building {
        const game::GBuildingConfig* record;
        int32_t condition;
        bool forSale;
    };
    struct Case {
        const char* name;
        const char* attributes;
        std::vector<Building> buildings;
        const wchar_t* progress;
    };
    // In these cases condition 1 is noted as broken and 2 as dirty. A building with condition 3,
    // or one for sale, is left out with no note. A note counts only the buildings whose mending
    // would raise the count: in "broken and dirty" the fine one counts (1/4), then 1 broken and 2
    // dirty are named.
    const Case cases[] = {
        {"a broken one", "Type='HaveEachTypeBuildingsCount' BuildingTypes='A;B' Value='1' MustOwn='true'",
         {{a.get(), 0, false}, {b.get(), 1, false}},
         L"1/2, not counting 1 broken"},
        {"two broken", "Type='HaveTypedBuildingsCount' BuildingTypes='A' Value='3' MustOwn='true'",
         {{a.get(), 1, false}, {a.get(), 1, false}, {a.get(), 0, false}},
         L"1/3, not counting 2 broken"},
        // A repair would add nothing: the type has its one already.
        {"its type is full", "Type='HaveEachTypeBuildingsCount' BuildingTypes='A;B' Value='1' MustOwn='true'",
         {{a.get(), 0, false}, {a.get(), 1, false}},
         L"1/2"},
        // A dirty statue unticks its goal as a broken hotel does.
        {"a dirty one", "Type='HaveTypedBuildingsCount' BuildingTypes='A' Value='1' MustOwn='true'",
         {{a.get(), 2, false}},
         L"0/1, not counting 1 dirty"},
        {"broken and dirty", "Type='HaveTypedBuildingsCount' BuildingTypes='A' Value='4' MustOwn='true'",
         {{a.get(), 2, false}, {a.get(), 1, false}, {a.get(), 2, false}, {a.get(), 0, false}},
         L"1/4, not counting 1 broken and 2 dirty"},
        {"each type, one dirty", "Type='HaveEachTypeBuildingsCount' BuildingTypes='A;B' Value='1' MustOwn='true'",
         {{a.get(), 2, false}, {b.get(), 0, false}},
         L"1/2, not counting 1 dirty"},
        // A cleaning would add nothing: the type has its one already.
        {"dirty, its type full", "Type='HaveEachTypeBuildingsCount' BuildingTypes='A;B' Value='1' MustOwn='true'",
         {{a.get(), 0, false}, {a.get(), 2, false}},
         L"1/2"},
        // For sale, or waiting to be restored: not what a repair or a
        // cleaning mends.
        {"for sale or to restore", "Type='HaveTypedBuildingsCount' BuildingTypes='A' Value='2' MustOwn='true'",
         {{a.get(), 3, false}, {a.get(), 1, true}},
         L"0/2"},
        // Without MustOwn a dirty building counts already.
        {"not owned goal, dirty", "Type='HaveTypedBuildingsCount' BuildingTypes='A' Value='2'",
         {{a.get(), 2, false}},
         L"1/2"},
        // Without MustOwn a broken building counts already.
        {"not owned goal", "Type='HaveTypedBuildingsCount' BuildingTypes='A' Value='2'",
         {{a.get(), 1, false}},
         L"1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, so no building carries over from an earlier case.
        StubLevel level;
        for (const Building& building : c.buildings) {
            StubBuilding stub;
            stub.current = building.record;
            stub.cond = building.condition;
            stub.forSale = building.forSale;
            level.buildings.push_back(stub);
        }
        auto goal = objective(c.attributes);
        ASSERT_NE(goal, nullptr);
        EXPECT_TRUE(goal->getProgressText(level) == c.progress)
            << engine::narrow(goal->getProgressText(level)).c_str();
    }
}
