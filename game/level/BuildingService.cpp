// Serve areas, income and income bonus, the serve-area highlight and build
// preview, the building's price and buyers' offers, the for-sale timer with
// its price tag, phone and dial.
#include "engine/core/MathRoutines.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/State.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/AtlasTexture.h"
#include "game/common/GBaseSceneNode.h"
#include "game/common/MoneyFigures.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/common/GeometryNodes.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace game {

namespace {

// Works out what a building earns and sells for, and shows both. A serve area is a rectangle
// centred off a building's position, widened while a feature carrying BoostServeArea is active. It
// finds the buildings it reaches, and the server claims those that no server of its kind has yet.
// Income adds served guests' pay to the building's own income, raised by a percentage from
// covering servers and level modifiers; the smile badge shows that percentage. updateSale runs the
// sale timer: a player's building receives and loses buy offers shown by a phone and a dial, and
// another owner's building stays for sale until its time runs out.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Percentages within this of 0 count as zero (see isNonZero).
constexpr float kTiny = 1e-6f;
// The level's screen: serve-area highlights are clipped to it.
const recti kPlayfield(0, 0, 1024, 768);
// The serve area is centred this far from the building's position.
constexpr float kServeCentreX = 70.0f;
constexpr float kServeCentreY = 28.0f;
constexpr float kServeGrid = 40.0f;

// The comparisons are strict, so rectangles that only share an edge don't overlap, such as one
// ending at x 100 and one starting at 100.
bool overlaps(const recti& a, const recti& b) {
    return a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y &&
           a.UpperLeftCorner.X < b.LowerRightCorner.X && b.UpperLeftCorner.X < a.LowerRightCorner.X;
}

bool isNonZero(float value) { return value > kTiny || value < -kTiny; }

bool contains(const array<NameId>& list, NameId name) {
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) return true;
    }
    return false;
}

// A sale time drawn from a (min, max) range, in whole milliseconds.
int32_t drawMs(const vector2df& range) { return saturatingInt(getRandomGenerator().rangeFloat(range.X, range.Y)); }

// A missing node has no children, so null gives null.
BaseNode* childNamed(const BaseNode* node, const char* name) { return node ? directChild(*node, name) : nullptr; }

// Compares with the running state only; a node with no running state is in none.
bool isInState(const BaseNode* node, NameId state) {
    const State* running = node ? node->getRunningState() : nullptr;
    return running && running->getName() == state;
}

// Resets a dial to 0, shows it and puts it in "Normal".
void resetDial(BaseNode* dial) {
    if (!dial) return;
    GBuildingNode::setTimerDial(dial, 0.0f);
    dial->setVisible(true);
    dial->setState(makeNameId("Normal"), nullptr);
}

// t is clamped to 0..1, and each channel is mixed separately with the fraction truncated: red 0 to
// 255 at t 0.5 gives 127.
SColor lerpColor(uint32_t from, uint32_t to, float t) {
    t = std::min(1.0f, std::max(0.0f, t));
    const SColor a(from);
    const SColor b(to);
    const auto mix = [t](uint32_t x, uint32_t y) {
        return static_cast<uint32_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return SColor(mix(a.getAlpha(), b.getAlpha()), mix(a.getRed(), b.getRed()), mix(a.getGreen(), b.getGreen()),
                  mix(a.getBlue(), b.getBlue()));
}

// The overlays a body tint leaves alone.
bool isOverlayName(NameId name) {
    static const char* const kOverlays[] = {"Selector",   "RepairIcon", "DirtyIcon",   "UnfinishedIcon",
                                            "PhoneIcon",  "ForSaleNode", "ServeArea",  "SmileIcon",
                                            "StarIcons",  "WorkersText", "Feature1Icon", "Feature2Icon"};
    for (const char* overlay : kOverlays) {
        if (name == makeNameId(overlay)) return true;
    }
    return false;
}

}  // namespace

// ---- Serve areas ----------------------------------------------------------------------------

const std::vector<GBuildingNode*>& GBuildingNode::levelBuildings() const {
    // Without a level scene there are no other buildings. The function-local empty list gives
    // callers a reference that stays valid.
    static const std::vector<GBuildingNode*> kNone;
    return levelScene_ ? levelScene_->buildings : kNone;
}

namespace {

// The serve area the building reaches with the record: boosted while one of
// its active features carries BoostServeArea.
vector2df effectiveServeArea(const GBuildingConfig* record, const std::vector<GBuildingNode::FeatureState>& states) {
    if (!record) return vector2df(0.0f, 0.0f);
    // Only indices present in both lists are looked at, and the first active feature carrying the
    // boost decides.
    for (size_t i = 0; i < states.size() && i < record->ActiveFeatures.size(); ++i) {
        if (states[i].state != GBuildingNode::kFeatureActive) continue;
        if (record->ActiveFeatures[i].carries(kBoostServeAreaFeature)) return record->BoostedServeArea;
    }
    return record->ServeArea;
}

// Either side being non-zero counts as an area; a zero area serves nothing.
bool hasArea(const vector2df& area) { return area.X != 0.0f || area.Y != 0.0f; }

}  // namespace

namespace {

// A serve area of the size around a place at the position.
recti areaAround(const vector3df& position, const vector2df& size) {
    // For example, position (100, 200) and size (160, 80) give the centre (170, 228) and the
    // rectangle from (90, 188) to (250, 268).
    const float cx = position.X + kServeCentreX;
    const float cy = position.Y + kServeCentreY;
    return recti(saturatingInt(cx - size.X / 2.0f), saturatingInt(cy - size.Y / 2.0f), saturatingInt(cx + size.X / 2.0f),
                 saturatingInt(cy + size.Y / 2.0f));
}

}  // namespace

// A null record means the building's own. The area's size follows the given record, but the boost
// comes from this building's own feature states.
recti GBuildingNode::serveAreaRect(const GBuildingConfig* record) const {
    if (!record) record = record_.get();
    return areaAround(getPosition(), effectiveServeArea(record, featureStates_));
}

// This is the rectangle that other buildings' serve areas must touch. It is the building's own
// bounds, or the SelfServingRect child's bounds placed at that child's offset from the building.
recti GBuildingNode::selfServingRect() const {
    vector3df position = getPosition();
    vector3df size = getBounds();
    if (BaseNode* own = childNamed(this, "SelfServingRect")) {
        position += own->getPosition();
        size = own->getBounds();
    }
    return recti(saturatingInt(position.X), saturatingInt(position.Y), saturatingInt(position.X + size.X),
                 saturatingInt(position.Y + size.Y));
}

// Lists the other buildings whose self-serving rect overlaps the serve area. The list is empty
// when the area is zero and never includes this building.
std::vector<GBuildingNode*> GBuildingNode::buildingsInServeArea(const GBuildingConfig* record) const {
    std::vector<GBuildingNode*> found;
    if (!record) record = record_.get();
    if (!hasArea(effectiveServeArea(record, featureStates_))) return found;
    const recti area = serveAreaRect(record);
    for (GBuildingNode* other : levelBuildings()) {
        if (other && other != this && overlaps(other->selfServingRect(), area)) found.push_back(other);
    }
    return found;
}

// A server must earn at least 1 per guest to claim. A building already claimed by a server of this
// name keeps that server.
void GBuildingNode::claimServedBuildings() {
    const GBuildingConfig* own = record_.get();
    if (!own || !hasArea(effectiveServeArea(own, featureStates_)) || own->ServeIncome < 1.0f) return;
    for (GBuildingNode* other : buildingsInServeArea(own)) {
        if (!other->servingBuildingOfType(own->Name)) other->setServingBuilding(own->Name, this);
    }
}

// A null building clears the claim but keeps the type's entry.
void GBuildingNode::setServingBuilding(NameId type, GBuildingNode* building) { servedBy_[type] = building; }

GBuildingNode* GBuildingNode::servingBuildingOfType(NameId type) const {
    const auto it = servedBy_.find(type);
    return it == servedBy_.end() ? nullptr : it->second;
}

// This building's claims are set to null rather than erased, so a later claimServedBuildings can
// give the type to another server.
void GBuildingNode::forgetServingBuilding(GBuildingNode* building) {
    for (auto& entry : servedBy_) {
        if (entry.second == building) entry.second = nullptr;
    }
}

// Counts the guests of reached buildings that have no job, no condition and a record, and that are
// served for the record's name by this building or by no one.
int32_t GBuildingNode::servedGuests(const GBuildingConfig* record) const {
    if (!record) record = record_.get();
    if (!record || !hasArea(effectiveServeArea(record, featureStates_)) || record->ServeIncome < 1.0f) return 0;
    int32_t guests = 0;
    for (GBuildingNode* other : buildingsInServeArea(record)) {
        if (other->jobState_ != kNoJob || other->condition_ != kNoCondition || !other->record_) continue;
        GBuildingNode* server = other->servingBuildingOfType(record->Name);
        if (server && server != this) continue;
        guests += other->record_->guestsCount(levelConfig_.get());
    }
    return guests;
}

// A serve-income building is paid by the guests it serves; any other building is paid by its own
// guests.
int32_t GBuildingNode::boostGuests() const {
    const GBuildingConfig* record = record_.get();
    if (!record) return 0;
    if (hasArea(effectiveServeArea(record, featureStates_)) && record->ServeIncome >= 1.0f) return servedGuests(record);
    return record->guestsCount(levelConfig_.get());
}

// ---- Income ------------------------------------------------------------------------------------

float GBuildingNode::income(const GBuildingConfig* record) const {
    // The building's own record (the one it had, while it is upgraded) earns
    // with the bonus kept for it; another kind, and the kind a site is being
    // built into, with the bonus it will have here once it stands.
    const bool own = !record || (record == record_.get() && jobState_ != kConstructionJob) ||
                     (jobState_ != kNoJob && record == previousRecord_.get());
    return income(record, own ? incomeBonusPercent_ : levelIncomeBonus(record, nullptr));
}

// A null record means the own record, or the previous one while a job runs on a Type 0 record. For
// example, 12 served guests at ServeIncome 5, with Income 100 and a 20 % bonus, give 60 + 120 =
// 180.
float GBuildingNode::income(const GBuildingConfig* record, float bonusPercent) const {
    if (!record) {
        record = record_.get();
        if (jobState_ != kNoJob && record && record->Type == 0) record = previousRecord_.get();
    }
    // A record at level 0 or below earns nothing.
    if (!record || record->Level <= 0) return 0.0f;
    // A bonus of -100 % or below leaves nothing: a building never costs its
    // owner money by running.
    return std::max(0.0f, static_cast<float>(servedGuests(record)) * record->ServeIncome +
                              record->Income * (1.0f + bonusPercent / 100.0f));
}

// Boosted pay still owed counts only while the building operates, since updateFeatures pays
// nothing otherwise.
float GBuildingNode::runPayToCome() const { return isOperating() ? runPayLeft() : 0.0f; }

// Sums the quarter payments still left on every active boosted feature at the current boost
// guests: 2 payments, 10 guests and ServeBoostedIncome 40 give 0.25 × 2 × 10 × 40 = 200.
float GBuildingNode::runPayLeft() const {
    if (!record_) return 0.0f;
    float sum = 0.0f;
    for (const FeatureState& entry : featureStates_) {
        if (entry.state != kFeatureActive || !entry.boost) continue;
        sum += 0.25f * static_cast<float>(entry.paymentsLeft) * static_cast<float>(boostGuests()) *
               record_->ServeBoostedIncome;
    }
    return sum;
}

stringw GBuildingNode::formatIncome(const GBuildingConfig* record) const { return moneyDigits(income(record)); }

// Also stores the covering servers, which showServeAreaHighlight tints.
void GBuildingNode::updateIncomeBonus() {
    incomeBonusPercent_ = levelIncomeBonus(&coveringBuildings_);
    updateSmileIcon();
}

float GBuildingNode::levelIncomeBonus(const GBuildingConfig* kind, std::vector<GBuildingNode*>* covering) const {
    // One rule for the building that stands and for a kind yet to stand here
    // (a build card, an upgrade): the kind takes this place in the reckoning,
    // new and working, so the card says what the panel will say. A site's own
    // kind, named while it is built, is such a kind yet to stand: its panel
    // says what the card said.
    const bool standing = !kind || (kind == record_.get() && jobState_ != kConstructionJob);
    if (standing) kind = record_.get();
    static const std::vector<FeatureState> kNoFeatures;
    float percent = 0.0f;
    std::vector<GBuildingNode*> counted;
    std::vector<NameId> countedKinds;
    const recti own = selfServingRect();
    for (GBuildingNode* server : levelBuildings()) {
        if (!server) continue;
        // For a kind yet to stand, this building's own slot is reckoned as that kind with no
        // features running. A standing building is checked like any other building in the list.
        const bool here = server == this && !standing;
        const GBuildingConfig* record = here ? kind : server->record_.get();
        const std::vector<FeatureState>& features = here ? kNoFeatures : server->featureStates_;
        if (!record || !hasArea(effectiveServeArea(record, features))) continue;
        // A kind yet to stand here uses the record's plain ServeAreaIncomeBonus, while every other
        // server's bonus comes from serveAreaIncomeBonus for that server.
        const float bonus = here ? record->ServeAreaIncomeBonus : record->serveAreaIncomeBonus(*server);
        if (!isNonZero(bonus)) continue;
        if (!overlaps(areaAround(server->getPosition(), effectiveServeArea(record, features)), own)) continue;
        // Each server name counts once: of two covering servers of one kind, only the first in the
        // level's list adds its bonus.
        if (std::find(countedKinds.begin(), countedKinds.end(), record->Name) != countedKinds.end()) continue;
        percent += bonus;
        counted.push_back(server);
        countedKinds.push_back(record->Name);
    }

    // Level modifiers apply only when there is both a level config and a kind.
    if (levelConfig_ && kind) {
        const GLevelConfig& level = *levelConfig_;
        LevelModifierValues with = level.modifierValues;
        // A kind yet to stand is reckoned with the modifiers as they would be once it is built.
        // These come from the scene's modifierValuesWith, or, without a scene, from the kind's own
        // LevelModifiers when its level isn't 0.
        if (!standing && levelScene_) {
            with = levelScene_->modifierValuesWith(this, kind);
        } else if (!standing && kind->Level != 0 && kind->LevelModifiers) {
            kind->LevelModifiers->applyTo(with);
        }
        const LevelModifierValues& modifiers = with;
        const NameId type = kind->Name;
        // The pyramid bonus goes by this place's name, and the station bonuses by the kind's name
        // in their lists. Each station bonus adds the level's base to the modifier's value.
        if (isNonZero(modifiers.PyramidIncomeBonus) && contains(level.pyramidIncomeBonusPlaces, getName())) {
            percent += modifiers.PyramidIncomeBonus;
        }
        const float station1 = level.stationIncomeBonus1 + modifiers.StationIncomeBonus1;
        if (isNonZero(station1) && contains(level.stationIncomeBonus1BuildingTypes, type)) percent += station1;
        const float station2 = level.stationIncomeBonus2 + modifiers.StationIncomeBonus2;
        if (isNonZero(station2) && contains(level.stationIncomeBonus2BuildingTypes, type)) percent += station2;
        // Every kind except Type 7 gets the aqua park bonus; the PR bonus goes to all kinds.
        if (kind->Type != 7) percent += modifiers.AquaParkIncomeBonus;
        percent += modifiers.PRIncomeBonus;
        // Luckiness -1 adds incomeBonus2, 1 adds incomeBonus1, and any other value adds nothing.
        if (luckinessType_ == -1) {
            percent += level.incomeBonus2;
        } else if (luckinessType_ == 1) {
            percent += level.incomeBonus1;
        }
    }
    // The covering list is written only when asked for, and only after the whole reckoning.
    if (covering) *covering = std::move(counted);
    return percent;
}

void GBuildingNode::setLevelConfig(GLevelConfig* level) {
    levelConfig_ = CountedRef<GLevelConfig>::share(level);
    updateIncomeBonus();
}

void GBuildingNode::setLuckinessType(int32_t type) {
    luckinessType_ = type;
    // Until the building has a scene and a config, only the type is stored; setLevelConfig
    // recomputes the bonus later.
    if (levelScene_ && levelConfig_) updateIncomeBonus();
}

// The badge is hidden for a zero percent, for a shown record that isn't Type 0, or while a
// building of another Type is being torn down here. Otherwise it reads like "+12%" or "-5%". Its
// face is red below 0, green from 15 and blue in between.
void GBuildingNode::updateSmileIcon() {
    if (smileIcon_) {
        const bool destroyingOther = jobState_ == kDestructionJob && previousRecord_ && previousRecord_->Type != 0;
        // Under a build card's preview the badge is the previewed kind's, with
        // every bonus that kind gets here (what its card says it earns).
        const GBuildingConfig* shown = previewRecord_ ? previewRecord_.get() : record_.get();
        const float percent = previewRecord_ ? levelIncomeBonus(shown, nullptr) : incomeBonusPercent_;
        if (!isNonZero(percent) || !shown || shown->Type != 0 || destroyingOther) {
            smileIcon_->setVisible(false);
        } else {
            smileIcon_->setVisible(true);
            stringw text;
            if (percent > 0.0f) text += L"+";
            text += stringw(saturatingInt(percent));
            text += L"%";
            smileIcon_->setText(text);
            if (SpriteNode* face = nodeCast<SpriteNode>(smileIcon_->getChild(0))) {
                const char* image = percent < 0.0f    ? "levels/common/Smiles/Red.png"
                                    : percent >= 15.0f ? "levels/common/Smiles/Green.png"
                                                       : "levels/common/Smiles/Blue.png";
                CountedRef<AtlasTextureContent> texture(loadAtlasTexture(getContentManager(), image, true));
                if (texture) face->setAtlasTexture(texture.get());
            }
        }
    }
    // Overlay icons are placed again even when there is no badge.
    placeOverlayIcons();
}

// ---- Highlight, preview and tint -------------------------------------------------------------

void GBuildingNode::showServeAreaHighlight(const GBuildingConfig* record) {
    // A null record hides the highlight.
    if (!record) {
        if (serveArea_) serveArea_->setVisible(false);
        return;
    }
    const auto tintFor = [](const GBuildingNode* building) {
        const GBuildingConfig* r = building->record_.get();
        return SColor(r && r->ServeAreaIncomeBonus > 0.0f ? kIncomeBonusAreaTint : kGuestAreaTint);
    };
    // Built Type 0, 4 and 7 buildings show no area of their own. Instead, their servers with an
    // area and the buildings covering them are tinted.
    if (record->Level > 0 && (record->Type == 0 || record->Type == 4 || record->Type == 7)) {
        for (const auto& entry : servedBy_) {
            GBuildingNode* server = entry.second;
            if (server && server->record_ && hasArea(effectiveServeArea(server->record_.get(), server->featureStates_))) {
                server->tintBody(tintFor(server));
            }
        }
        for (GBuildingNode* covering : coveringBuildings_) covering->tintBody(tintFor(covering));
        return;
    }

    // The area is clipped to the screen, and a rectangle left with neither width nor height hides
    // the highlight.
    recti clipped = serveAreaRect(record);
    clipped.clipAgainst(kPlayfield);
    if (clipped.getWidth() == 0 && clipped.getHeight() == 0) {
        if (serveArea_) serveArea_->setVisible(false);
        return;
    }
    const std::vector<GBuildingNode*> reached = buildingsInServeArea(record);
    const vector3df& own = getPosition();
    // The highlight spans this building's position and the bounds of every reached building.
    float left = own.X, top = own.Y, right = own.X, bottom = own.Y;
    for (const GBuildingNode* other : reached) {
        const vector3df& p = other->getPosition();
        const vector3df& b = other->getBounds();
        left = std::min({left, p.X, p.X + b.X});
        right = std::max({right, p.X, p.X + b.X});
        top = std::min({top, p.Y, p.Y + b.Y});
        bottom = std::max({bottom, p.Y, p.Y + b.Y});
    }
    const bool bonusArea = record->ServeAreaIncomeBonus > 0.0f;
    if (serveArea_) {
        // Sizes snap to the 40 grid, the height with one extra row. A span of 230 by 90 gives
        // 5.75, rounded to 6 cells, so 240 wide, and 2.25, rounded to 2 plus 1 cells, so 120 high.
        const float width = std::floor((right - left) / kServeGrid + 0.5f) * kServeGrid;
        const float height = (std::floor((bottom - top) / kServeGrid + 0.5f) + 1.0f) * kServeGrid;
        serveArea_->setVisible(true);
        serveArea_->setBounds(vector3df(width, height, 0.0f));
        serveArea_->setPivotPoint(vector2df(width / 2.0f, height / 2.0f));
        // Offsets are taken from the building's position, and the depth term subtracts the
        // building's Z so that adding it back gives -500.
        serveArea_->setPosition(
            vector3df((left + right) / 2.0f - own.X, (top + bottom) / 2.0f - own.Y, -500.0f - own.Z));
        const NameId look = makeNameId(bonusArea ? "Blue" : "Green");
        // The state is set only when it differs, so a highlight already shown doesn't restart its
        // look.
        if (!isInState(serveArea_.get(), look)) serveArea_->setState(look, nullptr);
    }
    const SColor tint(bonusArea ? kIncomeBonusAreaTint : kGuestAreaTint);
    for (GBuildingNode* other : reached) {
        if (other->jobState_ != kNoJob || other->condition_ != kNoCondition || !other->record_) continue;
        // Buildings without guests are skipped, except places at level 0.
        if (other->record_->guestsCount(levelConfig_.get()) == 0 && other->record_->Level != 0) continue;
        GBuildingNode* server = other->servingBuildingOfType(record->Name);
        if (server && server != this) continue;
        other->tintBody(tint);
    }
}

// Previews are shown only on a place whose record is at level 0.
void GBuildingNode::showBuildPreview(const GBuildingConfig* record) {
    if (!record_) return;
    if (record) {
        if (record_->Level != 0) return;
        previewRecord_ = Ref<GBuildingConfig>::share(const_cast<GBuildingConfig*>(record));
        // A kind the place already shows is not reloaded or retinted, but the badge is still
        // brought up to date.
        if (record->Name != getTemplateName()) {
            setTemplateName(record->Name);
            if (ControlNode* root = getTemplateRoot()) root->setTintColor(SColor(kBuildPreviewTint));
            if (record->Type == 0) showServeAreaHighlight(record);
        }
        updateSmileIcon();
        return;
    }
    // Only a preview is taken away: a place whose work has begun keeps the
    // look its work gave it.
    if (!previewRecord_) return;
    previewRecord_.reset();
    updateSmileIcon();
    if (getTemplateName() == record_->Name) return;
    // The template and tint are restored only when the preview had changed them, and a focused
    // place then re-enters its focus state.
    setTemplateName(record_->Name);
    if (ControlNode* root = getTemplateRoot()) root->setTintColor(SColor(kOpaqueWhite));
    if (isFocused()) enterControlState(controlStateNames().focus);
}

// Tints the building's direct sprite children, skipping overlays, with blend type 1. The template
// root's sprites are tinted too, but only while the root's own tint is fully opaque.
void GBuildingNode::tintBody(SColor color) {
    const auto tintChildren = [color](const BaseNode* parent) {
        for (uint32_t i = 0; i < parent->getChildCount(); ++i) {
            BaseNode* child = parent->getChild(i);
            if (isOverlayName(child->getName())) continue;
            if (SpriteNode* sprite = nodeCast<SpriteNode>(child)) {
                sprite->setBlendType(1);
                sprite->setTintColor(color);
            }
        }
    };
    tintChildren(this);
    ControlNode* root = getTemplateRoot();
    if (root && root->getTintColor().getAlpha() == 255) tintChildren(root);
}

// ---- Price and sale ----------------------------------------------------------------------------

float GBuildingNode::price(const GBuildingConfig* record) const {
    // Another record's price is its plain SellPrice, with no modifiers.
    if (record && record != record_.get()) return record->SellPrice;
    return priceAs(forSale_);
}

float GBuildingNode::priceForSale() const { return priceAs(true); }

// An owned building's price rises by OwnedBuildingPriceBonus. Any other falls by
// BuyBuildingPriceDiscount and, when not for sale, rises by a positive
// BuyNotForSaleBuildingPriceBonus. For example, SellPrice 20000 with a discount of 10 gives 18000.
float GBuildingNode::priceAs(bool forSale) const {
    if (!record_) return 0.0f;
    float percent = 0.0f;
    if (levelConfig_) {
        const LevelModifierValues& modifiers = levelConfig_->modifierValues;
        if (ownedByPlayer_) {
            percent = modifiers.OwnedBuildingPriceBonus;
        } else {
            percent = -modifiers.BuyBuildingPriceDiscount;
            if (!forSale && modifiers.BuyNotForSaleBuildingPriceBonus > 0.0f) {
                percent += modifiers.BuyNotForSaleBuildingPriceBonus;
            }
        }
    }
    return record_->SellPrice * (1.0f + percent / 100.0f);
}

// Rounds to the nearest 1000: 20000 × 1.23 = 24600 gives 25000.
int32_t GBuildingNode::getOfferPrice() const {
    const double offer = static_cast<double>(price()) * offerMultiplier_;
    return saturatingInt(std::floor(offer / 1000.0 + 0.5) * 1000.0);
}

void GBuildingNode::refreshPriceTag(float amount) {
    if (priceText_) priceText_->setText(moneyText(amount));
}

void GBuildingNode::showPrice() {
    // A player's building with an offer on the line shows the offer; otherwise the tag shows its
    // price.
    refreshPriceTag(ownedByPlayer_ && buyRequestPending_ ? static_cast<float>(getOfferPrice()) : price());
}

void GBuildingNode::setForSale(bool forSale) {
    forSale_ = forSale;
    BaseNode* sale = forSaleNode_.get();
    BaseNode* progress = childNamed(sale, "Progress");
    BaseNode* background = childNamed(sale, "Bg");
    if (sale) sale->setVisible(forSale);
    refreshPriceTag(price());
    if (progress) progress->setVisible(false);
    if (background) background->setVisible(false);
    // Leaving the sale, or having no config, ends here: the dial and background stay hidden and a
    // pending request is left as it is.
    if (!forSale || !levelConfig_) return;
    playCue("ForSale");
    saleElapsed_ = 0;
    if (ownedByPlayer_) {
        // A player's building waits for a buy request. Another owner's building waits for the end
        // of its sale, shown on the dial.
        saleWait_ = drawMs(levelConfig_->buildingsBuyRequestTime);
    } else {
        saleWait_ = drawMs(levelConfig_->buildingsSellTime);
        resetDial(progress);
        if (background) background->setVisible(true);
    }
    setBuyRequestPending(false);
}

// The cue plays on a new request even without a phone icon, and the phone's dial restarts either
// way.
void GBuildingNode::setBuyRequestPending(bool pending) {
    buyRequestPending_ = pending;
    BaseNode* phone = phoneIcon_.get();
    if (phone) {
        phone->setVisible(pending);
        phone->setTintColor(SColor(kOpaqueWhite));
        if (pending) {
            playCue("BuyRequest");
            phone->setState(makeNameId("Active"), nullptr);
        }
        resetDial(childNamed(phone, "Progress"));
    } else if (pending) {
        playCue("BuyRequest");
    }
}

void GBuildingNode::restartBuyRequestWait() {
    if (levelConfig_) saleWait_ = drawMs(levelConfig_->buildingsBuyRequestTime);
    saleElapsed_ = 0;
    setBuyRequestPending(false);
    refreshPriceTag(price());
    notifySelection();
}

// The sale ends first. Then a fresh buy-request wait is drawn and any offer dropped, and last the
// condition and its icon are cleared.
void GBuildingNode::clearSale() {
    setForSale(false);
    restartBuyRequestWait();
    setCondition(kNoCondition);
    notifySelection();
}

// Elapsed time saturates instead of wrapping. Within the wait, the dials show elapsed over wait:
// 2500 of 10000 ms gives 0.25, a quarter turn.
void GBuildingNode::updateSale(int32_t ms) {
    saleElapsed_ = saturatingAdd(saleElapsed_, ms);
    float tag = 0.0f;
    if (saleElapsed_ <= saleWait_) {
        if (!forSale_) return;
        const float share = saleWait_ > 0 ? static_cast<float>(saleElapsed_) / static_cast<float>(saleWait_) : 1.0f;
        if (ownedByPlayer_) {
            if (buyRequestPending_) {
                tag = static_cast<float>(getOfferPrice());
                if (phoneIcon_) {
                    if (BaseNode* dial = childNamed(phoneIcon_.get(), "Progress")) setTimerDial(dial, share);
                }
            } else {
                tag = price();
            }
        } else {
            if (BaseNode* dial = childNamed(forSaleNode_.get(), "Progress")) setTimerDial(dial, share);
            tag = price();
        }
    } else {
        // Once the wait passes, a player's building drops a pending offer and waits anew, or it
        // receives an offer at a drawn multiplier with its own waiting time. Another owner's
        // building ends its sale.
        saleElapsed_ = 0;
        if (forSale_ && ownedByPlayer_) {
            if (levelConfig_) {
                if (buyRequestPending_) {
                    // The caller hangs up.
                    saleWait_ = drawMs(levelConfig_->buildingsBuyRequestTime);
                    setBuyRequestPending(false);
                    tag = price();
                } else {
                    offerMultiplier_ = getRandomGenerator().rangeFloat(levelConfig_->buildingsBuyRequestPriceMultiplier.X,
                                                                       levelConfig_->buildingsBuyRequestPriceMultiplier.Y);
                    tag = static_cast<float>(getOfferPrice());
                    saleWait_ = drawMs(levelConfig_->buildingsBuyRequestTimeWaiting);
                    setBuyRequestPending(true);
                }
                notifySelection();
            }
        } else if (forSale_) {
            setForSale(false);
            notifySelection();
        }
    }
    // A tag below 1, as when nothing changed, leaves the price tag alone.
    if (tag >= 1.0f) refreshPriceTag(tag);
}

// Needs three children: child 1 is the sector and child 2 the hand. The angle is progress × 360,
// rounded. The colour runs from green to yellow over the first 180 degrees and from yellow to red
// over the rest, so 0.25 gives 90 degrees, half way to yellow.
void GBuildingNode::setTimerDial(BaseNode* dial, float progress) {
    if (!dial || dial->getChildCount() < 3) return;
    const int32_t angle = roundedInt(progress * 360.0f);
    if (GEllipseSectorNode* sector = nodeCast<GEllipseSectorNode>(dial->getChild(1))) {
        sector->setAngle2(angle);
        sector->setFillColor(angle <= 180 ? lerpColor(0xFF00FF00u, 0xFFFFFF00u, 2.0f * progress)
                                          : lerpColor(0xFFFFFF00u, 0xFFFF0000u, 2.0f * progress - 1.0f));
        const NameId alert = makeNameId("Alert");
        // Past three quarters, the sector enters Alert once, and the cue plays only on that
        // change.
        if (progress > 0.75f && !isInState(sector, alert)) {
            playCue("TimedActionEnd");
            sector->setState(alert, nullptr);
        }
    }
    // Unlike the sector, child 2 is used without a type check.
    dial->getChild(2)->setRotation(vector3df(0.0f, 0.0f, static_cast<float>(angle)));
}

}  // namespace game
