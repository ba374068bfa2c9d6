/*
 * Plays a lesson without a window. It reads the template collection and the lesson file straight
 * from disk, builds a private scene manager and scene to host the tutorial, and drives their timer
 * schedulers in fixed slices. open builds all of this and hooks the tutorial as a listener on its
 * scene and, when a level is given, on the level's scene and buildings; close removes those hooks
 * again. cover and reveal push a second scene over the lesson's scene and close it again, each
 * waiting in settle until the manager is idle.
 */
#include "support/HeadlessLesson.h"

#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneNode.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TimerScheduler.h"
#include "engine/core/XmlReader.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/tutorial/GTutorial.h"
#include "support/HeadlessLevel.h"

#include <fstream>
#include <sstream>

using namespace engine;

namespace testing_support {

namespace {

// An unopened file gives empty text, and no error is reported here.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Clocks advance only in slices of this size, so run(25) performs three steps, 30 ms in all.
constexpr uint32_t kStepMs = 10;

}  // namespace

HeadlessLesson::HeadlessLesson() = default;

HeadlessLesson::~HeadlessLesson() { close(); }

bool HeadlessLesson::open(const std::filesystem::path& contentTree, const std::string& file, HeadlessLevel* level,
                          std::string& failure) {
    // Any earlier lesson is torn down first, so one object can be opened again.
    close();
    // Read without a content manager: the window's fonts and pictures stay
    // unloaded, its parts, places and states are all there.
    const std::string collectionFile = "scenes/TemplateCollection.oscn";
    const std::string templatesXml = readText(contentTree / collectionFile);
    CountedRef<XmlReader> templatesReader(
        new XmlReader(templatesXml.data(), templatesXml.size(), collectionFile.c_str()));
    templates_ = CountedRef<BaseNode>(readSceneFile(*templatesReader, CreationContext(), collectionFile.c_str()));
    auto* collection = dynamic_cast<TemplateCollectionNode*>(templates_.get());
    // Nothing is hooked yet and open_ stays false, so close does nothing after this failure.
    if (!collection || !collection->getTemplate(makeNameId("TutorialWindow"))) {
        failure = "no lesson window in " + (contentTree / collectionFile).string();
        return false;
    }
    managerScheduler_ = CountedRef<TimerScheduler>(new TimerScheduler());
    manager_ = CountedRef<SceneManager>(new SceneManager(nullptr, nullptr, nullptr));
    manager_->setTimerScheduler(managerScheduler_.get());
    owner_ = CountedRef<SceneNode>(new SceneNode(nullptr, nullptr, nullptr));
    // The scene's bounds match the 1024 x 768 virtual screen.
    owner_->setBounds(vector3df(1024.0f, 768.0f, 0.0f));
    owner_->setName(makeNameId("LessonScene"));
    tutorial_ = CountedRef<game::GTutorial>(new game::GTutorial(owner_.get(), collection, nullptr));
    const std::string text = readText(contentTree / file);
    CountedRef<XmlReader> reader(new XmlReader(text.data(), text.size(), file.c_str()));
    // With no level, the tutorial is loaded over a null scene.
    if (!tutorial_->load(*reader, level ? level->scene() : nullptr)) {
        failure = "the lesson " + file + " was not loaded";
        return false;
    }
    // The scene comes on as the HUD does, with the window made before.
    manager_->setScene(owner_.get());
    if (!settle()) {
        failure = "the lesson's scene did not come on";
        return false;
    }
    // level_ is stored only on success, so close unhooks only from the level that was hooked.
    level_ = level;
    owner_->addListener(tutorial_.get());
    if (level_) {
        level_->scene()->addListener(tutorial_.get());
        for (game::GBuildingNode* building : level_->scene()->buildings) building->addListener(tutorial_.get());
    }
    // okButton() returns null when the window has no such child.
    okButton_ = tutorial_->getWindow()->findChild(makeNameId("Button"), 1);
    tutorial_->start();
    open_ = true;
    return true;
}

void HeadlessLesson::close() {
    // The open_ guard makes repeated calls, and the destructor after a failed open, do nothing.
    if (!open_) return;
    open_ = false;
    owner_->removeListener(tutorial_.get());
    if (level_) {
        level_->scene()->removeListener(tutorial_.get());
        for (game::GBuildingNode* building : level_->scene()->buildings) building->removeListener(tutorial_.get());
    }
    tutorial_->stop();
    // The scene is taken off the manager and onTimer(0) runs before the scheduler is detached, the
    // same order HeadlessLevel::unload keeps.
    manager_->setScene(nullptr);
    manager_->onTimer(0);
    manager_->setTimerScheduler(nullptr);
}

void HeadlessLesson::run(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += kStepMs) {
        managerScheduler_->update(kStepMs);
        // cover_ is null outside cover and reveal; null scenes and scenes without a scheduler are
        // skipped.
        for (SceneNode* scene : {owner_.get(), cover_.get()}) {
            TimerScheduler* scheduler = scene ? scene->getTimerScheduler() : nullptr;
            if (scheduler) scheduler->update(kStepMs);
        }
    }
    // onTimer(0) runs once after all slices, not after each slice.
    manager_->onTimer(0);
}

bool HeadlessLesson::settle() {
    // Every transition ends at once or within a second; what it started on
    // the window (a fade) ends within another.
    for (uint32_t waited = 0; waited < 5000; waited += 100) {
        run(100);
        if (!manager_->isBusy(owner_.get()) && !manager_->isBusy(cover_.get()) && manager_->getQueuedEventCount() == 0) {
            run(1000);
            return true;
        }
    }
    return false;
}

bool HeadlessLesson::cover() {
    if (!owner_) return false;
    cover_ = CountedRef<SceneNode>(new SceneNode(nullptr, nullptr, nullptr));
    cover_->setName(makeNameId("CoveringScene"));
    // Returns false without settling when the owner refuses the push.
    if (!owner_->pushScene(cover_.get(), true, navFromName(), navToName())) return false;
    return settle();
}

bool HeadlessLesson::reveal() {
    if (!cover_ || !cover_->closeScene()) return false;
    const bool settled = settle();
    // cover_ is cleared even when settle fails, so run stops ticking it and a second reveal
    // returns false.
    cover_ = nullptr;
    return settled;
}

}  // namespace testing_support
