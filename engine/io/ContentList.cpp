/*
 * Builds, writes and checks a content list. The list is a text file that names each game file with
 * its size and CRC-32, and it ends with a line giving the entry count and the CRC of all the text
 * above it. writeContentList walks a folder, hashes each regular file except the list itself, and
 * writes the result through formatContentList. checkContent reads the list through a FileSystem,
 * parses it with parseContentList and compares each named file's size and CRC, collecting the
 * files that differ. contentCrc is the one checksum used on both sides.
 */
#include "engine/io/ContentList.h"
#include "engine/core/Logger.h"
#include "engine/io/FileSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace engine {

namespace {

// parseContentList only requires the first line to begin with '#'; the rest of the heading is free
// text.
const char* const kHeading = "# The game's content files: size in bytes, CRC-32, path. Written by the content build.\n";
// Prefix of the closing line, e.g. "end 2 0a1b2c3d" for two entries; its four characters are what
// parseContentList compares.
const char* const kEnd = "end ";

std::string hex8(uint32_t value) {
    char text[9];
    // Lowercase hex padded to eight digits, e.g. 0xABC gives "00000abc", the exact width readCrc
    // demands.
    std::snprintf(text, sizeof text, "%08" PRIx32, value);
    return text;
}

// A number of digits only, all of it.
bool readNumber(const std::string& text, int base, uint64_t& value) {
    // Twenty decimal digits are the most a uint64_t needs. The digit loop rejects signs, spaces
    // and a "0x" prefix that strtoull would accept, and errno catches values above 2^64-1 such as
    // twenty nines.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text) {
        const bool digit = (c >= '0' && c <= '9') || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit) return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, base);
    return errno == 0 && end && *end == '\0';
}

bool readCrc(const std::string& text, uint32_t& crc) {
    uint64_t value = 0;
    if (text.size() != 8 || !readNumber(text, 16, value)) return false;
    crc = static_cast<uint32_t>(value);
    return true;
}

// The CRC of the file's bytes from its start; false when it could not be
// read whole.
bool crcOfFile(irr::io::IReadFile* file, uint64_t size, uint32_t& crc) {
    // Large reads: the check reads the whole content at every start.
    static constexpr irr::u32 kBlock = 1u << 20;
    // The buffer is at most 1 MiB; for a size of zero it stays empty and the loop below never
    // runs.
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(size, kBlock)));
    crc = contentCrc(nullptr, 0);
    uint64_t left = size;
    // Seeking first makes the hash start at byte 0 whatever the file's position.
    if (!file->seek(0)) return false;
    while (left > 0) {
        const irr::u32 want = static_cast<irr::u32>(std::min<uint64_t>(left, kBlock));
        const irr::s32 got = file->read(buffer.data(), want);
        // A read that gives nothing or fails ends the check as failed, so a file shorter than
        // `size` cannot loop forever.
        if (got <= 0) return false;
        crc = contentCrc(buffer.data(), static_cast<size_t>(got), crc);
        left -= static_cast<uint64_t>(got);
    }
    return true;
}

const char* damageWords(ContentDamage damage) {
    switch (damage) {
    case ContentDamage::Missing:
        return "A game file is missing";
    case ContentDamage::OtherSize:
        return "A game file has another size than the content list says (cut off or replaced)";
    case ContentDamage::OtherChecksum:
        return "A game file has other bytes than the content list says (damaged)";
    case ContentDamage::ListDamaged:
        return "The content list is damaged, so the game files cannot be checked";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

}  // namespace

uint32_t contentCrc(const void* bytes, size_t size, uint32_t crc) {
    // Empty input returns `crc` unchanged, so chunked calls chain: the CRC of "ab" equals the CRC
    // of "b" started from the CRC of "a".
    if (!bytes || size == 0) return crc;
    const Bytef* at = static_cast<const Bytef*>(bytes);
    // zlib takes its length as a uInt.
    while (size > 0) {
        // Sizes above the largest uInt are fed to zlib in several parts.
        const uInt part = static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
        crc = static_cast<uint32_t>(crc32(crc, at, part));
        at += part;
        size -= part;
    }
    return crc;
}

std::string formatContentList(const std::vector<ContentListEntry>& entries) {
    std::string text = kHeading;
    for (const ContentListEntry& entry : entries)
        text += std::to_string(entry.size) + " " + hex8(entry.crc) + " " + entry.path + "\n";
    // The closing CRC covers the heading and every entry line but not the closing line itself.
    text += kEnd + std::to_string(entries.size()) + " " + hex8(contentCrc(text.data(), text.size())) + "\n";
    return text;
}

// On failure, `entries` keeps the entries read before the bad line.
bool parseContentList(const std::string& text, std::vector<ContentListEntry>& entries) {
    entries.clear();
    size_t at = 0;
    while (at < text.size()) {
        const size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos) return false;  // every line ends, the closing one too
        const std::string line = text.substr(at, lineEnd - at);
        // Entry lines start with a digit, so only the closing line can match here.
        if (line.compare(0, 4, kEnd) == 0) {
            // The closing line is the last, and it vouches for all above it.
            if (lineEnd + 1 != text.size()) return false;
            const size_t space = line.find(' ', 4);
            if (space == std::string::npos) return false;
            uint64_t count = 0;
            uint32_t crc = 0;
            if (!readNumber(line.substr(4, space - 4), 10, count) || !readCrc(line.substr(space + 1), crc)) return false;
            // `at` is where the closing line starts, so this hashes exactly the text
            // formatContentList hashed.
            return count == entries.size() && crc == contentCrc(text.data(), at);
        }
        if (at == 0) {
            if (line.empty() || line[0] != '#') return false;
        } else {
            const size_t first = line.find(' ');
            const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
            // The path is the rest of the line after the second space, so it may itself hold
            // spaces but must not be empty.
            if (second == std::string::npos || second + 1 >= line.size()) return false;
            ContentListEntry entry;
            if (!readNumber(line.substr(0, first), 10, entry.size) ||
                !readCrc(line.substr(first + 1, second - first - 1), entry.crc))
                return false;
            entry.path = line.substr(second + 1);
            entries.push_back(entry);
        }
        at = lineEnd + 1;
    }
    // Reached when the text has no closing line, including empty text.
    return false;
}

bool writeContentList(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        logError("The content list cannot be written: not a folder", folder.c_str());
        return false;
    }
    std::vector<std::string> names;
    // The loop stops at the first listing error, which is reported below.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // Paths are stored relative to the folder with '/' separators.
        const std::string name = it->path().lexically_relative(root).generic_string();
        if (name != kContentListFile) names.push_back(name);
    }
    if (error) {
        logError("The content list cannot be written: the folder cannot be listed", folder.c_str());
        return false;
    }
    // Sorting makes the list identical for identical content, whatever order the folder is listed
    // in.
    std::sort(names.begin(), names.end());
    std::vector<ContentListEntry> entries;
    std::vector<char> buffer(1u << 20);
    for (const std::string& name : names) {
        std::ifstream in(root / name, std::ios::binary);
        ContentListEntry entry;
        entry.path = name;
        // The last, partial block is still counted through gcount(). Only reaching end of file
        // counts as success, so a file that failed to open, with no eof set, is reported.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const std::streamsize got = in.gcount();
            entry.crc = contentCrc(buffer.data(), static_cast<size_t>(got), entry.crc);
            entry.size += static_cast<uint64_t>(got);
        }
        if (in.bad() || !in.eof()) {
            logError("The content list cannot be written: a file cannot be read", (root / name).string().c_str());
            return false;
        }
        entries.push_back(entry);
    }
    const std::string text = formatContentList(entries);
    const fs::path list = root / kContentListFile;
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        logError("The content list cannot be written", list.string().c_str());
        fs::remove(list, error);  // a list cut off would tell every start of damage that is not there
        return false;
    }
    return true;
}

ContentCheck checkContent(FileSystem& files) {
    ContentCheck check;
    irr::io::IReadFile* listFile = files.createAndOpenFile(kContentListFile);
    if (!listFile) {
        logDebug("No content list: the content is not checked");
        return check;
    }
    check.listFound = true;
    std::string text;
    const long listSize = listFile->getSize();
    if (listSize > 0) {
        text.resize(static_cast<size_t>(listSize));
        // A short read empties the text, which parseContentList then rejects as a damaged list.
        if (listFile->read(&text[0], static_cast<irr::u32>(listSize)) != static_cast<irr::s32>(listSize)) text.clear();
    }
    listFile->drop();
    std::vector<ContentListEntry> entries;
    if (!parseContentList(text, entries)) {
        logError(damageWords(ContentDamage::ListDamaged), kContentListFile);
        check.damaged.push_back({kContentListFile, ContentDamage::ListDamaged});
        return check;
    }
    for (const ContentListEntry& entry : entries) {
        irr::io::IReadFile* file = files.createAndOpenFile(entry.path.c_str());
        ContentDamage damage = ContentDamage::Missing;
        bool whole = false;
        if (file) {
            const long size = file->getSize();
            uint32_t crc = 0;
            // The size is compared first, so a file of the wrong size is never hashed.
            if (size < 0 || static_cast<uint64_t>(size) != entry.size) {
                damage = ContentDamage::OtherSize;
            } else if (!crcOfFile(file, entry.size, crc) || crc != entry.crc) {
                damage = ContentDamage::OtherChecksum;
            } else {
                whole = true;
            }
            ++check.filesChecked;
            // Files found damaged are counted as checked too, and so are their bytes.
            check.bytesChecked += size > 0 ? static_cast<uint64_t>(size) : 0;
            file->drop();
        }
        // An archive opens no file of an empty entry: that it is there is all.
        if (!file && entry.size == 0 && files.existFile(entry.path.c_str())) whole = true;
        if (whole) continue;
        logError(damageWords(damage), entry.path.c_str());
        check.damaged.push_back({entry.path, damage});
    }
    getLogger().log("Content checked against its list",
                    (std::to_string(check.filesChecked) + " files, " + std::to_string(check.damaged.size()) +
                     " damaged")
                        .c_str(),
                    LOG_INFO);
    return check;
}

}  // namespace engine
