#pragma once
// What the fuzz targets share: a silent logger, the input as a memory file or
// as text sections, and a content manager over Irrlicht's null driver whose file system serves
// in-memory files only, so no input can reach the disk through an include.
#include "engine/content/CContentManager.h"
#include "engine/core/ContentType.h"
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/ImageLoaders.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace engine {
class AudioDriver;
}

namespace fuzz {

// Silences the engine logger's standard-error output; the first call of every
// target does it.
void quietLogger();

// A read file over a private copy of the bytes, so reads past its end are
// caught by AddressSanitizer.
engine::IrrRef<irr::io::IReadFile> memoryFile(const uint8_t* data, size_t size, const char* name);

// The game's targets read their input as text in sections, each started by
// a line "@@ <name>"; a target names the files its sections stand for.
using Sections = std::map<std::string, std::string>;

// The sections of the input (text before the first "@@ " line belongs to
// none).
Sections textSections(const uint8_t* data, size_t size);

// The text of the named section, or missing when the input has none.
std::string section(const Sections& sections, const std::string& name, const std::string& missing = std::string());

// The command bytes of an input, taken one at a time by the targets that play
// them (past their end every byte reads as 0).
class CommandBytes {
public:
    explicit CommandBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    bool more() const { return at_ < bytes_.size(); }
    // A number below n from the next byte; no byte is taken when n is 0.
    uint32_t pick(uint32_t n) {
        if (n == 0) return 0;
        const uint32_t value = at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : 0u;
        ++at_;
        return value % n;
    }

private:
    std::string bytes_;
    size_t at_ = 0;
};

// The key the asset archive target reads with and its seeds are written with.
inline constexpr const char* kAssetArchiveKey = "fuzz-seed-key";

// A 16 x 16 PNG written by the engine's own writer.
std::string sheetPng();

// Reads the bytes with the engine's loader of one image format, as a file
// with the extension, and reads every byte of the image it gives.
void loadImage(engine::ImageFormat format, const char* fileName, const uint8_t* data, size_t size);

// Decodes the bytes as a sound file of that name (the decoder is picked by
// its extension, then by content) and reads its frames, a bounded number.
void decodeSound(const char* fileName, const uint8_t* data, size_t size);

// Opens and reads every entry of an archive and looks each up by name.
void readArchive(engine::FileArchive* archive);

// A file system that answers only the files put into it (by exact path).
class MemoryFileSystem : public engine::FileSystem {
public:
    void put(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
    irr::io::IReadFile* createAndOpenFile(const engine::stringc& path) override;

private:
    std::map<std::string, std::string> files_;
};

// One content manager per process, with the engine's processors, the silent
// audio driver and the engine's node factory. Its file system holds a small
// PNG under "sheet.png" and "fuzz/sheet.png", so readers that load textures
// and sheets get a real one, and a scene "fuzz/part.oscn" to include.
class ContentHarness {
public:
    static ContentHarness& instance();

    // Loads the bytes as content of the type from a memory file named
    // "fuzz/<fileName>", then empties the cache so every input starts alike.
    // The content (or null) is the caller's, to look at further.
    engine::CountedRef<engine::Content> load(engine::ContentTypeCode type, const uint8_t* data, size_t size,
                                             const char* fileName);

    engine::CContentManager* manager() const { return manager_.get(); }
    MemoryFileSystem* fileSystem() const { return fileSystem_.get(); }

private:
    ContentHarness();

    engine::IrrRef<irr::IrrlichtDevice> device_;
    engine::CountedRef<MemoryFileSystem> fileSystem_;
    engine::CountedRef<engine::AudioDriver> audioDriver_;
    engine::CountedRef<engine::CContentManager> manager_;
};

}  // namespace fuzz
