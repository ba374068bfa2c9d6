// The tutorial controller over a plain owner scene: reading the steps, the
// window and the arrows of each step, message steps that wait for their own
// press, and the end of the tutorial.
#include "engine/controls/ButtonNode.h"
#include "engine/core/ControlNode.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameEvents.h"
#include "game/tutorial/GTutorial.h"
#include "support/LogCapture.h"
#include "tutorial/TutorialTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace tutorial_testing;
using game::GTutorial;
using testing_support::LogCapture;

namespace {

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = CountedRef<ControlNode>(new ControlNode(nullptr, nullptr, nullptr));
        level = CountedRef<FakeLevel>(new FakeLevel());
    }
    CountedRef<GTutorial> load(const std::string& xml, bool withWindow = true) {
        CountedRef<TemplateCollectionNode> templates = makeTemplates(withWindow);
        CountedRef<GTutorial> tutorial(new GTutorial(owner.get(), templates.get(), nullptr));
        CountedRef<XmlReader> reader = readerOf(xml);
        loaded = tutorial->load(*reader, level.get());
        return tutorial;
    }
    bool press(GTutorial& tutorial, const char* name) {
        CountedRef<Event> event = pressOf(name);
        return tutorial.handleEvent(event.get());
    }

    CountedRef<ControlNode> owner;
    CountedRef<FakeLevel> level;
    bool loaded = false;
};

const char* const kTwoMessages = R"(<Tutorial>
  <Hint MessageBox="true"><Text Value="First"/><Actions><Action Type="GeneratePauseRequest"/></Actions></Hint>
  <Hint MessageBox="true"><Text Value="Second"/></Hint>
  <Hint><Text Value="Third"/><Actions><Action Type="ControlPress" Controls="HotelsButton"/></Actions></Hint>
</Tutorial>)";

}  // namespace

TEST_F(TutorialTest, StepsAreReadWithTheirDefaults) {
    CountedRef<GTutorial> tutorial = load(R"(<?xml version="1.0"?>
<!-- a comment -->
<Tutorial>
  <Hint/>
  <Hint MessageBox="true" Linnet="True">
    <Position Value="100;200;7"/>
    <TextBgType Value="2"/>
    <TextPosition Value="-5;-6;40"/>
    <Text Value="%Tutorial_L1_Welcome%"></Text>
    <ImageFilename Value="images/x.png"/>
    <Unknown><Text Value="not mine"/></Unknown>
    <Actions>
      <Action Type="Timed" Time="50"/>
      <Action Type="Fly"/>
      <Action Type="WaitDirty"></Action>
    </Actions>
    <Arrows><Arrow Position="10;20" Rotation="90"/><Arrow Position="1;2;3"/></Arrows>
  </Hint>
</Tutorial>
<Tutorial><Hint/></Tutorial>)");
    ASSERT_TRUE(loaded);
    const auto& steps = tutorial->getSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FALSE(steps[0].messageBox);
    EXPECT_FALSE(steps[0].linnet);
    EXPECT_EQ(steps[0].position, vector3df(570, 516, 0));
    EXPECT_EQ(steps[0].textPosition, vector3df(-35, -11, 1));
    EXPECT_EQ(steps[0].textBgType, 0);
    EXPECT_TRUE(steps[0].actions.empty());

    const auto& full = steps[1];
    EXPECT_TRUE(full.messageBox);
    EXPECT_FALSE(full.linnet);  // only the exact text "true" counts
    EXPECT_EQ(full.position, vector3df(100, 200, 7));
    EXPECT_EQ(full.textBgType, 2);
    EXPECT_EQ(full.textPosition, vector3df(-5, -6, 1));
    EXPECT_EQ(stringc(full.stepText), "%Tutorial_L1_Welcome%");
    EXPECT_EQ(full.imageFilename, "images/x.png");
    EXPECT_EQ(full.actions.size(), 2u);  // the unknown type is skipped
    ASSERT_EQ(full.arrows.size(), 2u);
    EXPECT_EQ(full.arrows[0].position, vector3df(10, 20, 0));
    EXPECT_EQ(full.arrows[0].rotation, vector3df(0, 0, 90));
    EXPECT_EQ(full.arrows[1].rotation, vector3df(0, 0, 0));
}

TEST_F(TutorialTest, LoadFailsWithALogWithoutTheWindowTemplateOrATutorial) {
    {
        LogCapture log;
        CountedRef<GTutorial> tutorial = load(kTwoMessages, false);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(tutorial->hasSteps());
        EXPECT_TRUE(log.contains("TutorialWindow"));
        tutorial->start();
        EXPECT_FALSE(tutorial->update(20));
        EXPECT_FALSE(press(*tutorial, "Button"));
    }
    LogCapture log;
    load("<Steps><Hint/></Steps>");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.hasErrors());
}

TEST_F(TutorialTest, EachMessageStepWaitsForItsOwnPressOfTheWindowButton) {
    CountedRef<GTutorial> tutorial = load(kTwoMessages);
    ASSERT_TRUE(loaded);
    tutorial->start();
    EXPECT_EQ(level->received(EventId::GPauseRequestEvent).size(), 1u);  // the level pauses for the message
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getStepIndex(), 0);

    EXPECT_FALSE(press(*tutorial, "Button"));  // seen, not swallowed: the window's button still works
    const auto pauses = level->received(EventId::GPauseRequestEvent);
    ASSERT_GE(pauses.size(), 2u);
    EXPECT_FALSE(static_cast<game::GPauseRequestEvent*>(pauses[1])->isPause());
    EXPECT_TRUE(tutorial->update(20));
    ASSERT_EQ(tutorial->getStepIndex(), 1);
    EXPECT_FALSE(tutorial->isWindowButtonPressed());
    EXPECT_EQ(stringc(tutorial->getWindowText()->getText()), "Second");
    EXPECT_TRUE(tutorial->getOkButton()->isVisible());

    // The second message stays until it is answered too.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(tutorial->update(20));
    EXPECT_EQ(tutorial->getStepIndex(), 1);
    press(*tutorial, "Button");
    tutorial->update(20);
    EXPECT_EQ(tutorial->getStepIndex(), 2);

    // The button does not end a step that is no message, and is not shown there.
    EXPECT_FALSE(tutorial->getOkButton()->isVisible());
    press(*tutorial, "Button");
    tutorial->update(20);
    EXPECT_EQ(tutorial->getStepIndex(), 2);
    EXPECT_TRUE(press(*tutorial, "JoysButton"));  // blocked by the step's action
    EXPECT_FALSE(press(*tutorial, "HotelsButton"));
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_TRUE(tutorial->isFinished());
}

TEST_F(TutorialTest, WindowAndArrowsFollowTheStep) {
    CountedRef<GTutorial> tutorial = load(R"(<Tutorial>
  <Hint><Position Value="300;400"/><TextPosition Value="5;15"/><Text Value="Look here"/>
    <Actions><Action Type="Timed" Time="20"/></Actions>
    <Arrows><Arrow Position="40;50;0" Rotation="180"/><Arrow Position="60;70;0"/></Arrows></Hint>
  <Hint><Actions><Action Type="Timed" Time="20"/></Actions><Arrows><Arrow Position="1;1;0"/></Arrows></Hint>
  <Hint Linnet="true"><Actions><Action Type="Timed" Time="20"/></Actions></Hint>
</Tutorial>)");
    ASSERT_TRUE(loaded);
    BaseNode* window = tutorial->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), owner.get());
    EXPECT_FALSE(window->isVisible());
    BaseNode* arrows = tutorial->getArrowLayer();
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->getPosition().Z, 2000.0f);

    tutorial->start();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getPosition(), vector3df(300, 400, 1999));
    EXPECT_EQ(tutorial->getWindowText()->getPosition(), vector3df(5, 15, 1));
    EXPECT_TRUE(tutorial->getSkipButton()->isVisible());
    EXPECT_EQ(tutorial->getSkipButton()->getPosition().Y, 100.0f);
    ASSERT_EQ(arrows->getChildren().size(), 2u);
    EXPECT_EQ(arrows->getChildren()[0]->getPosition(), vector3df(40, 50, 0));
    EXPECT_EQ(arrows->getChildren()[0]->getRotation(), vector3df(0, 0, 180));

    // Neither text nor Linnet: only the arrows.
    tutorial->update(20);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(arrows->getChildren().size(), 1u);
    // The skip button of a hidden window does nothing.
    EXPECT_TRUE(press(*tutorial, "SkipTutorialButton"));

    // Linnet without text: the window without its text and skip button.
    tutorial->update(20);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tutorial->getWindowText()->isVisible());
    EXPECT_FALSE(tutorial->getSkipButton()->isVisible());
    EXPECT_TRUE(arrows->getChildren().empty());
    EXPECT_FALSE(press(*tutorial, "SkipTutorialButton"));  // the owner handles the skip

    // After the last step the window and the arrows go.
    EXPECT_TRUE(tutorial->update(20));
    EXPECT_TRUE(tutorial->isFinished());
    EXPECT_FALSE(tutorial->update(20));
    EXPECT_EQ(tutorial->getWindow(), nullptr);
    EXPECT_TRUE(owner->getChildren().empty());
    EXPECT_FALSE(press(*tutorial, "JoysButton"));
}

TEST_F(TutorialTest, AStepWithoutActionsOrMessageBoxEndsOnlyWhenStopped) {
    CountedRef<GTutorial> tutorial = load(R"(<Tutorial><Hint><Text Value="Forever"/></Hint></Tutorial>)");
    ASSERT_TRUE(loaded);
    tutorial->start();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(tutorial->update(100));
    press(*tutorial, "Button");
    EXPECT_TRUE(tutorial->update(100));
    EXPECT_EQ(tutorial->getStepIndex(), 0);
    tutorial->stop();
    EXPECT_TRUE(tutorial->isFinished());
    EXPECT_EQ(tutorial->getWindow(), nullptr);
    EXPECT_TRUE(owner->getChildren().empty());
}

// A step names what it talks about; its window stays off it, shrinking only
// when no place at full size is free, and an arrow may lie only on what it
// points at. Two bands of subjects leave a gap of `gap` pixels between them.
TEST_F(TutorialTest, WindowsShrinkOnlyWhereNoPlaceIsFreeAndArrowsLieOnlyOnTheirTarget) {
    struct Case {
        float gap;
        float scale;
    };
    for (const Case& c : {Case{200.0f, 1.0f}, Case{165.0f, 0.85f}, Case{140.0f, 0.7f}}) {
        SCOPED_TRACE(c.gap);
        owner->removeAllChildren();
        const auto band = [&](const char* name, float top, float bottom) {
            BaseNode* node = new BaseNode(nullptr, owner.get(), nullptr);
            node->setName(makeNameId(name));
            node->setPosition(vector3df(0.0f, top, 0.0f));
            node->setBounds(vector3df(1024.0f, bottom - top, 0.0f));
            node->release();  // the owner holds it
        };
        band("Upper", 64.0f, 300.0f);
        band("Lower", 300.0f + c.gap, 620.0f);
        CountedRef<GTutorial> tutorial = load(R"(<Tutorial>
          <Hint><Position Value="300;330;0"/><Text Value="Look"/><Subject Nodes="Upper;Lower"/>
            <Actions><Action Type="Timed" Time="100"/></Actions>
            <Arrows><Arrow Position="500;310;0" Rotation="90" Target="Upper"/></Arrows></Hint>
        </Tutorial>)");
        ASSERT_TRUE(loaded);
        const game::GTutorialStep& step = tutorial->getSteps()[0];
        EXPECT_EQ(step.arrows[0].target, makeNameId("Upper"));
        EXPECT_EQ(step.subjectNodes.size(), 2u);
        tutorial->start();
        EXPECT_FLOAT_EQ(tutorial->getWindow()->getScale().X, c.scale);
        EXPECT_TRUE(tutorial->coverFaults(step).empty()) << tutorial->coverFaults(step).front().c_str();
        // The arrow lies on the band it points at, but not on the other.
        game::GTutorialStep across = step;
        across.arrows[0].target = makeNameId("Lower");
        EXPECT_FALSE(tutorial->coverFaults(across).empty());
        tutorial->stop();
    }
}

// A screen's own words stay in sight: a title where the window would stand
// sends the window off its letters. An arrow that names its control reaches
// it with its tip and lies on no other button or text: two tabs one above the
// other (a count drawn on the lower one), and arrows at the lower tab from
// above across the upper tab, lying on the lower tab at a size that fits it,
// and pointing elsewhere.
TEST_F(TutorialTest, TheWindowLeavesTheScreensWordsAndAnArrowLiesOnlyOnTheControlItNames) {
    const auto add = [&](BaseNode* node, const char* name, const rectf& rect) {
        node->setName(makeNameId(name));
        node->setPosition(vector3df(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, 0.0f));
        node->setBounds(vector3df(rect.getWidth(), rect.getHeight(), 0.0f));
        node->release();  // the owner holds it
        return node;
    };
    add(new ButtonNode(nullptr, owner.get(), nullptr), "UpperTab", rectf(6.0f, 634.0f, 142.0f, 674.0f));
    add(new ButtonNode(nullptr, owner.get(), nullptr), "LowerTab", rectf(6.0f, 678.0f, 142.0f, 718.0f));
    static_cast<TextNode*>(add(new TextNode(nullptr, owner.get(), nullptr), "LowerCount",
                               rectf(48.0f, 684.0f, 80.0f, 708.0f)))
        ->setText(L"4/4");
    CountedRef<GTutorial> tutorial = load(R"(<Tutorial>
      <Hint><Position Value="300;400;0"/><Text Value="Click the lower tab"/>
        <Actions><Action Type="ControlPress" Controls="LowerTab"/></Actions>
        <Arrows><Arrow Position="120;678;0" Rotation="90" Target="LowerTab"/></Arrows></Hint>
      <Hint><Actions><Action Type="ControlPress" Controls="LowerTab"/></Actions>
        <Arrows><Arrow Position="92;698;0" Rotation="180" Scale="0.6" Target="LowerTab"/></Arrows></Hint>
      <Hint><Actions><Action Type="ControlPress" Controls="LowerTab"/></Actions>
        <Arrows><Arrow Position="500;200;0" Rotation="90" Target="LowerTab"/></Arrows></Hint>
    </Tutorial>)");
    ASSERT_TRUE(loaded);
    const std::vector<game::GTutorialStep>& steps = tutorial->getSteps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[1].arrows[0].scale, 0.6f);
    tutorial->start();
    // The title goes where the window stands while nothing else is there.
    const rectf written = tutorial->windowRect(steps[0]);
    ASSERT_GT(written.getArea(), 0.0f);
    auto* title = static_cast<TextNode*>(add(new TextNode(nullptr, owner.get(), nullptr), "Title", written));
    title->setText(L"Where to next?");
    EXPECT_FALSE(tutorial->windowRect(steps[0]).isRectCollided(written)) << "the window covers the title";
    const auto faultsOf = [&](size_t step) {
        std::string all;
        for (const stringc& fault : tutorial->coverFaults(steps[step])) all += std::string(fault.c_str()) + "\n";
        return all;
    };
    EXPECT_NE(faultsOf(0).find("lies on UpperTab"), std::string::npos) << faultsOf(0);
    EXPECT_EQ(faultsOf(1), "");
    tutorial->showStepAt(1);
    ASSERT_EQ(tutorial->getArrowLayer()->getChildren().size(), 1u);
    EXPECT_EQ(tutorial->getArrowLayer()->getChildren()[0]->getScale(), vector3df(0.6f, 0.6f, 1.0f));
    EXPECT_NE(faultsOf(2).find("off its target LowerTab"), std::string::npos) << faultsOf(2);
    tutorial->stop();
}

// A button name may stand in two groups of which only one is shown (the
// HUD's hotel and joy groups each have a first feature button): what a step
// asks to press, and what its arrow points at, is the shown one.
TEST_F(TutorialTest, AStepsControlIsTheShownOneOfItsName) {
    const auto group = [&](const char* name, bool visible, float left) {
        BaseNode* node = new BaseNode(nullptr, owner.get(), nullptr);
        node->setName(makeNameId(name));
        node->setVisible(visible);
        node->release();  // the owner holds it
        BaseNode* button = new BaseNode(nullptr, node, nullptr);
        button->setName(makeNameId("FeatureButton"));
        button->setPosition(vector3df(left, 600.0f, 0.0f));
        button->setBounds(vector3df(100.0f, 90.0f, 0.0f));
        button->release();
    };
    group("HiddenGroup", false, 100.0f);
    group("ShownGroup", true, 600.0f);
    CountedRef<GTutorial> tutorial = load(R"(<Tutorial>
      <Hint><Position Value="300;330;0"/><Text Value="Press"/>
        <Actions><Action Type="ControlPress" Controls="FeatureButton"/></Actions>
        <Arrows><Arrow Position="650;560;0" Rotation="90" Target="FeatureButton"/></Arrows></Hint>
    </Tutorial>)");
    ASSERT_TRUE(loaded);
    const game::GTutorialStep& step = tutorial->getSteps()[0];
    std::vector<std::string> found;
    for (const game::GTutorialSubject& subject : tutorial->stepSubjects(step)) {
        found.push_back(subject.what.c_str());
        EXPECT_FLOAT_EQ(subject.rect.UpperLeftCorner.X, 600.0f) << subject.what.c_str();
    }
    EXPECT_EQ(found, (std::vector<std::string>{"what the step asks for", "FeatureButton"}));
}

// A window that opens as the one before it closes stays off what that one
// talked about: its OK pressed, the player goes on to click the sign it
// named, and the click must reach the sign, not the new window's OK or "Skip
// tutorial". The sign stands where the new window is written; a first window
// has nothing before it to keep clear of, and a window keeps its own subject
// in sight before the earlier one's.
TEST_F(TutorialTest, AWindowStaysOffWhatTheWindowBeforeItTalkedAbout) {
    const auto add = [&](const char* name, const rectf& rect) {
        BaseNode* node = new BaseNode(nullptr, owner.get(), nullptr);
        node->setName(makeNameId(name));
        node->setPosition(vector3df(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, 0.0f));
        node->setBounds(vector3df(rect.getWidth(), rect.getHeight(), 0.0f));
        node->release();  // the owner holds it
    };
    const rectf sign(120.0f, 120.0f, 220.0f, 180.0f);
    add("Sign", sign);
    add("Field", GTutorial::kHudWindowArea);
    add("Bench", rectf(700.0f, 400.0f, 760.0f, 440.0f));
    const char* const kSelectTheSign =
        R"(<Hint MessageBox="true"><Position Value="500;400;0"/><Text Value="Select the sign"/><Subject Nodes="Sign"/></Hint>)";
    const char* const kNoWindow = R"(<Hint><Actions><Action Type="Timed" Time="10"/></Actions></Hint>)";
    const char* const kNextWindow =
        R"(<Hint MessageBox="true"><Position Value="100;100;0"/><Text Value="Next"/></Hint>)";
    const struct Case {
        const char* what;
        std::string steps;
        bool signKeptClear;
    } cases[] = {
        {"right after the window", std::string(kSelectTheSign) + kNextWindow, true},
        {"after a step without a window", std::string(kSelectTheSign) + kNoWindow + kNextWindow, true},
        {"the first window", std::string(kNoWindow) + kNextWindow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<GTutorial> tutorial = load("<Tutorial>" + c.steps + "</Tutorial>");
        ASSERT_TRUE(loaded);
        const size_t last = tutorial->getSteps().size() - 1;
        const game::GTutorialStep& next = tutorial->getSteps()[last];
        tutorial->start();
        // As the player goes through it: OK, then whatever runs by itself.
        if (tutorial->getSteps()[0].messageBox) press(*tutorial, "Button");
        for (int i = 0; i < 10 && tutorial->getStepIndex() < static_cast<int32_t>(last); ++i) tutorial->update(20);
        ASSERT_EQ(tutorial->getStepIndex(), static_cast<int32_t>(last));
        const rectf window = tutorial->windowRect(next);
        const vector3df& at = tutorial->getWindow()->getPosition();
        EXPECT_EQ(vector2df(at.X, at.Y), tutorial->windowPlace(next)) << "the window is not where it is placed";
        if (c.signKeptClear) {
            EXPECT_FALSE(window.isRectCollided(sign)) << "the window covers the sign the one before named";
            EXPECT_TRUE(tutorial->coverFaults(next).empty()) << tutorial->coverFaults(next).front().c_str();
            ASSERT_EQ(tutorial->boxBeforeSubjects(next).size(), 1u);
            EXPECT_EQ(tutorial->boxBeforeSubjects(next)[0].what, stringc("Sign"));
        } else {
            EXPECT_EQ(tutorial->windowPlace(next), vector2df(100.0f, 100.0f)) << "the window left its written place";
            EXPECT_TRUE(tutorial->boxBeforeSubjects(next).empty());
        }
        tutorial->stop();
    }

    // The window before talked about a field as large as the play area: no
    // place is free of it, and the new window still leaves its own bench free.
    CountedRef<GTutorial> tutorial = load(R"(<Tutorial>
      <Hint MessageBox="true"><Position Value="300;330;0"/><Text Value="Look at the field"/><Subject Nodes="Field"/></Hint>
      <Hint MessageBox="true"><Position Value="500;330;0"/><Text Value="Look at the bench"/><Subject Nodes="Bench"/></Hint>
    </Tutorial>)");
    ASSERT_TRUE(loaded);
    const game::GTutorialStep& bench = tutorial->getSteps()[1];
    tutorial->start();
    press(*tutorial, "Button");
    tutorial->update(20);
    ASSERT_EQ(tutorial->getStepIndex(), 1);
    bool coversBench = false, coversField = false;
    for (const stringc& fault : tutorial->coverFaults(bench)) {
        const std::string line = fault.c_str();
        coversBench = coversBench || line.find("Bench") != std::string::npos;
        coversField = coversField || line.find("Field") != std::string::npos;
    }
    EXPECT_FALSE(coversBench);
    EXPECT_TRUE(coversField) << "a window inside the play area always covers the field";
    tutorial->stop();
}
