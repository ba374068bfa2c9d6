#include "tools/contentcheck/TextFit.h"
#include "tools/contentcheck/ConfigScan.h"
#include "engine/content/Dictionary.h"
#include "engine/controls/EditNode.h"
#include "engine/core/BaseNode.h"
#include "engine/core/IContentManager.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/PropertySet.h"
#include "engine/core/TextRoutines.h"
#include "engine/core/TextConvert.h"
#include "engine/io/PathUtils.h"
#include "engine/visual/TextNode.h"
#include "game/common/NameText.h"
#include "game/config/LevelConfig.h"
#include "game/hud/HudText.h"
#include "game/menus/GMainMenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <sstream>
#include <vector>

namespace contentcheck {

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Half a pixel: a box exactly as wide as its text holds it.
constexpr float kSlack = 0.5f;

std::string narrowText(const stringw& text) { return std::string(narrow(text).c_str()); }
std::string number(float value) { return std::to_string(static_cast<int>(std::lround(value))); }

// As many nines as the amount has digits, grouped by thousands as the game writes amounts.
stringw nines(float amount) {
    std::wstring digits = std::to_wstring(static_cast<long long>(amount));
    std::wstring text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
        text += L'9';
    }
    return stringw(text.c_str());
}

// The amount written in nines, as a number (20 gives 99).
int32_t ninesValue(float amount) {
    int32_t value = 0;
    for (size_t i = std::to_string(static_cast<long long>(amount)).size(); i > 0; --i) value = value * 10 + 9;
    return value;
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The text nodes named by a path "A/B/C": every node C with an A and then a B
// among its ancestors.
void findBoxes(BaseNode* node, const std::vector<std::string>& path, size_t matched, std::vector<TextNode*>& found) {
    if (!node) return;
    const std::string name = nameOfId(node->getName()).c_str();
    if (matched + 1 == path.size() && name == path.back()) {
        if (TextNode* text = nodeCast<TextNode>(node)) found.push_back(text);
    }
    const size_t next = matched + 1 < path.size() && name == path[matched] ? matched + 1 : matched;
    for (uint32_t i = 0; i < node->getChildCount(); ++i) findBoxes(node->getChild(i), path, next, found);
}

void fixedTexts(BaseNode* node, std::vector<TextNode*>& found) {
    if (!node) return;
    if (TextNode* text = nodeCast<TextNode>(node)) {
        if (!text->getText().empty()) found.push_back(text);
    }
    for (uint32_t i = 0; i < node->getChildCount(); ++i) fixedTexts(node->getChild(i), found);
}

std::string pathOf(const BaseNode* node) {
    std::string path;
    for (; node; node = node->getParent()) {
        const std::string name = nameOfId(node->getName()).c_str();
        if (!name.empty()) path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// Texts the game writes into boxes of the shipped scenes.
struct WrittenBox {
    const char* file;
    const char* path;
    std::vector<std::wstring> texts;
};

std::vector<WrittenBox> writtenBoxes(Dictionary& dictionary) {
    const std::string buildings = readFile("levels/common/BuildingsConfiguration.xml");
    const std::string upgrades = readFile("levels/common/UpgradesConfiguration.xml");
    // Upgrades are named by their Name as a dictionary key; the shop's cards
    // and the map's hints show those names.
    std::vector<std::wstring> upgradeNames;
    for (const std::string& name : attributeValues(upgrades, "Name", "Value")) upgradeNames.push_back(wide("%" + name + "%"));
    // What the shop's hint says of an upgrade.
    std::vector<std::wstring> upgradeInfos;
    for (const std::string& info : attributeValues(upgrades, "Info", "Value")) upgradeInfos.push_back(wide(info));
    // What the information panels describe a building with.
    std::vector<std::wstring> descriptions;
    for (const char* property : {"Description", "FullDescription"}) {
        for (const std::string& text : propertyValues(buildings, property)) descriptions.push_back(wide(text));
    }
    for (const std::string& text : attributeValues(buildings, "ActiveFeature", "InfoText")) descriptions.push_back(wide(text));
    // The widest a building's next level can show: twice the largest income
    // of a record (bonuses included) and the most guests, written in nines.
    float mostIncome = 0.0f, mostGuests = 0.0f;
    for (const std::string& value : propertyValues(buildings, "Income")) mostIncome = std::max(mostIncome, std::stof(value));
    for (const std::string& value : propertyValues(buildings, "GuestsCount")) mostGuests = std::max(mostGuests, std::stof(value));
    const std::wstring income = dictionary.format("GamePlay_Income", nines(2.0f * mostIncome)).c_str();
    const std::wstring guests = dictionary.format("GamePlay_Guests", nines(2.0f * mostGuests)).c_str();
    // A building's title in its panel: its name in capitals with what it
    // costs to build, or with what the player's own one sells for (the
    // largest of its records' amounts, written in nines).
    std::vector<std::wstring> titles;
    for (const std::string& block : blocks(buildings, "<Building>", "</Building>")) {
        const std::vector<std::string> names = propertyValues(block, "DisplayName");
        if (names.empty() || names[0].empty()) continue;
        float amount = 0.0f;
        for (const char* property : {"Cost", "SellPrice"}) {
            for (const std::string& value : propertyValues(block, property)) amount = std::max(amount, std::stof(value));
        }
        const stringw name = game::upperCaseText(dictionary.translate(stringw(("%" + names[0] + "%").c_str())));
        const stringw money = dictionary.format("MoneyDollar", nines(amount));
        titles.push_back((name + L": " + money).c_str());
        titles.push_back((name + L": " + dictionary.format("GamePlay_SaleValue", money)).c_str());
        titles.push_back((name + L": " + dictionary.format("GamePlay_Value", money)).c_str());
    }
    // The hint lines of a building's panel and of an empty place's.
    const std::string strings = readFile("strings/Dictionary.xml");
    std::vector<std::wstring> buildingHints, placeHints;
    for (const std::string& key : attributeValues(strings, "s", "n")) {
        const std::wstring text = wide("%" + key + "%");
        if (key.rfind("Hint_BuildingPlace", 0) == 0) {
            placeHints.push_back(text);
        } else if (key.rfind("Hint_Building", 0) == 0) {
            buildingHints.push_back(text);
        }
    }
    // What a broken building's panel says its repair takes, and what a
    // greyed Repair says is short, at the largest repair of a record.
    float mostRepairMaterials = 0.0f, mostRepairWorkers = 0.0f;
    for (const std::string& value : propertyValues(buildings, "RepairMaterialsCost")) {
        mostRepairMaterials = std::max(mostRepairMaterials, std::stof(value));
    }
    for (const std::string& value : propertyValues(buildings, "RepairWorkersCost")) {
        mostRepairWorkers = std::max(mostRepairWorkers, std::stof(value));
    }
    const stringw repair = game::amountsText(0, ninesValue(mostRepairMaterials), ninesValue(mostRepairWorkers));
    const std::wstring brokenLine = game::formatText("Hud_BrokenRepair", repair).c_str();
    buildingHints.push_back(game::formatText("Hint_BuildTabShort", repair).c_str());
    // A greyed Upgrade names what is short of the next level's build, money
    // too: the largest of each amount of a record.
    const auto most = [&](const char* property) {
        float amount = 0.0f;
        for (const std::string& value : propertyValues(buildings, property)) amount = std::max(amount, std::stof(value));
        return ninesValue(amount);
    };
    const stringw build = game::amountsText(most("Cost"), most("BuildMaterialsCost"), most("BuildWorkersCost"));
    buildingHints.push_back(game::formatText("Hint_BuildTabShort", build).c_str());
    placeHints.push_back(L"%Hint_CantSellInLevel%");
    buildingHints.push_back(L"%Hint_CantSellInLevel%");
    // A running job's name and hint over its progress bar (the hint stands
    // in the building tab's hint line too); the deliveries' own texts are
    // the material and worker tabs'.
    std::vector<std::wstring> jobTitles, jobHints;
    for (const std::string& key : attributeValues(strings, "s", "n")) {
        if (key.find("InProgress") == std::string::npos || key.rfind("InProgress_PB", 0) == 0 ||
            key.rfind("InProgress_Materials", 0) == 0 || key.rfind("InProgress_Worker", 0) == 0) {
            continue;
        }
        const bool hint = key.size() > 4 && key.compare(key.size() - 4, 4, "Hint") == 0;
        (hint ? jobHints : jobTitles).push_back(wide("%" + key + "%"));
        if (hint) buildingHints.push_back(wide("%" + key + "%"));
    }
    for (const std::string& text : attributeValues(buildings, "ActiveFeature", "ButtonInfoText")) buildingHints.push_back(wide(text));
    // The materials and workers tabs: each offer's hint, with enough money
    // and short of its whole price (the price in nines: a level's price
    // multiplier may raise it), the line of a running delivery and the hint
    // beside it. A count of one has words of its own.
    engine::CountedRef<game::GLevelConfig> offers(new game::GLevelConfig());
    {
        engine::CountedRef<PropertySet> none(new PropertySet());
        offers->applyProperties(*none);
    }
    std::vector<std::wstring> materialsHints{L"%Hint_MaterialsTab%", L"%InProgress_MaterialsHint%"}, materialsLines;
    std::vector<std::wstring> workersHints{L"%Hint_WorkersTab%", L"%InProgress_WorkerHint%", L"%InProgress_WorkersHint%"},
        workersLines;
    for (const auto& offer : offers->materialOrderOptions) {
        const int32_t amount = engine::saturatingInt(offer->amount);
        const stringw price = nines(offer->price);
        materialsHints.push_back(game::materialsOfferHint(amount, price, stringw()).c_str());
        materialsHints.push_back(game::materialsOfferHint(amount, price, dictionary.format("MoneyDollar", price)).c_str());
        materialsLines.push_back(game::formatText("InProgress_PBMaterials", game::grouped(amount)).c_str());
    }
    for (const auto& offer : offers->workerOrderOptions) {
        const int32_t count = engine::saturatingInt(offer->amount);
        const stringw price = nines(offer->price);
        workersHints.push_back(game::workersOfferHint(count, price, stringw()).c_str());
        workersHints.push_back(game::workersOfferHint(count, price, dictionary.format("MoneyDollar", price)).c_str());
        workersLines.push_back(game::workersTrainingLine(count).c_str());
    }
    // A time as the clocks, the hunts, the map and the results show it: ten
    // hours played, in minutes.
    const stringw longTime = formatMinutesSeconds(10u * 3600u * 1000u - 1000u);
    // The notices, with the longest file names and the address they name.
    const std::wstring kLongestFile = L"levels/minigame_hidden2/LevelConfiguration.xml";
    const std::vector<std::pair<const char*, std::wstring>> noticeBodies = {
        {"Notice_FileBody", kLongestFile},      {"Notice_LevelBody", kLongestFile},
        {"Notice_CardBody", L"scenes/ShopScene.oscn"}, {"Notice_ShopBody", L"scenes/ShopScene.oscn"},
        {"Notice_FileClosesBody", L"scenes/MainMenuScene.oscn"},
        {"Notice_WebPageBody", widen(game::kPublisherWebPage).c_str()}};
    std::vector<std::wstring> notices;
    for (const auto& body : noticeBodies) {
        if (dictionary.hasKey(body.first)) notices.push_back(dictionary.format(body.first, body.second.c_str()).c_str());
    }
    std::vector<std::wstring> noticeTitles;
    for (const std::string& key : attributeValues(strings, "s", "n")) {
        if (key.rfind("Notice_", 0) == 0 && key.size() > 5 && key.compare(key.size() - 5, 5, "Title") == 0)
            noticeTitles.push_back(wide("%" + key + "%"));
    }
    // A level's totals: six-figure income, four-figure guests.
    const std::wstring levelIncome = dictionary.format("GamePlay_INCOME", L"999,999").c_str();
    const std::wstring levelGuests = dictionary.format("GamePlay_GUESTS", L"9,999").c_str();
    // The money counters hold as much as the richest level's money goal asks
    // for, with as many digits (in nines).
    float mostMoney = 0.0f;
    if (fs::is_directory("levels")) {
        for (const fs::directory_entry& entry : fs::directory_iterator("levels")) {
            const std::string level = readFile((entry.path() / "LevelConfiguration.xml").string());
            for (const std::string& goal : blocks(level, "<Objective Type=\"Money\"", "/>")) {
                for (const std::string& value : attributeValues(goal + "/>", "Objective", "Value")) {
                    mostMoney = std::max(mostMoney, std::strtof(value.c_str(), nullptr));
                }
            }
        }
    }
    const std::wstring money = dictionary.format("MoneyDollar", nines(mostMoney)).c_str();
    const std::wstring levelMoney = dictionary.format("GamePlay_MONEY", nines(mostMoney)).c_str();
    // Where a replay's best stands, in the results of a level and of a
    // mini-game: the largest score a location's row names, in nines.
    float topScore = 0.0f;
    for (const std::string& value : attributeValues(readFile("levels/common/LevelScores.xml"), "Level", "ExpertScore")) {
        // A number that does not read counts as 0.
        topScore = std::max(topScore, std::strtof(value.c_str(), nullptr));
    }
    const stringw best = nines(topScore);
    std::vector<std::wstring> replayNotes, miniBests;
    for (const char* key : {"LevelCompleted_AlreadyFinished", "LevelCompleted_AlreadyTop"})
        replayNotes.push_back(dictionary.format(key, best, best).c_str());
    // A replay may follow them with its new best time.
    const stringw bestTime = dictionary.format("MiniCompleted_BestTime", longTime, longTime);
    for (const char* key : {"MiniCompleted_BestGold", "MiniCompleted_BestSilver", "MiniCompleted_BestNone"}) {
        const stringw words = dictionary.format(key, best, best);
        miniBests.push_back(words.c_str());
        miniBests.push_back((words + L" " + bestTime).c_str());
    }
    // Why the name input refuses a name or a letter.
    std::vector<std::wstring> nameHints;
    for (const std::string& key : attributeValues(strings, "s", "n")) {
        // A hint that names the field's limit names at most two digits.
        if (key.rfind("SelectPlayer_Name", 0) == 0) nameHints.push_back(dictionary.format(key.c_str(), L"99").c_str());
    }
    return {
        {"scenes/SelectPlayerInputNameScene.oscn", "HintText", nameHints},
        {"scenes/TemplateCollection.oscn", "ShopItem/Text", upgradeNames},
        {"scenes/TemplateCollection.oscn", "MessageBox1Button/BodyText", notices},
        {"scenes/TemplateCollection.oscn", "MessageBox1Button/TitleText", noticeTitles},
        {"scenes/ShopScene.oscn", "Info", upgradeInfos},
        {"scenes/MapScene.oscn", "Place1Text", upgradeNames},
        {"scenes/MapScene.oscn", "Place2Text", upgradeNames},
        {"scenes/GamePlayScene.oscn", "DescriptionNode/Text", descriptions},
        {"scenes/GamePlayScene.oscn", "AfterUpgradeNode/IncomeNode/Text", {income}},
        {"scenes/GamePlayScene.oscn", "AfterUpgradeNode/GuestsNode/Text", {guests}},
        {"scenes/GamePlayScene.oscn", "BrokenNode/CostText", {brokenLine}},
        {"scenes/GamePlayScene.oscn", "BuildingInfoNode/NameText", titles},
        {"scenes/GamePlayScene.oscn", "Tab6/HintText", buildingHints},
        {"scenes/GamePlayScene.oscn", "Tab10/HintText", placeHints},
        {"scenes/GamePlayScene.oscn", "Tab6/ProgressNode/Text", jobTitles},
        {"scenes/GamePlayScene.oscn", "Tab6/ProgressNode/HintText", jobHints},
        {"scenes/GamePlayScene.oscn", "Tab4/HintText", materialsHints},
        {"scenes/GamePlayScene.oscn", "Tab4/ProgressNode/Text", materialsLines},
        {"scenes/GamePlayScene.oscn", "Tab5/HintText", workersHints},
        {"scenes/GamePlayScene.oscn", "Tab5/ProgressNode/Text", workersLines},
        {"scenes/GamePlayScene.oscn", "TimeNode/TimeText", {longTime.c_str()}},
        {"scenes/MapScene.oscn", "TimeText", {longTime.c_str()}},
        {"scenes/LevelCompletedScene.oscn", "TimeNode/Text", {dictionary.format("LevelCompleted_TimeTxt", longTime).c_str()}},
        {"scenes/MiniCompletedScene.oscn", "TimeNode/Text", {dictionary.format("LevelCompleted_TimeTxt", longTime).c_str()}},
        {"levels/minigame_hidden/Level.oscn", "TimeTarg", {longTime.c_str()}},
        {"levels/minigame_hidden2/Level.oscn", "TimeTarg", {longTime.c_str()}},
        {"levels/minigame_hidden3/Level.oscn", "TimeTarg", {longTime.c_str()}},
        {"scenes/GamePlayScene.oscn", "MoneyNode/MoneyText", {money}},
        {"scenes/GamePlayScene.oscn", "Tab8/MoneyText", {levelMoney}},
        {"scenes/GamePlayScene.oscn", "Tab8/IncomeText", {levelIncome}},
        {"scenes/GamePlayScene.oscn", "Tab8/GuestsText", {levelGuests}},
        {"scenes/LevelCompletedScene.oscn", "NoteText", replayNotes},
        {"scenes/LevelCompletedScene.oscn", "DoneText", {dictionary.format("LevelCompleted_BestRises", best, best).c_str()}},
        {"scenes/MiniCompletedScene.oscn", "DoneText", miniBests},
        // The quit question, also when it says that unsaved progress is lost.
        {"scenes/QuitConfirmationScene.oscn", "QuestionText", {L"%Quit_Question%", L"%Quit_QuestionUnsaved%"}},
    };
}

// A build card's picture is its face with a drop shadow: the face lies 1 px
// inside the card's bounds on the left and top and 5 and 6 px inside on the
// right and bottom (as every face of the HUD is drawn). A label keeps this
// far clear of the face's edges, so that no letter sits on the rim.
constexpr float kFaceLeft = 1.0f, kFaceTop = 1.0f, kFaceRight = 5.0f, kFaceBottom = 6.0f;
constexpr float kLabelGap = 5.0f;

// Where the letters of a laid-out text lie in the card whose root is `card`:
// each line as the box places it, as wide as its advance and as high as the
// font's line (descenders included). Moved by the places between.
bool labelRect(TextNode* box, const BaseNode* card, rectf& area) {
    BaseFont* font = box->getFont();
    if (!font || box->getLineCount() == 0) return false;
    const float scale = font->getScale(box->getFontSize());
    for (uint32_t i = 0; i < box->getLineCount(); ++i) {
        const int32_t line = static_cast<int32_t>(i);
        const float left = box->getLineLeft(line), top = box->getLineTop(line);
        const rectf letters(left, top, left + scale * font->getTextDimension(box->getLine(i), box->getKerning()).X,
                            top + scale * font->getLineHeight());
        if (i == 0) {
            area = letters;
        } else {
            area.addInternalPoint(letters.UpperLeftCorner);
            area.addInternalPoint(letters.LowerRightCorner);
        }
    }
    vector2df offset(0, 0);
    for (const BaseNode* node = box; node && node != card; node = node->getParent()) {
        offset += vector2df(node->getPosition().X, node->getPosition().Y);
    }
    area.UpperLeftCorner += offset;
    area.LowerRightCorner += offset;
    return true;
}

// The build cards (the records' ButtonTemplate templates): every label, as
// the dictionary gives it, keeps clear of the card's face.
void checkCardLabels(IContentManager* content, Dictionary& dictionary,
                     const std::function<void(const std::string& file, const std::string& text)>& problem) {
    const char* const file = "scenes/TemplateCollection.oscn";
    if (!fs::exists(file)) return;
    const std::vector<std::string> cards = propertyValues(readFile("levels/common/BuildingsConfiguration.xml"), "ButtonTemplate");
    CountedRef<BaseNode> root(content->loadSceneNode(file, false));
    if (!root) return;
    for (uint32_t i = 0; i < root->getChildCount(); ++i) {
        BaseNode* card = root->getChild(i);
        const std::string name = nameOfId(card->getName()).c_str();
        if (std::find(cards.begin(), cards.end(), name) == cards.end()) continue;
        const vector3df size = card->getBounds();
        if (size.X <= 0 || size.Y <= 0) continue;
        const rectf allowed(kFaceLeft + kLabelGap, kFaceTop + kLabelGap, size.X - kFaceRight - kLabelGap,
                            size.Y - kFaceBottom - kLabelGap);
        std::vector<TextNode*> labels;
        fixedTexts(card, labels);
        for (TextNode* label : labels) {
            label->setText(dictionary.translate(label->getText()));
            rectf area;
            if (!labelRect(label, card, area)) continue;
            if (area.UpperLeftCorner.X < allowed.UpperLeftCorner.X - kSlack ||
                area.UpperLeftCorner.Y < allowed.UpperLeftCorner.Y - kSlack ||
                area.LowerRightCorner.X > allowed.LowerRightCorner.X + kSlack ||
                area.LowerRightCorner.Y > allowed.LowerRightCorner.Y + kSlack) {
                problem(file, pathOf(label) + ": \"" + narrowText(label->getText()) + "\" reaches (" +
                                  number(area.UpperLeftCorner.X) + ", " + number(area.UpperLeftCorner.Y) + ") - (" +
                                  number(area.LowerRightCorner.X) + ", " + number(area.LowerRightCorner.Y) +
                                  ") on a card whose face keeps letters within (" + number(allowed.UpperLeftCorner.X) +
                                  ", " + number(allowed.UpperLeftCorner.Y) + ") - (" + number(allowed.LowerRightCorner.X) +
                                  ", " + number(allowed.LowerRightCorner.Y) + ")");
            }
        }
    }
}

// The widest name the name input accepts: as many of the font's widest
// character as the field takes (it takes only characters its font draws).
// Empty without the name input.
std::wstring widestPlayerName(IContentManager* content, BaseFont& font) {
    const char* const file = "scenes/SelectPlayerInputNameScene.oscn";
    if (!fs::exists(file)) return std::wstring();
    CountedRef<BaseNode> root(content->loadSceneNode(file, false));
    BaseNode* field = root ? root->findChild(makeNameId("NameEdit")) : nullptr;
    auto* edit = nodeCast<EditNode>(field);
    if (!edit) return std::wstring();
    // A field without a limit still takes only so much before a player stops.
    const int32_t length = edit->getMaxTextLength() > 0 ? edit->getMaxTextLength() : 100;
    wchar_t widest = L'W';
    float widestAdvance = font.getCharacterSize(widest, false).X;
    for (uint32_t c = 0x20; c <= 0xFFFF; ++c) {
        const auto character = static_cast<wchar_t>(c);
        if ((c >= 0x7F && c <= 0x9F) || !font.hasCharacter(character) || !edit->acceptsCharacter(character)) continue;
        const float advance = font.getCharacterSize(character, false).X;
        if (advance > widestAdvance) widest = character, widestAdvance = advance;
    }
    return std::wstring(static_cast<size_t>(length), widest);
}

// Where a node lies across, left and right, in the node `top` above it.
std::pair<float, float> spanIn(const BaseNode* node, const BaseNode* top) {
    float left = 0.0f;
    for (const BaseNode* up = node; up && up != top; up = up->getParent()) left += up->getPosition().X;
    return {left, left + node->getBounds().X};
}

// The texts that name a player, with the widest name the name input takes:
// the main menu's greeting as the game fits it to its box, a row of the
// player list as the game cuts it to its box (which keeps clear of the
// list's scroll bar), and the questions before a player is deleted.
void checkPlayerNames(IContentManager* content, Dictionary& dictionary,
                      const std::function<void(const std::string& file, TextNode* box, const std::wstring& text)>& check,
                      const std::function<void(const std::string& file, const std::string& text)>& problem) {
    const char* const menu = "scenes/MainMenuScene.oscn";
    if (fs::exists(menu)) {
        CountedRef<BaseNode> root(content->loadSceneNode(menu, false));
        std::vector<TextNode*> boxes;
        findBoxes(root.get(), {"WelcomeText"}, 0, boxes);
        for (TextNode* box : boxes) {
            if (!box->getFont()) continue;
            const std::wstring name = widestPlayerName(content, *box->getFont());
            if (name.empty()) continue;
            check(menu, box, game::welcomeTextFor(name.c_str(), dictionary, box).c_str());
        }
    }
    const char* const templates = "scenes/TemplateCollection.oscn";
    if (!fs::exists(templates)) return;
    CountedRef<BaseNode> root(content->loadSceneNode(templates, false));
    std::vector<TextNode*> questions;
    findBoxes(root.get(), {"MessageBox2Buttons", "BodyText"}, 0, questions);
    for (TextNode* box : questions) {
        if (!box->getFont()) continue;
        const std::wstring name = widestPlayerName(content, *box->getFont());
        if (name.empty()) continue;
        for (const char* key : {"SelectPlayer_WantDelete", "SelectPlayer_WantDeleteCurrent"}) {
            if (dictionary.hasKey(key)) check(templates, box, dictionary.format(key, typedText(name.c_str())).c_str());
        }
    }
    std::vector<TextNode*> rows;
    findBoxes(root.get(), {"PlayersList", "Element", "Text"}, 0, rows);
    for (TextNode* box : rows) {
        if (!box->getFont()) continue;
        const std::wstring name = widestPlayerName(content, *box->getFont());
        if (!name.empty()) check(templates, box, game::fittedName(name.c_str(), box).c_str());
        const BaseNode* list = box;
        while (list && std::string(nameOfId(list->getName()).c_str()) != "PlayersList") list = list->getParent();
        const BaseNode* slider = list ? list->findChild(makeNameId("Slider"), 1) : nullptr;
        if (!slider) continue;
        const std::pair<float, float> row = spanIn(box, list), bar = spanIn(slider, list);
        if (row.first < bar.second - kSlack && bar.first < row.second - kSlack) {
            problem(templates, pathOf(box) + ": a row's text (" + number(row.first) + " to " + number(row.second) +
                                   " px) lies under the list's scroll bar (" + number(bar.first) + " to " +
                                   number(bar.second) + " px)");
        }
    }
}

}  // namespace

std::string textOverflow(TextNode* box, const std::wstring& text) {
    BaseFont* font = box ? box->getFont() : nullptr;
    if (!font) return std::string();
    box->setText(stringw(text.c_str()));
    const vector3df bounds = box->getBounds();
    const float scale = font->getScale(box->getFontSize());
    for (uint32_t i = 0; i < box->getLineCount(); ++i) {
        const float width = scale * font->getTextDimension(box->getLine(i), box->getKerning()).X;
        if (width > bounds.X + kSlack) {
            return "\"" + narrowText(box->getLine(i)) + "\" is " + number(width) + " px wide in a box " +
                   number(bounds.X) + " px wide";
        }
    }
    // The last line needs only its glyphs' height, not the gap below it.
    const float lines = static_cast<float>(box->getLineCount());
    const float height = box->getTextHeight() - (lines > 0 ? scale * (font->getGlobalKerning().Y + box->getKerning().Y) : 0);
    if (bounds.Y > 0 && height > bounds.Y + kSlack) {
        return std::to_string(box->getLineCount()) + " lines of \"" + narrowText(box->getText()) + "\" need " +
               number(height) + " px in a box " + number(bounds.Y) + " px high";
    }
    return std::string();
}

void checkTextFit(IContentManager* content, Dictionary* dictionary,
                  const std::function<void(const std::string& file, const std::string& text)>& problem) {
    if (!content || !dictionary) return;
    IDictionary* previous = getCurrentDictionary();
    setCurrentDictionary(dictionary);
    auto check = [&](const std::string& file, TextNode* box, const std::wstring& text) {
        const std::string overflow = textOverflow(box, text);
        if (!overflow.empty()) problem(file, pathOf(box) + ": " + overflow);
    };

    // The fixed texts of every scene file. A text the game formats (one that
    // takes an argument, "#p") is checked where the game writes it.
    std::vector<std::string> scenes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        const std::string file = fs::relative(entry.path(), ".").generic_string();
        if (entry.is_regular_file() && file.size() > 5 && file.compare(file.size() - 5, 5, ".oscn") == 0) scenes.push_back(file);
    }
    std::sort(scenes.begin(), scenes.end());
    for (const std::string& file : scenes) {
        CountedRef<BaseNode> root(content->loadSceneNode(file.c_str(), false));
        std::vector<TextNode*> boxes;
        fixedTexts(root.get(), boxes);
        for (TextNode* box : boxes) {
            if (box->getBounds().X <= 0) continue;
            const std::wstring text = dictionary->translate(box->getText()).c_str();
            if (text.find(L"#p") != std::wstring::npos) continue;
            check(file, box, text);
        }
    }

    for (const WrittenBox& written : writtenBoxes(*dictionary)) {
        // A tree without the scene has nothing of it to show.
        if (!fs::exists(written.file)) continue;
        CountedRef<BaseNode> root(content->loadSceneNode(written.file, false));
        std::vector<std::string> path;
        std::stringstream in(written.path);
        for (std::string part; std::getline(in, part, '/');) path.push_back(part);
        std::vector<TextNode*> boxes;
        findBoxes(root.get(), path, 0, boxes);
        for (TextNode* box : boxes) {
            for (const std::wstring& text : written.texts) check(written.file, box, dictionary->translate(text.c_str()).c_str());
        }
    }
    checkPlayerNames(content, *dictionary, check, problem);
    checkCardLabels(content, *dictionary, problem);
    setCurrentDictionary(previous);
}

}  // namespace contentcheck
