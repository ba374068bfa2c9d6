/*
 * Holds each level's written words to what its configuration and scene provide. load reads the
 * dictionary and the shared building records once. It turns each record's DisplayName into the
 * words it is shown as, and it collects the words that qualify a kind of hotel. checkLevelWords
 * then calls checkLevel for each folder under levels that has a LevelConfiguration.xml, in name
 * order. checkLevel tests goals that speak of hotels in general against the hotels the build list
 * offers. It also tests every intro sentence containing "buy" against the level's sale-offer
 * events and the neighbours' buildings standing in Level.oscn, appending each problem as one
 * string to the caller's list.
 */
#include "tools/contentcheck/LevelWords.h"

#include "tools/contentcheck/ConfigScan.h"
#include "tools/contentcheck/Sentences.h"
#include "tools/contentcheck/XmlElements.h"

#include "engine/content/Dictionary.h"
#include "engine/core/NameId.h"
#include "engine/core/RefCounted.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

std::string nameText(engine::NameId id) { return engine::nameOfId(id).c_str(); }

// Puts the separator only between words: {"guest", "house"} with ", " gives "guest, house".
std::string joined(const Words& words, const char* separator = " ") {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
    return out;
}

// The words a record's kind is called by (its DisplayName as the dictionary
// writes it: "Guest House" -> {"guest", "house"}).
struct Kind {
    // displayName holds the dictionary key rather than the shown text, so records that share a key
    // are treated as one kind below.
    std::string displayName;
    Words words;
};

// Whether the sentence names the kind, in the singular or the plural.
bool names(const Words& sentence, const Words& kind) {
    // Matches the kind's words as a consecutive run anywhere in the sentence, and only the last
    // word may take an added s. Example: {guest, house} matches "guest houses" but not "guests
    // house". An empty kind never matches.
    if (kind.empty() || sentence.size() < kind.size()) return false;
    for (size_t at = 0; at + kind.size() <= sentence.size(); ++at) {
        bool same = true;
        for (size_t i = 0; same && i < kind.size(); ++i) {
            const std::string& word = sentence[at + i];
            same = word == kind[i] || (i + 1 == kind.size() && word == kind[i] + "s");
        }
        if (same) return true;
    }
    return false;
}

// A number written right after "buy": digits or a small number word.
int countAfter(const Words& sentence, size_t buy) {
    // 0 means no count: either nothing follows "buy", or the next word is neither all digits nor
    // one of the words below. Example: "buy three" gives 3, "buy both" gives 2, "buy the" gives 0.
    if (buy + 1 >= sentence.size()) return 0;
    const std::string& word = sentence[buy + 1];
    if (std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::atoi(word.c_str());
    static const std::map<std::string, int> small = {{"one", 1},   {"two", 2},   {"three", 3}, {"four", 4},
                                                     {"five", 5},  {"six", 6},   {"seven", 7}, {"eight", 8},
                                                     {"nine", 9},  {"ten", 10},  {"both", 2}};
    const auto it = small.find(word);
    return it == small.end() ? 0 : it->second;
}

// An empty list places no limit, so a sale offer without BuildingTypes or PlaceNames takes any
// type or any place.
bool listed(const std::vector<std::string>& list, const std::string& name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

class WordsCheck {
public:
    WordsCheck(const fs::path& root, std::vector<std::string>& problems) : root_(root), problems_(problems) {}

    bool load() {
        // Without the dictionary there are no words to hold the level to.
        const fs::path words = root_ / "strings/Dictionary.xml";
        if (!fs::is_regular_file(words)) return false;
        dictionary_ = engine::makeRef<engine::Dictionary>(nullptr);
        dictionary_->load(words.string().c_str());
        const fs::path records = root_ / "levels/common/BuildingsConfiguration.xml";
        // A missing or broken file is the configuration check's to report.
        if (!fs::is_regular_file(records)) return false;
        engine::XmlReader reader(records.string().c_str());
        // When load returns false, checkLevelWords returns with no problems, so no level is
        // checked.
        if (!reader.isValid() || !buildings_.readBuildingsConfiguration(reader)) return false;
        for (const auto& entry : buildings_.records()) {
            const game::GBuildingConfig* record = entry.second;
            const std::string key = record->DisplayName.c_str();
            // A DisplayName without a dictionary entry is used as written.
            const std::string shown = dictionary_->hasKey(key) ? asciiText(dictionary_->lookup(key.c_str())) : key;
            kinds_[nameText(record->Name)] = {key, wordsOf(shown)};
            // "Business Hotel": "business" names a kind of hotel.
            const Words& words = kinds_[nameText(record->Name)].words;
            // Every word before the final "hotel" is added, and a one-word name adds nothing. The
            // reference into kinds_ stays valid because std::map does not move its elements.
            if (isHotel(record) && words.size() > 1 && words.back() == "hotel")
                qualifiers_.insert(words.begin(), words.end() - 1);
        }
        return true;
    }

    void checkLevel(const std::string& folder) {
        const std::string file = "levels/" + folder + "/LevelConfiguration.xml";
        std::vector<XmlElement> elements;
        // A configuration that does not read leaves the level unchecked.
        if (!readXmlElements(root_ / file, elements)) return;
        std::string description;
        std::vector<std::string> offered;
        bool hasBuildList = false;
        std::vector<const XmlElement*> goals, sales;
        for (const XmlElement& e : elements) {
            const std::string name = e.attribute("Name");
            if (name == "Description") description = e.attribute("Value");
            if (name == "AvailableBuildingsForBuild") {
                hasBuildList = true;
                // Both ';' and ',' separate the build-list names.
                offered = splitList(e.attribute("Value"), ";,");
            }
            if (e.name == "Objective") goals.push_back(&e);
            // Sale offers are Event elements whose Type contains SellBuildingRequest anywhere in
            // it.
            if (e.name == "Event" && e.attribute("Type").find("SellBuildingRequest") != std::string::npos)
                sales.push_back(&e);
        }
        if (hasBuildList) {
            int number = 0;
            // Goals are numbered from 1 across all Objective elements in file order, and they are
            // checked only when the level has a build list.
            for (const XmlElement* goal : goals) checkGoal(file, ++number, *goal, offered);
        }
        if (!description.empty())
            checkIntro(file, translated(description), sales, standingBuildings(root_ / "levels" / folder / "Level.oscn"));
    }

private:
    static bool isHotel(const game::GBuildingConfig* record) {
        // Type 0 with a Level above 0 makes a hotel; empty places, at Level 0 or below, are
        // excluded.
        return record && record->Type == 0 && record->Level > 0;
    }

    std::string translated(const std::string& text) const {
        return asciiText(dictionary_->translate(engine::stringw(text.c_str())));
    }

    // "hotel" or "hotels" with no kind's word before it.
    bool saysHotelsOfAnyKind(const std::string& text) const {
        for (const Words& sentence : sentencesOf(text)) {
            for (size_t i = 0; i < sentence.size(); ++i) {
                if (sentence[i] != "hotel" && sentence[i] != "hotels") continue;
                // A hotel word at the start of a sentence, or after any non-qualifier, counts.
                // Example: "build three hotels" gives true, while "build three business hotels"
                // does not.
                if (i == 0 || !qualifiers_.count(sentence[i - 1])) return true;
            }
        }
        return false;
    }

    // The hotels of the build list, and every level they are upgraded to.
    std::vector<std::string> offeredHotels(const std::vector<std::string>& offered) const {
        std::vector<std::string> hotels;
        // The list is reversed onto a stack so that the first offered name is taken first. Each
        // hotel's upgrade is pushed and followed before the next offered name. Example: offered
        // {A, B}, with A upgrading to A2, gives A, A2, B. A repeat or a non-hotel is skipped,
        // which also ends an upgrade chain that loops back.
        std::vector<std::string> open(offered.rbegin(), offered.rend());
        while (!open.empty()) {
            const std::string name = open.back();
            open.pop_back();
            const game::GBuildingConfig* record = buildings_.find(engine::makeNameId(name.c_str()));
            if (!isHotel(record) || std::find(hotels.begin(), hotels.end(), name) != hotels.end()) continue;
            hotels.push_back(name);
            if (record->NextLevelName != engine::kNoName) open.push_back(nameText(record->NextLevelName));
        }
        return hotels;
    }

    void checkGoal(const std::string& file, int number, const XmlElement& goal, const std::vector<std::string>& offered) {
        const std::string key = goal.attribute("InfoStr");
        const std::vector<std::string> types = splitList(goal.attribute("BuildingTypes"), ";,");
        // A goal without types counts every building; one without words is
        // written by the game from its types.
        if (key.empty() || types.empty()) return;
        const std::string text = translated(key);
        // Only wording that speaks of hotels in general promises that every offered hotel counts;
        // a goal naming one kind of hotel is left alone.
        if (!saysHotelsOfAnyKind(text)) return;
        Words missing;
        for (const std::string& hotel : offeredHotels(offered))
            if (std::find(types.begin(), types.end(), hotel) == types.end()) missing.push_back(hotel);
        // A problem arises only when some offered hotel, or one it upgrades to, is missing from
        // the goal's BuildingTypes.
        if (missing.empty()) return;
        problems_.push_back(file + ": goal " + std::to_string(number) + " says \"" + text +
                            "\" and does not count " + joined(missing, ", ") +
                            ": hotels that the level's build list offers (or that one is upgraded to)");
    }

    void checkIntro(const std::string& file, const std::string& intro, const std::vector<const XmlElement*>& sales,
                    const std::vector<StandingBuilding>& standing) {
        // What a sale offer of the level can put up: a neighbour's building.
        std::vector<std::string> sellable;
        // Keeps only buildings that are not the player's, have a known record above Level 0, and
        // are admitted by some sale offer's type and place lists. The break adds each building
        // once, so sellable counts buildings.
        for (const StandingBuilding& s : standing) {
            const game::GBuildingConfig* record = buildings_.find(engine::makeNameId(s.type.c_str()));
            if (s.owned || !record || record->Level <= 0) continue;
            for (const XmlElement* sale : sales) {
                if (listed(splitList(sale->attribute("BuildingTypes"), ";,"), s.type) &&
                    listed(splitList(sale->attribute("PlaceNames"), ";,"), s.place)) {
                    sellable.push_back(s.type);
                    break;
                }
            }
        }
        for (const Words& sentence : sentencesOf(intro)) {
            // Only the first "buy" in a sentence is read for a count.
            const auto buy = std::find(sentence.begin(), sentence.end(), "buy");
            if (buy == sentence.end()) continue;
            const int count = countAfter(sentence, static_cast<size_t>(buy - sentence.begin()));
            // The kinds the sentence names, by their shown names.
            std::map<std::string, Words> named;
            // Keyed by display name, so records that share one are named once.
            for (const auto& entry : kinds_)
                if (names(sentence, entry.second.words)) named[entry.second.displayName] = entry.second.words;
            const auto ofNamed = [&](const std::string& type) {
                const auto kind = kinds_.find(type);
                // When the sentence names no kind, every sellable building counts toward sold.
                return named.empty() || (kind != kinds_.end() && named.count(kind->second.displayName));
            };
            const std::string says = "the level's intro tells the player to buy";
            const std::string quoted = " (\"" + intro + "\")";
            for (const auto& kind : named) {
                const bool sold = std::any_of(sellable.begin(), sellable.end(), [&](const std::string& type) {
                    const auto k = kinds_.find(type);
                    return k != kinds_.end() && k->second.displayName == kind.first;
                });
                const std::string shown = joined(kind.second);
                // The article follows the first letter of the shown words.
                const char* article = std::string("aeiou").find(shown[0]) == std::string::npos ? "a " : "an ";
                if (!sold)
                    problems_.push_back(file + ": " + says + " " + article + shown +
                                        ", and no sale offer of the level takes a neighbour's " + shown + quoted);
            }
            // Counts the sellable buildings of the named kinds.
            const auto sold = std::count_if(sellable.begin(), sellable.end(), ofNamed);
            if (named.empty() && sold == 0)
                problems_.push_back(file + ": " + says + ", and no sale offer of the level takes a neighbour's building" +
                                    quoted);
            // A sold value of 0 is left out because the messages above already cover it. Example:
            // "buy two guest houses" with one sellable guest house gives count 2 and sold 1, and
            // so a problem.
            if (count > 0 && sold > 0 && sold < count)
                problems_.push_back(file + ": " + says + " " + std::to_string(count) + ", and the level's sale offers take " +
                                    std::to_string(sold) + " of the neighbours' buildings" + quoted);
        }
    }

    const fs::path root_;
    std::vector<std::string>& problems_;
    engine::CountedRef<engine::Dictionary> dictionary_;
    game::BuildingsConfiguration buildings_;
    std::map<std::string, Kind> kinds_;  // by record name
    std::set<std::string> qualifiers_;
};

}  // namespace

std::vector<std::string> checkLevelWords(const std::string& root) {
    std::vector<std::string> problems;
    const fs::path base(root);
    WordsCheck check(base, problems);
    if (!check.load()) return problems;
    // The error_code form makes a missing levels folder yield no entries rather than throw.
    std::error_code error;
    // The set drops repeats and visits the folders in name order.
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "levels", error))
        if (fs::exists(entry.path() / "LevelConfiguration.xml")) folders.insert(entry.path().filename().string());
    for (const std::string& folder : folders) check.checkLevel(folder);
    return problems;
}

}  // namespace contentcheck
