#pragma once
// The list of the content's files that the content build writes into the
// content itself (the folder and the archive alike): each file's path, size
// and CRC-32. At the start the game checks what it will read against it, so
// that a damaged install is told at once rather than where a screen happens
// to read the damaged file.
//
// The list is text: a heading line, then one line a file,
//   <size in bytes> <CRC-32, 8 hex digits> <path with '/'>
// in path order, and a closing line
//   end <number of files> <CRC-32 of every byte before this line>
// so that a list cut off or changed is known as such. The list never names
// itself.
#include "engine/core/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileSystem;

// Where the list stands, relative to the content's root.
inline constexpr const char* kContentListFile = "content-list.txt";

struct ContentListEntry {
    std::string path;
    uint64_t size = 0;
    uint32_t crc = 0;
};

// zlib's CRC-32 of the bytes, continued from `crc` (0 to begin).
uint32_t contentCrc(const void* bytes, size_t size, uint32_t crc = 0);

std::string formatContentList(const std::vector<ContentListEntry>& entries);
// The entries of a whole list; false (entries undefined) when the text is
// not one: a line that does not read, no closing line, or a closing line
// whose count or checksum differs from what came before it.
bool parseContentList(const std::string& text, std::vector<ContentListEntry>& entries);

// Lists every regular file below the folder (the list itself left out) and
// writes the list into it. False, with an error logged, when the folder or a
// file cannot be read or the list cannot be written.
bool writeContentList(const std::string& folder);

// What is wrong with one file of the list.
enum class ContentDamage { Missing, OtherSize, OtherChecksum, ListDamaged };

struct DamagedContentFile {
    std::string path;
    ContentDamage damage = ContentDamage::Missing;
};

struct ContentCheck {
    // Whether the content holds a list (a whole one or not).
    bool listFound = false;
    // The files that differ from the list, in its order. A list that is not
    // whole is one damaged file itself (ListDamaged), and the files it names
    // are not checked: what it says of them cannot be trusted.
    std::vector<DamagedContentFile> damaged;
    // What was read to check.
    uint32_t filesChecked = 0;
    uint64_t bytesChecked = 0;
};

// Checks the content the file system reads (the plain files and the mounted
// archives, as createAndOpenFile finds them) against the list it holds.
// Without a list nothing is checked. Each damaged file is logged as an
// error.
ContentCheck checkContent(FileSystem& files);

}  // namespace engine
