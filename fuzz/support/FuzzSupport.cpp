/*
 * Gives the fuzz targets their shared tools: text sections, memory files, one-shot readers for
 * images, sounds and archives, and a process-wide content harness. Each reader first silences the
 * logger, wraps the input in a memory file and then drives the engine object it obtains until the
 * data runs out or a fixed bound is reached. The harness is built on first use: it creates a
 * null-driver device and an in-memory file system preloaded with a sheet PNG and a small scene,
 * then a content manager on top, and each load empties the cache afterwards.
 */
#include "fuzz/support/FuzzSupport.h"
#include "engine/audio/AudioDriver.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/content/CContentProcessorsManager.h"
#include "engine/core/Logger.h"
#include "engine/core/NodeFactory.h"
#include "engine/io/MemoryFile.h"
#include "engine/platform/ImageManager.h"
#include <cstring>
#include <vector>

using namespace engine;

namespace fuzz {

void quietLogger() {
    // The lambda runs once per process, however many targets call this.
    static const bool done = [] {
        getLogger().setEchoToStderr(false);
        return true;
    }();
    (void)done;
}

Sections textSections(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Sections found;
    std::string* current = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind("@@ ", 0) == 0) {
            // Indexing the map creates the section even if no lines follow, and a repeated header
            // name appends to the same section.
            current = &found[line.substr(3)];
        } else if (current) {
            *current += line;
            *current += '\n';
        }
        // A last line without a newline still gets one appended, so "@@ a\nx" gives section "a"
        // the text "x\n".
        at = end + 1;
    }
    return found;
}

std::string section(const Sections& sections, const std::string& name, const std::string& missing) {
    auto found = sections.find(name);
    return found != sections.end() ? found->second : missing;
}

IrrRef<irr::io::IReadFile> memoryFile(const uint8_t* data, size_t size, const char* name) {
    // At least one byte is allocated, so an empty input still gets a real buffer.
    char* copy = new char[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    return IrrRef<irr::io::IReadFile>(new MemoryFile(copy, int32_t(size), name, true));
}

void loadImage(ImageFormat format, const char* fileName, const uint8_t* data, size_t size) {
    quietLogger();
    // Built once and indexed by the enum's value, so this order must match ImageFormat's: Bmp,
    // Jpeg, Tga, Pcx, Png, Wal, Ppm.
    static ImageLoader* const loaders[] = {
        createImageLoader(ImageFormat::Bmp), createImageLoader(ImageFormat::Jpeg), createImageLoader(ImageFormat::Tga),
        createImageLoader(ImageFormat::Pcx), createImageLoader(ImageFormat::Png),  createImageLoader(ImageFormat::Wal),
        createImageLoader(ImageFormat::Ppm)};
    ImageLoader* loader = loaders[int(format)];
    IrrRef<irr::io::IReadFile> file = memoryFile(data, size, fileName);
    CountedRef<Image> image(loader->loadImage(file.get(), CreationContext()));
    if (!image) return;
    // Every byte the image claims must be there.
    const uint8_t* pixels = image->getData();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < image->getImageDataSizeInBytes(); ++i) sum += pixels[i];
    // The volatile store keeps the compiler from dropping the summing loop.
    volatile uint32_t sink = sum;
    (void)sink;
}

void decodeSound(const char* fileName, const uint8_t* data, size_t size) {
    quietLogger();
    IrrRef<irr::io::IReadFile> file = memoryFile(data, size, fileName);
    CountedRef<SoundDecoder> decoder(getSoundDecoderManager().createDecoder(file.get(), nullptr));
    if (!decoder) return;
    // Room for 1024 frames of the widest format (8 channels of 16 bits).
    std::vector<char> buffer(1024 * 8 * 2);
    // The chunk is in frames; at 4 bytes per frame it is 16384 / 4 = 4096. A zero or negative
    // frame size divides by 1.
    const int32_t chunk = int32_t(buffer.size()) / (decoder->bytesPerFrame() > 0 ? decoder->bytesPerFrame() : 1);
    int32_t total = 0;
    // Two passes with a rewind between them test that decoding restarts; each pass stops after 256
    // reads or the first empty read.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 256; ++i) {
            const int32_t got = decoder->read(buffer.data(), chunk);
            if (got <= 0) break;
            total += got;
        }
        decoder->rewind();
    }
    volatile int32_t sink = total;
    (void)sink;
}

void readArchive(FileArchive* archive) {
    if (!archive) return;
    std::vector<char> buffer(4096);
    for (uint32_t i = 0; i < archive->getFileCount(); ++i) {
        const FileArchiveEntry* entry = archive->getFileEntry(i);
        // Lookup by name and opening by index are both exercised; a null entry skips only the
        // lookup.
        if (entry) archive->findFile(entry->name);
        IrrRef<irr::io::IReadFile> file(archive->openFileByIndex(i));
        if (!file) continue;
        while (file->read(buffer.data(), irr::u32(buffer.size())) > 0) {
        }
    }
}

irr::io::IReadFile* MemoryFileSystem::createAndOpenFile(const stringc& path) {
    const auto found = files_.find(path.c_str());
    if (found == files_.end()) return nullptr;
    const std::string& bytes = found->second;
    // The caller gets the file's reference through detach; a path not put exactly is null.
    return memoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path.c_str()).detach();
}

std::string sheetPng() {
    CountedRef<Image> image(new Image(CreationContext(), CF_A8R8G8B8, dimension2du(16, 16)));
    image->fill(0xFF336699u);
    IrrRef<VirtualFile> file(new VirtualFile("sheet.png", 4096));
    // A failed write gives an empty string, which the harness still stores as an empty file.
    if (!ImageManager::instance().writeImage(image.get(), file.get())) return std::string();
    std::string bytes(size_t(file->getSize()), '\0');
    file->seek(0);
    file->read(bytes.data(), irr::u32(bytes.size()));
    return bytes;
}

ContentHarness& ContentHarness::instance() {
    // Never destroyed: the engine's singletons it uses may be gone at exit.
    static ContentHarness* harness = new ContentHarness();
    return *harness;
}

// The file system exists before the device, the audio driver and the managers, which all receive
// it.
ContentHarness::ContentHarness() : fileSystem_(new MemoryFileSystem()) {
    quietLogger();
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.LoggingLevel = irr::ELL_NONE;
    device_.reset(irr::createDeviceEx(params));
    const std::string png = sheetPng();
    fileSystem_->put("sheet.png", png);
    fileSystem_->put("fuzz/sheet.png", png);
    fileSystem_->put("fuzz/part.oscn",
                     "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Part\" />"
                     "</Properties></SceneNode>");
    audioDriver_.reset(new NullAudioDriver(fileSystem_.get()));
    // Without a device the processors and the manager get a null video driver.
    irr::video::IVideoDriver* video = device_ ? device_->getVideoDriver() : nullptr;
    CountedRef<CContentProcessorsManager> processors(
        new CContentProcessorsManager(video, audioDriver_.get(), fileSystem_.get(), &getNodeFactory()));
    manager_.reset(new CContentManager(video, fileSystem_.get(), processors.get()));
}

CountedRef<Content> ContentHarness::load(ContentTypeCode type, const uint8_t* data, size_t size,
                                        const char* fileName) {
    // The prefix places the input beside the prepared "fuzz/" files.
    const std::string name = std::string("fuzz/") + fileName;
    IrrRef<irr::io::IReadFile> file = memoryFile(data, size, name.c_str());
    CountedRef<Content> content(manager_->loadFromFile(type, file.get()));
    // Clearing happens after loading, so the returned content is kept only by the caller's
    // reference.
    manager_->clearCache();
    return content;
}

}  // namespace fuzz
