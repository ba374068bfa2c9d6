#pragma once
// A scripted tutorial over a scene: steps read from a "Tutorial" file, each
// with an optional message window, arrows pointing at the interface and
// actions that watch the player or drive the level. A step ends when any of
// its actions is complete, or, for a message step, when the window's button
// is pressed. After the last step the window and the arrows go away.
#include "engine/core/EventReceiver.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Types.h"
#include "game/common/HeldNode.h"
#include "game/tutorial/GTutorialAction.h"

namespace engine {
class BaseNode;
class ControlNode;
class IContentManager;
class SceneNode;
class TemplateCollectionNode;
class TextNode;
class XmlReader;
}  // namespace engine

namespace game {

struct GTutorialArrow {
    engine::vector3df position;
    engine::vector3df rotation;
    // The node the arrow points at ("Target"); none: what lies just past its tip.
    engine::NameId target = engine::kNoName;
    // The arrow's size ("Scale"): smaller where the control it points at
    // stands among others closer than a full arrow's breadth.
    float scale = 1.0f;
};

// One thing a step talks about, with its place on the virtual screen.
struct GTutorialSubject {
    engine::stringc what;
    engine::rectf rect;
};

struct GTutorialStep {
    bool messageBox = false;
    bool linnet = false;
    engine::stringw stepText;
    engine::stringc imageFilename;
    engine::vector3df position{570.0f, 516.0f, 0.0f};
    int32_t textBgType = 0;
    engine::vector3df textPosition{-35.0f, -11.0f, 1.0f};
    std::vector<GTutorialArrow> arrows;
    std::vector<engine::CountedRef<GTutorialAction>> actions;
    // What the step talks about that its actions do not name ("Subject"):
    // nodes by name, every shown child of the named nodes (the places on a
    // road), and the selected building with its reach.
    engine::array<engine::NameId> subjectNodes;
    engine::array<engine::NameId> subjectChildrenOf;
    bool subjectReach = false;
};

// Reads the "Hint" steps of a "Tutorial" root up to its end; false when the
// reader holds no "Tutorial" element.
bool readTutorialSteps(engine::XmlReader& reader, std::vector<GTutorialStep>& steps);

class GTutorial : public engine::EventReceiver {
public:
    // Makes the arrow layer and the window (a clone of "TutorialWindow")
    // under the owner scene, hidden. Without that template the tutorial has
    // no step list and cannot be loaded.
    GTutorial(engine::BaseNode* ownerScene, engine::TemplateCollectionNode* templates,
              engine::IContentManager* content);
    ~GTutorial() override;

    GTutorial(const GTutorial&) = delete;
    GTutorial& operator=(const GTutorial&) = delete;

    // Reads the steps; false (logged) without a window or when the file holds
    // no tutorial. The receiver gets the tutorial's requests (null for the
    // map and shop).
    bool load(engine::XmlReader& reader, engine::EventReceiver* receiver);
    // Shows the first step and starts taking the device's events.
    void start();
    // Advances the current step; false once no step is left (the window and
    // the arrows are then gone).
    bool update(uint32_t ms);
    // Ends the tutorial at once.
    void stop();
    // Besides the player's presses and the level's news, the end of a scene
    // change that leaves the owner scene on top again: the step's window,
    // which the covering screen took away, shows again as it was.
    bool handleEvent(engine::Event* event) override;

    // Shows the current step: its actions start, the window and arrows.
    void showStep();

    bool hasSteps() const { return hasStepList_; }
    const std::vector<GTutorialStep>& getSteps() const { return steps_; }
    int32_t getStepIndex() const { return stepIndex_; }
    bool isFinished() const { return stepIndex_ >= static_cast<int32_t>(steps_.size()); }
    bool isWindowButtonPressed() const { return windowButtonPressed_; }
    engine::BaseNode* getWindow() const { return window_.get(); }
    engine::TextNode* getWindowText() const { return windowText_; }
    engine::ControlNode* getSkipButton() const { return skipButton_; }
    // The window's "Button": shown only on message steps, the only steps it ends.
    engine::BaseNode* getOkButton() const { return okButton_; }
    engine::BaseNode* getArrowLayer() const { return arrowLayer_.get(); }
    engine::EventReceiver* getReceiver() const { return receiver_; }

    // Where the step's window stands, for every step alike: its written
    // place at full size, unless the window would cover what the step talks
    // about (stepSubjects), the step's arrows, a text of the screen
    // (screenItems) or what the window before it talked about
    // (boxBeforeSubjects); it then moves to the nearest place beside them or
    // along the screen's edges that leaves them free. When no place is free
    // at full size the window shrinks (to 85 %, then 70 %) before it settles
    // for the place that covers least, where covering the step's own
    // subjects, arrows and texts counts before covering the earlier window's.
    struct Placement {
        engine::vector2df at;
        float scale = 1.0f;
    };
    Placement placeWindow(const GTutorialStep& step) const;
    engine::vector2df windowPlace(const GTutorialStep& step) const { return placeWindow(step).at; }
    // The rectangle the step's window covers where placeWindow puts it.
    engine::rectf windowRect(const GTutorialStep& step) const;
    // What the step talks about, on the virtual screen: what its actions ask
    // the player to use or wait for, the nodes its "Subject" names, the
    // selected building and its widest reach when the subject says so, what
    // its arrows point at, and the panels kept clear.
    std::vector<GTutorialSubject> stepSubjects(const GTutorialStep& step) const;
    // What the window stays off: the subjects, the step's arrows and the
    // texts of the screen.
    std::vector<engine::rectf> stepTargets(const GTutorialStep& step) const;
    // What the window shown before the step's own talked about: the subjects
    // of the nearest earlier step of this tutorial that shows a window, where
    // the step shows one too. A window that opens as the one before closes
    // (its OK pressed) must not stand where that one asked the player to
    // click next, or the click meant for the building or control lands on
    // the new window's OK or "Skip tutorial". Empty for the first window and
    // for a step that is not one of this tutorial's.
    std::vector<GTutorialSubject> boxBeforeSubjects(const GTutorialStep& step) const;
    // What the player reads or presses on the screen the tutorial stands on:
    // every shown text with letters (by the rectangle its letters cover),
    // every button and every list item. Neither the tutorial's own window and
    // arrows nor a scene shown inside by a scene manager of its own (the
    // level's town under the HUD, whose places the steps name as subjects
    // where they talk about them) are of it.
    struct ScreenItem {
        const engine::BaseNode* node = nullptr;
        engine::rectf rect;
        bool text = false;
    };
    std::vector<ScreenItem> screenItems() const;
    // A panel of the owner scene, found by name, that every step leaves
    // uncovered while it is shown (the level's goals).
    void keepClear(engine::NameId panel);
    // Panels the arrows stay off, every shown node of that name: only an
    // arrow's tip may reach onto them (the building panels of the HUD, whose
    // picture and stars an arrow would hide).
    void keepArrowsOut(engine::NameId panel);
    // The rectangle the window's shown parts cover, relative to its place, at
    // full size.
    engine::rectf windowCover() const;
    // The rectangle an arrow covers on the virtual screen, from the arrow
    // template's shown parts turned by its rotation; with withoutTip, less the
    // tip, the part that may touch what the arrow points at.
    engine::rectf arrowCover(const GTutorialArrow& arrow, bool withoutTip = false) const;
    // Where the rule fails for the step once laid out: a line for each
    // subject or text of the screen the window covers, for each subject an
    // arrow covers (an arrow may touch what it points at), for each button,
    // list item or text an arrow's body lies on but the one it points at (its
    // target with what is drawn within it, else what holds its tip), for an
    // arrow whose tip does not reach its target, for each kept-out panel
    // an arrow lies on, and for each subject of the window before that the
    // window covers. Empty when it holds.
    std::vector<engine::stringc> coverFaults(const GTutorialStep& step) const;
    // Where the windows may stand: by default the HUD's, the screen less its
    // top bar and bottom panel; menu scenes give the whole screen within a margin.
    static const engine::rectf kHudWindowArea;
    static const engine::rectf kMenuWindowArea;
    void setWindowArea(const engine::rectf& area) { windowArea_ = area; }
    // Makes that step the current one and shows it (tests lay every step out).
    void showStepAt(int32_t index);

private:
    GTutorialStep* currentStep();
    // The nearest step before this one of the tutorial's that shows a
    // window; null when there is none or the step is not one of its.
    const GTutorialStep* boxBefore(const GTutorialStep& step) const;
    void removeArrows();
    void unregister();

    engine::CountedRef<engine::IContentManager> content_;
    engine::EventReceiver* receiver_ = nullptr;
    bool hasStepList_ = false;
    std::vector<GTutorialStep> steps_;
    int32_t stepIndex_ = 0;
    engine::BaseNode* ownerScene_ = nullptr;
    engine::CountedRef<engine::BaseNode> arrowLayer_;
    engine::CountedRef<engine::BaseNode> arrowTemplate_;
    engine::CountedRef<engine::BaseNode> window_;
    HeldNode<engine::TextNode> windowText_;
    HeldNode<engine::ControlNode> skipButton_;
    HeldNode<engine::BaseNode> skipButtonBg_;
    HeldNode<engine::BaseNode> okButton_;
    bool windowButtonPressed_ = false;
    // Whether the current step shows its window. A screen that covers the
    // owner scene hides the window with the scene's other panels, and the
    // scene's return shows none of them again: the tutorial does, from this.
    bool windowShown_ = false;
    bool registered_ = false;
    std::vector<engine::NameId> keptClear_;
    std::vector<engine::NameId> arrowsKeptOut_;
    engine::rectf windowArea_ = kHudWindowArea;
};

// The tutorial of a menu scene (the map, the shop): read from `file` of the
// mounted content, its windows placed under `root` with the menus' templates,
// listening to `scene`. Null, with an error naming `what` ("map", "shop"), when
// the file cannot be opened; null without a root.
engine::CountedRef<GTutorial> loadMenuTutorial(engine::SceneNode& scene, engine::BaseNode* root, const char* file,
                                               const char* what);
// Stops a menu scene's tutorial, takes it off the scene's listeners and lets
// it go; nothing without one.
void dropMenuTutorial(engine::SceneNode& scene, engine::CountedRef<GTutorial>& tutorial);

}  // namespace game
