/*
 * Finds tutorial steps whose window has no OK but whose text never asks for the action that ends
 * them. checkTutorialAsks collects the tutorial files and builds one AsksCheck. That check loads
 * the dictionary, the building records and the HUD controls' words once, then runs checkFile on
 * each file with the build list of the level folder the file sits in. checkFile turns each Hint's
 * Action descendants into Awaited entries, and asks() scans the text's sentences for one of the
 * entry's verbs together with a shown name or a pointer back. Problems are appended as lines to
 * the caller's vector, file by file in sorted path order.
 */
#include "tools/contentcheck/TutorialAsks.h"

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
#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// True when any word of `any` appears anywhere in the sentence; position and order do not matter,
// and an empty `any` gives false.
bool holds(const Words& sentence, const Words& any) {
    return std::any_of(any.begin(), any.end(),
                       [&](const std::string& w) { return std::find(sentence.begin(), sentence.end(), w) != sentence.end(); });
}

// Whether the text's words hold the name's, its last word in the singular
// or the plural.
bool names(const Words& text, const Words& name) {
    // An empty name never counts as named, and a name with more words than the text cannot fit in
    // it.
    if (name.empty() || text.size() < name.size()) return false;
    // Slides the name over every start position in the text and looks for a run of consecutive
    // matching words.
    for (size_t at = 0; at + name.size() <= text.size(); ++at) {
        bool same = true;
        for (size_t i = 0; same && i < name.size(); ++i) {
            const std::string& word = text[at + i];
            const std::string& one = name[i];
            // Example: for the name {"estate", "agency"} and the text word "agencies", "agency"
            // ends in 'y', so "agenc" + "ies" matches; "cafes" matches "cafe" + "s".
            const bool plural = word == one + "s" || word == one + "es" ||
                                (one.size() > 1 && one.back() == 'y' && word == one.substr(0, one.size() - 1) + "ies");
            // Only the last word may be plural, so "estates agency" does not match the name
            // "estate agency".
            same = word == one || (i + 1 == name.size() && plural);
        }
        if (same) return true;
    }
    return false;
}

// Joins the names as "a" or "b" or "c"; an empty list gives an empty string.
std::string quoted(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "\"" : " or \"") + name + "\"";
    return out;
}

// What one action of a step waits for: how the check speaks of it, the
// names of it that the screen shows (any one will do) and the words that ask
// a player to do it.
struct Awaited {
    // How the problem line speaks of the action, such as "a built Cafe".
    std::string what;
    // Empty when nothing on screen has a word for it; such an action can never be asked for.
    std::vector<std::string> shownNames;
    Words verbs;
};

const Words kBuildVerbs = {"build", "wait", "click"};
const Words kPressVerbs = {"click", "press", "select", "pick", "choose"};
const Words kPointVerbs = {"point", "hover", "rest"};
// The words that point back at a thing an earlier sentence named.
const Words kPointersBack = {"one", "it", "them"};

// Whether a sentence of the text asks for it: one that holds a verb of the
// action and names it, by its shown name or, after a sentence that named
// it, by "one", "it" or "them".
bool asks(const std::vector<Words>& sentences, const Awaited& awaited) {
    // Carries over between sentences, so a sentence that names the thing without a verb still
    // allows a later "it", "one" or "them".
    bool namedBefore = false;
    for (const Words& sentence : sentences) {
        const bool named = std::any_of(awaited.shownNames.begin(), awaited.shownNames.end(),
                                       [&](const std::string& name) { return names(sentence, wordsOf(name)); });
        // Example: in "The Cafe sells coffee. Click it.", the first sentence names Cafe but has no
        // verb; the second has "click" and "it" after the naming, so it asks. An "it" with no
        // earlier naming does not count.
        if (holds(sentence, awaited.verbs) && (named || (namedBefore && holds(sentence, kPointersBack)))) return true;
        namedBefore = namedBefore || named;
    }
    return false;
}

// Example: {"build", "wait", "click"} gives "build", "wait" or "click"; a single word gives just
// that word in quotes.
std::string quotedWords(const Words& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "\"" : i + 1 == words.size() ? "\" or \"" : "\", \"") + words[i];
    return out + "\"";
}

// load must return true before checkFile is used. The dictionary, records and control words are
// shared by all files. Problems go into the caller's vector, which must outlive the check.
class AsksCheck {
public:
    AsksCheck(const fs::path& root, std::vector<std::string>& problems) : root_(root), problems_(problems) {}

    // Returns false when a file is missing or the records fail to parse; checkTutorialAsks then
    // reports nothing.
    bool load() {
        const fs::path words = root_ / "strings/Dictionary.xml";
        const fs::path records = root_ / "levels/common/BuildingsConfiguration.xml";
        // Without them a missing file is another check's to report.
        if (!fs::is_regular_file(words) || !fs::is_regular_file(records)) return false;
        dictionary_ = engine::makeRef<engine::Dictionary>(nullptr);
        dictionary_->load(words.string().c_str());
        engine::XmlReader reader(records.string().c_str());
        if (!reader.isValid() || !buildings_.readBuildingsConfiguration(reader)) return false;
        // Runs last because translated() needs the dictionary already loaded.
        readControlWords();
        return true;
    }

    // Steps are numbered by the order of every Hint in the file, including the ones skipped below,
    // so a step's number is its place among the Hints.
    void checkFile(const std::string& file, const std::vector<std::string>& offered) {
        std::vector<XmlElement> elements;
        if (!readXmlElements(root_ / file, elements)) return;
        int number = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].name != "Hint") continue;
            ++number;
            const int depth = elements[i].depth;
            const bool message = elements[i].attribute("MessageBox") == "true";
            std::string text;
            std::vector<Awaited> awaited;
            // Collects every element after the Hint until the first one at the Hint's depth or
            // shallower, so nested descendants count as well.
            for (size_t j = i + 1; j < elements.size() && elements[j].depth > depth; ++j) {
                const XmlElement& e = elements[j];
                // When there are several Text elements, the last one wins.
                if (e.name == "Text") text = translated(e.attribute("Value"));
                if (e.name == "Action") addAwaited(e, offered, awaited);
            }
            // No text, no window: the step only drives the level.
            if (text.empty() || message) continue;
            const std::string step = file + ": step " + std::to_string(number) + " (\"" + text + "\")";
            // A step with text but only timed, pause or request actions can end only through OK.
            if (awaited.empty()) {
                problems_.push_back(step + " waits for nothing its text can ask and has no OK: make it a message step");
                continue;
            }
            const std::vector<Words> said = sentencesOf(text);
            // Each awaited action is checked on its own, so the text must ask for every one of
            // them.
            for (const Awaited& a : awaited) {
                if (asks(said, a)) continue;
                problems_.push_back(step + " has no OK and ends on " + a.what + ", which its text does not ask for" +
                                    (a.shownNames.empty() ? std::string(" (the screen shows no word for it)")
                                                          : " (no sentence says " + quotedWords(a.verbs) +
                                                                " with what the screen calls it, " +
                                                                quoted(a.shownNames) + ")"));
            }
        }
    }

private:
    // Translates through the dictionary and narrows the result with asciiText, so it can be
    // compared with the word lists.
    std::string translated(const std::string& text) const {
        return asciiText(dictionary_->translate(engine::stringw(text.c_str())));
    }

    // The shown name of a record: its DisplayName through the dictionary; an
    // empty place has none and is an "empty place" on screen.
    std::string shownName(const std::string& type) const {
        // An unknown type gives "", which shownNames drops.
        const game::GBuildingConfig* record = buildings_.find(engine::makeNameId(type.c_str()));
        if (!record) return "";
        // Example: a record with Level 0 is shown as "place", whatever its DisplayName.
        if (record->Level <= 0 || record->DisplayName.empty()) return "place";
        const std::string key = record->DisplayName.c_str();
        // A DisplayName with no dictionary key is used as written.
        return dictionary_->hasKey(key) ? asciiText(dictionary_->lookup(key.c_str())) : key;
    }

    std::vector<std::string> shownNames(const std::vector<std::string>& types) const {
        std::vector<std::string> out;
        for (const std::string& type : types) {
            const std::string name = shownName(type);
            // Drops empty and repeated names and keeps the first-seen order, so two kinds with one
            // shown name give one entry.
            if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        return out;
    }

    // The words each control of the HUD's scene shows on it ("Text").
    void readControlWords() {
        std::vector<XmlElement> elements;
        // If the scene cannot be read, only the two tab words below are known.
        if (!readXmlElements(root_ / "scenes/GamePlayScene.oscn", elements)) return;
        for (size_t i = 0; i < elements.size(); ++i) {
            // A property whose Name attribute is "Name" holds the control's name in its Value.
            if (elements[i].attribute("Name") != "Name") continue;
            const std::string control = elements[i].attribute("Value");
            // Covers only the run of same-depth elements directly after the Name property; the
            // first deeper or shallower element ends it, so a Text placed before Name is not seen.
            for (size_t j = i + 1; j < elements.size() && elements[j].depth == elements[i].depth; ++j) {
                if (elements[j].attribute("Name") != "Text") continue;
                const std::string shown = translated(elements[j].attribute("Value"));
                // A Text that yields no words adds nothing, which leaves the control with no shown
                // name.
                if (!wordsOf(shown).empty()) controlWords_[control].push_back(shown);
            }
        }
        // The order tabs show a count with a picture: the materials and the
        // workers they order, as their hints say.
        controlWords_["Tab4Button"].push_back("materials");
        controlWords_["Tab5Button"].push_back("workers");
    }

    // Words from the scene come first. Otherwise "ActiveFeatureN" gives feature N's name and
    // button text, taken from every record that has that feature. Any other control gets no names.
    std::vector<std::string> controlNames(const std::string& control) const {
        const auto it = controlWords_.find(control);
        if (it != controlWords_.end()) return it->second;
        // A feature button shows the feature's picture; its tooltip names it.
        const std::string feature = "ActiveFeature";
        if (control.rfind(feature, 0) == 0 && control.size() > feature.size()) {
            // Example: "ActiveFeature2" gives index 1. A suffix that is not a number gives atoi 0,
            // so index -1, and every record is skipped.
            const int index = std::atoi(control.c_str() + feature.size()) - 1;
            std::vector<std::string> out;
            for (const auto& entry : buildings_.records()) {
                const auto& features = entry.second->ActiveFeatures;
                // Records with fewer features than the index add nothing.
                if (index < 0 || static_cast<size_t>(index) >= features.size()) continue;
                for (const engine::stringw& said : {features[static_cast<size_t>(index)].name,
                                                    features[static_cast<size_t>(index)].buttonInfoText}) {
                    const std::string shown = asciiText(dictionary_->translate(said));
                    if (!wordsOf(shown).empty() && std::find(out.begin(), out.end(), shown) == out.end())
                        out.push_back(shown);
                }
            }
            return out;
        }
        return {};
    }

    void addAwaited(const XmlElement& action, const std::vector<std::string>& offered,
                    std::vector<Awaited>& awaited) const {
        const std::string type = action.attribute("Type");
        if (type == "BuildingCompleted" || type == "BuildingCompletedOrExist" || type == "BuildingPress") {
            const std::vector<std::string> types =
                splitList(action.attribute(type == "BuildingCompleted" ? "Buildings" : "BuildingTypes"), ";,");
            const char* how = type == "BuildingPress" ? "a press on " : "a built ";
            std::string list;
            // Example: types {"Cafe", "Bar"} give the label "a built Cafe/Bar", while the names of
            // both kinds are accepted as shown names.
            for (const std::string& t : types) list += (list.empty() ? "" : "/") + t;
            awaited.push_back({how + list, shownNames(types), type == "BuildingPress" ? kPressVerbs : kBuildVerbs});
        } else if (type == "ControlPress") {
            // Each listed control becomes its own entry, so the text must ask for each control.
            for (const std::string& control : splitList(action.attribute("Controls"), ";,"))
                awaited.push_back({"a press on " + control, controlNames(control), kPressVerbs});
        } else if (type == "ListItemPress" || type == "ListItemHovered") {
            const std::string list = action.attribute("List");
            const std::string what = (type == "ListItemPress" ? "a press on an item of " : "pointing at an item of ") + list;
            const Words& verbs = type == "ListItemPress" ? kPressVerbs : kPointVerbs;
            if (list == "BuyMaterialsList") {
                awaited.push_back({what, {"order"}, verbs});
            } else if (list == "TrainWorkersList") {
                awaited.push_back({what, {"crew", "workers"}, verbs});
            } else {
                // Any other list is taken as a build list, named by the kinds the level offers; an
                // empty offer leaves no shown name.
                awaited.push_back({what, shownNames(offered), verbs});
            }
        } else if (type == "MouseClick") {
            // "click" is both the name and the verb, so any sentence containing "click" asks for
            // it.
            awaited.push_back({"a click", {"click"}, {"click"}});
        } else if (type == "WaitDirty") {
            awaited.push_back({"a dirty building", {"dirty"}, {"wait", "watch"}});
        } else if (type == "WaitLetter") {
            awaited.push_back({"a money letter", {"letter"}, {"wait", "watch"}});
        }
        // Timed, the pause and the requests it sends end nothing the text asks.
    }

    const fs::path root_;
    std::vector<std::string>& problems_;
    engine::CountedRef<engine::Dictionary> dictionary_;
    game::BuildingsConfiguration buildings_;
    std::map<std::string, std::vector<std::string>> controlWords_;
};

// Takes the first AvailableBuildingsForBuild property. An unreadable file or a missing property
// gives an empty list.
std::vector<std::string> offeredBy(const fs::path& configuration) {
    std::vector<XmlElement> elements;
    if (!readXmlElements(configuration, elements)) return {};
    for (const XmlElement& e : elements)
        if (e.attribute("Name") == "AvailableBuildingsForBuild") return splitList(e.attribute("Value"), ";,");
    return {};
}

}  // namespace

std::vector<std::string> checkTutorialAsks(const std::string& root) {
    std::vector<std::string> problems;
    const fs::path base(root);
    AsksCheck check(base, problems);
    if (!check.load()) return problems;
    // The error code keeps a missing levels or scenes folder from throwing; that loop then just
    // finds nothing.
    std::error_code error;
    std::set<std::string> files;
    // Only the direct subfolders of levels are looked at.
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "levels", error))
        if (fs::is_regular_file(entry.path() / "Tutorial.xml"))
            files.insert("levels/" + entry.path().filename().string() + "/Tutorial.xml");
    // Neither iterator descends into subfolders, so only files directly inside scenes with
    // "Tutorial" in the name and a .xml extension are taken.
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "scenes", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find("Tutorial") != std::string::npos && entry.path().extension() == ".xml")
            files.insert("scenes/" + name);
    }
    for (const std::string& file : files) {
        // The build list comes from LevelConfiguration.xml in the tutorial's own folder; for a
        // scenes file that is scenes/LevelConfiguration.xml.
        const fs::path folder = (base / file).parent_path();
        check.checkFile(file, offeredBy(folder / "LevelConfiguration.xml"));
    }
    return problems;
}

}  // namespace contentcheck
