/*
 * Text helpers that turn what a player reads into sentences and words. asciiText feeds
 * sentencesOf, and wordsOf joins all sentences into one list. levelFolders lists level folders in
 * number order, relative to the current working directory.
 */
#include "tools/contentcheck/Sentences.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace contentcheck {

std::string asciiText(const engine::stringw& text) {
    std::string out;
    // Each character below 128 is kept and any other becomes a space, so "café" becomes "caf ".
    for (uint32_t i = 0; i < text.size(); ++i) out += static_cast<char>(text[i] < 128 ? text[i] : ' ');
    return out;
}

std::vector<Words> sentencesOf(const std::string& text) {
    // Starts with one open sentence. Punctuation opens a new one only when the current sentence
    // has words, so "Wait...!" stays one sentence. A trailing empty sentence is dropped at the
    // end, so empty text gives no sentences.
    std::vector<Words> out(1);
    std::string word;
    const auto endWord = [&] {
        if (!word.empty()) out.back().push_back(word);
        word.clear();
    };
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // An apostrophe stays inside a word ("don't"), while a hyphen or any other sign ends the
        // word.
        if (std::isalnum(c) || c == '\'') {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        endWord();
        if ((c == '.' || c == '!' || c == '?') && !out.back().empty()) out.emplace_back();
    }
    endWord();
    if (out.back().empty()) out.pop_back();
    return out;
}

Words wordsOf(const std::string& text) {
    Words all;
    for (const Words& sentence : sentencesOf(text)) all.insert(all.end(), sentence.begin(), sentence.end());
    return all;
}

std::vector<std::string> levelFolders() {
    namespace fs = std::filesystem;
    std::vector<std::string> folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("levels", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("level", 0) == 0 && fs::exists(entry.path() / "LevelConfiguration.xml") &&
            fs::exists(entry.path() / "Level.oscn"))
            folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        // atoi reads the number after "level", so "level10" gives 10 and sorts after "level2".
        // Names with no number read as 0, and ties are broken by plain text order.
        const int na = std::atoi(a.c_str() + 5), nb = std::atoi(b.c_str() + 5);
        return na != nb ? na < nb : a < b;
    });
    return folders;
}

}  // namespace contentcheck
