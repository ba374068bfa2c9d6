#pragma once
// The main menu: greets the current player, starts or continues the game,
// opens the other menu scenes and the publisher's web page, and asks for a
// player when there is none. After the last level it plays a scrolling
// closing sequence once and folds it away on Back, at its end or when the
// menu is covered; then it rolls the credits.
#include "engine/core/RefCounted.h"
#include "game/common/GBaseSceneNode.h"
#include "game/common/HeldNode.h"

namespace engine {
class ControlNode;
class IDictionary;
class TextNode;
}  // namespace engine

namespace game {

class GLevelPaths;

// The address "Baloon2" opens in the default browser.
extern const char* const kPublisherWebPage;

// The greeting of the named player ("MainMenu_WelcomeTxt") as the box shows
// it: when the line is wider than the box at its font and size, the name is
// cut short and ends in "...", so that a name of wide letters stays inside
// the menu panel. Without a box or font, the whole greeting.
engine::stringw welcomeTextFor(const engine::stringw& name, const engine::IDictionary& dictionary,
                               engine::TextNode* box);

class GMainMenuScene : public GBaseSceneNode {
    ENGINE_NODE_TYPE(GMainMenuScene, GBaseSceneNode, 1103)

public:
    GMainMenuScene(const engine::CreationContext* context, engine::BaseNode* parent, engine::BaseNode* manager,
                   bool mostDerived = true);
    ~GMainMenuScene() override;

    // Binds "Scene"/"WelcomeText" and "BgScene"/"ActiveBg"/"BackButton",
    // "ClipNode" (direct children only, one level at a time).
    void onLoaded() override;
    bool onEvent74(engine::NodeStateFinishedEvent* event) override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onSceneEvent37(engine::SceneTransitionEndEvent* event) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;

    // Brings the menu panel back and hides the closing sequence; immediate
    // skips the animations.
    void endScrolling(bool immediate);
    // Writes the welcome line for the current player (welcomeTextFor).
    void updateWelcomeText();
    // New Game: the first level without the map while no location is
    // finished, else the map; nothing without a current player.
    void startNewGame();

    GLevelPaths* getPaths() const { return paths_.get(); }
    engine::TextNode* getWelcomeText() const { return welcomeText_; }
    // Whether the credits still wait to roll after the last level.
    bool areCreditsDue() const { return creditsDue_; }

private:
    void openCredits();

    engine::CountedRef<GLevelPaths> paths_;
    HeldNode<engine::TextNode> welcomeText_;
    HeldNode<engine::BaseNode> scene_;
    HeldNode<engine::ControlNode> backButton_;
    HeldNode<engine::BaseNode> clipNode_;
    bool scrolling_ = false;
    bool creditsDue_ = false;
};

}  // namespace game
