#pragma once
// The player selection: the list of players (choose, delete after a
// confirmation, add, or leave the game) and the name input that creates a new
// player.
#include "game/common/GBaseSceneNode.h"
#include "game/common/HeldNode.h"

namespace engine {
class ControlNode;
class EditNode;
class ListNode;
class TextNode;
}  // namespace engine

namespace game {

constexpr uint32_t kMaxPlayers = 10;

// The name without the spaces and tabs around it, as a new player gets it.
engine::stringw trimmedPlayerName(const engine::stringw& name);

// Why a name cannot become a new player: the dictionary key of the message
// the name input shows, or null when the name is fine. The name is judged
// trimmed (trimmedPlayerName). Refused: empty or blank names, names holding a
// control character (a line break, a tab), names longer than maxLength
// characters (no bound when maxLength <= 0) and names an existing player has
// (case-sensitive).
const char* playerNameProblem(const engine::stringw& name, int32_t maxLength);

class GSelectPlayerScene : public GBaseSceneNode {
    ENGINE_DECLARE_EVENT_MAP(GSelectPlayerScene)
    ENGINE_NODE_TYPE(GSelectPlayerScene, GBaseSceneNode, 1108)

public:
    GSelectPlayerScene(const engine::CreationContext* context, engine::BaseNode* parent, engine::BaseNode* manager,
                       bool mostDerived = true);

    void onLoaded() override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    std::vector<const char*> controlsToGoOn() const override;
    engine::ContentProblemEffect lostControlsEffect() const override;
    bool onMessageBoxResult(engine::MessageBoxResultEvent* event) override;
    bool onEvent32(engine::KeyUpEvent* event) override;
    // The highlighted player is heard at once (hearSelected).
    bool onListSelectionChanged(engine::ListSelectionChangedEvent* event);

    void fillList(bool selectCurrent);
    // Applies the highlighted player's volumes and music, or the player
    // defaults without one: whoever leaving the list makes current is heard
    // before Play, not at full volume until then.
    void hearSelected();
    // Makes the highlighted player current, saves, applies its sound settings
    // and loads its achievements, then closes the list; false (the list
    // stays) when no player is highlighted.
    bool confirm();
    // Removes the highlighted player after the Yes of the confirmation; the
    // current player stays current unless it is the one removed. The main
    // menu beneath greets whoever is current at once.
    void deleteSelected();
    // The confirmation's question, naming the highlighted player.
    engine::stringw deleteQuestion() const;

    engine::ListNode* getPlayersList() const { return playersList_; }

protected:
    // Only the answer to its own question deletes: another box (a notice the
    // game shows over any scene) answers 0 too.
    bool deleteAsked_ = false;

private:
    void updateButtons();

    uint32_t knownPlayerCount_ = 0;
    HeldNode<engine::ListNode> playersList_;
    HeldNode<engine::ControlNode> okButton_;
    HeldNode<engine::ControlNode> newPlayerButton_;
    HeldNode<engine::ControlNode> deletePlayerButton_;
};

class GSelectPlayerInputNameScene : public GBaseSceneNode {
    ENGINE_NODE_TYPE(GSelectPlayerInputNameScene, GBaseSceneNode, 1109)

public:
    GSelectPlayerInputNameScene(const engine::CreationContext* context, engine::BaseNode* parent,
                                engine::BaseNode* manager, bool mostDerived = true);

    // Binds "Scene" and below it "NameEdit", "OkButton" and "HintText".
    void onLoaded() override;
    bool onSceneActivated(engine::SceneActivatedEvent* event) override;
    bool onValueChanged(engine::ValueChangedEvent* event) override;
    bool onNodePressed(engine::NodePressedEvent* event) override;
    std::vector<const char*> controlsToGoOn() const override;
    engine::ContentProblemEffect lostControlsEffect() const override;
    bool onEvent32(engine::KeyUpEvent* event) override;

    // Adds the typed name, trimmed, as a new player, saves the players and
    // closes; false (the scene stays) when the name is refused.
    bool createPlayer();
    // Enables OK exactly for an acceptable name and shows why one is not,
    // or that the field refused a letter its font cannot show.
    void checkName();

private:
    HeldNode<engine::EditNode> nameEdit_;
    HeldNode<engine::ControlNode> okButton_;
    HeldNode<engine::TextNode> hintText_;
};

}  // namespace game
