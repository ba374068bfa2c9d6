/*
 * Runs the shared loading as a table of twelve weighted steps and shows its progress on a bar.
 * Each timer call that takes the accumulated time past 50 ms runs one step. onLoaded binds the bar
 * nodes and sums the weights. onSceneEvent37 restarts the clock when the transition in ends.
 * onTimer runs the steps and updateProgressBar, which moves the bar toward the weight loaded so
 * far. Once every step has run and the bar has caught up, it opens the main menu; if that fails,
 * it logs and reports the failure once and stays in place.
 */
#include "game/app/GIntroScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundPack.h"
#include "engine/core/IContentManager.h"
#include "engine/core/ContentType.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "game/app/GGameApp.h"
#include "game/app/GameNodeKinds.h"

namespace game {

using namespace engine;

namespace {

const char* const kMainMenuScene = "scenes/MainMenuScene.oscn";
// A step runs on the first timer call that brings the time above this.
constexpr uint32_t kStepGapMs = 50;
// The bar moves by the total weight over this many calls.
constexpr float kBarCalls = 50.0f;

}  // namespace

const LoadingStep GIntroScene::kLoadingSteps[kStepCount] = {
    {&GIntroScene::registerGameNodeKinds, 10.0f},  {&GIntroScene::loadSoundPack, 20.0f},
    {&GIntroScene::loadBuildingsAtlas, 10.0f},     {&GIntroScene::loadEnvironmentAtlases, 10.0f},
    {&GIntroScene::loadMiniGameAtlases, 10.0f},    {&GIntroScene::loadMainMenuAtlas, 10.0f},
    {&GIntroScene::loadGameMenuAtlas, 10.0f},      {&GIntroScene::loadMenuAtlases, 10.0f},
    {&GIntroScene::loadMenuTemplates, 30.0f},      {&GIntroScene::loadLevelTemplates, 30.0f},
    {&GIntroScene::loadGameConfiguration, 5.0f},   {&GIntroScene::loadComicsConfiguration, 5.0f},
};

GIntroScene::GIntroScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

GIntroScene::~GIntroScene() = default;

void GIntroScene::onLoaded() {
    // Both stay null when "Scene" or either child is missing; the weights then still advance, but
    // nothing is resized.
    progressBg_ = progress_ = nullptr;
    if (BaseNode* scene = findChild(makeNameId("Scene"), 1)) {
        progressBg_ = scene->findChild(makeNameId("ProgressBg"), 1);
        progress_ = scene->findChild(makeNameId("Progress"), 1);
    }
    // onLoaded must run before any timer call: with totalWeight_ at zero, updateProgressBar
    // returns at once, shownWeight_ never reaches a nonzero target, and the main menu never opens.
    // Resetting it first keeps a second call from doubling it.
    totalWeight_ = 0.0f;
    for (const LoadingStep& step : kLoadingSteps) totalWeight_ += step.weight;
}

bool GIntroScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GBaseSceneNode::onSceneActivated(event)) return true;
    return event && event->getSecondScene() == this;
}

bool GIntroScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    if (!event || event->getSecondScene() != this) return false;
    // The step clock starts when the transition into this scene ends, so the first step runs more
    // than 50 ms after it.
    accumulatedMs_ = 0;
    return true;
}

bool GIntroScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    accumulatedMs_ += periodMs;
    bool keep = true;
    if (accumulatedMs_ > kStepGapMs) {
        // The time past the gap is dropped, not carried over: with a 20 ms timer the clock reads
        // 20, 40, 60, so a step runs every third call.
        accumulatedMs_ = 0;
        if (nextStep_ < kStepCount) {
            const LoadingStep& step = kLoadingSteps[nextStep_];
            (this->*step.run)();
            targetWeight_ += step.weight;
            ++nextStep_;
        } else if (shownWeight_ == targetWeight_) {
            const SceneTransitionNames& names = sceneTransitionNames();
            // Tried once: the game closes once the player was told.
            if (!menuFailureLogged_ && openScene(kMainMenuScene, false, names.navFrom, names.navTo)) {
                keep = false;
            } else if (!menuFailureLogged_) {
                // The flag stops both retries and repeated logs. keep stays true, so timer calls
                // go on with a full bar, and isStuck reports it.
                menuFailureLogged_ = true;
                getLogger().log("Could not open the main menu", kMainMenuScene, LOG_ERROR);
                reportContentProblem(kMainMenuScene);
            }
        }
    }
    // Called on every timer call, including those that run no step, so the bar keeps moving
    // between steps.
    updateProgressBar();
    return keep;
}

void GIntroScene::updateProgressBar() {
    if (totalWeight_ == 0.0f || shownWeight_ == targetWeight_) return;
    // Example: total 160, target 10 after the first step; shown goes 3.2, 6.4, 9.6, then 12.8
    // clamped to 10.
    shownWeight_ += totalWeight_ / kBarCalls;
    if (shownWeight_ > targetWeight_) shownWeight_ = targetWeight_;
    if (!progressBg_ || !progress_) return;
    vector3df bounds = progressBg_->getBounds();
    // Only the width scales: with a 400-wide background and 80 of 160 shown, the bar is 200 wide.
    bounds.X *= shownWeight_ / totalWeight_;
    progress_->setBounds(bounds);
    progress_->updateAbsoluteTransform();
}

// ---- Loading steps ------------------------------------------------------------

bool GIntroScene::registerGameNodeKinds() {
    ::registerGameNodeKinds();
    return true;
}

bool GIntroScene::loadSoundPack() {
    IContentManager* content = getContentManager();
    // With no content manager, the step loads nothing but still counts as done.
    if (!content) return true;
    CountedRef<Content> loaded(content->load(ContentType::SoundPack, "sounds/SoundPack.xml", true));
    SoundPack* pack = dynamic_cast<SoundPack*>(loaded.get());
    if (pack && getCurrentSoundManager()) pack->registerCues(getCurrentSoundManager());
    return true;
}

void GIntroScene::loadAtlases(std::initializer_list<const char*> paths) {
    IContentManager* content = getContentManager();
    if (!content) return;
    for (const char* path : paths) {
        CountedRef<Content> atlas(content->load(ContentType::AtlasTextureCollection, path, true));
        // Files that fail to load are skipped without a log. The rest stay referenced in
        // heldAtlases_ for as long as this scene lives.
        if (atlas) heldAtlases_.push_back(atlas);
    }
}

bool GIntroScene::loadBuildingsAtlas() {
    loadAtlases({"atlases/Buildings.xml"});
    return true;
}

bool GIntroScene::loadEnvironmentAtlases() {
    loadAtlases({"atlases/Env1.xml", "atlases/Env2.xml"});
    return true;
}

bool GIntroScene::loadMiniGameAtlases() {
    loadAtlases({"atlases/Minigame1.xml", "atlases/Minigame2.xml", "atlases/Minigame3.xml",
                 "atlases/Minigame4.xml"});
    return true;
}

bool GIntroScene::loadMainMenuAtlas() {
    loadAtlases({"atlases/MainMenu.xml"});
    return true;
}

bool GIntroScene::loadGameMenuAtlas() {
    loadAtlases({"atlases/GameMenu.xml"});
    return true;
}

bool GIntroScene::loadMenuAtlases() {
    loadAtlases({"atlases/ObjMenu.xml", "atlases/ShopMenu.xml", "atlases/MapMenu.xml"});
    return true;
}

BaseNode* GIntroScene::loadTemplates(const char* particles, const char* templates, int managerIndex) {
    IContentManager* content = getContentManager();
    if (!content) return nullptr;
    CountedRef<Content> collection(content->load(ContentType::ParticleCollection, particles, true));
    // The particle collection is kept even when the template file after it fails.
    if (collection) heldParticleCollections_.push_back(collection);
    CountedRef<Content> loaded(content->load(ContentType::SceneNode, templates, true));
    TemplateCollectionNode* node = nodeCast<TemplateCollectionNode>(loaded.get());
    if (!node) {
        // Every control built from a template would be missing: a menu
        // without buttons, a town without buildings.
        getLogger().log("Could not load the templates", templates, LOG_ERROR);
        reportContentProblem(templates);
        return nullptr;
    }
    SceneManager* manager = theGameApp ? theGameApp->getSceneManager(managerIndex) : nullptr;
    // A missing app or manager returns null without a log, and the level step then adds no
    // fireworks.
    if (!manager) return nullptr;
    manager->setTemplateCollection(node);
    // The manager holds the collection from here on.
    return node;
}

bool GIntroScene::loadMenuTemplates() {
    loadTemplates("scenes/ParticleCollection.xml", "scenes/TemplateCollection.oscn", 0);
    return true;
}

bool GIntroScene::loadLevelTemplates() {
    auto* collection = static_cast<TemplateCollectionNode*>(
        loadTemplates("levels/common/ParticleCollection.xml", "levels/common/TemplateCollection.oscn", 1));
    if (!collection) return true;
    // content is non-null here, because loadTemplates returns null when there is no content
    // manager.
    IContentManager* content = getContentManager();
    for (const char* path : {"levels/common/Fireworks/1/f.oscn", "levels/common/Fireworks/2/f.oscn",
                             "levels/common/Fireworks/3/f.oscn", "levels/common/Fireworks/4/f.oscn"}) {
        CountedRef<Content> firework(content->load(ContentType::SceneNode, path, true));
        // A firework that fails to load or is not a node is left out; the others are still added.
        if (BaseNode* node = nodeCast<BaseNode>(firework.get())) collection->addTemplate(node);
    }
    return true;
}

bool GIntroScene::loadGameConfiguration() {
    if (theGameApp) theGameApp->loadGameConfiguration();
    return true;
}

bool GIntroScene::loadComicsConfiguration() {
    if (!theGameApp) return true;
    theGameApp->loadComicsConfiguration();
    // This runs on the step's own call, before the bar has caught up and the main menu opens.
    return theGameApp->getHooks()->onLoadingDone();
}

}  // namespace game
