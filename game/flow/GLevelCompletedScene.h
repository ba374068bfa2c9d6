#pragma once
// The results pop-up over the HUD when a level is won: this play's
// completion and bonus score, its total counting up, expert time and time
// played, the cup of the medal the play earned, a greeting (or how far a
// replay raised the best), a fanfare and the menu music. OK (or Esc or Enter) tears the level down,
// returns to the map and opens the comic that follows the level.
#include "engine/core/RefCounted.h"
#include "game/common/GBaseSceneNode.h"
#include "game/common/HeldNode.h"

namespace engine {
class TextNode;
}

namespace game {

class GGameLevelScene;

class GLevelCompletedScene : public GBaseSceneNode {
    ENGINE_NODE_TYPE(GLevelCompletedScene, GBaseSceneNode, 1123)

public:
    enum CountPhase { Idle = 0, ShortWait = 1, Counting = 2 };

    GLevelCompletedScene(const engine::CreationContext* context, engine::BaseNode* parent,
                         engine::BaseNode* manager, bool mostDerived = true);
    ~GLevelCompletedScene() override;

    void setLevelScene(GGameLevelScene* levelScene);
    GGameLevelScene* getLevelScene() const { return levelScene_.get(); }

    void onLoaded() override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onTimer(uint32_t periodMs) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    std::vector<const char*> controlsToGoOn() const override;
    void goOnWithoutLostControls() override;
    bool onEvent32(engine::KeyUpEvent* event) override;

    // Sets up the texts, the layout and the count from the level's results.
    void setUp();
    // Leaves the level: empties the level manager, closes this pop-up, the
    // HUD and the loading scene, opens the map when the scene revealed is not
    // one, and the comic for the new location.
    void continueAfterLevel();

    int32_t getLevelNumber() const;
    // True once the end of the last level closed down to the main menu (the
    // game is over); any other level's end reveals the menu on its way to
    // the map, and that is no ending.
    bool hasClosedTheGame() const { return closedTheGame_; }
    int32_t getCountPhase() const { return countPhase_; }
    float getShownScore() const { return shownScore_; }
    int32_t getTargetScore() const { return targetScore_; }
    float getShownTime() const { return shownTime_; }
    engine::TextNode* getText(const char* node) const;
    engine::TextNode* getDoneText() const { return doneText_; }
    // The text in the band of the score lines when they do not show: the
    // closing words of the last level, or a replay's best score.
    engine::TextNode* getNoteText() const { return noteText_; }
    engine::BaseNode* getNode(const char* node) const;
    // The cups of a gold and of a silver play; the one the play earned shows.
    engine::BaseNode* getGoldTrophy() const { return goldTrophy_; }
    engine::BaseNode* getSilverTrophy() const { return silverTrophy_; }

private:
    void setLine(engine::TextNode* text, const char* key, const engine::stringw& value);

    int32_t countPhase_ = Idle;
    bool closedTheGame_ = false;
    int32_t phaseMs_ = 0;
    HeldNode<engine::BaseNode> expertTimeNode_;
    HeldNode<engine::TextNode> expertTimeText_;
    HeldNode<engine::BaseNode> timeNode_;
    HeldNode<engine::TextNode> timeText_;
    float shownTime_ = 0.0f;
    int32_t targetTime_ = 0;
    HeldNode<engine::BaseNode> timeScoreNode_;
    HeldNode<engine::TextNode> timeScoreText_;
    HeldNode<engine::BaseNode> expertScoreNode_;
    HeldNode<engine::TextNode> expertScoreText_;
    HeldNode<engine::BaseNode> scoreNode_;
    HeldNode<engine::TextNode> scoreText_;
    float shownScore_ = 0.0f;
    int32_t targetScore_ = 0;
    HeldNode<engine::TextNode> doneText_;
    HeldNode<engine::TextNode> noteText_;
    HeldNode<engine::BaseNode> goldTrophy_;
    HeldNode<engine::BaseNode> silverTrophy_;
    bool fanfarePlayed_ = false;
    bool musicRestarted_ = false;
    engine::CountedRef<GGameLevelScene> levelScene_;
};

}  // namespace game
