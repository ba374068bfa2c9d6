/*
 * Shows the pop-up for a newly earned achievement. onLoaded binds the icon sprite and the name and
 * description texts under "Scene", and showAchievement later fills whichever of them were found.
 * Any of the three may stay null, and each step skips what is missing. A press on "OkButton"
 * closes the scene using the back navigation names.
 */
#include "game/flow/GAchievementUnlockedScene.h"
#include "engine/core/ContentType.h"
#include "engine/core/IContentManager.h"
#include "engine/core/SceneManager.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/common/AchievementsTracker.h"

namespace game {

using namespace engine;

GAchievementUnlockedScene::GAchievementUnlockedScene(const CreationContext* context, BaseNode* parent,
                                                     BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    // The base is given false, and the link is made here with the caller's flag.
    linkToParent(parent, mostDerived);
    setCloseOnEscapeOrEnter(true);
}

void GAchievementUnlockedScene::onLoaded() {
    // Clearing first means a reload without a "Scene" child leaves no pointers from an earlier
    // load.
    image_ = nullptr;
    name_ = nullptr;
    description_ = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    image_ = nodeCast<SpriteNode>(scene->findChild(makeNameId("AchImage"), 1));
    name_ = nodeCast<TextNode>(scene->findChild(makeNameId("AchName"), 1));
    description_ = nodeCast<TextNode>(scene->findChild(makeNameId("AchDesc"), 1));
}

void GAchievementUnlockedScene::showAchievement(int32_t index) {
    // The names are the same for every tracker; the game's own is used when there is one.
    AchievementsTracker names;
    // Uses a default-constructed local tracker when the services or their tracker are absent. The
    // local lives until the method returns, so the reference stays valid.
    const AchievementsTracker& tracker =
        gameServices() && gameServices()->getAchievementsTracker() ? *gameServices()->getAchievementsTracker() : names;
    if (image_) {
        IContentManager* content = getContentManager();
        // The cast gives null for content of another type. The reference returned by load is
        // released after it is handed to the sprite.
        Content* loaded = content ? content->load(ContentType::AtlasTexture,
                                                  tracker.getIconPath(index), true)
                                  : nullptr;
        image_->setAtlasTexture(dynamic_cast<AtlasTextureContent*>(loaded));
        if (loaded) loaded->release();
    }
    // The text nodes receive the tracker's keys, not resolved strings.
    if (name_) name_->setText(tracker.getNameKey(index));
    if (description_) description_->setText(tracker.getDescriptionAfterKey(index));
}

bool GAchievementUnlockedScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GBaseSceneNode::onSceneActivated(event)) return true;
    // Beyond the base's handling, the event counts as handled only when its second scene is this
    // pop-up.
    return event && event->getSecondScene() == this;
}

bool GAchievementUnlockedScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node || node->getName() != makeNameId("OkButton")) return false;
    closeScene(0, navBackFromName(), navBackToName());
    return true;
}

std::vector<const char*> GAchievementUnlockedScene::controlsToGoOn() const { return {"OkButton"}; }

}  // namespace game
