/*
 * Loads every level folder's scene with the shared building records and that level's configuration
 * attached, then runs one LevelCheck per level, all writing into a single LevelReachReport. The
 * check's steps run in a fixed order. collectReaches fills report.reaches and tests each joy
 * against its row neighbours. checkWidening reads those reaches back for the current folder,
 * checkLuck and checkTutorial test luck places and tutorial steps, and collectGoalPlaces swaps
 * records on empty places and then puts them back. The building records are read once and shared
 * by every level, so the one check that alters a record works on a copy.
 */
#include "tools/contentcheck/LevelReach.h"

#include "tools/contentcheck/ConfigScan.h"
#include "tools/contentcheck/Sentences.h"

#include "engine/core/BaseNode.h"
#include "engine/core/IContentManager.h"
#include "engine/core/NameId.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelObjectives.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace contentcheck {

using namespace engine;

namespace {

// The value of an attribute of one element's text ("" when it has none).
std::string attribute(const std::string& element, const std::string& name) {
    // The marker starts with a space and ends with =" so that a name such as Names does not match
    // inside PlaceNames. Only the first match counts, and the value runs to the next double quote.
    // Example: name Target on <Arrow Target="Place04" gives Place04.
    const std::string marker = " " + name + "=\"";
    const size_t at = element.find(marker);
    if (at == std::string::npos) return "";
    const size_t from = at + marker.size();
    return element.substr(from, element.find('"', from) - from);
}

// The texts of the elements of that name in a text, each up to its '>'.
std::vector<std::string> elements(const std::string& text, const std::string& name) {
    // The opening marker keeps its trailing space, so "<Arrow " does not match longer tag names
    // that start with Arrow. Each text runs from '<' up to, but not including, the next '>'. The
    // next search starts one character past the last match.
    std::vector<std::string> found;
    const std::string open = "<" + name + " ";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
        found.push_back(text.substr(at, text.find('>', at) - at));
    return found;
}

// Copies the engine's name into a std::string so that names compare by text.
std::string nameOf(NameId id) { return nameOfId(id).c_str(); }

// A joy is any record whose serve area raises income. Each of these tests is false for a null
// record, and a record at Level 0 or below counts as an empty place whatever its Type.
bool isJoy(const game::GBuildingConfig* record) { return record && record->ServeAreaIncomeBonus > 0.0f; }
bool isHotel(const game::GBuildingConfig* record) { return record && record->Level > 0 && record->Type == 0; }
bool isEmpty(const game::GBuildingConfig* record) { return record && record->Level <= 0; }

// True when any active feature carries the serve-area boost. The record must not be null, unlike
// in the tests above.
bool widens(const game::GBuildingConfig* record) {
    for (const game::GActiveFeatureConfig& feature : record->ActiveFeatures)
        if (feature.carries(game::kBoostServeAreaFeature)) return true;
    return false;
}

// A level loaded as the level start sets it up: records, luck and bonuses.
struct LoadedLevel {
    // Counted references keep the records, the configuration and the scene root alive while scene
    // is used. scene is root cast to the level scene type, and it is null when the loaded node is
    // not one.
    CountedRef<game::BuildingsConfiguration> buildings;
    CountedRef<game::GLevelConfig> config;
    CountedRef<BaseNode> root;
    game::GGameLevelScene* scene = nullptr;

    // Leaves out null nodes and nodes without a record, so every caller can read getRecord()
    // without a check. The list is rebuilt on each call, in the scene's order.
    std::vector<game::GBuildingNode*> places() const {
        std::vector<game::GBuildingNode*> found;
        if (!scene) return found;
        for (game::GBuildingNode* place : scene->buildings)
            if (place && place->getRecord()) found.push_back(place);
        return found;
    }
    // Linear lookup by node name. It returns null when no recorded place has that name, which is
    // how tutorial targets that are not places get dropped.
    game::GBuildingNode* place(const std::string& name) const {
        for (game::GBuildingNode* p : places())
            if (nameOf(p->getName()) == name) return p;
        return nullptr;
    }
};

// Returns false only when the file is absent; whether the reader parsed anything is left to the
// callback.
bool readXml(const std::string& path, const std::function<void(XmlReader&)>& read) {
    if (!std::filesystem::exists(path)) return false;
    XmlReader reader(path.c_str());
    read(reader);
    return true;
}

// The hotel places that a joy of that record on the place covers.
std::vector<std::string> hotelPlacesReached(const LoadedLevel& level, game::GBuildingNode* place,
                                            const game::GBuildingConfig* record) {
    // The set removes repeats from the serve-area query. Walking level.places() afterwards gives
    // the names in place order and keeps only hotel or empty places, dropping joys and any other
    // nodes the area also touches.
    std::set<const game::GBuildingNode*> reached;
    for (game::GBuildingNode* other : place->buildingsInServeArea(record)) reached.insert(other);
    std::vector<std::string> names;
    for (game::GBuildingNode* other : level.places()) {
        if (reached.count(other) && (isHotel(other->getRecord()) || isEmpty(other->getRecord())))
            names.push_back(nameOf(other->getName()));
    }
    return names;
}

class LevelCheck {
public:
    // Holds references to the level and the report, so it must not outlive them; checkLevelReach
    // uses it only as a temporary.
    LevelCheck(const std::string& folder, LoadedLevel& level, LevelReachReport& report)
        : folder_(folder), level_(level), report_(report) {}

    void run() {
        // collectReaches must run first, because checkWidening only reads the reaches it has just
        // added for this folder.
        collectReaches();
        checkWidening();
        checkLuck();
        checkTutorial();
        collectGoalPlaces();
    }

private:
    // Every joy the level places or offers, on each place it can stand on.
    void collectReaches() {
        // Only build-list records that are joys are kept. Names with no record give null, which
        // isJoy rejects.
        std::vector<game::GBuildingConfig*> offered;
        for (uint32_t i = 0; i < level_.config->availableBuildingsForBuild.size(); ++i) {
            game::GBuildingConfig* record = level_.buildings->find(level_.config->availableBuildingsForBuild[i]);
            if (isJoy(record)) offered.push_back(record);
        }
        const std::vector<game::GBuildingNode*> places = level_.places();
        // Counts every place a hotel could use: the hotels already standing and the empty places.
        size_t hotelPlaces = 0;
        for (game::GBuildingNode* place : places)
            if (isHotel(place->getRecord()) || isEmpty(place->getRecord())) ++hotelPlaces;
        for (game::GBuildingNode* place : places) {
            std::vector<game::GBuildingConfig*> joys;
            if (isJoy(place->getRecord())) joys.push_back(place->getRecord());
            // A joy can stand where the level placed one, or on an empty place when the build list
            // offers it. Hotel places and places holding other records get no joys.
            if (isEmpty(place->getRecord())) joys.insert(joys.end(), offered.begin(), offered.end());
            for (game::GBuildingConfig* record : joys) {
                JoyReach reach;
                reach.level = folder_;
                reach.place = nameOf(place->getName());
                reach.joy = nameOf(record->Name);
                reach.widens = widens(record);
                reach.plain = hotelPlacesReached(level_, place, record);
                // The record as a widening feature leaves it.
                CountedRef<game::GBuildingConfig> wide(record->copy());
                wide->ServeArea = record->BoostedServeArea;
                reach.widened = hotelPlacesReached(level_, place, wide.get());
                // A joy on an empty place takes that place, so it is not counted among the places
                // to reach. Example: with 5 hotel places and the joy on an empty one, others is 4,
                // and a plain reach of 3 sets leavesOut.
                const size_t others = hotelPlaces - (isEmpty(place->getRecord()) ? 1 : 0);
                reach.leavesOut = reach.plain.size() < others;
                report_.reaches.push_back(reach);
                checkBeside(place, record);
            }
        }
    }

    // The places beside a place in its row: the nearest on its left and on
    // its right among the places that stand at its height.
    std::vector<game::GBuildingNode*> besideInRow(const game::GBuildingNode* place) const {
        // A place is in the row when its Y differs by less than 1. The left neighbour has the
        // largest X below this place's X, and the right neighbour has the smallest X above it. A
        // place at exactly the same X is neither, so at most two come back, left first.
        game::GBuildingNode* left = nullptr;
        game::GBuildingNode* right = nullptr;
        const float x = place->getPosition().X, y = place->getPosition().Y;
        for (game::GBuildingNode* other : level_.places()) {
            if (other == place || std::abs(other->getPosition().Y - y) >= 1.0f) continue;
            const float ox = other->getPosition().X;
            if (ox < x && (!left || ox > left->getPosition().X)) left = other;
            if (ox > x && (!right || ox < right->getPosition().X)) right = other;
        }
        std::vector<game::GBuildingNode*> beside;
        for (game::GBuildingNode* other : {left, right})
            if (other) beside.push_back(other);
        return beside;
    }

    // A joy helps the hotels near it: its plain serve area (no feature
    // widening it) reaches the places beside its own in its row.
    void checkBeside(const game::GBuildingNode* place, const game::GBuildingConfig* record) {
        // The plain record's area is used here, so a widened reach never excuses a missed
        // neighbour.
        const std::vector<game::GBuildingNode*> reached = place->buildingsInServeArea(record);
        std::string missed;
        int count = 0;
        for (game::GBuildingNode* beside : besideInRow(place)) {
            if (std::find(reached.begin(), reached.end(), beside) != reached.end()) continue;
            // Names are joined with " and ", and count picks the singular or plural wording of the
            // message.
            missed += (missed.empty() ? "" : " and ") + nameOf(beside->getName());
            ++count;
        }
        if (missed.empty()) return;
        // Rounds to the nearest whole number for the message: a serve area of 120.6 by 80.2 reads
        // as 121 x 80.
        const auto whole = [](float value) { return std::to_string(static_cast<int>(std::lround(value))); };
        problem(folder_ + "Level.oscn", "a " + nameOf(record->Name) + " on " + nameOf(place->getName()) +
                                            " does not reach " + missed + (count > 1 ? ", the places" : ", the place") +
                                            " beside it in its row: its plain serve area (" +
                                            whole(record->ServeArea.X) + " x " + whole(record->ServeArea.Y) +
                                            ") stops short of " + (count > 1 ? "them" : "it"));
    }

    void checkWidening() {
        for (const JoyReach& reach : report_.reaches) {
            // Only a widening joy of this level that leaves some hotel place out can be reported.
            // Reaches from earlier levels stay in the shared report and are skipped here.
            if (reach.level != folder_ || !reach.widens || !reach.leavesOut) continue;
            bool more = false;
            // more becomes true once the widened reach holds a name the plain reach lacks. A
            // widened list equal to the plain one leaves it false.
            for (const std::string& name : reach.widened)
                more = more || std::find(reach.plain.begin(), reach.plain.end(), name) == reach.plain.end();
            if (!more)
                problem(folder_ + "Level.oscn", "a " + reach.joy + " on " + reach.place +
                                                    " reaches no hotel place more when its feature widens its reach");
        }
    }

    // A luck place that the level's own joys cover, whose bonus comes to 0.
    void checkLuck() {
        for (game::GBuildingNode* place : level_.places()) {
            // Luckiness type 0 marks a plain place. For the others, the sign picks "lucky" or
            // "unlucky" for the message.
            if (place->getLuckinessType() == 0) continue;
            // The bonus is recomputed first so that the percent read below matches the current
            // coverage.
            place->updateIncomeBonus();
            bool coveredByJoy = false;
            for (game::GBuildingNode* server : place->getCoveringBuildings())
                coveredByJoy = coveredByJoy || isJoy(server->getRecord());
            // A magnitude under 0.5 is treated as a bonus of 0: for example, 0.3 and -0.4 both
            // count as 0.
            if (coveredByJoy && std::abs(place->getIncomeBonusPercent()) < 0.5f)
                problem(folder_ + "Level.oscn", std::string(place->getLuckinessType() > 0 ? "the lucky " : "the unlucky ") +
                                                    nameOf(place->getName()) +
                                                    " lies in the reach of a joy the level places: their bonuses "
                                                    "cancel to 0 and neither shows");
        }
    }

    // Steps that have the player build a joy on the place they point at.
    void checkTutorial() {
        const std::string file = folder_ + "Tutorial.xml";
        const std::string text = readFile(file);
        // An empty text ends the check, since there are no steps to read.
        if (text.empty()) return;
        // hotels starts as the level's own hotel places and gains each empty place that a step has
        // the player build a hotel on.
        std::set<std::string> hotels;
        for (game::GBuildingNode* place : level_.places())
            if (isHotel(place->getRecord())) hotels.insert(nameOf(place->getName()));
        std::string picked;  // the empty place a step pointed the player at
        int pickedBy = 0;    // the step that let the player pick any empty place there, else 0
        std::map<std::string, int> loose;  // hotels an earlier step assumes, by the step that did not hold to them
        int number = 0;
        // Steps are numbered from 1, in the order their Hint blocks appear.
        for (const std::string& hint : blocks(text, "<Hint", "</Hint>")) {
            ++number;
            std::vector<std::string> pointedAt;
            for (const std::string& arrow : elements(hint, "Arrow")) {
                const std::string target = attribute(arrow, "Target");
                // Arrow targets and Subject nodes that are not places of the level are ignored.
                if (level_.place(target)) pointedAt.push_back(target);
            }
            for (const std::string& subject : elements(hint, "Subject"))
                for (const std::string& name : splitList(attribute(subject, "Nodes")))
                    if (level_.place(name)) pointedAt.push_back(name);
            std::string emptyPointed;
            for (const std::string& name : pointedAt) {
                game::GBuildingNode* place = level_.place(name);
                // Only the first pointed-at place that is still empty and holds no hotel built by
                // an earlier step counts.
                if (emptyPointed.empty() && isEmpty(place->getRecord()) && !hotels.count(name)) emptyPointed = name;
            }
            for (const std::string& action : elements(hint, "Action")) {
                const std::string type = attribute(action, "Type");
                if (type == "BuildingPress") {
                    const std::vector<std::string> only = splitList(attribute(action, "PlaceNames"));
                    for (const std::string& name : splitList(attribute(action, "BuildingTypes")))
                        if (isEmpty(level_.buildings->find(makeNameId(name.c_str()))) && !emptyPointed.empty()) {
                            picked = emptyPointed;
                            pickedBy = only.size() == 1 && only.front() == emptyPointed ? 0 : number;
                        }
                    continue;
                }
                if (type != "BuildingCompleted") continue;
                for (const std::string& name : splitList(attribute(action, "Buildings"))) {
                    const game::GBuildingConfig* record = level_.buildings->find(makeNameId(name.c_str()));
                    if (isHotel(record)) {
                        // A hotel goes on the place this step points at, or else on the place
                        // picked earlier. When it lands on an earlier, unrestricted pick, the step
                        // that allowed any place is remembered in loose. A completed hotel always
                        // uses up the pick.
                        const std::string on = !emptyPointed.empty() ? emptyPointed : picked;
                        if (!on.empty()) hotels.insert(on);
                        if (emptyPointed.empty() && !picked.empty() && pickedBy > 0) loose[picked] = pickedBy;
                        picked.clear();
                    } else if (isJoy(record) && !emptyPointed.empty()) {
                        // A joy is checked only when this same step points at an empty place to
                        // build it on.
                        checkTutorialJoy(file, number, emptyPointed, record, hotels, loose);
                    }
                }
            }
        }
    }

    // A hotel the player was let put on any empty place is where the step
    // pointed only if the step took that place alone: else the joy's bonus
    // shows over an empty place while the words promise it over the hotel.
    void checkTutorialJoy(const std::string& file, int number, const std::string& placeName,
                          const game::GBuildingConfig* record, const std::set<std::string>& hotels,
                          const std::map<std::string, int>& loose) {
        const std::string step = "step " + std::to_string(number) + " has a " + nameOf(record->Name) + " built on " +
                                 placeName;
        // The badges over the places show the bonus only where the level has them.
        if (!level_.config->isBuildingPlaceLuckinessOn)
            problem(file, step + ", in a level without the places' bonus badges: its reach shows no bonus");
        // A level without badges is reported, but the reach is still checked afterwards, so one
        // step can give two problems.
        std::string looseHotel;
        // One reached hotel that was not built on a loose pick settles the step at once; otherwise
        // the first loose hotel is kept for the message. Example: a reach holding a level-placed
        // hotel and a loose one gives no problem.
        for (const std::string& name : hotelPlacesReached(level_, level_.place(placeName), record)) {
            if (!hotels.count(name)) continue;
            if (!loose.count(name)) return;
            if (looseHotel.empty()) looseHotel = name;
        }
        if (!looseHotel.empty()) {
            problem(file, step + ", whose reach holds the hotel built on " + looseHotel + " alone, but step " +
                              std::to_string(loose.at(looseHotel)) + " takes any empty place for it, not " +
                              looseHotel + " alone (its PlaceNames)");
            return;
        }
        // Reached only when the reach holds no hotel at all. Empty places, and hotels the player
        // has not yet built by this step, do not count.
        problem(file, step + ", whose reach holds no hotel of the player's then: its bonus shows nowhere");
    }

    // The empty places from which one offered building meets a goal, for
    // the goals where the place matters. Each building is tried on the
    // place and taken away again, so the level is as it started after.
    void collectGoalPlaces() {
        game::GObjectiveList* goals = level_.config->objectives.get();
        // Without objectives there are no goals to locate.
        if (!goals) return;
        std::vector<game::GBuildingConfig*> offered;
        for (uint32_t i = 0; i < level_.config->availableBuildingsForBuild.size(); ++i) {
            // Unlike in collectReaches, every offered record is tried here, not only joys.
            if (game::GBuildingConfig* record = level_.buildings->find(level_.config->availableBuildingsForBuild[i]))
                offered.push_back(record);
        }
        std::vector<game::GBuildingNode*> empty;
        for (game::GBuildingNode* place : level_.places())
            if (place->isOwnedByThePlayer() && isEmpty(place->getRecord())) empty.push_back(place);
        // The scene is refreshed before the start-state test so that goals see the level as it was
        // loaded.
        level_.scene->refresh();
        const auto met = [&](game::GObjective* goal) {
            // Resetting before each test keeps a goal's state from one trial out of the next.
            goal->reset();
            return goal->isMet(level_.scene->stateView());
        };
        for (uint32_t g = 0; g < goals->size(); ++g) {
            game::GObjective* goal = goals->at(g);
            // A goal already met at the start says nothing about placement, so it is skipped.
            if (met(goal)) continue;
            GoalPlaces found;
            found.level = folder_;
            found.goal = static_cast<int>(g) + 1;
            for (game::GBuildingNode* place : empty) {
                // The shared reference keeps the place's original record alive while other records
                // stand in for it.
                CountedRef<game::GBuildingConfig> was = CountedRef<game::GBuildingConfig>::share(place->getRecord());
                bool meets = false;
                for (game::GBuildingConfig* record : offered) {
                    // Stops at the first offered record that meets the goal.
                    if (meets) break;
                    place->setRecord(record, false);
                    level_.scene->refresh();
                    meets = met(goal);
                }
                // Restoring and refreshing after each place leaves the level as it started for the
                // next place and the next goal.
                place->setRecord(was.get(), false);
                level_.scene->refresh();
                if (meets) found.places.push_back(nameOf(place->getName()));
            }
            goal->reset();
            // A goal is kept only when some, but not all, of the empty places meet it. Example:
            // with 4 empty places, 2 meeting means it is kept; all 4 or none means it is dropped.
            if (!found.places.empty() && found.places.size() < empty.size()) report_.goalPlaces.push_back(found);
        }
    }

    // Each problem is a file path and its message, appended in the order the checks find them.
    void problem(const std::string& file, const std::string& text) { report_.problems.push_back({file, text}); }

    const std::string folder_;
    LoadedLevel& level_;
    LevelReachReport& report_;
};

}  // namespace

LevelReachReport checkLevelReach(IContentManager* content) {
    LevelReachReport report;
    // With no content manager the report stays empty, with levels at 0.
    if (!content) return report;
    const std::vector<std::string> folders = levelFolders();

    CountedRef<game::BuildingsConfiguration> buildings = makeRef<game::BuildingsConfiguration>();
    // Without the shared records file, no level is checked.
    if (!readXml("levels/common/BuildingsConfiguration.xml",
                 [&](XmlReader& reader) { buildings->readBuildingsConfiguration(reader); }))
        return report;

    for (const std::string& name : folders) {
        const std::string folder = "levels/" + name + "/";
        LoadedLevel level;
        level.buildings = buildings;
        level.config = makeRef<game::GLevelConfig>();
        // A missing level configuration is not reported here; the configuration keeps its
        // defaults.
        readXml(folder + "LevelConfiguration.xml", [&](XmlReader& reader) { level.config->readLevelConfiguration(reader); });
        level.root = CountedRef<BaseNode>(content->loadSceneNode((folder + "Level.oscn").c_str(), false));
        level.scene = nodeCast<game::GGameLevelScene>(level.root.get());
        // Folders whose scene does not load as a level scene are skipped and not counted in
        // levels.
        if (!level.scene) continue;
        ++report.levels;
        // The scene gets the records and the configuration before any check reads places from it.
        level.scene->setBuildingsConfiguration(buildings.get());
        level.scene->setLevelConfiguration(level.config.get());
        LevelCheck(folder, level, report).run();
    }
    return report;
}

}  // namespace contentcheck
