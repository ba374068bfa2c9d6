#pragma once
// A lesson (a level's Tutorial.xml, or the map's or the shop's) played
// without a window: over a HeadlessLevel, or over no level, hooked in as the
// HUD hooks it (it sees the level's and its buildings' events first). Its
// window comes from a small template holding what the controller needs: a
// text and the button that answers a message step.
//
//   testing_support::HeadlessLesson lesson;
//   std::string failure;
//   ASSERT_TRUE(lesson.open(tree, "levels/level2/Tutorial.xml", &level, failure)) << failure;
//   lesson->update(20);
#include "engine/core/RefCounted.h"

#include <filesystem>
#include <string>

namespace engine {
class BaseNode;
class ControlNode;
}  // namespace engine

namespace game {
class GTutorial;
}

namespace testing_support {

class HeadlessLevel;

class HeadlessLesson {
public:
    HeadlessLesson();
    ~HeadlessLesson();
    HeadlessLesson(const HeadlessLesson&) = delete;
    HeadlessLesson& operator=(const HeadlessLesson&) = delete;

    // Reads the lesson file (a path under the content tree) over the level,
    // hooks it in and starts it; false, with the reason, when it cannot.
    bool open(const std::filesystem::path& contentTree, const std::string& file, HeadlessLevel* level,
              std::string& failure);
    // Unhooks and stops it; nothing when it is not open.
    void close();

    game::GTutorial* get() const { return tutorial_.get(); }
    game::GTutorial* operator->() const { return tutorial_.get(); }
    // The window's button, which answers a message step.
    engine::BaseNode* okButton() const { return okButton_; }

private:
    engine::CountedRef<engine::ControlNode> owner_;
    engine::CountedRef<engine::BaseNode> templates_;
    engine::CountedRef<game::GTutorial> tutorial_;
    engine::BaseNode* okButton_ = nullptr;
    HeadlessLevel* level_ = nullptr;
    bool open_ = false;
};

}  // namespace testing_support
