#pragma once
// A lesson (a level's Tutorial.xml, or the map's or the shop's) played
// without a window: over a HeadlessLevel, or over no level, hooked in as the
// HUD hooks it (it sees the level's, its buildings' and its scene's events
// first). Its window is the shipped "TutorialWindow" of the content tree's
// template collection, under a scene of a scene manager of its own, so that
// a screen opened over the scene and closed again (cover() and reveal(), as
// the HUD opens its pause menu) does to the window what it does in the game.
//
//   testing_support::HeadlessLesson lesson;
//   std::string failure;
//   ASSERT_TRUE(lesson.open(tree, "levels/level2/Tutorial.xml", &level, failure)) << failure;
//   lesson->update(20);
//   lesson.cover();
//   lesson.reveal();
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class BaseNode;
class SceneManager;
class SceneNode;
class TimerScheduler;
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
    // The scene the lesson stands on.
    engine::SceneNode* scene() const { return owner_.get(); }

    // Opens a screen over the lesson's scene as the HUD opens its pause menu
    // (the scene stays visible under it), and closes it again; each returns
    // once the scene change and what it starts on the window have ended.
    // False when the manager refused the change or it did not end.
    bool cover();
    bool reveal();
    // Runs the scenes' clocks (their states and transitions) for ms.
    void run(uint32_t ms);

private:
    bool settle();

    engine::CountedRef<engine::TimerScheduler> managerScheduler_;
    engine::CountedRef<engine::SceneManager> manager_;
    engine::CountedRef<engine::SceneNode> owner_;
    engine::CountedRef<engine::SceneNode> cover_;
    engine::CountedRef<engine::BaseNode> templates_;
    engine::CountedRef<game::GTutorial> tutorial_;
    engine::BaseNode* okButton_ = nullptr;
    HeadlessLevel* level_ = nullptr;
    bool open_ = false;
};

}  // namespace testing_support
