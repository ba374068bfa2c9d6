/*
 * Checks that every number in a level's intro is one its objectives ask for. tokens splits the
 * translated intro into words, digit numbers and break symbols. introNumbers reads numbers written
 * in digits or in words and labels each as guests, money, percent or plain, judged by the tokens
 * around it. GoalValues gathers the objectives' Value and Min* attributes by kind. Each intro
 * number missing from its kind's set yields one problem line quoting the intro.
 */
#include "tools/contentcheck/IntroNumbers.h"

#include "tools/contentcheck/Sentences.h"
#include "tools/contentcheck/XmlElements.h"

#include "engine/content/Dictionary.h"
#include "engine/core/RefCounted.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// What a number of an intro counts, by the words around it.
enum class Kind { Any, Guests, Money, Percent };

struct Token {
    enum Type { Word, Number, Symbol } type = Word;
    std::string text;  // a word in lower case, the digits as written, or the symbol
    double value = 0.0;
};

// Words, numbers in digits (with thousands commas and decimals) and the
// symbols that matter: "$", "%" and a break (any other punctuation) between
// clauses. A hyphen only separates words ("twenty-five").
std::vector<Token> tokens(const std::string& text) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            std::string digits;
            while (i < text.size()) {
                const unsigned char d = static_cast<unsigned char>(text[i]);
                // A comma or dot joins the number only when a digit follows, so "1,250.5" reads as
                // 1250.5, while the full stop in "at 5." becomes a break.
                const bool separator = (d == ',' || d == '.') && i + 1 < text.size() &&
                                       std::isdigit(static_cast<unsigned char>(text[i + 1]));
                if (!std::isdigit(d) && !separator) break;
                // Commas are dropped because atof would stop at them: "1,250" becomes "1250".
                if (d != ',') digits += static_cast<char>(d);
                ++i;
            }
            out.push_back({Token::Number, digits, std::atof(digits.c_str())});
        } else if (std::isalpha(c)) {
            std::string word;
            // Letters and apostrophes form one lower-case word, so "Don't" becomes "don't"; a word
            // starting after digits is separate, so "3rd" gives 3 and "rd".
            while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '\''))
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
            out.push_back({Token::Word, word, 0.0});
        } else {
            if (c == '$' || c == '%') {
                out.push_back({Token::Symbol, std::string(1, static_cast<char>(c)), 0.0});
            } else if (!std::isspace(c) && c != '-') {
                // Any other non-space punctuation becomes the break ".". Hyphens produce nothing,
                // so "twenty-five" reads as two adjacent number words.
                out.push_back({Token::Symbol, ".", 0.0});
            }
            ++i;
        }
    }
    return out;
}

const std::map<std::string, int>& numberWords() {
    static const std::map<std::string, int> words = {
        {"zero", 0},      {"one", 1},        {"two", 2},        {"three", 3},      {"four", 4},
        {"five", 5},      {"six", 6},        {"seven", 7},      {"eight", 8},      {"nine", 9},
        {"ten", 10},      {"eleven", 11},    {"twelve", 12},    {"thirteen", 13},  {"fourteen", 14},
        {"fifteen", 15},  {"sixteen", 16},   {"seventeen", 17}, {"eighteen", 18},  {"nineteen", 19},
        {"twenty", 20},   {"thirty", 30},    {"forty", 40},     {"fifty", 50},     {"sixty", 60},
        {"seventy", 70},  {"eighty", 80},    {"ninety", 90},    {"hundred", 100},  {"thousand", 1000},
        {"million", 1000000}};
    return words;
}

bool isNumberWord(const Token& token) { return token.type == Token::Word && numberWords().count(token.text); }

// A number written in words from `at` on ("two hundred and thirty"); `at`
// moves past it.
double wordsNumber(const std::vector<Token>& all, size_t& at) {
    double total = 0.0, group = 0.0;
    bool scaled = false;
    while (at < all.size()) {
        // An "and" is skipped only after a scale word and before a number word below 100. So "two
        // hundred and thirty" continues, while "two and three" stops at "two".
        if (all[at].type == Token::Word && all[at].text == "and" && scaled && at + 1 < all.size() &&
            isNumberWord(all[at + 1]) && numberWords().at(all[at + 1].text) < 100) {
            ++at;
            continue;
        }
        if (!isNumberWord(all[at])) break;
        const int value = numberWords().at(all[at].text);
        if (value == 100) {
            // A bare "hundred" counts as one hundred; "two hundred" leaves group 200.
            group = (group == 0.0 ? 1.0 : group) * 100.0;
            scaled = true;
        } else if (value >= 1000) {
            // Thousand and million move the group into the total: "one thousand five hundred"
            // gives total 1000, then group 5, then 500, returning 1500.
            total += (group == 0.0 ? 1.0 : group) * value;
            group = 0.0;
            scaled = true;
        } else {
            group += value;
        }
        ++at;
    }
    return total + group;
}

// What the number that ends before `next` counts: "$" before it makes money,
// "%" or "percent" right after it a percentage, and "guests" among the next
// few words (before a break or another number) guests.
Kind kindOf(const std::vector<Token>& all, size_t first, size_t next) {
    // A "$" just before the first token makes the number money whatever words follow.
    if (first > 0 && all[first - 1].type == Token::Symbol && all[first - 1].text == "$") return Kind::Money;
    if (next < all.size() && (all[next].text == "%" || all[next].text == "percent")) return Kind::Percent;
    // Looks at most three tokens ahead: "150 happy new guests" is guests, but "150 of the happy
    // guests" is not. A number word or a symbol stops the search.
    for (size_t i = next; i < all.size() && i < next + 3; ++i) {
        if (all[i].type != Token::Word || isNumberWord(all[i])) break;
        if (all[i].text == "guest" || all[i].text == "guests") return Kind::Guests;
        if (all[i].text == "dollar" || all[i].text == "dollars") return Kind::Money;
    }
    return Kind::Any;
}

struct IntroNumber {
    double value = 0.0;
    Kind kind = Kind::Any;
};

std::vector<IntroNumber> introNumbers(const std::string& text) {
    const std::vector<Token> all = tokens(text);
    std::vector<IntroNumber> found;
    size_t at = 0;
    while (at < all.size()) {
        const size_t first = at;
        double value = 0.0;
        if (all[at].type == Token::Number) {
            value = all[at].value;
            ++at;
        } else if (isNumberWord(all[at])) {
            value = wordsNumber(all, at);
        } else {
            ++at;
            continue;
        }
        // Every number is collected, including the word "one" in ordinary prose, and is reported
        // unless a goal asks for it.
        found.push_back({value, kindOf(all, first, at)});
    }
    return found;
}

// What the level's goals ask for, by the kind of number that can name it.
struct GoalValues {
    std::map<Kind, std::set<double>> byKind;

    void add(const XmlElement& goal) {
        const std::string type = goal.attribute("Type");
        for (const auto& [name, text] : goal.attributes) {
            // A goal's amount and its thresholds; the history action, the
            // feature indices and the like are no amounts.
            if (name != "Value" && name.compare(0, 3, "Min") != 0) continue;
            // A non-numeric value reads as 0. Every amount enters the plain set, so an unlabelled
            // number matches any goal amount.
            const double value = std::atof(text.c_str());
            byKind[Kind::Any].insert(value);
            // Labelled numbers match only their own set: "300 guests" passes for a GuestsCount
            // Value or MinServedGuests of 300, but not for a Money goal of 300.
            if ((name == "Value" && type == "GuestsCount") || name == "MinServedGuests") byKind[Kind::Guests].insert(value);
            if (name == "Value" && (type == "Money" || type == "Income")) byKind[Kind::Money].insert(value);
            if (name == "MinIncomeBonus") byKind[Kind::Percent].insert(value);
        }
    }
    bool asks(const IntroNumber& number) const {
        const auto it = byKind.find(number.kind);
        // Values must be exactly equal as doubles. A kind with no goals reports every number of
        // that kind.
        return it != byKind.end() && it->second.count(number.value) != 0;
    }
};

std::string numberText(double value) {
    char text[32];
    // %g prints 1500 as "1500" and 2.5 as "2.5", with no trailing zeros.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string problemText(const std::string& config, const std::string& intro, const IntroNumber& number) {
    const std::string value = numberText(number.value);
    std::string says, goal;
    switch (number.kind) {
        case Kind::Guests:
            says = value + " guests";
            goal = "no guests goal asks for " + value;
            break;
        case Kind::Money:
            says = "$" + value;
            goal = "no money or income goal asks for " + value;
            break;
        case Kind::Percent:
            says = value + "%";
            goal = "no goal asks for an income bonus of " + value + "%";
            break;
        case Kind::Any:
            says = value;
            goal = "no goal asks for " + value;
            break;
    }
    return config + ": the level's intro says " + says + ", and " + goal + " (\"" + intro + "\")";
}

}  // namespace

std::vector<std::string> checkIntroNumbers(const std::string& root) {
    const fs::path base(root);
    engine::CountedRef<engine::Dictionary> dictionary = engine::makeRef<engine::Dictionary>(nullptr);
    dictionary->load((base / "strings/Dictionary.xml").string().c_str());

    std::error_code error;
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "levels", error))
        if (fs::exists(entry.path() / "LevelConfiguration.xml")) folders.insert(entry.path().filename().string());

    std::vector<std::string> problems;
    for (const std::string& folder : folders) {
        const std::string config = "levels/" + folder + "/LevelConfiguration.xml";
        std::vector<XmlElement> elements;
        if (!readXmlElements(base / config, elements)) continue;
        std::string description;
        GoalValues goals;
        for (const XmlElement& e : elements) {
            // The last Description element wins, and objectives are gathered from anywhere in the
            // file.
            if (e.attribute("Name") == "Description") description = e.attribute("Value");
            if (e.name == "Objective") goals.add(e);
        }
        if (description.empty()) continue;
        // The Description value is a dictionary key; its translation, passed through asciiText, is
        // the text checked and quoted.
        const std::string intro = asciiText(dictionary->translate(engine::stringw(description.c_str())));
        for (const IntroNumber& number : introNumbers(intro))
            if (!goals.asks(number)) problems.push_back(problemText(config, intro, number));
    }
    return problems;
}

}  // namespace contentcheck
