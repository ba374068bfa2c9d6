// The player selection on small scene trees: the name rules, creating a
// player with a non-ASCII name, deleting the current player after the
// confirmation, and the volumes heard while a player is being chosen.
#include "engine/audio/SoundManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/EditNode.h"
#include "engine/controls/ListNode.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/menus/GMainMenuScene.h"
#include "game/menus/GSelectPlayerScenes.h"
#include "support/GameAppTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using game::GSelectPlayerInputNameScene;
using game::GSelectPlayerScene;
using game::playerNameProblem;

namespace {

// A scene with "Scene" holding the named controls; with a scene manager, the
// events the controls post reach the scene at its next step.
template <class S>
CountedRef<S> makeScene(BaseNode** panelOut, BaseNode* manager = nullptr) {
    CountedRef<S> scene(new S(nullptr, nullptr, manager));
    BaseNode* panel = new BaseNode(nullptr, scene.get(), manager);
    panel->setName(makeNameId("Scene"));
    panel->release();  // held by the scene
    *panelOut = panel;
    return scene;
}
template <class C>
C* addControl(BaseNode* panel, const char* name, BaseNode* manager = nullptr) {
    C* control = new C(nullptr, panel, manager);
    control->setName(makeNameId(name));
    control->release();  // held by the panel
    return control;
}

class PlayerSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { clearPlayers(); }
    void TearDown() override { clearPlayers(); }
    static void clearPlayers() {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
    }
};

// The list scene as it is after asking whether to delete: the question's
// box needs a running scene manager, the answer does not.
class AskedScene : public GSelectPlayerScene {
public:
    using GSelectPlayerScene::GSelectPlayerScene;
    bool answer(int32_t result) {
        deleteAsked_ = true;
        CountedRef<MessageBoxResultEvent> event(new MessageBoxResultEvent(result));
        return onMessageBoxResult(event.get());
    }
};

}  // namespace

TEST_F(PlayerSelectionTest, NameRules) {
    ASSERT_TRUE(getProfileStore().addProfile(L"Ann"));
    struct Case {
        const wchar_t* name;
        const char* problem;
    };
    const Case cases[] = {
        {L"", "SelectPlayer_NameEmpty"},
        {L"   ", "SelectPlayer_NameEmpty"},
        {L"Ann", "SelectPlayer_NameTaken"},
        {L"ann", nullptr},
        // Judged as the player gets it, without the blanks around it.
        {L" Ann", "SelectPlayer_NameTaken"},
        {L" Ann \t", "SelectPlayer_NameTaken"},
        {L"  ABCDEFGHIJ  ", nullptr},
        {L"An n", nullptr},
        {L"Zo\u00eb \u00c5sa", nullptr},
        {L"ABCDEFGHIJ", nullptr},
        {L"ABCDEFGHIJK", "SelectPlayer_NameTooLong"},
    };
    for (const Case& c : cases) {
        const char* problem = playerNameProblem(c.name, 10);
        if (c.problem)
            EXPECT_STREQ(problem, c.problem) << stringc(c.name).c_str();
        else
            EXPECT_EQ(problem, nullptr) << stringc(c.name).c_str();
    }
}

TEST_F(PlayerSelectionTest, NameInputCreatesOnlyAcceptableNamesAndKeepsThemIntact) {
    BaseNode* panel = nullptr;
    CountedRef<GSelectPlayerInputNameScene> input = makeScene<GSelectPlayerInputNameScene>(&panel);
    EditNode* edit = addControl<EditNode>(panel, "NameEdit");
    ControlNode* ok = addControl<ControlNode>(panel, "OkButton");
    input->onLoaded();

    CountedRef<SceneActivatedEvent> shown(new SceneActivatedEvent(nullptr, input.get(), true));
    EXPECT_TRUE(input->onSceneActivated(shown.get()));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(input->createPlayer());
    EXPECT_EQ(getProfileStore().getProfileCount(), 0u);

    const stringw name(L"J\u00f3zef \u017b\u00f3\u0142w");
    edit->setText(name);
    CountedRef<ValueChangedEvent> changed(new ValueChangedEvent(edit));
    EXPECT_FALSE(input->onValueChanged(changed.get()));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(input->createPlayer());
    ASSERT_EQ(getProfileStore().getProfileCount(), 1u);
    EXPECT_TRUE(getProfileStore().getProfile(0)->getPlayerName() == name);
    EXPECT_EQ(getProfileStore().getCurrentProfile(), nullptr);

    // The same name again is refused.
    input->onValueChanged(changed.get());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(input->createPlayer());
    EXPECT_EQ(getProfileStore().getProfileCount(), 1u);

    // Blanks around a name are not part of it: " Bea " is Bea, and Bea again
    // is refused with them too.
    for (const wchar_t* typed : {L" Bea ", L"Bea\t"}) {
        edit->setText(typed);
        input->onValueChanged(changed.get());
        input->createPlayer();
    }
    ASSERT_EQ(getProfileStore().getProfileCount(), 2u);
    EXPECT_TRUE(getProfileStore().getProfile(1)->getPlayerName() == stringw(L"Bea"));
}

TEST_F(PlayerSelectionTest, DeletingAfterYesLeavesAValidSelection) {
    ProfileStore& store = getProfileStore();
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cy"}) ASSERT_TRUE(store.addProfile(name));
    store.selectProfile(2);
    BaseNode* panel = nullptr;
    CountedRef<AskedScene> list = makeScene<AskedScene>(&panel);
    ListNode* players = addControl<ListNode>(panel, "PlayersList");
    ControlNode* ok = addControl<ControlNode>(panel, "OkButton");
    ControlNode* remove = addControl<ControlNode>(panel, "DeletePlayerButton");
    list->onLoaded();
    CountedRef<SceneActivatedEvent> shown(new SceneActivatedEvent(nullptr, list.get(), true));
    EXPECT_TRUE(list->onSceneActivated(shown.get()));
    EXPECT_EQ(players->getItemCount(), 3);
    EXPECT_EQ(players->getSelectedItem(), 2);

    // No: nothing changes.
    EXPECT_TRUE(list->answer(1));
    EXPECT_EQ(store.getProfileCount(), 3u);
    // The OK of a box the scene did not ask with (a notice) deletes nobody.
    CountedRef<MessageBoxResultEvent> notice(new MessageBoxResultEvent(0));
    EXPECT_TRUE(list->onMessageBoxResult(notice.get()));
    EXPECT_EQ(store.getProfileCount(), 3u);

    // Yes on the current, last player: no player current, the new last selected.
    EXPECT_TRUE(list->answer(0));
    EXPECT_EQ(store.getProfileCount(), 2u);
    EXPECT_EQ(store.getCurrentProfile(), nullptr);
    EXPECT_EQ(players->getItemCount(), 2);
    EXPECT_EQ(players->getSelectedItem(), 1);

    players->selectItem(0, true);
    list->answer(0);
    list->answer(0);
    EXPECT_EQ(store.getProfileCount(), 0u);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // Confirming an empty list does nothing.
    list->confirm();
    EXPECT_EQ(store.getCurrentProfile(), nullptr);
}

namespace {

// The same scenes over the game object, whose sound groups are heard.
class PlayerSoundTest : public testing_support::GameAppTest {
protected:
    void SetUp() override {
        enterFolder();
        createApp(false);
        clearPlayers();
        // A new player's sound options, as the game stores them; the
        // process-wide defaults are put back afterwards.
        ProfileParameters* defaults = getProfileStore().getPlayerDefaults();
        savedDefaults_ = defaults->clone();
        defaults->setBool("SoundOn", true);
        defaults->setBool("MusicOn", true);
        defaults->setFloat("SoundVolume", 50.0f);
        defaults->setFloat("MusicVolume", 50.0f);
        showStart(new game::GBaseSceneNode(&context(), nullptr, nullptr));
        sounds = getEngine()->getSoundManager();
        ASSERT_NE(sounds, nullptr);
        // The groups as a device makes them: full volume.
        for (int32_t group : {0, 1, 2}) sounds->setGroupVolume(1.0f, group);
    }
    void TearDown() override {
        GameAppTest::TearDown();
        ProfileParameters* defaults = getProfileStore().getPlayerDefaults();
        defaults->clear();
        for (uint32_t i = 0; savedDefaults_ && i < savedDefaults_->getCount(); ++i)
            defaults->add(savedDefaults_->getNameAt(i), savedDefaults_->getDataAt(i));
    }
    struct Heard {
        float effects;
        float music;
    };
    Heard heard() const { return {sounds->getGroupVolume(0), sounds->getGroupVolume(1)}; }
    static void expectHeard(const Heard& heard, float effects, float music) {
        EXPECT_FLOAT_EQ(heard.effects, effects);
        EXPECT_FLOAT_EQ(heard.music, music);
    }
    SoundManager* sounds = nullptr;
    CountedRef<PropertySet> savedDefaults_;
};

}  // namespace

TEST_F(PlayerSoundTest, BeforeAPlayerIsChosenTheDefaultsAreHeardAndChoosingOrMakingOneIsHeardAtOnce) {
    ProfileStore& store = getProfileStore();
    // Nobody chosen yet (a first start): a new player's volumes, not full.
    app->applySoundSettings();
    expectHeard(heard(), 0.5f, 0.5f);
    sounds->setGroupVolume(1.0f, 0);
    sounds->setGroupVolume(1.0f, 1);

    ASSERT_TRUE(store.addProfile(L"Ann"));
    ProfileParameters* ann = store.getProfile(0);
    ann->setFloat("SoundVolume", 80.0f);
    ann->setFloat("MusicVolume", 20.0f);
    ASSERT_TRUE(store.addProfile(L"Bob"));
    store.getProfile(1)->setBool("MusicOn", false);

    BaseNode* panel = nullptr;
    CountedRef<GSelectPlayerScene> list = makeScene<GSelectPlayerScene>(&panel, manager());
    ListNode* players = addControl<ListNode>(panel, "PlayersList", manager());
    list->onLoaded();
    CountedRef<SceneActivatedEvent> shown(new SceneActivatedEvent(nullptr, list.get(), true));
    EXPECT_TRUE(list->onSceneActivated(shown.get()));
    // The list opens on its first row, whom leaving it would choose.
    ASSERT_EQ(players->getSelectedItem(), 0);
    expectHeard(heard(), 0.8f, 0.2f);
    struct Step {
        int32_t highlighted;
        float effects;
        float music;
    } steps[] = {{1, 0.5f, 0.0f}, {0, 0.8f, 0.2f}, {1, 0.5f, 0.0f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.highlighted);
        players->selectItem(step.highlighted, true);
        update(10);
        expectHeard(heard(), step.effects, step.music);
        EXPECT_EQ(store.getCurrentProfile(), nullptr);  // chosen only by Play
    }

    // A player just made is heard at once, before Play.
    BaseNode* inputPanel = nullptr;
    CountedRef<GSelectPlayerInputNameScene> input =
        makeScene<GSelectPlayerInputNameScene>(&inputPanel);
    EditNode* edit = addControl<EditNode>(inputPanel, "NameEdit");
    input->onLoaded();
    edit->setText(L"Cy");
    ASSERT_TRUE(input->createPlayer());
    expectHeard(heard(), 0.5f, 0.5f);

    // Play: the highlighted player is chosen and stays heard.
    players->selectItem(0, true);
    update(10);
    ASSERT_TRUE(list->confirm());
    EXPECT_EQ(store.getCurrentProfile(), ann);
    expectHeard(heard(), 0.8f, 0.2f);
}

// Deleting another player leaves the one playing as it was; deleting the one
// playing leaves nobody. Either way the menu beneath greets whoever plays at
// once, not only once the list has closed.
TEST_F(PlayerSelectionTest, DeletingKeepsThePlayerWhoPlaysAndTheMenuBeneathGreetsAtOnce) {
    ProfileStore& store = getProfileStore();
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cy"}) ASSERT_TRUE(store.addProfile(name));
    store.selectProfile(0);
    ProfileParameters* ann = store.getCurrentProfile();

    CountedRef<game::GMainMenuScene> menu(new game::GMainMenuScene(nullptr, nullptr, nullptr));
    BaseNode* menuPanel = new BaseNode(nullptr, menu.get(), nullptr);
    menuPanel->setName(makeNameId("Scene"));
    menuPanel->release();
    addControl<TextNode>(menuPanel, "WelcomeText");
    menu->onLoaded();
    menu->updateWelcomeText();
    ASSERT_TRUE(menu->getWelcomeText()->getText() == stringw(L"Ann"));

    BaseNode* panel = nullptr;
    CountedRef<AskedScene> list = makeScene<AskedScene>(&panel);
    ListNode* players = addControl<ListNode>(panel, "PlayersList");
    list->onLoaded();
    list->setSceneBelow(menu.get());
    CountedRef<SceneActivatedEvent> shown(new SceneActivatedEvent(nullptr, list.get(), true));
    list->onSceneActivated(shown.get());

    players->selectItem(1, true);  // Bob
    EXPECT_TRUE(list->answer(0));
    EXPECT_EQ(store.getProfileCount(), 2u);
    EXPECT_EQ(store.getCurrentProfile(), ann);
    EXPECT_TRUE(menu->getWelcomeText()->getText() == stringw(L"Ann"));

    players->selectItem(0, true);  // Ann, who plays
    EXPECT_TRUE(list->answer(0));
    EXPECT_EQ(store.getProfileCount(), 1u);
    EXPECT_EQ(store.getCurrentProfile(), nullptr);
    EXPECT_TRUE(menu->getWelcomeText()->getText().empty()) << stringc(menu->getWelcomeText()->getText()).c_str();
    list->setSceneBelow(nullptr);
}
