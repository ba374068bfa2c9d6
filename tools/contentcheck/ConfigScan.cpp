/*
 * Plain-text helpers that read configuration files without an XML parser. A file is read whole
 * into one string, and the other functions search that string for literal patterns. They therefore
 * depend on the exact spacing and quoting the files use.
 */
#include "tools/contentcheck/ConfigScan.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace contentcheck {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitList(const std::string& text, const char* separators) {
    std::vector<std::string> items;
    size_t from = 0;
    // The loop runs up to and including size(), so a trailing separator yields a last, empty item
    // that the emptiness test drops. "A; ;B" gives A and B, and an empty text gives nothing.
    while (from <= text.size()) {
        const size_t end = std::min(text.find_first_of(separators, from), text.size());
        std::string item = text.substr(from, end - from);
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty()) items.push_back(item);
        from = end + 1;
    }
    return items;
}

std::vector<std::string> attributeValues(const std::string& text, const std::string& element,
                                         const std::string& attribute) {
    std::vector<std::string> values;
    const std::string open = "<" + element + " ";
    const std::string marker = " " + attribute + "=\"";
    // An element counts only when a space follows its name. The attribute counts only when a space
    // precedes it and it lies before that tag's first '>'.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find('>', at);
        const size_t value = text.find(marker, at);
        if (value == std::string::npos || value > end) continue;
        const size_t from = value + marker.size();
        values.push_back(text.substr(from, text.find('"', from) - from));
    }
    return values;
}

std::vector<std::string> propertyValues(const std::string& text, const std::string& name) {
    std::vector<std::string> values;
    const std::string marker = "Name=\"" + name + "\" Value=\"";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t from = at + marker.size();
        values.push_back(text.substr(from, text.find('"', from) - from));
    }
    return values;
}

std::vector<std::string> blocks(const std::string& text, const std::string& open, const std::string& close) {
    std::vector<std::string> found;
    // Each block starts at its open text and stops just before the next close. Nested opens each
    // yield a block, and an open with no close after it ends the search.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        found.push_back(text.substr(at, end - at));
    }
    return found;
}

}  // namespace contentcheck
