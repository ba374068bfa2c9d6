// The help pages speak of the build menu as the HUD shows it: they name its
// lists by the captions of their buttons, in the order the buttons stand from
// left to right, and a sentence that names a building together with a list
// names the list that building is built from.
#include "engine/content/Dictionary.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/hud/GGamePlayScene.h"
#include "support/SetUpNeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::filesystem::path kContentTree = LODGEROO_CONTENT_TREE;

// The button that opens each build list, as the HUD binds them.
const struct {
    const char* button;
    int32_t kind;
} kBuildButtons[] = {{"HotelsButton", game::GGamePlayScene::kHotelsKind},
                     {"JoysButton", game::GGamePlayScene::kJoysKind},
                     {"FactoriesButton", game::GGamePlayScene::kFactoriesKind}};

struct BuildButton {
    int32_t kind = -1;
    float x = 0.0f;
    std::string caption;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether the text holds the word (letters on neither side; a plural's "s"
// after it still counts when asked).
bool namesWord(const std::string& text, const std::string& word, bool plural = false) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        size_t after = end;
        if (plural && after < text.size() && text[after] == 's') ++after;
        if (before && (after >= text.size() || !std::isalpha(static_cast<unsigned char>(text[after])))) return true;
    }
    return false;
}

// The sentences of a text, split after each full stop.
std::vector<std::string> sentencesOf(const std::string& text) {
    std::vector<std::string> sentences;
    size_t start = 0;
    for (size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", start)) {
        sentences.push_back(text.substr(start, at + 1 - start));
        start = at + 2;
    }
    if (start < text.size()) sentences.push_back(text.substr(start));
    return sentences;
}

class HelpWords : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kContentTree / "scenes/GamePlayScene.oscn")) {
            SKIP_OR_FAIL_UNDER_CI() << "no built content in " << kContentTree;
        }
        ASSERT_TRUE(dictionary.load((kContentTree / "strings/Dictionary.xml").string().c_str()));
        XmlReader records((kContentTree / "levels/common/BuildingsConfiguration.xml").string().c_str());
        ASSERT_TRUE(buildings.readBuildingsConfiguration(records));
        readBuildButtons();
        ASSERT_EQ(buttons.size(), std::size(kBuildButtons)) << "the HUD scene lacks a build button";
    }

    // Each build button's place and caption, read from the HUD scene: every
    // property after a node's Name is that node's, up to the next Name.
    void readBuildButtons() {
        XmlReader reader((kContentTree / "scenes/GamePlayScene.oscn").string().c_str());
        BuildButton* current = nullptr;
        while (reader.read()) {
            if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
            const std::string property = narrow(reader.getAttributeValue(L"Name")).c_str();
            const std::string value = narrow(reader.getAttributeValue(L"Value")).c_str();
            if (property == "Name") {
                current = nullptr;
                for (const auto& known : kBuildButtons) {
                    if (value == known.button) current = &buttons[value];
                    if (value == known.button) current->kind = known.kind;
                }
            } else if (current && property == "Position") {
                current->x = std::stof(value);
            } else if (current && property == "Text") {
                current->caption = narrow(dictionary.translate(stringw(value.c_str()))).c_str();
            }
        }
    }

    std::string text(const char* key) const { return narrow(dictionary.lookup(key)).c_str(); }

    // The shown names of the buildings a list holds.
    std::vector<std::string> buildingsOf(int32_t kind) const {
        std::vector<std::string> names;
        int32_t count = 0;
        const game::BuildListEntry* entries = game::buildListEntries(kind, count);
        for (int32_t i = 0; i < count; ++i) {
            const game::GBuildingConfig* record = buildings.find(makeNameId(entries[i].typeName));
            if (record) names.push_back(lower(narrow(dictionary.lookup(record->DisplayName)).c_str()));
        }
        return names;
    }

    // Every help page's text, as its key names it.
    std::vector<std::pair<std::string, std::string>> pages() const {
        std::vector<std::pair<std::string, std::string>> found;
        for (int page = 1; dictionary.hasKey("Help_Page" + std::to_string(page) + "Text"); ++page) {
            const std::string key = "Help_Page" + std::to_string(page) + "Text";
            found.emplace_back(key, text(key.c_str()));
        }
        return found;
    }

    Dictionary dictionary;
    game::BuildingsConfiguration buildings;
    std::map<std::string, BuildButton> buttons;
};

}  // namespace

TEST_F(HelpWords, TheHelpNamesTheBuildListsInTheOrderTheScreenShowsThem) {
    std::vector<BuildButton> shown;
    for (const auto& named : buttons) shown.push_back(named.second);
    std::sort(shown.begin(), shown.end(), [](const BuildButton& a, const BuildButton& b) { return a.x < b.x; });
    bool listed = false;
    for (const auto& [key, page] : pages()) {
        std::vector<size_t> at;
        for (const BuildButton& button : shown) {
            ASSERT_FALSE(button.caption.empty());
            const size_t where = page.find(button.caption);
            if (where != std::string::npos) at.push_back(where);
        }
        // A page that lists every build list lists them as the buttons stand.
        if (at.size() < shown.size()) continue;
        listed = true;
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()))
            << key << " lists the build menu as \"" << page << "\"; the screen shows " << shown[0].caption << ", "
            << shown[1].caption << ", " << shown[2].caption;
    }
    EXPECT_TRUE(listed) << "no help page lists the build menu";
}

TEST_F(HelpWords, ASentenceNamingABuildingAndAListNamesTheListItIsBuiltFrom) {
    for (const auto& [key, page] : pages()) {
        for (const std::string& sentence : sentencesOf(page)) {
            const std::string words = lower(sentence);
            for (const auto& [name, holder] : buttons) {
                for (const std::string& building : buildingsOf(holder.kind)) {
                    if (!namesWord(words, building, true)) continue;
                    for (const auto& [other, list] : buttons) {
                        // A list's caption, written as the button shows it.
                        if (other != name && namesWord(sentence, list.caption))
                            ADD_FAILURE() << key << ": \"" << sentence << "\" puts the " << building << " under "
                                          << list.caption << "; it is built from " << holder.caption;
                    }
                }
            }
        }
    }
}
