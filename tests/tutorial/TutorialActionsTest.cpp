// Every kind of tutorial action: what completes it, which presses it blocks
// (consumed, with the miss cue), and the requests it sends the level.
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/common/GameEvents.h"
#include "game/tutorial/GTutorialAction.h"
#include "support/LogCapture.h"
#include "tutorial/TutorialTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace tutorial_testing;
using game::GTutorialAction;

namespace {

// The action an "Action" element makes, read.
CountedRef<GTutorialAction> actionOf(const std::string& element) {
    CountedRef<XmlReader> reader = readerOf(element);
    // Reads past anything before the first element, such as a declaration or whitespace, so the
    // reader ends up positioned on the Action element.
    while (reader->read() && reader->getNodeType() != irr::io::EXN_ELEMENT) {
    }
    // createTutorialAction gives null for an unknown or missing Type (see "timed", "Teleport" and
    // a bare Action below). A null action is returned unread; only a made action reads its
    // remaining attributes.
    CountedRef<GTutorialAction> action(game::createTutorialAction(reader->getAttributeValue(L"Type")));
    if (action) action->read(*reader);
    return action;
}

CountedRef<game::GBuildingConfig> recordNamed(const char* name) {
    // A bare record with nothing set but its name id, which is all the name-matching actions
    // compare.
    CountedRef<game::GBuildingConfig> record(new game::GBuildingConfig());
    record->Name = makeNameId(name);
    return record;
}

// A building wearing a record of that name, on the place of that name.
CountedRef<game::GBuildingNode> buildingOf(const char* recordName, const char* placeName = "Place01") {
    // A building with no parent, template or scene, named for its place so that a PlaceNames list
    // can match it.
    CountedRef<game::GBuildingNode> building(new game::GBuildingNode(nullptr, nullptr, nullptr));
    building->setName(makeNameId(placeName));
    CountedRef<game::GBuildingConfig> record = recordNamed(recordName);
    building->setRecord(record.get(), false);
    return building;
}

// Holds the buildings and records that a step's event points at. The test makes a new Keep for
// each step, so these objects live until that step has been checked and then go.
struct Keep {
    std::vector<CountedRef<RefCounted>> held;
};

// What a building is in: broken, dirty, for sale or being built.
enum class In { Order, Broken, Dirty, ForSale, BeingBuilt };

// Sets at most one state, matching in. Order leaves the building as made. The building is shared
// into keep before the press is returned, so it stays alive while the action handles the event.
CountedRef<Event> buildingPressOf(const char* recordName, Keep& keep, In in = In::Order,
                                  const char* placeName = "Place01") {
    CountedRef<game::GBuildingNode> building = buildingOf(recordName, placeName);
    if (in == In::Broken) building->setCondition(game::GBuildingNode::kBroken);
    if (in == In::Dirty) building->setCondition(game::GBuildingNode::kDirty);
    if (in == In::ForSale) building->setForSale(true);
    if (in == In::BeingBuilt) building->setJob(game::GBuildingNode::kConstructionJob, nullptr);
    keep.held.push_back(CountedRef<RefCounted>::share(building.get()));
    return CountedRef<Event>(new NodePressedEvent(building.get()));
}

CountedRef<Event> completedOf(const char* recordName, Keep& keep) {
    CountedRef<game::GBuildingConfig> record = recordNamed(recordName);
    keep.held.push_back(CountedRef<RefCounted>::share(record.get()));
    // The completion event carries no building, only the record, which keep holds for the step.
    return CountedRef<Event>(new game::GBuildingCompletedEvent(nullptr, record.get()));
}

}  // namespace

TEST(TutorialActionsTest, WatchingActionsCompleteOnTheirEventAndBlockTheRest) {
    // consumed is what handleEvent must return for the step, and completeAfter is what isComplete
    // must return right after it.
    struct Step {
        std::function<CountedRef<Event>(Keep&)> event;
        bool consumed;
        bool completeAfter;
    };
    struct Case {
        const char* element;
        std::vector<Step> steps;
    };
    // Each helper returns a factory, not an event, so the objects a step needs are made inside
    // that step's own Keep.
    auto press = [](const char* name) { return [name](Keep&) { return pressOf(name); }; };
    auto item = [](const char* list, int32_t index) { return [=](Keep&) { return listPressOf(list, index); }; };
    auto hover = [](const char* list, int32_t index) { return [=](Keep&) { return listHoverOf(list, index); }; };
    auto building = [](const char* record, In in = In::Order) {
        return [record, in](Keep& keep) { return buildingPressOf(record, keep, in); };
    };
    auto buildingOn = [](const char* record, const char* place) {
        return [record, place](Keep& keep) { return buildingPressOf(record, keep, In::Order, place); };
    };
    auto completed = [](const char* record) { return [record](Keep& keep) { return completedOf(record, keep); }; };
    auto dirty = [](Keep&) { return CountedRef<Event>(new game::GDirtyBuildingRequestEvent()); };
    auto letter = [](Keep&) { return CountedRef<Event>(new game::GLetterRequestEvent()); };

    // Example, the third case: presses on a Hotel2 building, on HotelsButton and on a hotel list
    // item are all consumed and leave the action incomplete. A Hotel1 press then completes it
    // without being consumed. A hover is never consumed, even where presses are. The State " Dirty
    // " case shows that spaces around the state are accepted.
    const Case cases[] = {
        {R"(<Action Type="MouseClick"/>)", {{press("JoysButton"), true, true}}},
        {R"(<Action Type="MouseClick"/>)", {{item("HotelsBuildList", 3), true, true}}},
        {R"(<Action Type="BuildingPress" BuildingTypes="BuildingPlace; Hotel1"/>)",
         {{building("Hotel2"), true, false},
          {press("HotelsButton"), true, false},
          {item("HotelsBuildList", 0), true, false},
          {building("Hotel1"), false, true}}},
        // A step about a building in some state ends only on one in that
        // state: a press on a listed kind in another state is blocked.
        {R"(<Action Type="BuildingPress" BuildingTypes="Camping2;Hostel1" State="Broken"/>)",
         {{building("Hostel1"), true, false},
          {building("Hostel1", In::Dirty), true, false},
          {building("Camping2", In::ForSale), true, false},
          {building("Cafe", In::Broken), true, false},
          {building("Camping2", In::Broken), false, true}}},
        {R"(<Action Type="BuildingPress" BuildingTypes="Hostel1" State=" Dirty "/>)",
         {{building("Hostel1", In::Broken), true, false},
          {building("Hostel1"), true, false},
          {building("Hostel1", In::Dirty), false, true}}},
        {R"(<Action Type="BuildingPress" BuildingTypes="Cafe;Hostel1" State="ForSale"/>)",
         {{building("Cafe"), true, false},
          {building("Hostel1", In::Broken), true, false},
          {building("Cafe", In::ForSale), false, true}}},
        {R"(<Action Type="BuildingPress" BuildingTypes="Hostel1" State="BeingBuilt"/>)",
         {{building("Hostel1"), true, false},
          {building("Hostel1", In::ForSale), true, false},
          {building("Hostel1", In::BeingBuilt), false, true}}},
        // Without a state any state will do.
        {R"(<Action Type="BuildingPress" BuildingTypes="Hostel1"/>)", {{building("Hostel1", In::Dirty), false, true}}},
        // Listed places: a listed record elsewhere is no answer.
        {R"(<Action Type="BuildingPress" BuildingTypes="BuildingPlace" PlaceNames="Place02; Place04"/>)",
         {{buildingOn("BuildingPlace", "Place01"), true, false},
          {buildingOn("Hotel1", "Place02"), true, false},
          {buildingOn("BuildingPlace", "Place04"), false, true}}},
        {R"(<Action Type="ControlPress" Controls="HotelsButton;Tab4Button"/>)",
         {{press("JoysButton"), true, false},
          {item("HotelsBuildList", 0), true, false},
          {hover("HotelsBuildList", 0), false, false},
          {press("Tab4Button"), false, true}}},
        {R"(<Action Type="ListItemPress" List="HotelsBuildList" Indices="0;2"/>)",
         {{item("HotelsBuildList", 1), true, false},
          {item("JoysBuildList", 0), true, false},
          {press("HotelsButton"), true, false},
          {item("HotelsBuildList", 2), false, true}}},
        {R"(<Action Type="ListItemHovered" List="HotelsBuildList" Indices="1"/>)",
         {{hover("HotelsBuildList", 0), false, false},
          {press("JoysButton"), false, false},
          {item("HotelsBuildList", 1), false, false},
          {hover("HotelsBuildList", 1), false, true}}},
        {R"(<Action Type="BuildingCompleted" Buildings="Camping1"/>)",
         {{press("AbortButton"), true, false},
          {press("UpgradeButton"), false, false},
          {completed("Hotel1"), false, false},
          {completed("Camping1"), false, true}}},
        {R"(<Action Type="BuildingCompletedOrExist" BuildingTypes="Camping1;Camping2"/>)",
         {{press("AbortButton"), false, false}, {completed("Camping2"), false, true}}},
        {R"(<Action Type="WaitDirty"/>)", {{letter, false, false}, {dirty, false, true}}},
        {R"(<Action Type="WaitLetter"/>)", {{dirty, false, false}, {letter, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        CountedRef<GTutorialAction> action = actionOf(c.element);
        ASSERT_TRUE(action);
        // These cases drive the action by events alone, with no level to query or send requests
        // to.
        action->start(nullptr);
        EXPECT_FALSE(action->isComplete());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // A new Keep per step, released at the end of the iteration once both expectations
            // have been checked.
            Keep keep;
            CountedRef<Event> event = c.steps[i].event(keep);
            EXPECT_EQ(action->handleEvent(event.get()), c.steps[i].consumed);
            EXPECT_EQ(action->isComplete(), c.steps[i].completeAfter);
        }
    }
}

TEST(TutorialActionsTest, AnUnknownBuildingStateIsLoggedAndAsksForNoState) {
    // The capture must exist before actionOf, because the error is logged while the element is
    // being read.
    testing_support::LogCapture log;
    CountedRef<GTutorialAction> action =
        actionOf(R"(<Action Type="BuildingPress" BuildingTypes="Hostel1" State="Shiny"/>)");
    ASSERT_TRUE(action);
    EXPECT_TRUE(log.hasErrors());
    EXPECT_TRUE(log.contains("Shiny"));
    Keep keep;
    CountedRef<Event> press = buildingPressOf("Hostel1", keep, In::Broken);
    // An unrecognised State leaves the action with no state to require. A listed type in any
    // state, here a broken Hostel1, then completes it without being consumed.
    EXPECT_FALSE(action->handleEvent(press.get()));
    EXPECT_TRUE(action->isComplete());
}

TEST(TutorialActionsTest, TimedActionCountsDownAndUnknownTypesMakeNothing) {
    CountedRef<GTutorialAction> timed = actionOf(R"(<Action Type="Timed" Time="100"/>)");
    ASSERT_TRUE(timed);
    // Time is counted in update's units: 60 then 40 reach exactly 100, and reaching the time
    // completes the action. A zero time completes before any update.
    timed->update(60);
    EXPECT_FALSE(timed->isComplete());
    timed->update(40);
    EXPECT_TRUE(timed->isComplete());
    EXPECT_TRUE(actionOf(R"(<Action Type="Timed" Time="0"/>)")->isComplete());
    // Type names are case-sensitive: "timed" makes no action, and neither does an unknown or
    // missing Type.
    EXPECT_FALSE(actionOf(R"(<Action Type="timed"/>)"));
    EXPECT_FALSE(actionOf(R"(<Action Type="Teleport"/>)"));
    EXPECT_FALSE(actionOf(R"(<Action/>)"));
}

TEST(TutorialActionsTest, GeneratorsSendOneRequestPerUpdateWithTheirLists) {
    struct Case {
        const char* type;
        int32_t eventId;
    };
    const Case cases[] = {
        {"GenerateSellBuildingRequest", EventId::GSellBuildingRequestEvent},
        {"GenerateBrokenBuildingRequest", EventId::GBrokenBuildingRequestEvent},
        {"GenerateDirtyBuildingRequest", EventId::GDirtyBuildingRequestEvent},
        {"GenerateLetterRequest", EventId::GLetterRequestEvent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string element = std::string("<Action Type=\"") + c.type +
                                    "\" BuildingTypes=\"Camping1; Camping2\" PlaceNames=\"Place03\"/>";
        CountedRef<GTutorialAction> action = actionOf(element);
        ASSERT_TRUE(action);
        // Generator actions are complete as soon as they are made, so a step that holds only
        // generators is not held up by them.
        EXPECT_TRUE(action->isComplete());

        // Without a receiver (map and shop tutorials) nothing is sent.
        action->start(nullptr);
        // Started without a receiver, an update must send nothing and must not fail; there is no
        // level to check.
        action->update(20);

        CountedRef<FakeLevel> level(new FakeLevel());
        // Restarting with a level sends nothing on start; the request goes out on the next update.
        action->start(level.get());
        EXPECT_TRUE(level->events.empty());
        action->update(20);
        // One update gives exactly one request.
        ASSERT_EQ(level->events.size(), 1u);
        auto* request = dynamic_cast<game::GRequestEvent*>(level->events[0].get());
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->getTypeId(), c.eventId);
        ASSERT_EQ(request->buildingTypes.size(), 2u);
        // The list entries are trimmed: "Camping1; Camping2" gives Camping2, without its space, as
        // the second name.
        EXPECT_EQ(request->buildingTypes[1], makeNameId("Camping2"));
        ASSERT_EQ(request->placeNames.size(), 1u);
        EXPECT_EQ(request->placeNames[0], makeNameId("Place03"));
        // Only letter requests are checked for ranges. The element sets none, so these are the
        // values a letter request gets without them: money 1.5 to 2.0, and a shortest wait of at
        // least 2.0e8.
        if (auto* letter = dynamic_cast<game::GLetterRequestEvent*>(request)) {
            EXPECT_FLOAT_EQ(letter->moneyRange.X, 1.5f);
            EXPECT_FLOAT_EQ(letter->moneyRange.Y, 2.0f);
            EXPECT_GE(letter->waitTimeRange.X, 2.0e8f);
        }
    }
}

TEST(TutorialActionsTest, PauseRequestHoldsTheLevelForItsStepAndExistenceIsAskedOfTheLevel) {
    CountedRef<FakeLevel> level(new FakeLevel());
    CountedRef<GTutorialAction> pause = actionOf(R"(<Action Type="GeneratePauseRequest"/>)");
    ASSERT_TRUE(pause);
    // Start sends a pause. However long the action runs it stays incomplete, and finish sends the
    // matching unpause. So exactly two pause requests arrive: the pause, then the release.
    pause->start(level.get());
    pause->update(1000);
    EXPECT_FALSE(pause->isComplete());
    pause->finish();
    const auto requests = level->received(EventId::GPauseRequestEvent);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(static_cast<game::GPauseRequestEvent*>(requests[0])->isPause());
    EXPECT_FALSE(static_cast<game::GPauseRequestEvent*>(requests[1])->isPause());

    CountedRef<GTutorialAction> exists = actionOf(R"(<Action Type="BuildingCompletedOrExist" BuildingTypes="Cafe"/>)");
    // This action asks the level through an exists query carrying its BuildingTypes. FakeLevel
    // answers from buildingExists, so the first update stays incomplete.
    exists->start(level.get());
    exists->update(20);
    EXPECT_FALSE(exists->isComplete());
    const auto queries = level->received(EventId::GBuildingExistsQueryEvent);
    ASSERT_EQ(queries.size(), 1u);
    auto* query = static_cast<game::GBuildingExistsQueryEvent*>(queries[0]);
    ASSERT_EQ(query->getBuildingTypes().size(), 1u);
    EXPECT_EQ(query->getBuildingTypes()[0], makeNameId("Cafe"));
    // Once the level reports the building, the next update's query completes the action.
    level->buildingExists = true;
    exists->update(20);
    EXPECT_TRUE(exists->isComplete());
}
