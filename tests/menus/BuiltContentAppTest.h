#pragma once
// The game object without a window over the content tree the build made: its
// scene files, levels, pictures and texts, read from that folder as the game
// reads them.
#include "engine/content/Dictionary.h"
#include "engine/core/Content.h"
#include "engine/platform/EngineDevice.h"
#include "support/GameAppTest.h"
#include "support/GameWindowTestSupport.h"
#include "support/SetUpNeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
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

    void TearDown() override {
        atlases.clear();
        // The intro's dictionary stays with the engine: later tests expect none.
        if (engine::getEngine() && engine::getEngine()->getDictionary()) engine::getEngine()->getDictionary()->clear();
        GameAppTest::TearDown();
    }

    std::vector<engine::CountedRef<engine::Content>> atlases;
};

}  // namespace menu_tests
