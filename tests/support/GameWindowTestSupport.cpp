/*
 * Opens a real OpenGL window for device tests, mounts the built content tree into the device's
 * file system, and offers helpers the window tests share: waiting on game time, loading what the
 * intro loads, reading XML from the mounted tree, saving frames and finding where a node sits on
 * screen. openWindow has to succeed before the helpers are handed its device. closeWindow releases
 * the drawer, then the device, then the lock.
 */
#include "support/GameWindowTestSupport.h"

#include "engine/content/CContentManager.h"
#include "engine/content/Dictionary.h"
#include "engine/core/BaseNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/XmlReader.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/ImageManager.h"
#include "tools/contentcheck/ContentChecker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace engine;

namespace device_test {

std::string GameWindow::openWindow(const char* tree, const wchar_t* caption, int32_t width, int32_t height) {
    // A missing tree or display is a gap in the environment, so it is only returned as a reason
    // and recorded as no failure; the caller can then skip.
    if (!std::filesystem::is_directory(tree)) return std::string("no built content tree at ") + tree;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no X display (DISPLAY is not set); run under xvfb-run -a (tools/test.sh does)";
    // The lock is taken before the device exists and released after it in closeWindow, so the
    // device lives wholly inside it.
    lock = std::make_unique<XDisplayLock>();
    device = CountedRef<EngineDevice>(createWindowTestDevice(caption));
    if (!device) {
        ADD_FAILURE() << "the window test device was not made";
        return "no device";
    }
    drawer = makeRef<FrameDrawer>(device.get());
    if (!device->addEventReceiver(drawer.get(), 0)) {
        ADD_FAILURE() << "the device refused the frame drawer";
        return "no frame drawer";
    }
    DeviceParameters parameters = openGLWindowParameters();
    parameters.windowWidth = width;
    parameters.windowHeight = height;
    // A refused video mode returns a reason naming the display but records no failure.
    if (!device->applyVideoParameters(parameters))
        return std::string("could not open an OpenGL window on display ") + display;
    pinOpenGLDriverModules();
    if (!device->getFileSystem()->addFileArchive(tree, true, false)) {
        ADD_FAILURE() << "the content tree " << tree << " could not be mounted";
        return "content tree not mounted";
    }
    contentcheck::registerContentKinds();
    // The empty string is the success signal the caller checks.
    return std::string();
}

bool GameWindow::resizeWindow(int32_t width, int32_t height) {
    DeviceParameters parameters = openGLWindowParameters();
    parameters.windowWidth = width;
    parameters.windowHeight = height;
    if (device->applyVideoParameters(parameters)) return true;
    ADD_FAILURE() << "no window of " << width << " x " << height << " could be made";
    device->closeDevice();
    return false;
}

void GameWindow::closeWindow() {
    drawer.reset();
    // The drawer goes before the device it was registered with, and the lock goes last.
    device.reset();
    lock.reset();
}

ScriptStep waitStep(const char* name, int ms) {
    // The start lives in a shared optional that the lambda captures, so it is set at the step's
    // first evaluation, not when waitStep is called. Example: ms 500 and a first look at game time
    // 2000 set start to 2000; the step reports done only once now exceeds 2500.
    auto start = std::make_shared<std::optional<uint64_t>>();
    return {name, nullptr, [start, ms] {
                const uint64_t now = FrameDrawer::gameTimeMs();
                if (!*start) *start = now;
                return now - **start > static_cast<uint64_t>(ms);
            }};
}

void loadIntroContent(EngineDevice* device, CContentManager* content, const char* tree,
                      std::vector<CountedRef<Content>>& atlases) {
    ASSERT_TRUE(device->getDictionary()->load("strings/Dictionary.xml"));
    // The folder is listed on the real file system but each file is loaded through its mounted
    // path "atlases/<name>". A failed ASSERT_TRUE returns early, leaving `atlases` with the
    // collections loaded so far.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(tree) / "atlases")) {
        if (entry.path().extension() != ".xml") continue;
        const std::string path = "atlases/" + entry.path().filename().string();
        CountedRef<Content> atlas(content->load(ContentType::AtlasTextureCollection, path.c_str(), false));
        ASSERT_TRUE(atlas) << path;
        atlases.push_back(atlas);
    }
}

bool readXml(EngineDevice* device, const std::string& path, const std::function<void(XmlReader&)>& reader) {
    // The callback runs only when the file opened and the reader is valid.
    IrrRef<irr::io::IReadFile> file(device->getFileSystem()->createAndOpenFile(path.c_str()));
    if (!file) return false;
    CountedRef<XmlReader> xml(new XmlReader(file.get()));
    if (!xml->isValid()) return false;
    reader(*xml);
    return true;
}

void writeShot(EngineDevice* device, Image* frame, const std::string& path) {
    ASSERT_TRUE(frame);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so no folder is made.
    if (!folder.empty()) std::filesystem::create_directories(folder);
    IrrRef<irr::io::IWriteFile> file(device->getFileSystem()->createAndWriteFile(path.c_str(), false));
    ASSERT_TRUE(file) << path;
    EXPECT_TRUE(ImageManager::instance().writeImage(frame, file.get()));
}

engine::vector2df centreOf(engine::BaseNode* node) {
    const engine::matrix4& m = node->getAbsoluteTransform();
    const engine::vector3df bounds = node->getBounds();
    // Indices 12 and 13 of the absolute transform are taken as the node's X and Y. Half the bounds
    // is added: a node at 100, 200 with bounds 140 x 56 gives 170, 228.
    return engine::vector2df(m[12] + bounds.X / 2, m[13] + bounds.Y / 2);
}

}  // namespace device_test
