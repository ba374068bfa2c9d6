// A build card's income is what the building earns once it stands on that
// place: shipped levels, kinds and places with each sort of bonus (the
// place's own, a Joy's, the station's bonus for some kinds only, a kind's
// own serve area and modifiers), the card's figure read before the build, the
// site's while it is built (what its panel and tooltip read) and the standing
// building's income after it.
#include "game/config/LevelConfig.h"
#include "game/config/RandomEvents.h"
#include "level/LevelSceneFixture.h"
#include "support/SetUpNeeds.h"

#include <functional>
#include <string>

using namespace engine;
using game::GBuildingNode;
using testing_support::HeadlessLevel;

namespace {

const char* const kContentTree = level_test::contentTree();

// Every upgrade of the route, so that every kind may be built.
const char* const kEverything = "Hostel;Garden;GuestHouse;TruckStationFeature2;BusinessHotel;CityMall;Statue;"
                                "REAgency;HotelN5;AquaPark;Memorial;PRAgency;HotelN6;AquaParkFeature2;REAgencyFeature2";

// Plenty for any command, and no breakdown, letter or weather in the way.
void stock(HeadlessLevel& level) {
    game::GGameLevelScene* scene = level.scene();
    scene->money = 10000000.0f;
    scene->materials = 5000.0f;
    scene->workers = 50;
    if (game::GRandomEventList* events = scene->levelConfig->randomEvents.get()) {
        for (uint32_t i = 0; i < events->size(); ++i) events->at(i)->setPaused(true);
    }
}

// Builds the kind on the place and waits for it to stand.
void construct(HeadlessLevel& level, GBuildingNode* place, const char* kind) {
    stock(level);
    ASSERT_TRUE(level.scene()->build(place, level.record(kind))) << kind;
    ASSERT_TRUE(level.advanceUntil([place] { return place->getJobState() == GBuildingNode::kNoJob; }, 120000)) << kind;
}

// The first owned empty place the test allows.
GBuildingNode* emptyPlace(HeadlessLevel& level, const std::function<bool(GBuildingNode*)>& allowed) {
    for (GBuildingNode* building : level.scene()->buildings) {
        const game::GBuildingConfig* record = building->getRecord();
        if (building->isOwnedByThePlayer() && record && record->Level == 0 && allowed(building)) return building;
    }
    return nullptr;
}

bool lucky(GBuildingNode* place) { return place->getLuckinessType() == 1; }
bool plain(GBuildingNode* place) { return place->getLuckinessType() == 0 && place->getCoveringBuildings().empty(); }

struct CardCase {
    const char* what;
    int level;
    // What stands before the card is read (the station restored, a Joy built).
    std::function<void(HeadlessLevel&)> before;
    std::function<bool(GBuildingNode*)> place;
    const char* kind;
    // The bonus the kind has there that an empty place's own leaves out, at least.
    float kindOnly;
};

void restoreStation(HeadlessLevel& level) {
    GBuildingNode* station = nullptr;
    for (GBuildingNode* building : level.scene()->buildings) {
        if (building->getRecord() && building->getRecord()->Name == makeNameId("Station")) station = building;
    }
    ASSERT_TRUE(station);
    stock(level);
    ASSERT_TRUE(level.scene()->restore(station));
    ASSERT_TRUE(level.advanceUntil([station] { return station->isOperating(); }, 120000));
}

void statueOnAPlainPlace(HeadlessLevel& level) {
    GBuildingNode* site = emptyPlace(level, plain);
    ASSERT_TRUE(site);
    construct(level, site, "Statue");
}

void aquaParkOnAPlainPlace(HeadlessLevel& level) {
    GBuildingNode* site = emptyPlace(level, plain);
    ASSERT_TRUE(site);
    construct(level, site, "AquaPark");
}

// A place in reach of a Joy standing on the level.
bool underAJoy(GBuildingNode* place) {
    for (const GBuildingNode* server : place->getCoveringBuildings()) {
        if (server->getRecord() && server->getRecord()->Type == 2) return true;
    }
    return false;
}

}  // namespace

TEST(BuildCardIncomeTest, TheCardSaysWhatTheBuildingEarnsOnceItStandsThere) {
    if (!level_test::haveBuiltLevel("levels/level26")) SKIP_OR_FAIL_UNDER_CI() << "no built levels in " << kContentTree;
    const auto nothing = [](HeadlessLevel&) {};
    const CardCase cases[] = {
        {"palace on the lucky place, station restored", 26, restoreStation, lucky, "HotelN61", 20.0f},
        {"palace on a plain place, station restored", 26, restoreStation, plain, "HotelN61", 20.0f},
        {"grand hotel on a plain place, station restored", 26, restoreStation, plain, "HotelN51", 20.0f},
        {"business hotel on a plain place, station restored", 26, restoreStation, plain, "BusinessHotel1", 10.0f},
        {"palace on a plain place, station standing in ruins", 26, nothing, plain, "HotelN61", 10.0f},
        {"camping on the lucky place", 26, nothing, lucky, "Camping1", 0.0f},
        {"cafe on a plain place", 1, nothing, plain, "Cafe", 10.0f},
        {"aqua park on a plain place", 30, nothing, plain, "AquaPark", 20.0f},
        {"hostel with an aqua park on the level", 30, aquaParkOnAPlainPlace, plain, "Hostel1", 0.0f},
        {"hostel under a statue", 30, statueOnAPlainPlace, underAJoy, "Hostel1", 0.0f},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessLevel level;
        HeadlessLevel::Options options;
        options.levelIndex = (c.level - 1) + (c.level - 1) / 7;
        options.boughtUpgrades = kEverything;
        const std::string folder = "levels/level" + std::to_string(c.level) + "/";
        ASSERT_TRUE(level.load(kContentTree, folder, options)) << level.failure();
        stock(level);
        c.before(level);
        if (HasFatalFailure()) return;
        GBuildingNode* place = emptyPlace(level, c.place);
        ASSERT_TRUE(place);
        game::GBuildingConfig* kind = level.record(c.kind);
        ASSERT_TRUE(kind);
        const float card = place->income(kind);
        const float placeBonus = place->getIncomeBonusPercent();
        const float cardBonus = place->levelIncomeBonus(kind, nullptr);
        EXPECT_GE(cardBonus - placeBonus, c.kindOnly - 0.01f);

        stock(level);
        ASSERT_TRUE(level.scene()->build(place, kind));
        ASSERT_EQ(place->getJobState(), GBuildingNode::kConstructionJob);
        EXPECT_FLOAT_EQ(place->income(place->getRecord()), card) << "while it is built";
        ASSERT_TRUE(level.advanceUntil([place] { return place->getJobState() == GBuildingNode::kNoJob; }, 120000));
        ASSERT_TRUE(place->isOperating());
        EXPECT_FLOAT_EQ(place->income(), card);
        EXPECT_FLOAT_EQ(place->getIncomeBonusPercent(), cardBonus);
    }
}
