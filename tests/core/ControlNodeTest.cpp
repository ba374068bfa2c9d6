/*
 * Tests of ControlNode: focus passed down the tree, key navigation through the Nav names, the
 * hover and press cycle with its timed press state, disabled controls, templates built inside a
 * ghost child, drawing order, cloning, the property table, the scene file round trip and the state
 * fallbacks. ControlTreeTest reads a template collection and a two-panel scene, hands the scene a
 * TimerScheduler and opens it in a FakeSceneManager. Input goes in through manager->input, queued
 * notifications come out of deliver() as "number name" strings, and states() drains the journal of
 * a button's face. Time passes only when a test calls scheduler->update.
 */
#include "NodeTestSupport.h"

#include "engine/core/ControlNode.h"
#include "engine/core/NodeFactory.h"
#include "engine/core/PropertySet.h"
#include "engine/core/State.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TimerScheduler.h"
#include "support/FakeSceneManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace node_tests;

namespace {

// Wraps makeNameId so the names used in lookups and assertions compare as NameId values and not as
// text.
NameId id(const char* name) { return makeNameId(name); }

using testing_support::FakeSceneManager;
using testing_support::nameOf;

// A scene root: a control whose scheduler plays the states of its nodes.
class ControlScene : public ControlNode {
    ENGINE_NODE_TYPE(ControlScene, ControlNode, 1960)

public:
    // The base is told it is not the most derived class, so it leaves linking to this constructor;
    // linkToParent then runs with the caller's flag once the ControlScene part exists, and a
    // further subclass could defer it again by passing false.
    ControlScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : ControlNode(context, parent, manager, false) {
        linkToParent(parent, mostDerived);
    }
    // Returns the raw pointer the fixture stores. The scene does not own it: the fixture's
    // CountedRef does. It stays null until SetUp assigns it, so a ControlScene read elsewhere has
    // no scheduler.
    TimerScheduler* getTimerScheduler() const override { return scheduler; }

    TimerScheduler* scheduler = nullptr;
};

// A drawing stand-in: hit inside its bounds, one draw item of its own, and a
// journal of the states it entered ("Normal(Focus)": "Normal" entered when
// "Focus" was asked for).
class ProbeNode : public BaseNode {
    ENGINE_NODE_TYPE(ProbeNode, BaseNode, 1961)

public:
    // Same deferred-linking pattern as ControlScene: the base gets false and the link is made here
    // with the caller's flag.
    ProbeNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true)
        : BaseNode(context, parent, manager, false) {
        linkToParent(parent, mostDerived);
    }
    // Only a point inside the probe's own bounds hits. A control with no probes in its template is
    // therefore never hit itself, which TheTemplateLivesInAGhostChild relies on for the panel Top.
    bool hitTest(const vector2df& point) override { return containsPoint(point); }
    // Adds one item for the probe before the base adds its children, so in the list the probe
    // always comes ahead of anything below it; an invisible probe adds nothing, children included.
    void collectRenderItems(RenderList& list) override {
        if (!isVisible()) return;
        RenderItem item;
        item.node = this;
        list.push_back(item);
        BaseNode::collectRenderItems(list);
    }
    // Records state-started events into the journal and then hands every event to the base, so the
    // probe still handles it normally; the journal never changes what the handler returns.
    bool handleEvent(Event* event) override {
        testing_support::journalStateStarted(event, entered);
        return BaseNode::handleEvent(event);
    }

    // Filled by journalStateStarted and emptied by the fixture's states(), so each check sees only
    // what was entered since the last one.
    std::vector<std::string> entered;
};

// Sees every event offered to the receiver it listens to, before its map.
class Listener : public EventReceiver {
public:
    // Records every event type and returns false, so the event is not consumed and the listened
    // receiver still handles it.
    bool handleEvent(Event* event) override {
        seen.push_back(event->getTypeId());
        return false;
    }
    size_t inputSeen() const {
        size_t count = 0;
        // Counts ids between MouseMoveEvent and KeyUpEvent inclusive, so it relies on the input
        // event ids forming one contiguous range; the comparison adds 1 or 0 per seen event.
        for (int32_t typeId : seen) count += typeId >= EventId::MouseMoveEvent && typeId <= EventId::KeyUpEvent;
        return count;
    }
    std::vector<int32_t> seen;
};

void registerKinds() {
    // The shared test kinds are registered on every call; the two kinds of this file are
    // registered once per process, because the function-local static runs its lambda only on the
    // first call. Every test calls this before reading scene text.
    registerTestKinds();
    static const bool done = [] {
        getNodeFactory().registerNodeKind(L"ControlScene", &createNodeOf<ControlScene>);
        getNodeFactory().registerNodeKind(L"ProbeNode", &createNodeOf<ProbeNode>);
        return true;
    }();
    (void)done;
}

// Templates by name: Button gives a 40 x 20 Face with Normal, NormalHover, Pressed, NormalDisable
// and a Press state whose animator moves TintColor from ffffffff to ff808080 and back; Captioned
// gives a Caption whose only colour change is in NormalDisable; Plain gives a 10 x 10 Back; Pair
// holds a control using Button; Loop holds a control whose template is Loop itself.
const char* kTemplates = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Button" /></Properties>
    <SceneNode Type="ProbeNode">
      <Properties><string Name="Name" Value="Face" /><vector3d Name="Bounds" Value="40;20;0" /></Properties>
      <States>
        <State Name="Normal" />
        <State Name="NormalHover" />
        <State Name="Pressed" />
        <State Name="NormalDisable" />
        <State Name="Press">
          <Animator Type="KeyFrame" Name="flash">
            <Properties><color Name="TintColor" Value="ffffffff" /></Properties>
            <KeyFrame t="0" Value0="ffffffff" />
            <KeyFrame t="50" i="0" Value0="ff808080" />
            <KeyFrame t="50" i="0" Value0="ffffffff" />
          </Animator>
        </State>
      </States>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Captioned" /></Properties>
    <SceneNode Type="ProbeNode">
      <Properties>
        <string Name="Name" Value="Caption" /><vector3d Name="Bounds" Value="40;20;0" />
        <color Name="TintColor" Value="ff2d2a26" />
      </Properties>
      <States>
        <State Name="Normal">
          <StartAnimator Type="SetProps"><Properties><vector3d Name="Position" Value="0;0;0" /></Properties></StartAnimator>
        </State>
        <State Name="NormalHover">
          <StartAnimator Type="SetProps"><Properties><vector3d Name="Position" Value="0;0;0" /></Properties></StartAnimator>
        </State>
        <State Name="NormalDisable">
          <StartAnimator Type="SetProps"><Properties><color Name="TintColor" Value="ff6b655e" /></Properties></StartAnimator>
        </State>
      </States>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Plain" /></Properties>
    <SceneNode Type="ProbeNode">
      <Properties><string Name="Name" Value="Back" /><vector3d Name="Bounds" Value="10;10;0" /></Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Pair" /></Properties>
    <SceneNode Type="ControlNode">
      <Properties><string Name="Name" Value="Inner" /><string Name="TemplateName" Value="Button" /></Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Loop" /></Properties>
    <SceneNode Type="ControlNode">
      <Properties><string Name="Name" Value="Again" /><string Name="TemplateName" Value="Loop" /></Properties>
    </SceneNode>
  </SceneNode>
</SceneNode>)";

// Scene -> panels Top and Bottom -> buttons A, B (in Top) and C, D (in
// Bottom). The buttons' faces are 40 x 20: A at (10, 10), B at (100, 10),
// C at (10, 110), D at (100, 110).
const char* kScene = R"(<?xml version="1.0"?>
<SceneNode Type="ControlScene">
  <Properties><string Name="Name" Value="Scene" /></Properties>
  <SceneNode Type="ControlNode">
    <Properties><string Name="Name" Value="Top" /><string Name="NavDownObjectName" Value="Bottom" /></Properties>
    <SceneNode Type="ControlNode">
      <Properties>
        <string Name="Name" Value="A" /><vector3d Name="Position" Value="10;10;0" />
        <string Name="NavRightObjectName" Value="B" /><string Name="TemplateName" Value="Button" />
      </Properties>
    </SceneNode>
    <SceneNode Type="ControlNode">
      <Properties>
        <string Name="Name" Value="B" /><vector3d Name="Position" Value="100;10;0" />
        <string Name="NavLeftObjectName" Value="A" /><string Name="TemplateName" Value="Button" />
      </Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode">
    <Properties>
      <string Name="Name" Value="Bottom" /><vector3d Name="Position" Value="0;100;0" />
      <string Name="NavUpObjectName" Value="Top" />
    </Properties>
    <SceneNode Type="ControlNode">
      <Properties>
        <string Name="Name" Value="C" /><vector3d Name="Position" Value="10;10;0" />
        <string Name="NavRightObjectName" Value="D" /><string Name="TemplateName" Value="Button" />
      </Properties>
    </SceneNode>
    <SceneNode Type="ControlNode">
      <Properties>
        <string Name="Name" Value="D" /><vector3d Name="Position" Value="100;10;0" />
        <string Name="NavLeftObjectName" Value="C" /><string Name="TemplateName" Value="Button" />
      </Properties>
    </SceneNode>
  </SceneNode>
</SceneNode>)";

using Strings = std::vector<std::string>;

struct ControlTreeTest : testing::Test {
    void SetUp() override {
        // Kinds are registered first because both texts create ControlScene and ProbeNode through
        // the factory. The collection is on the manager and the scheduler on the scene before
        // open; ControlTemplate's tests show that a control builds its template only with both a
        // manager and a collection.
        registerKinds();
        manager->collection.reset(nodeCast<TemplateCollectionNode>(readSceneText(kTemplates)));
        ASSERT_TRUE(manager->collection);
        scene.reset(nodeCast<ControlScene>(readSceneText(kScene)));
        ASSERT_TRUE(scene);
        scene->scheduler = scheduler.get();
        manager->open(scene.get());
    }

    ControlNode* ctl(const char* name) {
        // "Scene" is special-cased because findChild searches below the scene, not the scene
        // itself. The default search reaches A to D, which sit two levels down; a name of
        // something that is no ControlNode gives null.
        if (std::string(name) == "Scene") return scene.get();
        return nodeCast<ControlNode>(scene->findChild(id(name)));
    }
    ProbeNode* face(const char* name) {
        ControlNode* control = ctl(name);
        if (!control || !control->getTemplateRoot()) return nullptr;
        // The face is looked for one level below the template root, so after the template is
        // changed to one without a Face, or emptied, this returns null.
        return nodeCast<ProbeNode>(control->getTemplateRoot()->findChild(id("Face"), 1));
    }
    // The states the control's face entered since the last call.
    Strings states(const char* name) {
        ProbeNode* probe = face(name);
        // A sentinel in place of a crash: a check against expected states then fails and shows
        // that the control has no face.
        if (!probe) return {"no face"};
        Strings out = probe->entered;
        probe->entered.clear();
        return out;
    }
    void focusScene() {
        // Leaves the scene focused along its default path, ending at D as the first test shows,
        // with the notification queue and all four journals empty, so later checks see only what
        // the test itself caused.
        scene->setFocused(true);
        manager->deliver();
        for (const char* name : {"A", "B", "C", "D"}) states(name);
    }

    template <class E, class... Args>
    bool send(Args... args) {
        // The event lives in a CountedRef so it is released after the manager is done with it; the
        // result is whether the manager reports it handled.
        CountedRef<E> event(new E(args...));
        return manager->input(event.get());
    }
    bool move(int x, int y) { return send<MouseMoveEvent>(x, y); }
    bool down(int x, int y) { return send<LeftButtonDownEvent>(x, y); }
    bool up(int x, int y) { return send<LeftButtonUpEvent>(x, y); }
    bool key(int code) {
        // Each key is a down followed by an up. The up is expected never to be handled, and only
        // the down's answer is returned.
        const bool handled = send<KeyDownEvent>(0, code, false, false);
        EXPECT_FALSE(send<KeyUpEvent>(0, code, false, false));
        return handled;
    }
    // Returns the notifications queued since the last call, in the order they were sent, and
    // empties the queue.
    Strings deliver() { return manager->deliver(); }

    // Members are destroyed in reverse order, so the scene goes first while the manager and
    // scheduler it points to still exist.
    CountedRef<TimerScheduler> scheduler{new TimerScheduler()};
    CountedRef<FakeSceneManager> manager{new FakeSceneManager()};
    CountedRef<ControlScene> scene;
};

}  // namespace

// ---- Focus -----------------------------------------------------------------------

TEST_F(ControlTreeTest, FocusingTheSceneFocusesTheLastControlsDownTheTree) {
    // Before any focus the scene does not take keyboard events. Focus makes every control on the
    // focused path take them, and the rest of the tree does not.
    EXPECT_FALSE(scene->takesCategory(EventCategory::Keyboard));
    scene->setFocused(true);
    // The focus goes down through the last child at each level: Scene, then Bottom (the last
    // panel), then D (Bottom's last button), one notification each, top first. Button has no Focus
    // state, so D's face falls back to Normal, as the NamesAndFallbacks table gives.
    EXPECT_EQ(deliver(), (Strings{"52 Scene", "52 Bottom", "52 D"}));
    EXPECT_EQ(states("D"), Strings{"Normal(Focus)"});
    EXPECT_EQ(states("C"), Strings{});
    for (const char* name : {"Scene", "Bottom", "D"}) {
        EXPECT_TRUE(ctl(name)->isFocused()) << name;
        EXPECT_TRUE(ctl(name)->takesCategory(EventCategory::Keyboard)) << name;
    }
    for (const char* name : {"Top", "A", "B", "C"}) {
        EXPECT_FALSE(ctl(name)->isFocused()) << name;
        EXPECT_FALSE(ctl(name)->takesCategory(EventCategory::Keyboard)) << name;
    }
    EXPECT_EQ(scene->getFocusedChild(), ctl("Bottom"));
    EXPECT_EQ(ctl("Bottom")->getFocusedChild(), ctl("D"));
    EXPECT_EQ(ctl("D")->getFocusedChild(), nullptr);

    // Unfocusing notifies only the scene, and its keyboard category goes with it.
    scene->setFocused(false);
    EXPECT_EQ(deliver(), Strings{"54 Scene"});
    EXPECT_FALSE(scene->takesCategory(EventCategory::Keyboard));
    // The children keep their flags.
    EXPECT_TRUE(ctl("Bottom")->isFocused());
    // The stored path stays, so focusing the scene again returns to Bottom and D without choosing
    // anew.
    EXPECT_EQ(scene->getFocusedChild(), ctl("Bottom"));
}

TEST_F(ControlTreeTest, ArrowKeysMoveTheFocusBetweenNamedSiblings) {
    focusScene();
    // D's left neighbour is C: the panel moves the focus among its children.
    EXPECT_TRUE(key(37));
    // D's NavLeftObjectName is C, so key 37 is handled by its panel: D is unfocused first, then C
    // focused. On D's face KillFocus falls back to Normal.
    EXPECT_EQ(deliver(), (Strings{"54 D", "52 C"}));
    EXPECT_EQ(states("C"), Strings{"Normal(Focus)"});
    EXPECT_EQ(states("D"), Strings{"Normal(KillFocus)"});

    // C has no name upwards: the scene moves the focus using Bottom's names,
    // and Top, which never had a focused child, focuses its last control.
    EXPECT_TRUE(key(38));
    // Bottom's NavUpObjectName names Top: Bottom loses the focus, Top gets it and, with no focused
    // child of its own, picks its last control B. C's flag is left set, so coming back can return
    // to it.
    EXPECT_EQ(deliver(), (Strings{"54 Bottom", "52 Top", "52 B"}));
    EXPECT_EQ(states("B"), Strings{"Normal(Focus)"});
    EXPECT_TRUE(ctl("C")->isFocused());  // grandchildren keep their flags
    EXPECT_FALSE(ctl("Bottom")->isFocused());

    // An unhandled key queues nothing; the following deliver() proves that neither the 39 nor the
    // 13 changed any focus.
    EXPECT_FALSE(key(39));  // neither B nor Top has a name to the right
    EXPECT_FALSE(key(13));  // not an arrow key
    EXPECT_EQ(deliver(), Strings{});

    EXPECT_TRUE(key(37));
    // B's NavLeftObjectName is A, handled inside Top.
    EXPECT_EQ(deliver(), (Strings{"54 B", "52 A"}));
    // Back down: Bottom's focused child is still its child, so it keeps it.
    EXPECT_TRUE(key(40));
    // A names nothing downwards, so Top's NavDownObjectName moves the focus to Bottom. Its
    // remembered child C is still its child, so C gets no new notification and stays the focused
    // child.
    EXPECT_EQ(deliver(), (Strings{"54 Top", "52 Bottom"}));
    EXPECT_EQ(ctl("Bottom")->getFocusedChild(), ctl("C"));
    EXPECT_TRUE(key(39));
    // C's NavRightObjectName is D, handled inside Bottom.
    EXPECT_EQ(deliver(), (Strings{"54 C", "52 D"}));
}

TEST_F(ControlTreeTest, AFocusedChildThatLeftIsReplacedWhenTheFocusComesBack) {
    focusScene();
    ControlNode* bottom = ctl("Bottom");
    EXPECT_EQ(bottom->getFocusedChild(), ctl("D"));
    // D leaves while Bottom still records it as the focused child, and Bottom still holds the
    // focus.
    EXPECT_TRUE(bottom->removeChild(ctl("D")));  // D is gone
    // The panel still has the focus and the keys: it must not use the child
    // that left.
    EXPECT_FALSE(key(37));
    // Bottom names Top upwards, so the key is handled at panel level without using the child that
    // left.
    EXPECT_TRUE(key(38));
    EXPECT_EQ(deliver(), (Strings{"54 Bottom", "52 Top", "52 B"}));
    EXPECT_TRUE(key(40));
    // On the way back Bottom does not return to D but chooses afresh: its last control is now C,
    // which gets the focus and becomes the focused child.
    EXPECT_EQ(deliver(), (Strings{"54 Top", "52 Bottom", "52 C"}));
    EXPECT_EQ(bottom->getFocusedChild(), ctl("C"));
}

TEST_F(ControlTreeTest, AControlThatDoesNotWantTheFocusNeverTakesIt) {
    ControlNode* a = ctl("A");
    a->setWantFocus(false);
    // With WantFocus off, a direct setFocused(true) leaves the flag clear and queues nothing.
    a->setFocused(true);
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(deliver(), Strings{});
    CountedRef<NodeFocusEvent> request(new NodeFocusEvent(nullptr, a));
    // A focus request naming A counts as handled, yet A stays unfocused and nothing is queued.
    EXPECT_TRUE(a->handleEvent(request.get()));
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(deliver(), Strings{});
    // A click focuses nothing either, but still presses.
    move(20, 20);
    deliver();
    // The click is handled and presses A, but the only notification is A's press: no focus moves.
    EXPECT_TRUE(down(20, 20));
    EXPECT_EQ(deliver(), Strings{"44 A"});
    EXPECT_FALSE(a->isFocused());
}

TEST(ControlFocusDefault, TheDefaultChildElseTheLastControlTakesTheFocus) {
    registerKinds();
    const struct {
        const char* what;
        // Each character makes one child, named by its index: "0", "1" and so on.
        const char* children;  // c: control, n: plain node, x: control that wants no focus
        const char* defaultName;
        const char* expected;  // the child that ends focused, or "" for none
    } cases[] = {
        {"last control", "cc", nullptr, "1"},
        {"plain nodes are passed over", "cn", nullptr, "0"},
        {"the last control declines for all", "cx", nullptr, ""},
        {"the named default", "cc", "0", "0"},
        {"a default that is no control", "cnc", "1", "2"},
        {"a default that does not exist", "cc", "9", "1"},
        {"no children", "", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<FakeSceneManager> manager(new FakeSceneManager());
        CountedRef<ControlNode> parent(new ControlNode(nullptr, nullptr, manager.get()));
        parent->setName(id("P"));
        std::vector<BaseNode*> children;
        for (const char* k = c.children; *k; ++k) {
            // Children link to the parent at construction and are released at once, so the parent
            // holds the only reference and frees them with itself at the end of each case.
            BaseNode* child = *k == 'n' ? new BaseNode(nullptr, parent.get(), nullptr)
                                        : new ControlNode(nullptr, parent.get(), nullptr);
            child->setName(id(std::to_string(children.size()).c_str()));
            if (*k == 'x') static_cast<ControlNode*>(child)->setWantFocus(false);
            child->release();
            children.push_back(child);
        }
        if (c.defaultName) parent->setDefaultFocusObjectName(id(c.defaultName));
        parent->setFocused(true);
        std::string focused;
        for (BaseNode* child : children) {
            if (auto* control = nodeCast<ControlNode>(child); control && control->isFocused()) focused += nameOf(child);
        }
        EXPECT_EQ(focused, c.expected);
        // nameOf is expected to give "?" when no child is focused.
        EXPECT_EQ(nameOf(parent->getFocusedChild()), *c.expected ? c.expected : "?");
        // The parent always queues one notification for itself, and a second one only where a
        // child ended focused.
        Strings expectedEvents{"52 P"};
        if (*c.expected) expectedEvents.push_back(std::string("52 ") + c.expected);
        EXPECT_EQ(manager->deliver(), expectedEvents);
    }
}

// ---- Hover and press -----------------------------------------------------------------

TEST_F(ControlTreeTest, AClickPressesTheControlOnceItsPressStateHasPlayed) {
    focusScene();
    ControlNode* a = ctl("A");
    EXPECT_TRUE(move(20, 20));
    // The hover notifications go from the scene down to the control under the pointer. A is not
    // focused (D is), so its face enters plain NormalHover.
    EXPECT_EQ(deliver(), (Strings{"48 Scene", "48 Top", "48 A"}));
    EXPECT_TRUE(a->isHovered() && ctl("Top")->isHovered() && scene->isHovered());
    EXPECT_EQ(states("A"), Strings{"NormalHover"});

    EXPECT_TRUE(down(20, 20));
    // The press comes first, then the focus moves to A's branch: Bottom loses it, Top and A get
    // it.
    EXPECT_EQ(deliver(), (Strings{"44 A", "54 Bottom", "52 Top", "52 A"}));
    EXPECT_EQ(states("A"), Strings{"Pressed"});
    EXPECT_TRUE(a->isPressed());
    EXPECT_TRUE(a->isFocused());
    EXPECT_TRUE(ctl("D")->isFocused());  // a grandchild keeps its flag

    // The release is never reported handled. It queues A's press, starts the Press state on the
    // face, leaves a press pending and clears pressed.
    EXPECT_FALSE(up(20, 20));  // a release always goes on
    EXPECT_EQ(deliver(), Strings{"56 A"});
    EXPECT_EQ(states("A"), Strings{"Press"});
    EXPECT_TRUE(a->isPressPending());
    EXPECT_FALSE(a->isPressed());

    // A second click while "Press" plays neither presses nor starts a press.
    scheduler->update(40);
    // While the press is pending a second click does nothing: the down is still handled, but
    // press() refuses and nothing is queued or entered.
    EXPECT_TRUE(down(20, 20));
    EXPECT_FALSE(up(20, 20));
    EXPECT_FALSE(a->press());
    EXPECT_EQ(deliver(), Strings{});
    EXPECT_EQ(states("A"), Strings{});
    // At 40 of the 50 between the first two key frames each channel has gone 80% of the way from
    // 0xff to 0x80: 255 - 0.8 * 127 is about 153, that is 0x99.
    EXPECT_EQ(face("A")->getTintColor().color, 0xFF999999u);  // the press animation runs: 80% of the way

    scheduler->update(40);
    EXPECT_EQ(deliver(), Strings{});
    scheduler->update(20);
    // The end of the press is queued only after 100 in all have passed. The face then asks for
    // FocusHover, since A is both focused and hovered, and falls back to NormalHover.
    EXPECT_EQ(deliver(), Strings{"58 A"});
    EXPECT_EQ(states("A"), Strings{"NormalHover(FocusHover)"});
    EXPECT_FALSE(a->isPressPending());
    EXPECT_EQ(face("A")->getTintColor().color, 0xFFFFFFFFu);
}

TEST_F(ControlTreeTest, LeavingWhilePressedAndComingBackStillPresses) {
    move(20, 20);
    down(20, 20);
    deliver();
    states("A");
    // Nothing is hit at (300, 300), so the move is not handled. The leave notifications go the
    // other way from the hover: A, then Top, then Scene.
    EXPECT_FALSE(move(300, 300));
    EXPECT_EQ(deliver(), (Strings{"50 A", "50 Top", "50 Scene"}));
    // KillPressed falls back to Focus and Focus to Normal, since Button has neither.
    EXPECT_EQ(states("A"), Strings{"Normal(KillPressed)"});
    EXPECT_TRUE(move(20, 20));
    EXPECT_EQ(deliver(), (Strings{"48 Scene", "48 Top", "48 A"}));
    // The button is still held, so hovering again restores Pressed and the release still presses.
    EXPECT_EQ(states("A"), Strings{"Pressed"});
    up(20, 20);
    EXPECT_EQ(deliver(), Strings{"56 A"});
    scheduler->update(100);
    EXPECT_EQ(deliver(), Strings{"58 A"});
}

TEST_F(ControlTreeTest, ReleasingElsewhereOnlyClearsPressed) {
    move(20, 20);
    down(20, 20);
    move(300, 300);
    deliver();
    states("A");
    EXPECT_FALSE(up(300, 300));
    // A release off the control only clears pressed and queues that single notification; no press
    // state starts and nothing is pending, so no end arrives however long the scheduler runs.
    EXPECT_EQ(deliver(), Strings{"46 A"});
    EXPECT_FALSE(ctl("A")->isPressed());
    EXPECT_EQ(states("A"), Strings{});  // the look stays until the next change
    scheduler->update(500);
    EXPECT_EQ(deliver(), Strings{});
}

TEST_F(ControlTreeTest, HoveringASiblingUnhoversTheOther) {
    move(20, 20);
    deliver();
    EXPECT_TRUE(move(110, 20));
    // Both buttons are in Top, so Top and the scene stay hovered and queue nothing; only A's leave
    // and B's hover are sent.
    EXPECT_EQ(deliver(), (Strings{"50 A", "48 B"}));
    EXPECT_FALSE(ctl("A")->isHovered());
    EXPECT_TRUE(ctl("B")->isHovered());
    // The first NormalHover is from the move onto A. NormalKillHover falls back to Normal.
    EXPECT_EQ(states("A"), (Strings{"NormalHover", "Normal(NormalKillHover)"}));
    // Into the other panel: Top's subtree loses the hover through Scene,
    // its button as well as the panel.
    EXPECT_TRUE(move(20, 120));
    // (20, 120) is on C's face: Bottom at y 100 plus C at y 10 spans 110 to 130. Top's branch
    // leaves, the panel before its button, then Bottom and C are hovered; the scene stays hovered
    // throughout.
    EXPECT_EQ(deliver(), (Strings{"50 Top", "50 B", "48 Bottom", "48 C"}));
    EXPECT_FALSE(ctl("Top")->isHovered());
    EXPECT_FALSE(ctl("B")->isHovered());
}

// A panel P holds a plain node G (as a scene manager holds a scene shown
// inside another) with a control E and its child E1, and a control F. The
// pointer on E1 hovers E1, E and P; moving to F leaves E1 and E, under the
// plain node, as well as a control that lost its hovered child on the way.
TEST(ControlHoverChain, HoveringOneBranchUnhoversEveryControlOfTheOthers) {
    registerKinds();
    CountedRef<FakeSceneManager> manager(new FakeSceneManager());
    CountedRef<ControlNode> panel(new ControlNode(nullptr, nullptr, manager.get()));
    panel->setName(id("P"));
    // Each node links to its parent at construction and is released at once, so the parent holds
    // it and the whole branch goes with the panel.
    BaseNode* group = new BaseNode(nullptr, panel.get(), nullptr);
    group->release();
    ControlNode* e = new ControlNode(nullptr, group, nullptr);
    e->release();
    ControlNode* e1 = new ControlNode(nullptr, e, nullptr);
    e1->release();
    ControlNode* f = new ControlNode(nullptr, panel.get(), nullptr);
    f->release();
    // One call on the deepest control hovers every control above it, even across the plain node in
    // between.
    e1->setHovered(true);
    ASSERT_TRUE(e1->isHovered() && e->isHovered() && panel->isHovered());
    // F and the E branch only share the panel, and the hover of F clears E and E1 although they
    // sit under the plain node.
    f->setHovered(true);
    EXPECT_TRUE(f->isHovered() && panel->isHovered());
    EXPECT_FALSE(e->isHovered());
    EXPECT_FALSE(e1->isHovered());
}

TEST_F(ControlTreeTest, FocusOnHoverFocusesWithTheHover) {
    focusScene();
    ctl("B")->setFocusOnHover(true);
    move(110, 20);
    // The hover notifications come first, then the focus moves from Bottom's branch to Top and B,
    // as a click would move it.
    EXPECT_EQ(deliver(), (Strings{"48 Scene", "48 Top", "48 B", "54 Bottom", "52 Top", "52 B"}));
    EXPECT_TRUE(ctl("B")->isFocused());
    // Once for the focus, once for the hover.
    EXPECT_EQ(states("B"), (Strings{"NormalHover(FocusHover)", "NormalHover(FocusHover)"}));
}

TEST_F(ControlTreeTest, WithoutHoverTrackMovesLeaveTheHoverAlone) {
    ControlNode* a = ctl("A");
    a->setHoverTrack(false);
    move(20, 20);
    // Top and the scene still take the hover from the move; only A, with tracking off, ignores it.
    EXPECT_EQ(deliver(), (Strings{"48 Scene", "48 Top"}));  // the panel under the cursor tracks it
    EXPECT_FALSE(a->isHovered());
    a->setHovered(true);
    // A direct setHovered still works and notifies, and the move away then leaves it set, since A
    // ignores moves.
    EXPECT_EQ(deliver(), Strings{"48 A"});
    move(300, 300);
    EXPECT_TRUE(a->isHovered());
}

TEST_F(ControlTreeTest, DisabledControlsShowDisabledStatesAndIgnoreTheButtons) {
    focusScene();
    ControlNode* c = ctl("C");
    c->setEnabled(false);
    // The disabled look plays at once, with no deliver() needed.
    EXPECT_EQ(states("C"), Strings{"NormalDisable"});
    ctl("D")->setEnabled(false);
    // D holds the focus, so FocusDisable is asked and falls back to NormalDisable.
    EXPECT_EQ(states("D"), Strings{"NormalDisable(FocusDisable)"});
    c->setEnabled(false);  // refreshed every time
    EXPECT_EQ(states("C"), Strings{"NormalDisable"});

    // The hover still follows the cursor, without a visual change.
    EXPECT_TRUE(move(20, 120));
    // The hover notifications and flags follow the pointer onto the disabled control, but its face
    // enters nothing.
    EXPECT_EQ(deliver(), (Strings{"48 Scene", "48 Bottom", "48 C"}));
    EXPECT_TRUE(c->isHovered());
    EXPECT_EQ(states("C"), Strings{});
    down(20, 120);
    up(20, 120);
    EXPECT_FALSE(c->isPressed());
    EXPECT_FALSE(c->isPressPending());
    EXPECT_FALSE(c->isFocused());
    // Checks that no delivered notification names C, whatever else the click caused.
    for (const std::string& e : deliver()) EXPECT_EQ(e.find(" C"), std::string::npos) << e;
    EXPECT_EQ(states("C"), Strings{});

    // Navigation still gives a disabled control the focus.
    EXPECT_TRUE(key(37));
    EXPECT_TRUE(c->isFocused());
    EXPECT_EQ(states("C"), Strings{"NormalDisable(FocusDisable)"});
}

TEST_F(ControlTreeTest, ADisabledControlKeepsInputFromItsChildren) {
    focusScene();
    ControlNode* bottom = ctl("Bottom");
    CountedRef<Listener> atC(new Listener());
    CountedRef<Listener> atD(new Listener());
    ctl("C")->addListener(atC.get());
    ctl("D")->addListener(atD.get());
    // The listeners are on the buttons, so they see what Bottom passes down to its children,
    // before the buttons' own handling.
    bottom->setEnabled(false);

    move(20, 120);
    // The disabled panel still takes the hover for itself, but the pointer over C does not hover
    // C.
    EXPECT_TRUE(bottom->isHovered());  // its own handlers still run
    EXPECT_FALSE(ctl("C")->isHovered());
    down(20, 120);
    EXPECT_FALSE(bottom->isPressed());
    // Bottom handles the key itself and moves the focus from D to C, although neither button is
    // offered the key.
    key(37);  // the panel itself still moves the focus
    EXPECT_TRUE(ctl("C")->isFocused());
    EXPECT_EQ(atC->inputSeen(), 0u);
    EXPECT_EQ(atD->inputSeen(), 0u);

    atD->seen.clear();
    CountedRef<NodeEvent34> notice(new NodeEvent34(nullptr));
    // Even routed straight through the disabled panel, this node event reaches D's listener; the
    // call reports it unhandled.
    EXPECT_FALSE(bottom->routeToChildren(DeliveryMode::HandleOnly, notice.get()));
    EXPECT_EQ(atD->seen, std::vector<int32_t>{EventId::NodeEvent34});  // node events still pass
    // The listeners are removed before their CountedRefs go at the end of the test.
    ctl("C")->removeListener(atC.get());
    ctl("D")->removeListener(atD.get());
}

// A caption greyed by the disabled state alone, whose enabled states set
// nothing of its colour: each way back to life shows it in its own colour
// again, and disabled once more it greys again.
TEST_F(ControlTreeTest, AReEnabledControlLosesItsDisabledLook) {
    focusScene();
    ControlNode* c = ctl("C");
    // C's Button instance is replaced by Captioned; from here face("C") finds no Face.
    c->setTemplateName(stringc("Captioned"));
    ASSERT_TRUE(c->getTemplateRoot());
    BaseNode* caption = c->getTemplateRoot()->findChild(id("Caption"), 1);
    ASSERT_TRUE(caption);
    // live is the tint set on Caption in the template, grey the one set by NormalDisable.
    const uint32_t live = 0xff2d2a26u, grey = 0xff6b655eu;
    const struct {
        const char* what;
        std::function<void()> disable;
        std::function<void()> enable;
    } cases[] = {
        {"enabled", [&] { c->setEnabled(false); }, [&] { c->setEnabled(true); }},
        {"disabled twice", [&] { c->setEnabled(false); c->setEnabled(false); }, [&] { c->setEnabled(true); }},
        {"enabled under the pointer", [&] { c->setEnabled(false); move(20, 120); }, [&] { c->setEnabled(true); }},
        {"disabled with the focus", [&] { c->setFocused(true); c->setEnabled(false); },
         [&] { c->setEnabled(true); }},
        {"focus taken while disabled", [&] { c->setEnabled(false); c->setFocused(true); c->setFocused(false); },
         [&] { c->setEnabled(true); }},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.what);
        // Each case starts with the pointer off C and C unfocused, so one case's flags do not
        // carry into the next.
        move(300, 300);
        c->setFocused(false);
        e.disable();
        EXPECT_EQ(caption->getTintColor().color, grey);
        e.enable();
        EXPECT_EQ(caption->getTintColor().color, live);
        // A second enable must give the same colour, so nothing stored during the disabled phase
        // may be put back then.
        c->setEnabled(true);  // refreshed: no value kept from before
        EXPECT_EQ(caption->getTintColor().color, live);
    }
    // A colour the game gives the caption while the control is disabled is
    // its own, not the disabled look: it stays.
    c->setEnabled(false);
    // Set while the control is disabled, after NormalDisable has played, so it replaces the grey;
    // enabling must keep this colour.
    caption->setTintColor(SColor(0xffaa0000u));
    c->setEnabled(true);
    EXPECT_EQ(caption->getTintColor().color, 0xffaa0000u);
}

TEST(ControlPress, WithoutAnythingToPlayThePressEndsInTheSamePass) {
    registerKinds();
    CountedRef<FakeSceneManager> manager(new FakeSceneManager());
    // The manager has no collection, so the control has no template and nothing to play for a
    // press.
    CountedRef<ControlNode> bare(new ControlNode(nullptr, nullptr, manager.get()));
    bare->setName(id("Bare"));
    // press() succeeds and at once ends, so both the press and its end are queued in the same
    // pass, and nothing is left pending.
    EXPECT_TRUE(bare->press());
    EXPECT_FALSE(bare->isPressPending());
    EXPECT_EQ(manager->deliver(), (Strings{"56 Bare", "58 Bare"}));
    // Nothing is pending, so a second press is accepted straight away.
    EXPECT_TRUE(bare->press());

    // The request events: a press-down names the control to press, a release
    // the one to release (or all) and the one to spare.
    CountedRef<NodePressDownEvent> pressOther(new NodePressDownEvent(nullptr, nullptr));
    // A press-down request naming another node, here null, is handled but does not press this
    // control.
    EXPECT_TRUE(bare->handleEvent(pressOther.get()));
    EXPECT_FALSE(bare->isPressed());
    CountedRef<NodePressDownEvent> pressMe(new NodePressDownEvent(nullptr, bare.get()));
    EXPECT_TRUE(bare->handleEvent(pressMe.get()));
    EXPECT_TRUE(bare->isPressed());
    CountedRef<NodeReleaseEvent> spareMe(new NodeReleaseEvent(nullptr, bare.get()));
    // Release requests are reported unhandled whether or not they release this control.
    EXPECT_FALSE(bare->handleEvent(spareMe.get()));
    EXPECT_TRUE(bare->isPressed());
    CountedRef<NodeReleaseEvent> releaseAll(new NodeReleaseEvent(nullptr, nullptr));
    EXPECT_FALSE(bare->handleEvent(releaseAll.get()));
    EXPECT_FALSE(bare->isPressed());
    manager->deliver();
    // Notifications never trigger the request handlers.
    CountedRef<NodePressedDownEvent> notice(new NodePressedDownEvent(nullptr, bare.get()));
    // An event of the pressed-down kind is not a request, so it neither presses nor is handled.
    EXPECT_FALSE(bare->handleEvent(notice.get()));
    EXPECT_FALSE(bare->isPressed());
}

// ---- Templates ---------------------------------------------------------------------

TEST_F(ControlTreeTest, TheTemplateLivesInAGhostChild) {
    ControlNode* a = ctl("A");
    ControlNode* root = a->getTemplateRoot();
    ASSERT_NE(root, nullptr);
    // The root is named TemplateRoot both as a NameId and in its creation context.
    EXPECT_EQ(root->getName(), id("TemplateRoot"));
    EXPECT_EQ(root->getCreationContext().getName(), stringc("TemplateRoot"));
    EXPECT_TRUE(root->isGhost());
    EXPECT_EQ(root->getParent(), a);
    // The ghost root is not counted among the control's children.
    EXPECT_EQ(a->getChildCount(), 0u);
    // The control holds the only reference to its root.
    EXPECT_EQ(root->getRefCount(), 1);
    EXPECT_EQ(root->getManager(), manager.get());
    EXPECT_EQ(root->getOwnerScene(), scene.get());
    ASSERT_NE(face("A"), nullptr);
    // The root and the nodes under it belong to the same manager and owner scene as their control.
    EXPECT_EQ(face("A")->getOwnerScene(), scene.get());
    // Panels without a template get an empty one.
    ASSERT_NE(ctl("Top")->getTemplateRoot(), nullptr);
    EXPECT_EQ(ctl("Top")->getTemplateRoot()->getChildCount(), 0u);

    // Hit only through the template's nodes.
    EXPECT_TRUE(a->hitTest(vector2df(20, 20)));
    EXPECT_FALSE(a->hitTest(vector2df(60, 20)));
    // Top's empty template has nothing to hit, but a search of the point from Top still reaches A.
    EXPECT_FALSE(ctl("Top")->hitTest(vector2df(20, 20)));
    EXPECT_EQ(ctl("Top")->findNodeAt(vector2df(20, 20)), a);
    a->setVisible(false);
    EXPECT_FALSE(a->hitTest(vector2df(20, 20)));
    a->setVisible(true);

    // Another template replaces the instance; an unknown one leaves it empty.
    a->setTemplateName(stringc("Plain"));
    EXPECT_EQ(a->getTemplateRoot(), root);
    EXPECT_NE(root->findChild(id("Back"), 1), nullptr);
    EXPECT_EQ(root->findChild(id("Face"), 1), nullptr);
    a->setTemplateName(id("NoSuchTemplate"));
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_FALSE(a->hitTest(vector2df(20, 20)));

    // The template root follows its control out of the scene.
    CountedRef<ControlNode> held = CountedRef<ControlNode>::share(a);
    ctl("Top")->removeChild(a);
    // Leaving the scene clears the root's manager and owner scene with the control's, and joining
    // another panel sets them again.
    EXPECT_EQ(root->getManager(), nullptr);
    EXPECT_EQ(root->getOwnerScene(), nullptr);
    ctl("Bottom")->addChild(a);
    EXPECT_EQ(root->getManager(), manager.get());
    EXPECT_EQ(root->getOwnerScene(), scene.get());
}

TEST(ControlTemplate, NothingIsAppliedWithoutAManagerOrACollection) {
    registerKinds();
    // Without a manager the name is stored but no template is built.
    CountedRef<ControlNode> loose(new ControlNode(nullptr, nullptr, nullptr));
    loose->setTemplateName(id("Button"));
    EXPECT_EQ(loose->getTemplateName(), id("Button"));
    EXPECT_EQ(loose->getTemplateRoot(), nullptr);
    CountedRef<FakeSceneManager> manager(new FakeSceneManager());
    CountedRef<ControlNode> managed(new ControlNode(nullptr, nullptr, manager.get()));
    // With a manager that has no collection nothing is built either.
    managed->setTemplateName(id("Button"));
    EXPECT_EQ(managed->getTemplateRoot(), nullptr);
    // A collection set later reaches the control with event 34.
    manager->collection.reset(nodeCast<TemplateCollectionNode>(readSceneText(kTemplates)));
    CountedRef<NodeEvent34> notice(new NodeEvent34(manager->collection.get()));
    // The event carries the new collection itself. It is not consumed, yet the control builds its
    // template from it then.
    EXPECT_FALSE(managed->handleEvent(notice.get()));
    ASSERT_NE(managed->getTemplateRoot(), nullptr);
    EXPECT_NE(managed->getTemplateRoot()->findChild(id("Face"), 1), nullptr);
}

TEST(ControlTemplate, ControlsInsideATemplateApplyTheirOwn) {
    registerKinds();
    testing_support::LogCapture log;
    CountedRef<FakeSceneManager> manager(new FakeSceneManager());
    manager->collection.reset(nodeCast<TemplateCollectionNode>(readSceneText(kTemplates)));
    CountedRef<ControlNode> pair(new ControlNode(nullptr, nullptr, manager.get()));
    pair->setTemplateName(id("Pair"));
    auto* inner = nodeCast<ControlNode>(pair->getTemplateRoot()->findChild(id("Inner"), 1));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->getTemplateRoot(), nullptr);
    EXPECT_NE(inner->getTemplateRoot()->findChild(id("Face"), 1), nullptr);
    // A control inside a template builds its own template in turn, with no error logged.
    EXPECT_FALSE(log.hasErrors());

    // A template that holds a control with the same template stops there.
    CountedRef<ControlNode> loop(new ControlNode(nullptr, nullptr, manager.get()));
    loop->setTemplateName(id("Loop"));
    // The Loop template holds a control whose template is Loop again: an error naming it is
    // logged, and the inner control gets no template at all, so the building stops after one
    // level.
    EXPECT_TRUE(log.contains("Loop"));
    auto* again = nodeCast<ControlNode>(loop->getTemplateRoot()->findChild(id("Again"), 1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTemplateRoot(), nullptr);
}

TEST_F(ControlTreeTest, SubtreeStatesWaitForTheTemplateAndTheChildren) {
    // A gets a child whose state plays longer than the template's: the
    // state ends over A's subtree only when both have ended.
    CountedRef<RecordingNode> holder(new RecordingNode(nullptr, nullptr, nullptr));
    ControlNode* a = ctl("A");
    // The extra reference keeps A alive while it is moved under holder, which records the
    // notifications A sends.
    CountedRef<ControlNode> held = CountedRef<ControlNode>::share(a);
    holder->addChild(a);
    // The manager and owner scene are set on A directly after the move.
    a->attach(manager.get(), scene.get());
    auto* badge = new ProbeNode(nullptr, a, nullptr);
    badge->release();
    // The Badge template is read only for its Press state, which plays for 300, longer than the
    // face's.
    CountedRef<TemplateCollectionNode> extra(nodeCast<TemplateCollectionNode>(readSceneText(R"(
      <SceneNode Type="TemplateCollectionNode">
        <SceneNode Type="ProbeNode">
          <Properties><string Name="Name" Value="Badge" /></Properties>
          <States>
            <State Name="Press">
              <Animator Type="KeyFrame"><KeyFrame t="0" /><KeyFrame t="300" /></Animator>
            </State>
          </States>
        </SceneNode>
      </SceneNode>)")));
    for (const auto& entry : extra->getTemplate(id("Badge"))->getStates()) {
        // Each state is cloned, so the badge plays its own copies and not the collection's.
        CountedRef<State> copy(entry.second->clone());
        badge->addState(copy.get());
    }

    // controlStateTransition is the fallback for names a node has no state for, the same function
    // as in NamesAndFallbacks.
    a->enterSubtreeState(controlStateNames().press, &controlStateTransition);
    // Two nodes below A play Press, the template's face and the badge, so A waits for two.
    EXPECT_EQ(a->getWaitCount(controlStateNames().press), 2);
    scheduler->update(100);  // the face's press has ended
    // The face's press has ended after 100, and A's count drops by one without any end being
    // reported.
    EXPECT_EQ(a->getWaitCount(controlStateNames().press), 1);
    EXPECT_TRUE(holder->of(EventId::NodeStateFinishedEvent).empty());
    scheduler->update(200);
    // After 300 in all the badge ends too; one end is reported, naming A and the state.
    ASSERT_EQ(holder->of(EventId::NodeStateFinishedEvent).size(), 1u);
    EXPECT_EQ(holder->of(EventId::NodeStateFinishedEvent)[0].node, a);
    EXPECT_EQ(holder->of(EventId::NodeStateFinishedEvent)[0].name, controlStateNames().press);

    // Without children and with an empty template, the state starts and
    // ends at once, reported to the control itself.
    a->removeChild(badge);
    // With the badge gone and an unknown template name, nothing below A plays anything.
    a->setTemplateName(id("NoSuchTemplate"));
    CountedRef<Listener> listener(new Listener());
    a->addListener(listener.get());
    a->enterSubtreeState(controlStateNames().focus, &controlStateTransition);
    // With nothing to wait for, the start and the end are both reported to A at once, in that
    // order.
    EXPECT_EQ(listener->seen, (std::vector<int32_t>{EventId::NodeStateStartedEvent, EventId::NodeStateFinishedEvent}));
    a->removeListener(listener.get());
}

// ---- Drawing and copies ----------------------------------------------------------------

TEST_F(ControlTreeTest, TheTemplateIsDrawnBeneathTheChildren) {
    ControlNode* a = ctl("A");
    auto* badge = new ProbeNode(nullptr, a, nullptr);
    badge->release();
    RenderList list;
    a->collectRenderItems(list);
    // The face from the template comes before the badge, the control's own child, so the template
    // is drawn beneath.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].node, face("A"));
    EXPECT_EQ(list[1].node, badge);
    list.clear();
    a->setVisible(false);
    a->collectRenderItems(list);
    // A hidden control adds nothing, its template included.
    EXPECT_TRUE(list.empty());

    // Moving the control moves its template.
    a->setVisible(true);
    a->setPosition(vector3df(200, 200, 0));
    // The scene is collected once after the move, before the hit tests.
    scene->collectRenderItems(list);
    // A now at (200, 200) puts its face over (200, 200) to (240, 220): (210, 210) hits and the old
    // spot no longer does.
    EXPECT_TRUE(a->hitTest(vector2df(210, 210)));
    EXPECT_FALSE(a->hitTest(vector2df(20, 20)));
}

TEST_F(ControlTreeTest, ACloneCopiesSettingsAndTheTemplateButNotTheFlags) {
    ControlNode* a = ctl("A");
    a->setEnabled(false);
    a->setWantFocus(false);
    a->setHoverTrack(false);
    a->setFocusOnHover(true);
    a->setDefaultFocusObjectName(id("X"));
    a->setNavUpObjectName(id("U"));
    a->setNavDownObjectName(id("Dn"));
    a->setHovered(true);
    a->setPressed(true);
    auto* child = new ProbeNode(nullptr, a, nullptr);
    child->setName(id("Child"));
    child->release();

    // Clone settings are checked against what was set above; the Nav right name B comes from the
    // scene file, and no left name was ever set.
    CountedRef<BaseNode> copy(a->clone(nullptr, nullptr));
    auto* clone = nodeCast<ControlNode>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getName(), id("A"));
    EXPECT_FALSE(clone->isEnabled());
    EXPECT_FALSE(clone->getWantFocus());
    EXPECT_FALSE(clone->getHoverTrack());
    EXPECT_TRUE(clone->isFocusOnHover());
    EXPECT_EQ(clone->getDefaultFocusObjectName(), id("X"));
    EXPECT_EQ(clone->getNavLeftObjectName(), kNoName);
    EXPECT_EQ(clone->getNavRightObjectName(), id("B"));
    EXPECT_EQ(clone->getNavUpObjectName(), id("U"));
    EXPECT_EQ(clone->getNavDownObjectName(), id("Dn"));
    EXPECT_EQ(clone->getTemplateName(), id("Button"));
    // Hovered and pressed were set on A but are not copied.
    EXPECT_FALSE(clone->isHovered());
    EXPECT_FALSE(clone->isPressed());
    // Cloned with no parent or manager given, the copy still ends up with A's manager.
    EXPECT_EQ(clone->getManager(), manager.get());
    EXPECT_NE(clone->findChild(id("Child"), 1), nullptr);
    ControlNode* root = clone->getTemplateRoot();
    ASSERT_NE(root, nullptr);
    // The copy has its own ghost root with its own copy of the face, which keeps the Press state.
    EXPECT_NE(root, a->getTemplateRoot());
    EXPECT_TRUE(root->isGhost());
    EXPECT_EQ(root->getParent(), clone);
    BaseNode* copiedFace = root->findChild(id("Face"), 1);
    ASSERT_NE(copiedFace, nullptr);
    EXPECT_NE(copiedFace, face("A"));
    EXPECT_NE(copiedFace->getState(controlStateNames().press), nullptr);
}

// ---- Properties ---------------------------------------------------------------------

TEST(ControlProperties, TheTableAddsTenEntriesAfterTheBaseNodes) {
    registerKinds();
    const PropertyTable& table = ControlNode::classPropertyTable();
    const PropertyTable& base = BaseNode::classPropertyTable();
    // 20 entries: the checks below expect the base's 10 names first, in the base's order, then ten
    // for ControlNode.
    ASSERT_EQ(table.size(), 20u);
    for (uint32_t i = 0; i < base.size(); ++i) EXPECT_EQ(table[i].name, base[i].name);
    // In the table the default focus entry is named DefaultFocusObject; the scene file below uses
    // DefaultFocusObjectName.
    const char* own[] = {"DefaultFocusObject", "NavLeftObjectName", "NavRightObjectName", "NavDownObjectName",
                         "NavUpObjectName",    "TemplateName",      "WantFocus",          "IsFocusOnHover",
                         "Enabled",            "HoverTrack"};
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(table[10 + i].name, stringc(own[i]));

    CountedRef<FakeSceneManager> manager(new FakeSceneManager());
    manager->collection.reset(nodeCast<TemplateCollectionNode>(readSceneText(kTemplates)));
    CountedRef<ControlNode> control(new ControlNode(nullptr, nullptr, manager.get()));
    EXPECT_EQ(&control->getPropertyTable(), &table);
    auto* probe = new ProbeNode(nullptr, control.get(), nullptr);
    probe->release();
    CountedRef<State> disabled(new State(controlStateNames().normalDisable));
    // The probe is a direct child of the control, not in its template, and holds only a
    // NormalDisable state.
    probe->addState(disabled.get());

    const auto set = [&](const char* name, CountedRef<IPropertyData> value) {
        table.set(*control, table.indexOf(name), value);
    };
    const auto get = [&](const char* name) { return propertyDataToString(table.get(*control, table.indexOf(name))); };
    set("DefaultFocusObject", CountedRef<IPropertyData>(makeStringProperty("First")));
    EXPECT_EQ(control->getDefaultFocusObjectName(), id("First"));
    EXPECT_EQ(get("DefaultFocusObject"), stringc("First"));
    set("NavLeftObjectName", CountedRef<IPropertyData>(makeStringProperty("L")));
    EXPECT_EQ(control->getNavLeftObjectName(), id("L"));
    set("TemplateName", CountedRef<IPropertyData>(makeStringProperty("Button")));
    // Setting the template name through the table builds the template at once, as the collection
    // is on the manager.
    ASSERT_NE(control->getTemplateRoot(), nullptr);  // applied at once
    EXPECT_NE(control->getTemplateRoot()->findChild(id("Face"), 1), nullptr);
    EXPECT_EQ(get("TemplateName"), stringc("Button"));
    set("WantFocus", CountedRef<IPropertyData>(makeIntProperty(1)));  // not a bool: false
    EXPECT_FALSE(control->getWantFocus());
    set("Enabled", CountedRef<IPropertyData>(makeBoolProperty(false)));
    EXPECT_FALSE(control->isEnabled());
    // Setting Enabled through the table goes through setEnabled, so the child's disabled state
    // runs.
    EXPECT_EQ(probe->getRunningState(), disabled.get());  // through setEnabled
    EXPECT_EQ(get("Enabled"), stringc("false"));
    set("IsFocusOnHover", CountedRef<IPropertyData>(makeBoolProperty(true)));
    EXPECT_TRUE(control->isFocusOnHover());
    set("HoverTrack", CountedRef<IPropertyData>());
    EXPECT_FALSE(control->getHoverTrack());
}

TEST(ControlProperties, SceneFilesKeepTheControlsValues) {
    registerKinds();
    CountedRef<ControlNode> plain(new ControlNode(nullptr, nullptr, nullptr));
    PropertySet defaults;
    plain->writeProperties(&defaults);
    // Of all the control's values, only IsFocusOnHover is written when everything is at its
    // default.
    ASSERT_EQ(defaults.getCount(), 1u);  // a default control still writes this one
    EXPECT_EQ(defaults.getNameAt(0), stringc("IsFocusOnHover"));
    EXPECT_FALSE(defaults.getBool("IsFocusOnHover"));

    CountedRef<BaseNode> read(readSceneText(R"(<?xml version="1.0"?>
<SceneNode Type="ControlNode">
  <Properties>
    <string Name="Name" Value="Panel" />
    <string Name="DefaultFocusObjectName" Value="Ok" />
    <string Name="NavLeftObjectName" Value="L" />
    <string Name="NavRightObjectName" Value="R" />
    <string Name="NavDownObjectName" Value="D" />
    <string Name="NavUpObjectName" Value="U" />
    <string Name="TemplateName" Value="Button" />
    <bool Name="Enabled" Value="false" />
    <bool Name="WantFocus" Value="false" />
    <bool Name="IsFocusOnHover" Value="true" />
    <bool Name="HoverTrack" Value="false" />
  </Properties>
</SceneNode>)"));
    auto* panel = nodeCast<ControlNode>(read.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getDefaultFocusObjectName(), id("Ok"));
    EXPECT_EQ(panel->getNavLeftObjectName(), id("L"));
    EXPECT_EQ(panel->getNavRightObjectName(), id("R"));
    EXPECT_EQ(panel->getNavDownObjectName(), id("D"));
    EXPECT_EQ(panel->getNavUpObjectName(), id("U"));
    EXPECT_EQ(panel->getTemplateName(), id("Button"));
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(panel->getWantFocus());
    EXPECT_TRUE(panel->isFocusOnHover());
    EXPECT_FALSE(panel->getHoverTrack());

    // The written scene text is UTF-16 and is narrowed before being read again.
    const std::string written = narrowUtf16(writeSceneBytes(panel));
    CountedRef<BaseNode> again(readSceneText(written));
    auto* copy = nodeCast<ControlNode>(again.get());
    ASSERT_NE(copy, nullptr);
    PropertySet first;
    PropertySet second;
    panel->writeProperties(&first);
    copy->writeProperties(&second);
    ASSERT_EQ(first.getCount(), second.getCount());
    // A control with every value set writes 11 entries, in this order, and the reread copy writes
    // the same names and values.
    const char* order[] = {"Name",         "DefaultFocusObjectName", "NavLeftObjectName", "NavRightObjectName",
                           "NavDownObjectName", "NavUpObjectName",   "TemplateName",      "Enabled",
                           "WantFocus",    "IsFocusOnHover",         "HoverTrack"};
    ASSERT_EQ(first.getCount(), 11u);
    for (uint32_t i = 0; i < first.getCount(); ++i) {
        EXPECT_EQ(first.getNameAt(i), stringc(order[i]));
        EXPECT_EQ(second.getNameAt(i), first.getNameAt(i));
        EXPECT_EQ(second.getString(first.getNameAt(i)), first.getString(first.getNameAt(i)));
    }

    // Absent keys leave the values alone; a non-bool "Enabled" disables.
    PropertySet partial;
    // Only Enabled is present, as an int: it disables, while the absent keys leave WantFocus and
    // the Nav names as they were.
    partial.setInt("Enabled", 1);
    copy->setWantFocus(true);
    copy->setEnabled(true);
    copy->readProperties(&partial);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->getWantFocus());
    EXPECT_EQ(copy->getNavUpObjectName(), id("U"));
}

TEST(ControlNodeKind, TheFactoryMakesControls) {
    CountedRef<BaseNode> node(getNodeFactory().createNode(L"ControlNode", nullptr));
    auto* control = nodeCast<ControlNode>(node.get());
    ASSERT_NE(control, nullptr);
    // The created control reports type id 5, counts as type 0 and not as type 20.
    EXPECT_EQ(control->getTypeId(), 5);
    EXPECT_TRUE(control->isOfType(0));
    EXPECT_FALSE(control->isOfType(20));
    EXPECT_EQ(stringw(control->getClassName()), stringw(L"ControlNode"));
    EXPECT_EQ(stringw(control->getTypeName()), stringw(L"ControlNode"));
    // The mask has no Keyboard category, so a control takes keys only once focused, as
    // FocusingTheScene shows.
    EXPECT_EQ(control->getMask(), EventCategory::Driver | EventCategory::System | EventCategory::Mouse |
                                      EventCategory::Node | EventCategory::Game);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_TRUE(control->getWantFocus());
    EXPECT_TRUE(control->getHoverTrack());
    EXPECT_FALSE(control->isFocusOnHover());
    EXPECT_EQ(control->getTemplateName(), kNoName);
    // createNode hands over one reference, which the CountedRef adopts.
    EXPECT_EQ(control->getRefCount(), 1);
}

TEST(ControlStates, NamesAndFallbacks) {
    const ControlStateNames& n = controlStateNames();
    // The shared normal and pressed ids match the names in the struct.
    EXPECT_EQ(normalNameId(), id("Normal"));
    EXPECT_EQ(n.normal, normalNameId());
    EXPECT_EQ(n.pressed, pressedNameId());
    const struct {
        const char* state;
        const char* fallback;  // "" for none
    } table[] = {
        {"Focus", "Normal"},         {"KillFocus", "Normal"},     {"NormalDisable", "Normal"},
        {"FocusDisable", "NormalDisable"}, {"Pressed", "Focus"},  {"KillPressed", "Focus"},
        {"Press", "Focus"},          {"NormalKillHover", "Normal"}, {"FocusHover", "NormalHover"},
        {"FocusKillHover", "Focus"}, {"NormalHover", ""},         {"Normal", ""},
        {"Other", ""},
    };
    for (const auto& row : table) {
        // Normal, NormalHover and any unknown name have no fallback and give kNoName.
        EXPECT_EQ(controlStateTransition(id(row.state)), *row.fallback ? id(row.fallback) : kNoName) << row.state;
    }
    // kNoName itself also gives kNoName.
    EXPECT_EQ(controlStateTransition(kNoName), kNoName);
}
