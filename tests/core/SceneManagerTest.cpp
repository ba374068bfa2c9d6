/*
 * Tests a scene manager's stack of scenes: setting, pushing and closing scenes, refused requests,
 * message boxes, the queued event delivery, input routing, changes asked for while a change is
 * running, held keys, per-scene timer schedulers, the cursor event after a transition, and
 * cloning. SceneStackTest builds a settled stack with build() and clears the recordings, so each
 * test sees only what it causes. Time is driven with advance() and the manager's queue is emptied
 * with deliver(). Transition ends are queued, so many tests check the state between an advance()
 * and the following deliver(). Results are read from each scene's story(), of() and saw() records,
 * the shared trace() and the animator journal.
 */
#include "SceneManagerTestSupport.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace scene_tests;

namespace {

using Strings = std::vector<std::string>;

// Gives the children's names in index order. The manager's children are its scenes, so comparing
// this list shows both which scenes are still attached and whether they lie in stack order.
std::vector<std::string> childNames(const BaseNode* node) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < node->getChildCount(); ++i) names.push_back(nameOf(node->getChild(i)));
    return names;
}

// A stack built and settled: every scene's transition has ended and the
// queue has been delivered.
struct SceneStackTest : SceneManagerFixture {
    // Sets the first scene, pushes the others over it and lets everything
    // settle.
    void build(std::initializer_list<RecordingScene*> scenes) {
        // The first scene is set and each later one is pushed over the top without keeping the
        // covered scene visible. Settling after every step means no push starts while another
        // transition still runs; a push made during a transition cuts that transition short, as a
        // test below shows.
        bool first = true;
        for (RecordingScene* scene : scenes) {
            if (first) {
                // A failed ASSERT inside this void helper returns only from build(), not from the
                // test that called it.
                ASSERT_TRUE(manager->setScene(scene));
            } else {
                ASSERT_TRUE(manager->getTopScene()->pushScene(scene, false));
            }
            first = false;
            settle();
        }
        // Clears what the set-up steps recorded, so a test's expectations start from an empty
        // story.
        for (RecordingScene* scene : scenes) scene->seen.clear();
        animatorJournal().clear();
    }
    // Long enough for every transition of these tests to end, then one more
    // delivery for what the ends queued.
    void settle() {
        // 1000 is far past the advance(150) after which these tests see the default transitions
        // end. The deliver() that follows hands out the ends that were queued when the transitions
        // stopped.
        advance(1000);
        deliver();
    }

    // Fresh scenes for every test, each with the default transition states; makeScene("Bare", 0)
    // below is the form that gives a scene none.
    CountedRef<RecordingScene> a = makeScene("A");
    CountedRef<RecordingScene> b = makeScene("B");
    CountedRef<RecordingScene> c = makeScene("C");
    CountedRef<RecordingScene> d = makeScene("D");
};

}  // namespace

// ---- Setting a scene ----------------------------------------------------------------

TEST_F(SceneStackTest, SetSceneMakesTheSceneTheTopAndPlaysItsOpeningTransition) {
    ASSERT_TRUE(manager->setScene(a.get()));

    EXPECT_EQ(manager->getTopScene(), a.get());
    EXPECT_EQ(a->getParent(), manager.get());
    EXPECT_EQ(a->getManager(), manager.get());
    EXPECT_EQ(a->getOwnerScene(), a.get());
    EXPECT_EQ(a->getChild(0)->getOwnerScene(), a.get());
    // Shown, changed, activated; then its subtree enters "NavTo".
    EXPECT_EQ(a->story(), (Strings{"33 Manager", "36 ->A f", "38 ->A f", "72 NavTo"}));
    EXPECT_TRUE(journalHas("start A.NavTo"));
    // The scene is busy while its opening transition runs, and it only takes the focus once that
    // transition ends.
    EXPECT_TRUE(manager->isBusy(a.get()));
    EXPECT_FALSE(a->isFocused());

    advance(150);
    EXPECT_FALSE(manager->isBusy(a.get()));
    EXPECT_TRUE(a->isFocused()) << "the opened scene takes the focus when its transition ends";
    // The end of the transition is queued: it arrives with the next delivery.
    EXPECT_TRUE(a->of("37").empty());
    deliver();
    EXPECT_EQ(a->of("37"), (Strings{"37 ->A f"}));
}

TEST_F(SceneStackTest, SetSceneReplacesTheStackAndTheOldScenesLeaveAtTheNextDelivery) {
    build({a.get(), b.get()});

    // C is appended as a third child; A and B stay attached until the queue is delivered.
    ASSERT_TRUE(manager->setScene(c.get()));
    EXPECT_EQ(manager->getTopScene(), c.get());
    // The old scenes are told, through their own handlers only, and play nothing.
    EXPECT_EQ(a->story(), (Strings{"36 A>- f", "38 A>- f"}));
    EXPECT_EQ(b->story(), (Strings{"36 B>- f", "38 B>- f"}));
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "B", "C"}));
    // Replacing records a single transition, for the new scene only.
    ASSERT_EQ(manager->getTransitions().size(), 1u);
    EXPECT_EQ(manager->getTransitions()[0].secondScene, c.get());

    // The delivery detaches the replaced scenes, clearing both their parent and their manager.
    deliver();
    EXPECT_EQ(childNames(manager.get()), (Strings{"C"}));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getManager(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(SceneStackTest, SetSceneWithTheCurrentSceneKeepsIt) {
    build({a.get()});
    // Setting the scene that is already current still succeeds. A stays the only child and keeps
    // its manager after the delivery that removes replaced scenes.
    ASSERT_TRUE(manager->setScene(a.get()));
    deliver();
    EXPECT_EQ(childNames(manager.get()), (Strings{"A"}));
    EXPECT_EQ(manager->getTopScene(), a.get());
    EXPECT_EQ(a->getManager(), manager.get());
    // After settling, A has its focus again.
    settle();
    EXPECT_TRUE(a->isFocused());
}

TEST_F(SceneStackTest, SetSceneWithNullEmptiesTheStack) {
    build({a.get(), b.get()});
    // A null scene empties the stack and records no transition. The children still leave only at
    // the next delivery.
    ASSERT_TRUE(manager->setScene(nullptr));
    EXPECT_EQ(manager->getTopScene(), nullptr);
    EXPECT_TRUE(manager->getTransitions().empty());
    deliver();
    EXPECT_EQ(manager->getChildCount(), 0u);
}

TEST_F(SceneStackTest, ASceneWithoutTransitionStatesEndsItsTransitionAtOnce) {
    CountedRef<RecordingScene> bare = makeScene("Bare", 0);
    // With no states to play, the transition ends inside setScene(): there is no busy phase, and
    // the focus arrives without any advance().
    ASSERT_TRUE(manager->setScene(bare.get()));
    EXPECT_FALSE(manager->isBusy(bare.get()));
    EXPECT_TRUE(bare->isFocused());
}

// ---- Pushing -------------------------------------------------------------------------

TEST_F(SceneStackTest, PushCoversTheTopSceneAndHidesItWhenItsTransitionEnds) {
    build({a.get()});

    // false: the covered scene is hidden once its covering transition ends.
    ASSERT_TRUE(a->pushScene(b.get(), false));
    EXPECT_EQ(manager->getTopScene(), b.get());
    EXPECT_EQ(b->getSceneBelow(), a.get());
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "B"}));
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(a->story(), (Strings{"36 A>B f", "38 A>B f", "72 NavFrom"}));
    EXPECT_EQ(b->story(), (Strings{"33 Manager", "36 A>B f", "38 A>B f", "72 NavTo"}));
    EXPECT_EQ(manager->getTransitions().size(), 2u) << "a move of two scenes is recorded once for each";
    EXPECT_TRUE(manager->isBusy(a.get()));
    EXPECT_TRUE(manager->isBusy(b.get()));
    EXPECT_TRUE(a->isVisible()) << "the covered scene shows until its transition ends";

    // Both transitions end within 150, the records are cleared, A is hidden and its scheduler is
    // stopped, while B shows, runs and takes the focus.
    advance(150);
    EXPECT_TRUE(manager->getTransitions().empty());
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->getTimerScheduler()->isEnabled());
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->getTimerScheduler()->isEnabled());
    EXPECT_TRUE(b->isFocused());
    // Each scene gets its own queued transition end.
    deliver();
    EXPECT_EQ(a->of("37"), (Strings{"37 A>B f"}));
    EXPECT_EQ(b->of("37"), (Strings{"37 A>B f"}));
}

TEST_F(SceneStackTest, PushWithKeepVisibleLeavesTheCoveredSceneShownAndRunning) {
    build({a.get()});
    // true keeps A shown and its scheduler running even after everything has settled.
    ASSERT_TRUE(a->pushScene(b.get(), true));
    settle();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->getTimerScheduler()->isEnabled());
    EXPECT_EQ(manager->getTopScene(), b.get());
}

TEST_F(SceneStackTest, PushHidesEverySceneBelowTheCoveredOne) {
    build({a.get()});
    // B keeps A visible; C is then pushed over B without that flag.
    ASSERT_TRUE(a->pushScene(b.get(), true));
    settle();
    ASSERT_TRUE(a->isVisible());
    ASSERT_TRUE(b->pushScene(c.get(), false));
    settle();
    // Hiding reaches past the directly covered scene B: A, which B had kept visible, is hidden and
    // stopped as well.
    for (RecordingScene* scene : {a.get(), b.get()}) {
        EXPECT_FALSE(scene->isVisible()) << nameOf(scene);
        EXPECT_FALSE(scene->getTimerScheduler()->isEnabled()) << nameOf(scene);
    }
    EXPECT_TRUE(c->isVisible());
}

TEST_F(SceneStackTest, NamedTransitionsReplaceTheDefaults) {
    build({a.get()});
    // The two extra ids name the transitions the covered and the covering scene play, in place of
    // NavFrom and NavTo.
    ASSERT_TRUE(a->pushScene(b.get(), false, id("Slide"), id("Fade")));
    EXPECT_TRUE(a->saw("72 Slide"));
    EXPECT_TRUE(b->saw("72 Fade"));
    EXPECT_FALSE(a->saw("72 NavFrom"));
    EXPECT_FALSE(b->saw("72 NavTo"));
    settle();
    EXPECT_FALSE(a->isVisible()) << "the named covering transition ends the cover as NavFrom would";
    a->seen.clear();
    b->seen.clear();

    // For a close, the first id is played by the closing scene and the second by the scene it
    // reveals, replacing NavBackFrom and NavBackTo.
    ASSERT_TRUE(b->closeScene(0, id("Fade"), id("Slide")));
    EXPECT_TRUE(b->saw("72 Fade"));
    EXPECT_TRUE(a->saw("72 Slide"));
    EXPECT_FALSE(b->saw("72 NavBackFrom"));
    EXPECT_FALSE(a->saw("72 NavBackTo"));
    settle();
    EXPECT_EQ(childNames(manager.get()), (Strings{"A"}));
}

TEST_F(SceneStackTest, APushWhileTheTopIsStillOpeningCutsItsTransitionShort) {
    build({a.get()});
    ASSERT_TRUE(a->pushScene(b.get(), false));
    // B is still playing "NavTo" and A "NavFrom" when C comes over B: both
    // are stopped at their ends first.
    ASSERT_TRUE(b->pushScene(c.get(), false));

    // journalIndex() gives a position in the animator journal, or a negative value when the entry
    // is missing; this is why each index is asserted non-negative before the order is compared.
    const int cutB = journalIndex("jump B.NavTo");
    const int cutA = journalIndex("jump A.NavFrom");
    const int coverB = journalIndex("start B.NavFrom");
    ASSERT_GE(cutB, 0);
    ASSERT_GE(cutA, 0);
    ASSERT_GE(coverB, 0);
    // Both cut-short jumps come before B starts covering, so no scene plays two transitions at
    // once.
    EXPECT_LT(cutB, coverB);
    EXPECT_LT(cutA, coverB);
    EXPECT_FALSE(a->isVisible()) << "A's cover ended at once";
    // Only the records of the new push remain.
    ASSERT_EQ(manager->getTransitions().size(), 2u);
    EXPECT_EQ(manager->getTransitions()[0].firstScene, b.get());
    EXPECT_EQ(manager->getTransitions()[1].secondScene, c.get());
    settle();
    EXPECT_TRUE(c->isFocused());
    EXPECT_FALSE(b->isVisible());
}

TEST_F(SceneStackTest, PushWithoutATopAddsTheSceneLastWithoutMakingItTheTop) {
    build({a.get()});
    // With no scene below, B is only added as the last child. The top and B's scene below are left
    // alone, and a single transition is recorded, for B.
    ASSERT_TRUE(manager->pushScene(nullptr, b.get()));
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "B"}));
    EXPECT_EQ(manager->getTopScene(), a.get());
    EXPECT_EQ(b->getSceneBelow(), nullptr);
    EXPECT_EQ(manager->getTransitions().size(), 1u);
}

TEST_F(SceneStackTest, ASceneAlreadyInTheStackCannotBePushedAgain) {
    build({a.get(), b.get()});
    // Pushing A over B would make A the scene below itself: the walks down the
    // stack would never end.
    EXPECT_FALSE(b->pushScene(a.get(), false));
    // A scene cannot be pushed over itself either.
    EXPECT_FALSE(b->pushScene(b.get(), false));
    EXPECT_EQ(manager->getTopScene(), b.get());
    EXPECT_EQ(b->getSceneBelow(), a.get());
    EXPECT_EQ(a->getSceneBelow(), nullptr);
    // A refused push records no transition.
    EXPECT_TRUE(manager->getTransitions().empty());
}

// ---- Popping -------------------------------------------------------------------------

TEST_F(SceneStackTest, CloseRevealsTheSceneBelowAndTheClosedSceneLeavesAfterItsTransition) {
    build({a.get(), b.get()});
    // A was hidden when B's push in build() ended.
    ASSERT_FALSE(a->isVisible());

    // 0 means no scenes are skipped: B closes onto the scene directly below it.
    ASSERT_TRUE(b->closeScene(0));
    EXPECT_EQ(manager->getTopScene(), a.get());
    // The revealed scene shows and runs again at once.
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->getTimerScheduler()->isEnabled());
    // The trailing "b" in these records marks a backward move, where the pushes above recorded
    // "f".
    EXPECT_EQ(b->story(), (Strings{"36 B>A b", "38 B>A b", "72 NavBackFrom"}));
    EXPECT_EQ(a->story(), (Strings{"36 B>A b", "38 B>A b", "72 NavBackTo"}));
    EXPECT_FALSE(a->isFocused());

    advance(150);
    EXPECT_TRUE(a->isFocused());
    // B is still attached after its transition ends. It is removed at the delivery that also hands
    // it its transition end.
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "B"})) << "the closed scene leaves at the next delivery";
    deliver();
    EXPECT_EQ(childNames(manager.get()), (Strings{"A"}));
    EXPECT_EQ(b->of("37"), (Strings{"37 B>A b"})) << "delivered before it left";
    EXPECT_EQ(a->of("37"), (Strings{"37 B>A b"}));
}

TEST_F(SceneStackTest, ClosingOverTwoScenesRemovesTheMiddleOnesFirst) {
    build({a.get(), b.get(), c.get(), d.get()});

    // 2 skips the two scenes between D and A, so D's scene below becomes A at once and A becomes
    // the top.
    ASSERT_TRUE(d->closeScene(2));
    EXPECT_EQ(d->getSceneBelow(), a.get());
    EXPECT_EQ(manager->getTopScene(), a.get());
    EXPECT_TRUE(b->story().empty()) << "the scenes in between play nothing";

    // The first delivery removes the skipped scenes B and C. D stays until its closing transition
    // ends and the next delivery follows.
    deliver();
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "D"}));
    EXPECT_FALSE(a->isFocused());
    advance(150);
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "D"}));
    deliver();
    EXPECT_EQ(childNames(manager.get()), (Strings{"A"}));
}

TEST_F(SceneStackTest, CloseToSceneTypeClosesDownToTheNearestSceneOfTheKind) {
    CountedRef<OtherScene> other = makeScene<OtherScene>("Other");
    build({a.get(), other.get(), b.get(), c.get()});

    // 12345 is a type id that no scene in this stack has; the call fails without starting
    // anything.
    EXPECT_FALSE(c->closeToSceneType(12345)) << "no such kind below";
    EXPECT_EQ(manager->getTopScene(), c.get());
    EXPECT_TRUE(manager->getTransitions().empty());

    // The walk goes down from C, past B, to the nearest OtherScene, which becomes the top. After
    // settling, B and C are gone and A stays below Other.
    ASSERT_TRUE(c->closeToSceneType(OtherScene::kTypeId));
    EXPECT_EQ(manager->getTopScene(), other.get());
    settle();
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "Other"}));
}

// ---- Refusals ----------------------------------------------------------------------------

TEST_F(SceneStackTest, RequestsAreRefusedWithoutChanges) {
    // A "Box" template is registered so the message box cases below fail for the reason their
    // names give, not because the template is missing.
    CountedRef<TemplateCollectionNode> templates(new TemplateCollectionNode(nullptr, nullptr, nullptr));
    CountedRef<BaseNode> boxTemplate(new BaseNode(nullptr, nullptr, nullptr));
    boxTemplate->setName(id("Box"));
    templates->addTemplate(boxTemplate.get());
    manager->setTemplateCollection(templates.get());
    build({a.get(), b.get()});

    const CountedRef<RecordingScene> outsider = makeScene("Outsider");
    // An empty button list for the message box attempts.
    const array<stringw> none;
    struct Case {
        const char* what;
        std::function<bool()> attempt;
    };
    // The stack A, B at rest, or with C pushed over B and both still moving.
    const auto check = [&](const std::vector<Case>& cases, SceneNode* top, const Strings& children,
                           size_t transitions) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            EXPECT_FALSE(test.attempt());
            EXPECT_EQ(manager->getTopScene(), top);
            EXPECT_EQ(childNames(manager.get()), children);
            EXPECT_EQ(manager->getTransitions().size(), transitions);
            EXPECT_EQ(b->getSceneBelow(), a.get());
            EXPECT_TRUE(b->isVisible());
        }
    };

    // At rest: no transition is running, so the count stays 0.
    check(
        {
            {"pushing null", [&] { return manager->pushScene(b.get(), nullptr); }},
            {"closing past the bottom", [&] { return b->closeScene(5); }},
            {"popping to a scene not below", [&] { return manager->popScenes(b.get(), outsider.get()); }},
            {"popping without a target", [&] { return manager->popScenes(b.get(), nullptr); }},
            {"popping a null scene", [&] { return manager->popScenes(nullptr, a.get()); }},
            {"popping upwards", [&] { return manager->popScenes(a.get(), b.get()); }},
            {"a message box without an owner",
             [&] { return manager->showMessageBox(nullptr, id("Box"), none, L"", L"") != nullptr; }},
            {"a message box of a missing template",
             [&] { return manager->showMessageBox(b.get(), id("NoSuchBox"), none, L"", L"") != nullptr; }},
        },
        b.get(), Strings{"A", "B"}, 0u);

    // While C opens over B, both are busy until both transitions end.
    ASSERT_TRUE(b->pushScene(c.get(), true));
    // C was pushed with keepVisible, which is why the shared check can still expect B to be
    // visible. Both scenes are busy, so there are two transition records.
    check(
        {
            {"pushing a busy scene", [&] { return manager->pushScene(nullptr, c.get()); }},
            {"setting a busy scene", [&] { return manager->setScene(c.get()); }},
            {"closing a scene that is still opening", [&] { return c->closeScene(0); }},
            {"popping onto a busy scene", [&] { return manager->popScenes(c.get(), b.get()); }},
            {"a message box over a busy owner",
             [&] { return manager->showMessageBox(c.get(), id("Box"), none, L"", L"") != nullptr; }},
        },
        c.get(), Strings{"A", "B", "C"}, 2u);
}

// ---- Message boxes ---------------------------------------------------------------------

struct MessageBoxTest : SceneStackTest {
    // The "Question" template has 200 by 100 bounds and a "Body" child that carries the box's
    // transition states. It is added to a collection the manager uses before A is built.
    void SetUp() override {
        SceneStackTest::SetUp();
        CountedRef<BaseNode> boxTemplate(new BaseNode(nullptr, nullptr, nullptr));
        boxTemplate->setName(id("Question"));
        boxTemplate->setBounds(vector3df(200.0f, 100.0f, 0.0f));
        // release() gives up the creator's reference; the node stays in use through its parent,
        // which later use of these pointers relies on.
        auto* body = new BaseNode(nullptr, boxTemplate.get(), nullptr);
        body->setName(id("Body"));
        body->release();
        loadStates(body, transitionStates("Box", 100));
        templates->addTemplate(boxTemplate.get());
        manager->setTemplateCollection(templates.get());

        // A distinct owner position makes the box's placement relative to its owner visible in the
        // test below.
        a->setPosition(vector3df(10.0f, 20.0f, 5.0f));
        // A probe under A shows whether input reaches the owner's subtree while the box is open.
        probe = new InputProbe(nullptr, a.get(), nullptr);
        probe->setName(id("OwnerProbe"));
        probe->release();
        build({a.get()});
    }
    // Asks A to show a box from the "Question" template with two buttons. The dynamic_cast gives
    // null when nothing is shown, or when what is shown is not a TestMessageBox.
    TestMessageBox* show() {
        array<stringw> buttons;
        buttons.push_back(L"Yes");
        buttons.push_back(L"No");
        return dynamic_cast<TestMessageBox*>(a->showMessageBox(id("Question"), buttons, L"Title", L"Body text"));
    }
    // Hands a left button press to the manager as device input does, and returns whether any node
    // took it.
    bool click() {
        CountedRef<LeftButtonDownEvent> click(new LeftButtonDownEvent(1, 1));
        return manager->deliver(DeliveryMode::HandleThenChildren, click.get());
    }

    // Owned by the fixture, so the template collection lasts for the whole test.
    CountedRef<TemplateCollectionNode> templates{new TemplateCollectionNode(nullptr, nullptr, nullptr)};
    // Owned by A through its parent link; this is only a plain pointer.
    InputProbe* probe = nullptr;
};

TEST_F(MessageBoxTest, TheBoxIsCentredOnItsOwnerAndGetsTheTemplateAndTexts) {
    TestMessageBox* box = show();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTypeId(), 7);
    EXPECT_EQ(box->getTemplateName(), id("Question"));
    EXPECT_EQ(box->getBounds(), vector3df(200.0f, 100.0f, 0.0f));
    // The box is placed from the owner's position, which enters as 10 and 20, plus a fixed offset;
    // z keeps the owner's value of 5.
    EXPECT_EQ(box->getPosition(), vector3df(10.0f + 400.0f, 20.0f + 350.0f, 5.0f));
    EXPECT_EQ(box->title, stringw(L"Title"));
    EXPECT_EQ(box->body, stringw(L"Body text"));
    ASSERT_EQ(box->buttons.size(), 2u);
    EXPECT_EQ(box->buttons[1], stringw(L"No"));
    EXPECT_NE(box->getTemplateRoot(), nullptr) << "the template was applied";

    EXPECT_EQ(manager->getTopScene(), box);
    EXPECT_EQ(box->getSceneBelow(), a.get());
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "Box"}));
    // The box is held only as a child; show() hands out a plain pointer.
    EXPECT_EQ(box->getRefCount(), 1) << "only the owner's parent holds the box";
    EXPECT_NE(box->getTimerScheduler(), nullptr);
    // Shown, with no change or activation events for anyone; the owner plays nothing.
    EXPECT_EQ(box->of("33"), (Strings{"33 Manager"}));
    EXPECT_TRUE(box->of("36").empty());
    EXPECT_TRUE(a->story().empty());
    EXPECT_TRUE(journalHas("start Box.NavTo"));
}

TEST_F(MessageBoxTest, TheOwnerStaysVisibleAndInputGoesOnlyToTheBox) {
    ASSERT_TRUE(a->isFocused());
    TestMessageBox* box = show();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(a->isFocused());

    // While the box opens, input is dropped and even the owner's probe hears nothing.
    EXPECT_FALSE(click()) << "input waits for the box to open";
    EXPECT_TRUE(trace().empty());
    settle();
    // A box does not hide its owner or stop its scheduler, unlike a push without keepVisible.
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->getTimerScheduler()->isEnabled());
    EXPECT_TRUE(box->isFocused());
    click();
    // Only the box records the click; the owner's probe, still visible, gets nothing.
    EXPECT_EQ(trace(), (Strings{"Box"}));
}

TEST_F(MessageBoxTest, ClosingTheBoxTellsTheOwnerTheResult) {
    // share() adds the test's own reference, so the box can still be inspected after it is removed
    // from the manager.
    CountedRef<TestMessageBox> box = CountedRef<TestMessageBox>::share(show());
    ASSERT_TRUE(box);
    settle();
    a->seen.clear();
    box->seen.clear();
    // The result set before closing is the value the owner receives in its record.
    box->result = 1;
    ASSERT_TRUE(box->closeScene(0));
    EXPECT_EQ(manager->getTopScene(), a.get());
    EXPECT_EQ(a->story(), Strings{}) << "the owner plays no transition and gets no change events";
    // The only transition recorded is the box's own closing.
    EXPECT_EQ(manager->getTransitions().size(), 1u);

    settle();
    EXPECT_EQ(a->story(), (Strings{"39 1"}));
    EXPECT_TRUE(box->of("37").empty()) << "a closing box ends with the result, not a transition end";
    EXPECT_EQ(childNames(manager.get()), (Strings{"A"}));
    EXPECT_FALSE(a->isFocused()) << "the owner's handler decides what follows";
}

TEST_F(MessageBoxTest, WithoutAMessageBoxKindNothingIsShown) {
    testing_support::LogCapture log;
    // Without a maker no box can be built: show() gives null, an error is logged, and the stack is
    // unchanged.
    SceneManager::setMessageBoxMaker(nullptr);
    EXPECT_EQ(show(), nullptr);
    EXPECT_TRUE(log.hasErrors());
    EXPECT_EQ(manager->getTopScene(), a.get());
    EXPECT_EQ(childNames(manager.get()), (Strings{"A"}));
}

// ---- The event queue -------------------------------------------------------------------

namespace {

// Writes its name into the trace when handed an event; may post more from
// inside its handler.
class QueueProbe : public EventReceiver {
public:
    // The Node mask lets node events through to this receiver. The optional flag lets a test see
    // when the receiver is destroyed.
    explicit QueueProbe(std::string name, bool* destroyed = nullptr) : name(std::move(name)), destroyed(destroyed) {
        setMask(EventCategory::Node);
    }
    ~QueueProbe() override {
        if (destroyed) *destroyed = true;
    }
    // Records the name before running the hook, and never takes the event, so routing does not
    // stop here.
    bool handleEvent(Event*) override {
        trace().push_back(name);
        if (onHandle) onHandle();
        return false;
    }
    std::string name;
    bool* destroyed;
    std::function<void()> onHandle;
};

// The returned reference dies at the end of the full expression that posts it, so a queued event
// stays alive only through the queue's own reference.
CountedRef<Event> nodeEvent() { return CountedRef<Event>(new NodeEvent(nullptr)); }

}  // namespace

TEST_F(SceneManagerFixture, QueuedEventsAreDeliveredOldestFirstAndEventsPostedMeanwhileComeNext) {
    CountedRef<QueueProbe> first(new QueueProbe("first"));
    CountedRef<QueueProbe> second(new QueueProbe("second"));
    CountedRef<QueueProbe> third(new QueueProbe("third"));
    CountedRef<QueueProbe> echo(new QueueProbe("echo"));
    CountedRef<QueueProbe> echoOfEcho(new QueueProbe("echo of echo"));
    // Handling "first" posts "echo", and handling "echo" posts "echo of echo", so the test can see
    // where events posted during delivery land.
    first->onHandle = [&] { manager->postEvent(echo.get(), DeliveryMode::HandleOnly, nodeEvent().get()); };
    echo->onHandle = [&] { manager->postEvent(echoOfEcho.get(), DeliveryMode::HandleOnly, nodeEvent().get()); };

    manager->postEvent(first.get(), DeliveryMode::HandleOnly, nodeEvent().get());
    manager->postEvent(second.get(), DeliveryMode::HandleOnly, nodeEvent().get());
    manager->postEvent(third.get(), DeliveryMode::HandleOnly, nodeEvent().get());
    EXPECT_TRUE(trace().empty()) << "nothing is delivered before the next update";
    EXPECT_EQ(manager->getQueuedEventCount(), 3u);

    deliver();
    // What a handler posts is delivered right after the event being handled, ahead of the older
    // "second" and "third"; the same delivery empties the queue.
    EXPECT_EQ(trace(), (Strings{"first", "echo", "echo of echo", "second", "third"}));
    EXPECT_EQ(manager->getQueuedEventCount(), 0u);
}

TEST_F(SceneManagerFixture, TheQueueHoldsTheEventAndTheReceiverUntilDelivery) {
    bool destroyed = false;
    auto* receiver = new QueueProbe("short-lived", &destroyed);
    auto* event = new NodeEvent(nullptr);
    manager->postEvent(receiver, DeliveryMode::HandleOnly, event);
    // 2: the creator's reference plus the one the queue took.
    EXPECT_EQ(event->getRefCount(), 2);
    // Whoever posted lets go before the delivery.
    receiver->release();
    event->release();
    // After the creator lets go, the queue alone keeps the receiver alive.
    EXPECT_FALSE(destroyed);

    deliver();
    EXPECT_EQ(trace(), (Strings{"short-lived"}));
    EXPECT_TRUE(destroyed) << "the queue's reference went with the delivery";
}

TEST_F(SceneManagerFixture, AManagerThatGoesWithEventsQueuedReleasesThem) {
    bool destroyed = false;
    auto* receiver = new QueueProbe("never delivered", &destroyed);
    manager->postEvent(receiver, DeliveryMode::HandleOnly, nodeEvent().get());
    receiver->release();
    // The manager's scheduler is detached before it goes, as in the other tests below that drop
    // the manager.
    manager->setTimerScheduler(nullptr);
    manager.reset();
    // Dropping the manager drops its queue, and with it the only reference to the receiver, which
    // was never handed the event.
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(trace().empty());
}

TEST_F(SceneStackTest, NodesPostThroughTheirManagersQueue) {
    build({a.get()});
    CountedRef<QueueProbe> target(new QueueProbe("target"));
    // A node inside a scene posts through its manager, so the event waits in the same queue and
    // arrives at the same delivery.
    a->getChild(0)->postEvent(target.get(), DeliveryMode::HandleOnly, nodeEvent().get());
    EXPECT_EQ(manager->getQueuedEventCount(), 1u);
    deliver();
    EXPECT_EQ(trace(), (Strings{"target"}));
}

// ---- Routing ------------------------------------------------------------------------------

namespace {

// Scene S: children P (with child P1) and Q, all input probes.
struct InputRoutingTest : SceneStackTest {
    // Builds A's subtree: P with child P1, then Q, in that child order, plus BProbe under B. The
    // scenes are attached later by each test's build().
    void SetUp() override {
        SceneStackTest::SetUp();
        p = new InputProbe(nullptr, a.get(), nullptr);
        p->setName(id("P"));
        p->release();
        p1 = new InputProbe(nullptr, p, nullptr);
        p1->setName(id("P1"));
        p1->release();
        q = new InputProbe(nullptr, a.get(), nullptr);
        q->setName(id("Q"));
        q->release();
        auto* other = new InputProbe(nullptr, b.get(), nullptr);
        other->setName(id("BProbe"));
        other->release();
    }
    // Clears the trace so each call shows only its own walk, then offers a left press at (5, 5)
    // and reports whether any node took it.
    bool sendInput() {
        trace().clear();
        CountedRef<LeftButtonDownEvent> event(new LeftButtonDownEvent(5, 5));
        // The device offers input to the first manager with mode 1.
        return manager->deliver(DeliveryMode::HandleThenChildren, event.get());
    }

    InputProbe* p = nullptr;
    InputProbe* p1 = nullptr;
    InputProbe* q = nullptr;
};

}  // namespace

TEST_F(InputRoutingTest, InputGoesToTheTopScenesSubtreeDeepestFirstThenToTheScene) {
    build({a.get()});
    // The scene's own children run last to first; a child's children before it.
    EXPECT_FALSE(sendInput());
    // Q, the last child, goes first; P's child P1 comes before P; the scene itself comes last.
    EXPECT_EQ(trace(), (Strings{"Q", "P1", "P", "A"}));

    p1->takes = true;
    EXPECT_TRUE(sendInput());
    // Once P1 takes the input, neither P nor A hears it.
    EXPECT_EQ(trace(), (Strings{"Q", "P1"})) << "the first node that takes it ends the walk";
}

TEST_F(InputRoutingTest, OnlyTheTopSceneGetsInputAndNotDuringItsTransition) {
    build({a.get()});
    // B keeps A visible, so only the top rule can explain why A gets no input later.
    ASSERT_TRUE(a->pushScene(b.get(), true));
    EXPECT_FALSE(sendInput());
    EXPECT_TRUE(trace().empty()) << "input is dropped while the top scene opens";

    settle();
    sendInput();
    EXPECT_EQ(trace(), (Strings{"BProbe", "B"})) << "the covered scene, still visible, gets none";
}

// ---- Changes asked for during a change ---------------------------------------------------

namespace {

// Makes the scene push the pop-ups over the top (keeping what they cover
// visible) from its handler of its own opening activation, as a scene that
// announces something the moment it opens does.
void pushOnOpening(RecordingScene* scene, std::vector<RecordingScene*> popups) {
    // Fires only for an activation in which this scene is the one arriving and the move is
    // forward, so a close back onto the scene does not push again. Every push is asked of the
    // opening scene itself; the test checks that they still stack one above the other.
    scene->react = [scene, popups](Event* event) {
        auto* activated = dynamic_cast<SceneActivatedEvent*>(event);
        if (!activated || activated->getSecondScene() != scene || !activated->isForward()) return;
        for (RecordingScene* popup : popups) EXPECT_TRUE(scene->pushScene(popup, true)) << nameOf(popup);
    };
}

struct NestedChangeTest : InputRoutingTest {};

}  // namespace

TEST_F(NestedChangeTest, PushesFromAnOpeningSceneWaitForItsOpeningAndThenStackAboveIt) {
    struct Case {
        const char* what;
        // Covers both ways of opening: a set that replaces the map and a push over it.
        bool setInsteadOfPush;  // the opening scene replaces the map rather than covering it
        int popups;
    };
    const Case cases[] = {
        {"one pop-up over a pushed scene", false, 1},
        {"three pop-ups over a pushed scene", false, 3},
        {"two pop-ups over a set scene", true, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Fresh scenes for each case: none keeps a link from the case before.
        CountedRef<RecordingScene> map = makeScene("Map");
        CountedRef<RecordingScene> shop = makeScene("Shop");
        std::vector<CountedRef<RecordingScene>> held;
        std::vector<RecordingScene*> popups;
        for (int i = 0; i < test.popups; ++i) {
            held.push_back(makeScene(("Popup" + std::to_string(i)).c_str()));
            popups.push_back(held.back().get());
        }
        build({map.get()});
        // The hook is set before the push and cleared as soon as the push returns, so it acts for
        // this opening only.
        pushOnOpening(shop.get(), popups);
        ASSERT_TRUE(test.setInsteadOfPush ? manager->setScene(shop.get()) : map->pushScene(shop.get(), false));
        shop->react = nullptr;
        // The delivery hands out whatever the nested changes queued.
        deliver();

        // The shop finished opening first; each pop-up then covered the one before.
        RecordingScene* top = popups.back();
        EXPECT_EQ(manager->getTopScene(), top);
        Strings stack;
        // Walks down from the top through the scene-below links and builds the list bottom first,
        // to compare with the expected order.
        for (SceneNode* scene = top; scene; scene = scene->getSceneBelow()) stack.insert(stack.begin(), nameOf(scene));
        Strings expected = test.setInsteadOfPush ? Strings{"Shop"} : Strings{"Map", "Shop"};
        for (RecordingScene* popup : popups) expected.push_back(nameOf(popup));
        EXPECT_EQ(stack, expected) << "each scene lies on the one pushed before it";
        EXPECT_EQ(childNames(manager.get()), expected) << "and the children are in stack order";
        // The shop's opening is started and then cut short before the first pop-up starts, so the
        // pushes were made only after the shop had opened.
        EXPECT_LT(journalIndex("start Shop.NavTo"), journalIndex("jump Shop.NavTo"));
        EXPECT_LT(journalIndex("jump Shop.NavTo"), journalIndex("start Popup0.NavTo"));
        // Only the last push still moves: every earlier opening was cut short.
        ASSERT_EQ(manager->getTransitions().size(), 2u);
        // The first record of the two belongs to the last pop-up, the scene still opening.
        EXPECT_EQ(manager->getTransitions()[0].secondScene, top);
        EXPECT_FALSE(sendInput());
        EXPECT_TRUE(trace().empty()) << "no input while the last pop-up opens";

        settle();
        EXPECT_TRUE(manager->getTransitions().empty());
        EXPECT_TRUE(shop->isVisible()) << "the pop-ups keep what they cover shown";
        // The first transition end the shop received is its own opening, "f" for forward, whether
        // it came by a set or a push.
        EXPECT_EQ(shop->of("37").front(), test.setInsteadOfPush ? "37 ->Shop f" : "37 Map>Shop f");
        // Each pop-up in turn takes the input alone and closes onto the one below.
        for (size_t i = popups.size(); i-- > 0;) {
            sendInput();
            EXPECT_EQ(trace(), (Strings{nameOf(popups[i])}));
            ASSERT_TRUE(popups[i]->closeScene(0));
            settle();
        }
        EXPECT_EQ(manager->getTopScene(), shop.get());
        EXPECT_TRUE(shop->isFocused());
        sendInput();
        EXPECT_EQ(trace(), (Strings{"Shop"}));
        EXPECT_EQ(childNames(manager.get()), test.setInsteadOfPush ? Strings{"Shop"} : (Strings{"Map", "Shop"}));
        // Empties the stack so the next case starts with no scenes attached.
        ASSERT_TRUE(manager->setScene(nullptr));
        deliver();
    }
}

TEST_F(NestedChangeTest, ASetAskedForDuringAPushReplacesTheStackOnceThePushIsMade) {
    build({a.get()});
    // The top still reads A while B's push is being made, so the set is asked for from inside that
    // change.
    b->react = [this](Event* event) {
        if (dynamic_cast<SceneActivatedEvent*>(event) && manager->getTopScene() == a.get()) {
            EXPECT_TRUE(manager->setScene(c.get()));
        }
    };
    ASSERT_TRUE(a->pushScene(b.get(), false));
    b->react = nullptr;
    // The set waits for the push to be made and then replaces the stack: C is top, with a single
    // transition record for it.
    EXPECT_EQ(manager->getTopScene(), c.get());
    ASSERT_EQ(manager->getTransitions().size(), 1u);
    EXPECT_EQ(manager->getTransitions()[0].secondScene, c.get());
    // B first opens over A and is then told it is being replaced, through its own handler only.
    EXPECT_EQ(b->story(), (Strings{"33 Manager", "36 A>B f", "38 A>B f", "72 NavTo", "36 B>- f", "38 B>- f"}));
    deliver();
    EXPECT_EQ(childNames(manager.get()), (Strings{"C"}));
    settle();
    EXPECT_TRUE(c->isFocused());
}

TEST_F(NestedChangeTest, ClosesAndMessageBoxesAskedForDuringAChangeAreRefusedAndLogged) {
    CountedRef<TemplateCollectionNode> templates(new TemplateCollectionNode(nullptr, nullptr, nullptr));
    CountedRef<BaseNode> boxTemplate(new BaseNode(nullptr, nullptr, nullptr));
    boxTemplate->setName(id("Box"));
    templates->addTemplate(boxTemplate.get());
    manager->setTemplateCollection(templates.get());
    build({a.get()});

    testing_support::LogCapture log;
    // Runs during B's push, as in the test above. Closes and message boxes are refused; a push is
    // held back as one deferred change, and asking for the same push again is refused.
    b->react = [this](Event* event) {
        if (!dynamic_cast<SceneActivatedEvent*>(event) || manager->getTopScene() != a.get()) return;
        EXPECT_TRUE(manager->isChangingStack());
        EXPECT_FALSE(b->closeScene(0));
        EXPECT_EQ(b->showMessageBox(id("Box"), array<stringw>(), L"", L""), nullptr);
        EXPECT_TRUE(b->pushScene(c.get(), false));
        EXPECT_FALSE(b->pushScene(c.get(), false)) << "a scene waiting to be pushed is not pushed twice";
        EXPECT_EQ(manager->getDeferredChangeCount(), 1u);
    };
    ASSERT_TRUE(a->pushScene(b.get(), false));
    b->react = nullptr;
    // Once the outer push returns, the deferred push of C has been made over B and nothing is left
    // waiting.
    EXPECT_FALSE(manager->isChangingStack());
    EXPECT_EQ(manager->getDeferredChangeCount(), 0u);
    EXPECT_TRUE(log.contains("Refused while the scene stack is being changed"));
    EXPECT_EQ(manager->getTopScene(), c.get());
    EXPECT_EQ(childNames(manager.get()), (Strings{"A", "B", "C"}));
    settle();
    EXPECT_TRUE(c->isFocused());
}

TEST_F(InputRoutingTest, OtherEventsGoToEverySceneBottomFirstUntilOneTakesIt) {
    build({a.get(), b.get()});
    CountedRef<Event> event = nodeEvent();
    // An event that is not input goes to every scene, bottom first, and is taken by none.
    EXPECT_FALSE(manager->routeToChildren(DeliveryMode::HandleOnly, event.get()));
    EXPECT_EQ(a->of("7"), (Strings{"7 -"}));
    EXPECT_EQ(b->of("7"), (Strings{"7 -"}));

    // Once A takes node events, the walk stops at A: A records a second entry and B stays at one.
    a->handles.insert(EventId::NodeEvent);
    EXPECT_TRUE(manager->routeToChildren(DeliveryMode::HandleOnly, event.get()));
    EXPECT_EQ(a->of("7").size(), 2u);
    EXPECT_EQ(b->of("7").size(), 1u);
}

// ---- Held keys ---------------------------------------------------------------------------

namespace {

// Scenes A and B as screens that act on a key: each writes down the key
// events it is handed ("A+27" a press, "A-27" a release). B, when it is the
// pop-up of a case, closes itself at the press it takes, as a notice does.
struct HeldKeyTest : SceneStackTest {
    // Both scenes record every press and release they are handed. B closes itself at a press when
    // the case says so.
    void SetUp() override {
        SceneStackTest::SetUp();
        for (RecordingScene* scene : {a.get(), b.get()}) {
            scene->react = [this, scene](Event* event) {
                const int32_t type = event->getTypeId();
                if (type != EventId::KeyDownEvent && type != EventId::KeyUpEvent) return;
                const int32_t key = static_cast<KeyboardEvent*>(event)->getKey();
                keys.push_back(nameOf(scene) + (type == EventId::KeyDownEvent ? "+" : "-") + std::to_string(key));
                if (type == EventId::KeyDownEvent && scene == b.get() && closesAtPress) b->closeScene();
            };
        }
    }
    // Sends a press or release as device input, then advances five frames of 20, so a pressed key
    // stays held across frames.
    void key(bool down, int32_t code) {
        CountedRef<Event> event(down ? static_cast<Event*>(new KeyDownEvent(0, code, false, false))
                                     : static_cast<Event*>(new KeyUpEvent(0, code, false, false)));
        // As the device hands input to the first manager.
        manager->deliver(DeliveryMode::HandleThenChildren, event.get());
        // A key held across several frames.
        for (int frame = 0; frame < 5; ++frame) advance(20);
    }

    // Set per case from the table's popUp column.
    bool closesAtPress = false;
    Strings keys;
};

}  // namespace

// A key belongs to the screen that received its press: the release reaches it
// only while that screen stayed on top since, and goes nowhere otherwise.
TEST_F(HeldKeyTest, AKeysReleaseReachesOnlyTheScreenOfItsPressWhileThatStayedOnTop) {
    const int32_t esc = 27, enter = 13;
    // down() and up() produce steps for the table, each step sending one key event.
    const auto down = [this](int32_t code) { return [this, code] { key(true, code); }; };
    const auto up = [this](int32_t code) { return [this, code] { key(false, code); }; };
    // Pushes B keeping A shown and lets it settle. openUnsettled leaves B still opening, which is
    // when input is dropped.
    const auto open = [this] { ASSERT_TRUE(a->pushScene(b.get(), true)); settle(); };
    const auto openUnsettled = [this] { ASSERT_TRUE(a->pushScene(b.get(), true)); };
    const auto close = [this] { ASSERT_TRUE(b->closeScene()); settle(); };
    // Tells the manager the window lost the keys, which forgets any key that is held.
    const auto lostFocus = [this] {
        CountedRef<WindowFocusEvent> event(new WindowFocusEvent(false));
        manager->deliver(DeliveryMode::HandleThenChildren, event.get());
    };
    const struct {
        const char* what;
        bool popUp;  // B opened over A first, closing itself at the press it takes
        std::vector<std::function<void()>> steps;
        Strings keys;
    } cases[] = {
        {"a tap", false, {down(esc), up(esc)}, {"A+27", "A-27"}},
        {"a pop-up the press closed", true, {down(esc), up(esc)}, {"B+27"}},
        {"a screen opened while the key is held", false, {down(esc), open, up(esc)}, {"A+27"}},
        {"a screen covered and shown again while the key is held", false, {down(esc), open, close, up(esc)},
         {"A+27"}},
        {"the key's repeats while its screen stays on top", false, {down(esc), down(esc), up(esc)},
         {"A+27", "A+27", "A-27"}},
        {"the key's repeats once another screen is on top", false, {down(esc), open, down(esc), up(esc)},
         {"A+27"}},
        {"a release whose press was never seen", false, {up(esc)}, {}},
        {"a press after the window lost the keys is a press of its own", false,
         {down(esc), lostFocus, open, down(esc), up(esc)}, {"A+27", "B+27", "B-27"}},
        {"a press while the screen on top still opens", false, {openUnsettled, down(esc), [this] { settle(); }, up(esc)},
         {}},
        {"each key belongs to its own screen", false, {down(esc), open, down(enter), up(esc), up(enter)},
         {"A+27", "B+13", "B-13"}},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty stack that has settled, with A set anew.
        manager->setScene(nullptr);
        settle();
        closesAtPress = c.popUp;
        build({a.get()});
        if (c.popUp) open();
        keys.clear();
        for (const auto& step : c.steps) step();
        EXPECT_EQ(keys, c.keys) << c.what;
        // A key left held by a case is forgotten before the next one.
        lostFocus();
    }
}

TEST_F(SceneManagerFixture, UpwardRoutesEndAtTheManager) {
    CountedRef<Event> event = nodeEvent();
    // With no parent, an upward route ends at the manager and reports true.
    EXPECT_TRUE(manager->routeToParent(DeliveryMode::HandleThenParent, event.get()));

    CountedRef<node_tests::RecordingNode> parent(new node_tests::RecordingNode(nullptr, nullptr, nullptr));
    // With a parent, the event goes on to it: the parent records exactly one, and the route
    // reports false here.
    manager->setParent(parent.get());
    EXPECT_FALSE(manager->routeToParent(DeliveryMode::HandleOnly, event.get()));
    EXPECT_EQ(parent->of(EventId::NodeEvent).size(), 1u);
    manager->setParent(nullptr);
}

TEST_F(SceneManagerFixture, AManagerInsideAnotherKeepsSceneSetUpEventsToItself) {
    // A manager whose parent is another manager, with one scene that has no transition states.
    CountedRef<SceneManager> inner(new SceneManager(nullptr, nullptr, manager.get()));
    CountedRef<RecordingScene> scene = makeScene("Inner", 0);
    inner->addChild(scene.get());
    // Neither of these two kinds reaches the inner manager's scene through routeToChildren; a
    // plain node event does.
    for (int32_t typeId : {EventId::SceneShownEvent, EventId::NodeEvent34}) {
        CountedRef<Event> event(typeId == EventId::SceneShownEvent ? static_cast<Event*>(new SceneShownEvent(manager.get()))
                                                                 : new NodeEvent34(nullptr));
        EXPECT_FALSE(inner->routeToChildren(DeliveryMode::HandleThenChildren, event.get()));
    }
    EXPECT_TRUE(scene->seen.empty());
    CountedRef<Event> other = nodeEvent();
    inner->routeToChildren(DeliveryMode::HandleOnly, other.get());
    EXPECT_EQ(scene->seen, (Strings{"7 -"}));
}

// ---- Scene shown and template events ------------------------------------------------------

TEST_F(SceneStackTest, SceneShownGoesToTheSceneAndWhenUnhandledToItsSubtree) {
    for (bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "the scene takes it" : "the scene leaves it");
        CountedRef<RecordingScene> scene = makeScene(handled ? "Taker" : "Leaver", 0);
        CountedRef<node_tests::RecordingNode> child(new node_tests::RecordingNode(nullptr, nullptr, nullptr));
        scene->addChild(child.get());
        // In the second pass the scene takes the shown event itself.
        if (handled) scene->handles.insert(EventId::SceneShownEvent);
        ASSERT_TRUE(manager->setScene(scene.get()));
        EXPECT_EQ(scene->of("33"), (Strings{"33 Manager"}));
        const auto shown = child->of(EventId::SceneShownEvent);
        // The child gets the event only when the scene leaves it, and the node it carries is the
        // manager.
        EXPECT_EQ(shown.size(), handled ? 0u : 1u);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].node, manager.get());
        }
        // Removes the scene replaced by the next pass's setScene.
        deliver();
    }
}

TEST_F(SceneStackTest, ANewTemplateCollectionReachesEverySceneAndItsNodes) {
    build({a.get(), b.get()});
    CountedRef<node_tests::RecordingNode> child(new node_tests::RecordingNode(nullptr, nullptr, nullptr));
    a->addChild(child.get());
    CountedRef<TemplateCollectionNode> templates(new TemplateCollectionNode(nullptr, nullptr, nullptr));
    templates->setName(id("Templates"));

    // Setting a collection sends an event naming it to every scene in the stack and to the nodes
    // below them.
    manager->setTemplateCollection(templates.get());
    EXPECT_EQ(manager->getTemplateCollection(), templates.get());
    EXPECT_EQ(a->of("34"), (Strings{"34 Templates"}));
    EXPECT_EQ(b->of("34"), (Strings{"34 Templates"}));
    ASSERT_EQ(child->of(EventId::NodeEvent34).size(), 1u);

    manager->setTemplateCollection(nullptr);
    // Clearing the collection sends nothing; A still has one record.
    EXPECT_EQ(a->of("34").size(), 1u) << "taking the collection away sends nothing";
    EXPECT_EQ(manager->getTemplateCollection(), nullptr);
}

// ---- Per-scene timer schedulers ---------------------------------------------------------

TEST_F(SceneStackTest, EveryOpenedSceneGetsItsOwnSchedulerRegisteredAfterTheOtherReceivers) {
    build({a.get(), b.get()});
    TimerScheduler* first = a->getTimerScheduler();
    TimerScheduler* second = b->getTimerScheduler();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Every scene scheduler is registered with the same order value, kept apart from the other
    // receivers.
    EXPECT_EQ(registry.orderOf(first), SceneManager::kSceneSchedulerOrder);
    EXPECT_EQ(registry.orderOf(second), SceneManager::kSceneSchedulerOrder);
    EXPECT_EQ(manager->getSceneSchedulerCount(), 2u);
    // The states of the scene's nodes play on it.
    EXPECT_EQ(a->getChild(0)->getOwnerScene()->getTimerScheduler(), first);
}

TEST_F(SceneStackTest, ACoveredSceneStopsItsSchedulerUntilItIsRevealed) {
    build({a.get(), b.get()});
    EXPECT_FALSE(a->getTimerScheduler()->isEnabled());
    ASSERT_TRUE(b->closeScene(0));
    // The revealed scene's scheduler runs again as soon as the close starts.
    EXPECT_TRUE(a->getTimerScheduler()->isEnabled()) << "at once, before the transitions end";
}

TEST_F(SceneStackTest, ASceneSchedulerLeavesTheDeviceWithItsScene) {
    build({a.get(), b.get()});
    // share() keeps the scheduler alive after B lets it go, so its registration and reference
    // count can be checked.
    CountedRef<TimerScheduler> bScheduler = CountedRef<TimerScheduler>::share(b->getTimerScheduler());
    ASSERT_TRUE(b->closeScene(0));
    settle();
    EXPECT_EQ(registry.find(bScheduler.get()), -1);
    EXPECT_EQ(b->getTimerScheduler(), nullptr);
    // After B leaves, the scheduler is off the registry and B no longer points at it.
    EXPECT_EQ(bScheduler->getRefCount(), 1) << "only this test still holds it";
    EXPECT_EQ(manager->getSceneSchedulerCount(), 1u);
    EXPECT_EQ(sceneSchedulersRegistered(), 1u);
}

TEST_F(SceneStackTest, OpeningAndClosingScenesDoesNotGrowTheDevicesReceivers) {
    build({a.get()});
    const size_t receivers = registry.entries.size();
    // Twenty push-and-close rounds: every dialog's scheduler must leave the registry with the
    // dialog.
    for (int round = 0; round < 20; ++round) {
        CountedRef<RecordingScene> dialog = makeScene("Dialog");
        ASSERT_TRUE(a->pushScene(dialog.get(), false));
        settle();
        ASSERT_TRUE(dialog->closeScene(0));
        settle();
    }
    EXPECT_EQ(registry.entries.size(), receivers);
    // Replacing the stack likewise takes A's scheduler off the registry, leaving only B's.
    ASSERT_TRUE(manager->setScene(b.get()));
    settle();
    EXPECT_EQ(sceneSchedulersRegistered(), 1u) << "replaced scenes take theirs along too";
    EXPECT_GE(registry.find(b->getTimerScheduler()), 0);
}

TEST_F(SceneStackTest, AManagerThatGoesTakesItsSceneSchedulersOffTheDevice) {
    build({a.get(), b.get()});
    ASSERT_EQ(sceneSchedulersRegistered(), 2u);
    // As in the queue test, the manager's scheduler is detached before the manager goes.
    manager->setTimerScheduler(nullptr);
    manager.reset();
    // The manager's going takes every scene scheduler off the registry and detaches its scenes.
    EXPECT_EQ(sceneSchedulersRegistered(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    // A scene kept elsewhere keeps a scheduler it can still point at.
    ASSERT_NE(a->getTimerScheduler(), nullptr);
    // A scene that outlives the manager keeps a scheduler that is stopped.
    EXPECT_FALSE(a->getTimerScheduler()->isEnabled());
}

namespace {

// A scene that can be a timer on its own scene scheduler, as the level is.
class TimedScene : public RecordingScene, public TimerListener {
public:
    // Both a scene and a timer listener. The destructor sets the test's flag, so the test can see
    // when the last reference goes.
    explicit TimedScene(bool* destroyed) : RecordingScene(nullptr, nullptr, nullptr), destroyed_(destroyed) {}
    ~TimedScene() override { *destroyed_ = true; }
    bool onTimer(uint32_t) override { return true; }

private:
    bool* destroyed_;
};

}  // namespace

TEST_F(SceneManagerFixture, AManagerThatGoesLetsGoOfASceneTimedOnItsOwnScheduler) {
    bool destroyed = false;
    CountedRef<TimedScene> scene(new TimedScene(&destroyed));
    ASSERT_TRUE(manager->setScene(scene.get()));
    // Both bases declare these accessors, so every call is qualified. The scene is then made a
    // listener on its own scene scheduler.
    TimerScheduler* own = scene->SceneNode::getTimerScheduler();
    ASSERT_NE(own, nullptr);
    scene->TimerListener::setTimerScheduler(own);
    manager->setTimerScheduler(nullptr);
    manager.reset();
    // After the manager goes, the listener no longer points at the scheduler, and only the test's
    // reference remains; dropping it destroys the scene.
    EXPECT_EQ(scene->TimerListener::getTimerScheduler(), nullptr);
    EXPECT_EQ(scene->getRefCount(), 1) << "only the test holds it";
    scene.reset();
    EXPECT_TRUE(destroyed);
}

// ---- Hover after a transition ------------------------------------------------------------

namespace {

struct FixedCursor : ICursorPositionSource {
    // Always reports (12, 34) and success.
    bool getCursorPosition(int32_t& x, int32_t& y) const override {
        x = 12;
        y = 34;
        return true;
    }
};

}  // namespace

TEST_F(InputRoutingTest, WhenATransitionEndsTheSceneHearsWhereTheCursorIs) {
    FixedCursor cursor;
    for (bool withCursor : {false, true}) {
        SCOPED_TRACE(withCursor ? "with a cursor" : "without a cursor");
        // Without a source the manager has no cursor position to send.
        manager->setCursorPositionSource(withCursor ? &cursor : nullptr);
        a->seen.clear();
        // In the second pass A is already the current scene, and setting it again still plays its
        // opening.
        ASSERT_TRUE(manager->setScene(a.get()));
        trace().clear();
        deliver();
        EXPECT_TRUE(trace().empty()) << "nothing while the scene opens";
        // After the transition ends, the next delivery hands the cursor event to the subtree in
        // the input order and then to A.
        advance(150);
        deliver();
        if (withCursor) {
            // Its subtree first, then the scene: hover states follow a cursor that did not move.
            EXPECT_EQ(trace(), (Strings{"Q", "P1", "P", "A"}));
            EXPECT_TRUE(a->saw("20"));
        } else {
            EXPECT_TRUE(trace().empty());
        }
    }
    // The source is a local object, so the manager must not keep pointing at it after this test.
    manager->setCursorPositionSource(nullptr);
}

// ---- The manager as a node ---------------------------------------------------------------

TEST_F(SceneStackTest, AManagerTakesInputAndItsCloneHasNoScenes) {
    // The manager accepts all four event categories.
    EXPECT_TRUE(manager->takesCategory(EventCategory::Keyboard));
    EXPECT_TRUE(manager->takesCategory(EventCategory::Mouse));
    EXPECT_TRUE(manager->takesCategory(EventCategory::Node));
    EXPECT_TRUE(manager->takesCategory(EventCategory::System));
    EXPECT_EQ(manager->getTypeId(), 22);
    EXPECT_TRUE(manager->isOfType(0));
    EXPECT_FALSE(manager->isOfType(6));

    build({a.get(), b.get()});
    manager->setPosition(vector3df(0.0f, 0.0f, -4000.0f));
    // Queues an event on the original so the clone's empty queue shows the queue is not copied.
    manager->postEvent(a.get(), DeliveryMode::HandleOnly, CountedRef<Event>(new NodeEvent(nullptr)).get());
    // The clone keeps the name and the position but starts with no scenes, no transitions and no
    // queued events. The original keeps both of its scenes.
    CountedRef<BaseNode> copy(manager->clone(nullptr, nullptr));
    SceneManager* clone = nodeCast<SceneManager>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getName(), id("Manager"));
    EXPECT_EQ(clone->getPosition(), vector3df(0.0f, 0.0f, -4000.0f));
    EXPECT_EQ(clone->getChildCount(), 0u);
    EXPECT_EQ(clone->getTopScene(), nullptr);
    EXPECT_TRUE(clone->getTransitions().empty());
    EXPECT_EQ(clone->getQueuedEventCount(), 0u);
    EXPECT_EQ(manager->getChildCount(), 2u);
}
