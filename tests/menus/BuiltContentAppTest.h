#pragma once
// The game object without a window over the content tree the build made: its
// scene files, levels, pictures and texts, read from that folder as the game
// reads them.
#include "engine/content/Dictionary.h"
#include "engine/core/Content.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/EngineDevice.h"
#include "support/GameAppTest.h"
#include "support/GameWindowTestSupport.h"
#include "support/SetUpNeeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace menu_tests {

#ifdef LODGEROO_CONTENT_TREE
inline const char* const kContentTree = LODGEROO_CONTENT_TREE;
#else
inline const char* const kContentTree = "";
#endif

class BuiltContentAppTest : public testing_support::GameAppTest {
protected:
    // Makes the game object over the built content, made the working folder,
    // with the pictures loaded as the intro loads them (what a sprite covers
    // is its picture's size) and the screens' templates. Skipped (failed
    // under CI) without a built tree: a caller goes on only while
    // !IsSkipped() and without a fatal failure.
    void openBuiltContent() {
        if (!std::filesystem::exists(std::filesystem::path(kContentTree) / "scenes/TemplateCollection.oscn")) {
            SKIP_OR_FAIL_UNDER_CI() << "no built content in " << kContentTree;
        }
        enterFolder();
        std::filesystem::current_path(kContentTree);
        createApp(true);
        ASSERT_NO_FATAL_FAILURE(
            device_test::loadIntroContent(engine::getEngine(), app->getContentManager(), kContentTree, atlases));
        useTemplates("scenes/TemplateCollection.oscn");
    }

    // The game's frames: each update is followed by a drawing of the
    // screens, which places every node where a click finds it.
    void frame() {
        if (irr::video::IVideoDriver* driver = engine::getEngine()->getVideoDriver()) manager()->drawScenes(driver);
    }
    void play(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 10) {
            update(10);
            frame();
        }
    }
    bool playUntil(const std::function<bool()>& done, uint32_t limitMs = 10000) {
        for (uint32_t t = 0; t < limitMs && !done(); t += 10) play(10);
        return done();
    }
    // A click as the window hands it over, in window pixels: the pointer
    // moves there, the left button goes down and up.
    static void click(const engine::vector2df& at) {
        const int32_t x = static_cast<int32_t>(std::lround(at.X)), y = static_cast<int32_t>(std::lround(at.Y));
        engine::CountedRef<engine::Event> move(new engine::MouseMoveEvent(x, y));
        engine::CountedRef<engine::Event> down(new engine::LeftButtonDownEvent(x, y));
        engine::CountedRef<engine::Event> up(new engine::LeftButtonUpEvent(x, y));
        for (engine::Event* event : {move.get(), down.get(), up.get()}) engine::getEngine()->deliverEvent(event);
    }

    void TearDown() override {
        atlases.clear();
        // The intro's dictionary stays with the engine: later tests expect none.
        if (engine::getEngine() && engine::getEngine()->getDictionary()) engine::getEngine()->getDictionary()->clear();
        GameAppTest::TearDown();
    }

    std::vector<engine::CountedRef<engine::Content>> atlases;
};

}  // namespace menu_tests
