// Serve areas, income and income bonus with the smile, the serve-area
// highlight, prices and offers, the for-sale clock and the timer dial, on the
// headless level. The small level's places stand at x = 50, 250, 450, 650 on
// two rows (y = 100 and 500), 140 x 56 each; its garden (Place03) reaches
// 600 x 300 around (520, 128): Place02 and Place04, not Place01.
#include "engine/content/Dictionary.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameEvents.h"
#include "game/common/GeometryNodes.h"
#include "level/BuildingTestSupport.h"

#include <functional>
#include <string>

using namespace engine;
using building_test::BuildingTest;
using building_test::textOf;
using game::GBuildingConfig;
using game::GBuildingNode;
using game::GLevelConfig;

namespace {

// Looks up the "Body" sprite under the building's template root; the tint checks read their colour
// from this sprite.
SpriteNode* bodyOf(GBuildingNode* building) {
    return nodeCast<SpriteNode>(building->getTemplateRoot()->findChild(makeNameId("Body"), 1));
}

}  // namespace

// Each case changes one thing from a baseline in which the hotel at Place02 gets 10 % from the
// garden; the expected percents are that 10 plus or minus the case's own change.
TEST_F(BuildingTest, IncomeBonusAddsServeAreasLevelValuesAndLuck) {
    startWithOverlays();
    GBuildingNode* hotel = place("Place02");
    GBuildingNode* garden = place("Place03");
    GLevelConfig* config = level.config();
    // A park with the garden's 600 x 300 area and a 5 % bonus: a second type that reaches the
    // hotel, so its 5 adds to the garden's 10 for 15.
    CountedRef<GBuildingConfig> park = makeRecord("Park", 1, 2);
    park->ServeArea = vector2df(600.0f, 300.0f);
    park->ServeAreaIncomeBonus = 5.0f;
    // The spa's 100 x 100 area is small, but once the spa is the hotel's own record, 15 is
    // expected (garden 10 + spa 5): a building counts inside its own serve area.
    CountedRef<GBuildingConfig> spa = makeRecord("Spa", 1, 0);
    spa->ServeArea = vector2df(100.0f, 100.0f);
    spa->ServeAreaIncomeBonus = 5.0f;
    spa->Income = 100.0f;

    // set applies the case's change to the baseline, and bonus is the percent expected after
    // updateIncomeBonus.
    struct Case {
        const char* what;
        std::function<void()> set;
        float bonus;
    };
    // Worked values: luck 1 adds incomeBonus1, 10 + 7 = 17; luck -1 adds incomeBonus2, 10 - 4 = 6;
    // public relations gives 12.5; a station bonus of 3 counts only when Hotel1 is listed, so
    // listing Shop leaves 10; the pyramid bonus for Place02 gives 10 + 20 = 30.
    const Case cases[] = {
        {"garden", [] {}, 10.0f},
        {"broken garden gives its broken bonus", [&] { garden->setCondition(GBuildingNode::kBroken); }, 0.0f},
        {"garden at work gives nothing", [&] { garden->setJob(GBuildingNode::kServiceJob, nullptr); }, 0.0f},
        {"a second garden counts once", [&] { place("Place01")->setRecord(record("Garden"), false); }, 10.0f},
        {"another type adds", [&] { place("Place01")->setRecord(park.get(), false); }, 15.0f},
        {"a building inside its own area", [&] { hotel->setRecord(spa.get(), false); }, 15.0f},
        {"luck 1", [&] {
             config->incomeBonus1 = 7.0f;
             hotel->setLuckinessType(1);
         }, 17.0f},
        {"luck -1", [&] {
             config->incomeBonus2 = -4.0f;
             hotel->setLuckinessType(-1);
         }, 6.0f},
        {"public relations", [&] { config->modifierValues.PRIncomeBonus = 2.5f; }, 12.5f},
        {"station types", [&] {
             config->stationIncomeBonus1 = 3.0f;
             config->stationIncomeBonus1BuildingTypes.push_back(makeNameId("Hotel1"));
         }, 13.0f},
        {"station other type", [&] {
             config->stationIncomeBonus2 = 3.0f;
             config->stationIncomeBonus2BuildingTypes.push_back(makeNameId("Shop"));
         }, 10.0f},
        {"pyramid place", [&] {
             config->modifierValues.PyramidIncomeBonus = 20.0f;
             config->pyramidIncomeBonusPlaces.push_back(makeNameId("Place02"));
         }, 30.0f},
    };
    // Undoes every field any case touches, Place01's record included, so each case starts from the
    // plain 10 % garden baseline rather than from the previous case's change.
    const auto reset = [&] {
        garden->setCondition(GBuildingNode::kNoCondition);
        garden->setJob(GBuildingNode::kNoJob, nullptr);
        place("Place01")->setRecord(record("BuildingPlace"), false);
        hotel->setRecord(record("Hotel1"), false);
        config->incomeBonus1 = config->incomeBonus2 = 0.0f;
        config->stationIncomeBonus1 = config->stationIncomeBonus2 = 0.0f;
        config->stationIncomeBonus1BuildingTypes.clear();
        config->stationIncomeBonus2BuildingTypes.clear();
        config->pyramidIncomeBonusPlaces.clear();
        config->modifierValues.reset();
        hotel->setLuckinessType(0);
    };
    // The percent is read only after updateIncomeBonus has recomputed it for the case's change,
    // and reset runs only after the check.
    for (const Case& c : cases) {
        c.set();
        hotel->updateIncomeBonus();
        EXPECT_FLOAT_EQ(hotel->getIncomeBonusPercent(), c.bonus) << c.what;
        reset();
    }

    // The bonus raises the income: 100 x 1.10.
    hotel->updateIncomeBonus();
    // With the baseline back, the hotel's 100 and the garden's 10 % give 110, and the garden is
    // the only building listed as covering the hotel.
    EXPECT_FLOAT_EQ(hotel->income(), 110.0f);
    ASSERT_EQ(hotel->getCoveringBuildings().size(), 1u);
    EXPECT_EQ(hotel->getCoveringBuildings()[0], garden);
}

TEST_F(BuildingTest, TheSmileShowsTheWholePercentInItsColour) {
    startWithOverlays();
    GBuildingNode* hotel = place("Place02");
    place("Place03")->setJob(GBuildingNode::kServiceJob, nullptr);  // no garden bonus
    TextNode* smile = hotel->getSmileIcon();
    ASSERT_NE(smile, nullptr);
    struct Case {
        float luck;
        bool shown;
        const char* text;
    };
    // The text drops the fraction toward zero: 14.9 reads +14% and -10.5 reads -10%. A bonus of
    // zero hides the smile.
    const Case cases[] = {{15.0f, true, "+15%"}, {14.9f, true, "+14%"}, {-10.5f, true, "-10%"}, {0.0f, false, ""}};
    for (const Case& c : cases) {
        level.config()->incomeBonus1 = c.luck;
        hotel->setLuckinessType(1);
        EXPECT_EQ(smile->isVisible(), c.shown) << c.luck;
        if (c.shown) {
            EXPECT_EQ(textOf(smile), c.text) << c.luck;
        }
    }
    // Only plain hotels (Type 0) show one.
    level.config()->incomeBonus1 = 20.0f;
    hotel->setRecord(record("Shop"), false);
    // The bonus is recomputed after the record changes, so the hidden smile comes from the Shop
    // type, not from a stale value.
    hotel->updateIncomeBonus();
    EXPECT_FALSE(smile->isVisible());
}

TEST_F(BuildingTest, ServingBuildingsClaimAndCountTheGuestsTheyReach) {
    startWithOverlays();
    // A cafe reaching as far as the garden does; the test expects its income to be ServeIncome per
    // guest served plus its own Income.
    CountedRef<GBuildingConfig> cafe = makeRecord("Cafe", 1, 1);
    cafe->ServeArea = vector2df(600.0f, 300.0f);
    cafe->ServeIncome = 2.0f;
    cafe->Income = 10.0f;
    GBuildingNode* server = place("Place03");
    GBuildingNode* second = place("Place01");
    GBuildingNode* hotel = place("Place02");
    server->setRecord(cafe.get(), false);
    second->setRecord(cafe.get(), false);
    // The cafe set first, at Place03, claims both hotels. The one set later at Place01 finds the
    // hotel at Place02 already taken.
    EXPECT_EQ(hotel->servingBuildingOfType(cafe->Name), server);
    EXPECT_EQ(place("Place04")->servingBuildingOfType(cafe->Name), server);

    // Both hotels (5 guests each); the second cafe reaches only a hotel
    // the first one serves.
    EXPECT_EQ(server->servedGuests(nullptr), 10);
    EXPECT_EQ(second->servedGuests(nullptr), 0);
    server->updateIncomeBonus();  // the garden's own bonus is gone
    // 10 guests x 2 + 10 = 30. The Place03 record is now the cafe, so the garden's bonus no longer
    // applies.
    EXPECT_FLOAT_EQ(server->income(), 10.0f * 2.0f + 10.0f);

    // The hotel at Place02 counts no guests while it is dirty, leaving Place04's 5. Its condition
    // is cleared again before the next claims.
    hotel->setCondition(GBuildingNode::kDirty);
    EXPECT_EQ(server->servedGuests(nullptr), 5);
    hotel->setCondition(GBuildingNode::kNoCondition);

    // Forgetting the server frees the entry for the next claim.
    hotel->forgetServingBuilding(server);
    // The claim runs only after forgetServingBuilding has freed the entry; without that step the
    // hotel would still name the first cafe.
    second->claimServedBuildings();
    EXPECT_EQ(hotel->servingBuildingOfType(cafe->Name), second);

    CountedRef<GBuildingConfig> weak = makeRecord("Kiosk", 1, 1);
    weak->ServeArea = vector2df(600.0f, 300.0f);
    weak->ServeIncome = 0.5f;
    // Asked about a record other than the one the hotels were claimed by, the server counts no
    // guests.
    EXPECT_EQ(server->servedGuests(weak.get()), 0);
    // A record whose ServeArea is never set reaches no buildings.
    EXPECT_EQ(server->buildingsInServeArea(makeRecord("Nothing", 1, 1).get()).size(), 0u);

    // While a hotel is upgraded its income is that of the level before.
    hotel->setRecord(record("Hotel2"), false);
    // A construction job on a hotel whose record is already Hotel2 still reports the 110 of Hotel1
    // with the garden's 10 %.
    hotel->setJob(GBuildingNode::kConstructionJob, nullptr);
    EXPECT_FLOAT_EQ(hotel->income(), 110.0f);
    // The level's own record is reckoned as it would stand here now: the
    // garden whose 10 % the hotel still keeps gave way to a cafe.
    EXPECT_FLOAT_EQ(hotel->income(record("Hotel2")), 250.0f);
    // A record named Place with no income set gives 0.
    EXPECT_FLOAT_EQ(hotel->income(makeRecord("Place", 0, 0).get()), 0.0f);
}

TEST_F(BuildingTest, TheHighlightFramesTheAreaAndTintsWhatItReaches) {
    startWithOverlays();
    GBuildingNode* garden = place("Place03");
    GBuildingNode* hotel = place("Place02");
    garden->showServeAreaHighlight(garden->getRecord());
    BaseNode* area = garden->getServeArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    // The garden and the hotels at 250..390 and 650..790: 540 x 56 rounded
    // to the grid of 40, one row more in height.
    EXPECT_EQ(area->getBounds(), vector3df(560.0f, 80.0f, 0.0f));
    // The pivot is half the bounds: 560 / 2 = 280 and 80 / 2 = 40.
    EXPECT_EQ(area->getPivotPoint(), vector2df(280.0f, 40.0f));
    EXPECT_EQ(area->getPosition(), vector3df(70.0f, 28.0f, -500.0f));
    // Both hotels inside the garden's 600 x 300 area carry the bonus tint. Place01 lies outside it
    // and keeps another tint.
    EXPECT_EQ(bodyOf(hotel)->getTintColor().color, GBuildingNode::kIncomeBonusAreaTint);
    EXPECT_EQ(bodyOf(place("Place04"))->getTintColor().color, GBuildingNode::kIncomeBonusAreaTint);
    EXPECT_NE(bodyOf(place("Place01"))->getTintColor().color, GBuildingNode::kIncomeBonusAreaTint);

    // A null record hides the frame.
    garden->showServeAreaHighlight(nullptr);
    EXPECT_FALSE(area->isVisible());

    // A served building shows who gives it its bonus.
    bodyOf(garden)->setTintColor(SColor(GBuildingNode::kNeutralBodyTint));
    hotel->showServeAreaHighlight(hotel->getRecord());
    EXPECT_EQ(bodyOf(garden)->getTintColor().color, GBuildingNode::kIncomeBonusAreaTint);
}

TEST_F(BuildingTest, PricesFollowOwnershipModifiersAndOffers) {
    startWithOverlays();
    GBuildingNode* owned = place("Place02");    // Hotel1, SellPrice 2000
    GBuildingNode* other = place("Place04");    // Hotel1, not owned
    game::LevelModifierValues& modifiers = level.config()->modifierValues;
    modifiers.OwnedBuildingPriceBonus = 10.0f;
    modifiers.BuyBuildingPriceDiscount = 20.0f;
    modifiers.BuyNotForSaleBuildingPriceBonus = 50.0f;
    // Owned: 2000 x 1.10 = 2200. Not owned and not for sale: the 50 % bonus minus the 20 %
    // discount gives 2000 x 1.3 = 2600. Once it is for sale only the discount is left: 2000 x 0.8
    // = 1600.
    EXPECT_FLOAT_EQ(owned->price(), 2200.0f);
    EXPECT_FLOAT_EQ(other->price(), 2000.0f * 1.3f);
    other->setForSale(true);
    EXPECT_FLOAT_EQ(other->price(), 1600.0f);
    EXPECT_FLOAT_EQ(owned->price(record("Hotel2")), 5000.0f);

    // A buyer offering 1.25 times 10,400 is rounded to whole thousands.
    CountedRef<GBuildingConfig> dear = makeRecord("Dear", 1, 0);
    dear->SellPrice = 10400.0f;
    // With the owned bonus cleared, the offer rests on the 10,400 sell price alone.
    modifiers.OwnedBuildingPriceBonus = 0.0f;
    owned->setRecord(dear.get(), false);
    // Fixed ranges remove the chance: the request comes after 100 ms, so updateSale(101) passes
    // it, and the multiplier is exactly 1.25.
    level.config()->buildingsBuyRequestTime = vector2df(100.0f, 100.0f);
    level.config()->buildingsBuyRequestPriceMultiplier = vector2df(1.25f, 1.25f);
    owned->setForSale(true);
    owned->updateSale(101);
    ASSERT_TRUE(owned->isBuyRequestPending());
    EXPECT_FLOAT_EQ(owned->getOfferMultiplier(), 1.25f);
    EXPECT_EQ(owned->getOfferPrice(), 13000);
    IDictionary* dictionary = getCurrentDictionary();
    // With a dictionary the expected tag is the MoneyDollar format of the figure; without one it
    // is the bare figure.
    const stringw tag = dictionary ? dictionary->format("MoneyDollar", L"13,000") : stringw(L"13,000");
    EXPECT_TRUE(owned->getPriceText()->getText() == tag) << textOf(owned->getPriceText());
}

TEST_F(BuildingTest, BuyersCallAndHangUpWhileUnownedOffersExpire) {
    startWithOverlays();
    GLevelConfig* config = level.config();
    config->buildingsBuyRequestTime = vector2df(1000.0f, 1000.0f);
    config->buildingsBuyRequestTimeWaiting = vector2df(500.0f, 500.0f);
    config->buildingsSellTime = vector2df(800.0f, 800.0f);
    config->buildingsBuyRequestPriceMultiplier = vector2df(0.9f, 0.9f);
    GBuildingNode* owned = place("Place02");
    GBuildingNode* other = place("Place04");

    owned->setForSale(true);
    other->setForSale(true);
    // An owned building waits buildingsBuyRequestTime for a buyer (1000). An unowned offer lasts
    // buildingsSellTime (800).
    EXPECT_EQ(owned->getSaleWait(), 1000);
    EXPECT_EQ(other->getSaleWait(), 800);
    EXPECT_TRUE(owned->getForSaleNode()->isVisible());
    BaseNode* otherDial = other->getForSaleNode()->findChild(makeNameId("Progress"), 1);
    ASSERT_NE(otherDial, nullptr);
    EXPECT_TRUE(otherDial->isVisible());
    // Only the unowned offer shows the progress dial; the owned building's sale node has the dial
    // hidden.
    EXPECT_FALSE(owned->getForSaleNode()->findChild(makeNameId("Progress"), 1)->isVisible());

    level.advance(500);
    EXPECT_FALSE(owned->isBuyRequestPending());
    // Half the unowned offer's time has passed: the dial's hand shows it.
    const float hand = otherDial->getChild(2)->getRotation().Z;
    EXPECT_GT(hand, 180.0f);
    EXPECT_LT(hand, 260.0f);

    level.advance(400);  // 900 ms: the unowned offer is over
    EXPECT_FALSE(other->isForSale());

    level.advance(200);  // 1100 ms: a buyer calls
    EXPECT_TRUE(owned->isBuyRequestPending());
    EXPECT_TRUE(owned->getPhoneIcon()->isVisible());
    // While the buyer waits, the wait becomes buildingsBuyRequestTimeWaiting (500).
    EXPECT_EQ(owned->getSaleWait(), 500);
    // 2000 x 0.9 = 1800.
    EXPECT_EQ(owned->getOfferPrice(), 2000);  // 1,800 to the nearest thousand

    // 600 ms exceeds the buyer's 500 ms wait.
    level.advance(600);  // the buyer hangs up
    EXPECT_FALSE(owned->isBuyRequestPending());
    EXPECT_FALSE(owned->getPhoneIcon()->isVisible());
    EXPECT_TRUE(owned->isForSale());
    // After the hang-up the owned building stays for sale and waits the full request time again.
    EXPECT_EQ(owned->getSaleWait(), 1000);

    owned->clearSale();
    EXPECT_FALSE(owned->isForSale());
    EXPECT_FALSE(owned->getForSaleNode()->isVisible());
}

// A lesson's box holds the clock just as a building that moves prices opens
// (an estate agency's discount, a bonus on the player's own): every tag reads
// the new price at once, not when the clock runs again.
TEST_F(BuildingTest, PriceTagsFollowTheirPricesWhileTheClockIsHeld) {
    startWithOverlays();
    // The figures as written: no dictionary dresses them.
    struct NoDictionary {
        // Keeps the dictionary that was current so the destructor restores it when the test ends,
        // even if an assertion returns early.
        IDictionary* previous = getCurrentDictionary();
        NoDictionary() { setCurrentDictionary(nullptr); }
        ~NoDictionary() { setCurrentDictionary(previous); }
    } noDictionary;
    GLevelConfig* config = level.config();
    // A buyer calls after 100 ms, within the 200 ms advance. The long waiting and sell times keep
    // both offers running while the clock is held.
    config->buildingsBuyRequestTime = vector2df(100.0f, 100.0f);
    config->buildingsBuyRequestTimeWaiting = vector2df(100000.0f, 100000.0f);
    config->buildingsBuyRequestPriceMultiplier = vector2df(2.0f, 2.0f);
    config->buildingsSellTime = vector2df(100000.0f, 100000.0f);
    GBuildingNode* neighbours = place("Place04");  // Hotel1, SellPrice 2000
    GBuildingNode* owned = place("Place02");       // Hotel1, a buyer calls
    neighbours->setForSale(true);
    owned->setForSale(true);
    level.advance(200);
    ASSERT_TRUE(owned->isBuyRequestPending());
    const std::string neighboursBefore = textOf(neighbours->getPriceText());
    const std::string ownedBefore = textOf(owned->getPriceText());

    // The pause event holds the level's clock before the agency opens; the 1000 ms advance below
    // then runs on a held clock.
    CountedRef<game::GPauseRequestEvent> hold(new game::GPauseRequestEvent(true));
    level.scene()->handleEvent(hold.get());
    CountedRef<GBuildingConfig> agency = makeRecord("Agency", 1, 1);
    // The agency brings a 10 % buy discount and a 20 % owned bonus, the two modifiers the tags
    // must show at once.
    agency->LevelModifiers = new game::LevelModifierList();
    for (auto [kind, value] : {std::pair{game::LevelModifierKind::BuyBuildingPriceDiscount, 10.0f},
                               std::pair{game::LevelModifierKind::OwnedBuildingPriceBonus, 20.0f}}) {
        auto* modifier = new game::LevelModifier(kind);
        modifier->setValue(value);
        agency->LevelModifiers->append(modifier);
    }
    place("Place01")->setRecord(agency.get(), false);
    level.scene()->refresh();  // as when the building opens
    level.advance(1000);

    struct Case {
        const char* what;
        GBuildingNode* building;
        std::string before;
        float shown;
        std::string tag;
    };
    // Neighbour: 2000 x 0.9 = 1800. Owned offer: 2000 x 1.2 x 2 = 4800, which rounds to 5000.
    // Before the agency opened, neither tag showed these figures.
    const Case cases[] = {
        {"a neighbour's building for sale, at a discount", neighbours, neighboursBefore, 1800.0f, "1,800"},
        {"the player's own with a buyer's offer, at a bonus", owned, ownedBefore, 5000.0f, "5,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owned building's tag shows the buyer's offer, so its figure is the offer price
        // rather than price().
        const float price = c.building == owned ? static_cast<float>(owned->getOfferPrice()) : c.building->price();
        EXPECT_FLOAT_EQ(price, c.shown);
        EXPECT_NE(textOf(c.building->getPriceText()), c.before);
        EXPECT_EQ(textOf(c.building->getPriceText()), c.tag);
    }
}

TEST_F(BuildingTest, TheDialFillsFromGreenOverYellowToRed) {
    startWithOverlays();
    const CreationContext context(nullptr, "");
    // The dial is built by hand as back, sector and hand, so the sector is the second child and
    // the hand the third, the same index the sale dial's hand is read from above.
    CountedRef<BaseNode> dial(new BaseNode(&context, nullptr, nullptr));
    BaseNode* back = new BaseNode(&context, dial.get(), nullptr);
    back->release();
    GEllipseSectorNode* sector = new GEllipseSectorNode(&context, dial.get(), nullptr);
    sector->release();
    SpriteNode* hand = new SpriteNode(&context, dial.get(), nullptr);
    hand->release();

    struct Case {
        float progress;
        int32_t angle;
        uint32_t colour;
    };
    // The angle is progress x 360 (0.25 gives 90). In the fill colour the red part rises to full
    // by the half and the green part then falls, 0x7F at a quarter and at three quarters.
    const Case cases[] = {
        {0.0f, 0, 0xFF00FF00u},   {0.25f, 90, 0xFF7FFF00u},  {0.5f, 180, 0xFFFFFF00u},
        {0.75f, 270, 0xFFFF7F00u}, {1.0f, 360, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        GBuildingNode::setTimerDial(dial.get(), c.progress);
        EXPECT_EQ(sector->getAngle2(), c.angle) << c.progress;
        EXPECT_EQ(sector->getFillColor().color, c.colour) << c.progress;
        EXPECT_FLOAT_EQ(hand->getRotation().Z, static_cast<float>(c.angle)) << c.progress;
    }

    // A dial without its hand is left alone.
    dial->removeChild(hand);
    // Without its hand the dial is not touched: the sector keeps the 360 of the last case.
    GBuildingNode::setTimerDial(dial.get(), 0.5f);
    EXPECT_EQ(sector->getAngle2(), 360);
    // A null dial is accepted without a crash.
    GBuildingNode::setTimerDial(nullptr, 0.5f);
}
