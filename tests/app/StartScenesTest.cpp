// The logos and intro scenes on the game object's managers over the engine's
// null device: the logo sequence and its clicks, the intro's loading steps and
// bar, what happens when the scene that follows each of them is missing or
// damaged, and which content the game mounts.
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/MessageBoxNode.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextConvert.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/PropertySet.h"
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/ImageManager.h"
#include "engine/platform/PlainNotice.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/app/GGameApp.h"
#include "game/app/GIntroScene.h"
#include "game/app/GLogosConfiguration.h"
#include "game/app/GLogosScene.h"
#include "game/app/GameNodeKinds.h"
#include "game/app/PlayerNotices.h"
#include "game/common/GBaseSceneNode.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace engine;
using namespace game;

namespace {

const char* const kLogosScene = R"(<?xml version="1.0"?>
<SceneNode Type="GLogosScene">
  <SceneNode Type="SceneNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Logo1"/></Properties></SceneNode>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Logo2"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

const char* const kIntroScene = R"(<?xml version="1.0"?>
<SceneNode Type="GIntroScene">
  <SceneNode Type="SceneNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="ProgressBg"/>
      <vector3d Name="Bounds" Value="800;40;0"/></Properties></SceneNode>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="Progress"/>
      <vector3d Name="Bounds" Value="0;40;0"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

const char* const kMenuScene = R"(<?xml version="1.0"?>
<SceneNode Type="SceneNode"><Properties><string Name="Name" Value="Menu"/></Properties></SceneNode>)";

// The game object with its managers on the null device, working in a folder
// of content the test writes.
class StartScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        app = CountedRef<GGameApp>(new GGameApp());
        theGameApp = app.get();
        setGameServices(app.get());
        app->createManagers(getEngine());
        registerStartupNodeKinds();
    }

    void TearDown() override {
        app.reset();
        theGameApp = nullptr;
        setGameServices(nullptr);
        std::filesystem::current_path(previousFolder);
    }

    void writeImage(const std::string& path) {
        CountedRef<Image> image(new Image(CreationContext(), CF_A8R8G8B8, dimension2du(4, 4)));
        std::filesystem::create_directories(std::filesystem::path(folder.file(path)).parent_path());
        IrrRef<irr::io::IWriteFile> file(getEngine()->getFileSystem()->createAndWriteFile(folder.file(path).c_str(), false));
        ASSERT_TRUE(file);
        ASSERT_TRUE(ImageManager::instance().writeImage(image.get(), file.get()));
    }

    // Makes the file's scene the first manager's only scene and lets its
    // opening transition end.
    SceneNode* start(const char* path) {
        CountedRef<Content> loaded(app->getContentManager()->load(ContentType::SceneNode, path, false));
        SceneNode* scene = nodeCast<SceneNode>(loaded.get());
        if (!scene) return nullptr;
        manager()->setScene(scene, sceneTransitionNames().navTo);
        update(10);
        return scene;
    }

    // One update of the engine: the managers' queues and the scene timers.
    void update(uint32_t ms) {
        CountedRef<UpdateEvent> event(new UpdateEvent(ms));
        getEngine()->deliverEvent(event.get());
    }
    void updateFor(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) update(10);
    }

    SceneManager* manager() const { return app->getSceneManager(0); }

    // The notices' message box: a title, a body and one button.
    void useNoticeTemplate() {
        CountedRef<TemplateCollectionNode> templates(new TemplateCollectionNode(nullptr, nullptr, nullptr));
        CountedRef<ControlNode> look(new ControlNode(nullptr, nullptr, nullptr));
        look->setName(makeNameId(kNoticeTemplate));
        look->setBounds(vector3df(1024.0f, 768.0f, 0.0f));
        for (const char* name : {"TitleText", "BodyText"}) {
            CountedRef<TextNode> text(new TextNode(nullptr, look.get(), nullptr));
            text->setName(makeNameId(name));
        }
        CountedRef<ButtonNode> button(new ButtonNode(nullptr, look.get(), nullptr));
        button->setName(makeNameId("Button"));
        templates->addTemplate(look.get());
        manager()->setTemplateCollection(templates.get());
    }

    // The main menu shown, then reported damaged after the files waiting
    // before it: after one update the notice shown is the menu's, saying
    // the game closes; null when none is shown.
    const PlainNotice* tellADamagedMainMenu(int waitingBefore) {
        folder.write("scenes/MainMenuScene.oscn", kMenuScene);
        if (!start("scenes/MainMenuScene.oscn")) {
            ADD_FAILURE() << "the menu did not start";
            return nullptr;
        }
        for (int i = 0; i < waitingBefore; ++i) reportContentProblem("atlases/Sheet" + std::to_string(i) + ".xml");
        reportContentProblem("scenes/MainMenuScene.oscn");
        CountedRef<UpdateEvent> tick(new UpdateEvent(10));
        app->onUpdate(tick.get());
        const PlainNotice* notice = app->getNotices().getPlainNotice();
        if (!notice) {
            ADD_FAILURE() << "no notice shown";
            return nullptr;
        }
        const std::wstring body(notice->getTexts().body.c_str());
        EXPECT_NE(body.find(L"scenes/MainMenuScene.oscn"), std::wstring::npos) << narrow(notice->getTexts().body).c_str();
        EXPECT_NE(body.find(L"so it closes"), std::wstring::npos) << narrow(notice->getTexts().body).c_str();
        return notice;
    }

    // Draws the shown plain notice on the null driver, which places its
    // button for the pointer.
    void drawNotice() {
        ASSERT_NE(getEngine()->getBuiltInFont(), nullptr);
        app->getNotices().drawPlainNotice(getEngine()->getVideoDriver(), getEngine()->getBuiltInFont());
    }
    // Where the shown notice's parts are on the null driver's screen.
    PlainNoticeLayout shownLayout() const {
        irr::gui::IGUIFont* font = getEngine()->getBuiltInFont();
        const irr::core::dimension2d<irr::u32> screen = getEngine()->getVideoDriver()->getScreenSize();
        return layoutPlainNotice(
            app->getNotices().getPlainNotice()->getTexts(), static_cast<int32_t>(screen.Width),
            static_cast<int32_t>(screen.Height),
            [font](const std::wstring& text) { return static_cast<int32_t>(font->getDimension(text.c_str()).Width); },
            static_cast<int32_t>(font->getDimension(L"Ag").Height));
    }

    testing_support::TempDir folder;
    std::filesystem::path previousFolder;
    CountedRef<GGameApp> app;
};

stringc textureName(SpriteNode* sprite) {
    AtlasTextureContent* texture = sprite ? sprite->getAtlasTexture() : nullptr;
    return texture ? stringc(texture->getCreationContext().getName().c_str()) : stringc("none");
}

size_t countMessages(const testing_support::LogCapture& log, const std::string& text) {
    size_t count = 0;
    for (const auto& entry : log.entries())
        if (entry.text.find(text) != std::string::npos) ++count;
    return count;
}

// How often the content manager was asked for a file it could not open.
size_t timesAskedFor(const testing_support::LogCapture& log, const std::string& file) {
    size_t count = 0;
    for (const auto& entry : log.entries())
        if (entry.text.find("can't open content file") != std::string::npos && entry.hint.find(file) != std::string::npos)
            ++count;
    return count;
}

}  // namespace

TEST_F(StartScenesTest, LogosFollowEachOtherAndOpenTheIntroWhenItArrives) {
    for (const char* image : {"logos/A.png", "logos/B.png", "logos/C.png"}) writeImage(image);
    folder.write("scenes/LogosScene.oscn", kLogosScene);
    std::deque<LogoEntry>& logos = app->getLogosConfiguration()->logos;
    logos.push_back({"logos/A.png", 100, false});
    logos.push_back({"logos/B.png", 5000, true});
    logos.push_back({"logos/C.png", 0, false});

    auto* scene = static_cast<GLogosScene*>(start("scenes/LogosScene.oscn"));
    ASSERT_TRUE(scene);
    auto* logo1 = nodeCast<SpriteNode>(scene->findChild(makeNameId("Logo1"), 0));
    auto* logo2 = nodeCast<SpriteNode>(scene->findChild(makeNameId("Logo2"), 0));
    EXPECT_STREQ(textureName(logo2).c_str(), "logos/A.png");
    EXPECT_STREQ(textureName(logo1).c_str(), "none");
    EXPECT_FALSE(scene->isSkippable());

    // A click on a logo that cannot be skipped changes nothing.
    CountedRef<LeftButtonDownEvent> click(new LeftButtonDownEvent(10, 10));
    getEngine()->deliverEvent(click.get());
    EXPECT_EQ(scene->getTimeLeftMs(), 100);

    updateFor(130);
    EXPECT_STREQ(textureName(logo2).c_str(), "logos/B.png");
    EXPECT_STREQ(textureName(logo1).c_str(), "logos/A.png");
    EXPECT_TRUE(scene->isSkippable());

    // A skippable logo ends on the next call after a click.
    getEngine()->deliverEvent(click.get());
    EXPECT_EQ(scene->getTimeLeftMs(), 0);
    EXPECT_FALSE(scene->isSkippable());
    updateFor(30);
    EXPECT_STREQ(textureName(logo2).c_str(), "logos/C.png");
    updateFor(30);  // a logo without time lasts until the next call
    EXPECT_TRUE(scene->isFinished());
    EXPECT_TRUE(logos.empty());
    EXPECT_STREQ(textureName(logo1).c_str(), "logos/C.png");
    EXPECT_STREQ(textureName(logo2).c_str(), "none");

    // Without the intro's file the game loads all the same on a bare intro:
    // the file is asked for once, and the player is to be told once.
    clearContentProblems();
    testing_support::LogCapture log;
    updateFor(1200);
    ASSERT_NE(manager()->getTopScene(), scene);
    EXPECT_TRUE(manager()->getTopScene()->isOfType(GIntroScene::kTypeId));
    EXPECT_EQ(countMessages(log, "Could not open the intro scene"), 1u);
    EXPECT_EQ(timesAskedFor(log, "scenes/IntroScene.oscn"), 1u);
    std::string file;
    ContentProblemEffect effect = ContentProblemEffect::PartMayNotWork;
    ASSERT_TRUE(peekContentProblem(file, &effect));
    EXPECT_EQ(file, "scenes/IntroScene.oscn");
    EXPECT_EQ(effect, ContentProblemEffect::ScreenLeft);
    clearContentProblems();
}

TEST_F(StartScenesTest, ALogosSceneWithoutLogosOpensTheIntroAfterTheClosingSecond) {
    folder.write("scenes/LogosScene.oscn", "<SceneNode Type=\"GLogosScene\"/>");
    folder.write("scenes/IntroScene.oscn", kIntroScene);
    SceneNode* scene = start("scenes/LogosScene.oscn");
    ASSERT_TRUE(scene);
    updateFor(900);
    EXPECT_EQ(manager()->getTopScene(), scene);
    updateFor(200);
    EXPECT_TRUE(manager()->getTopScene()->isOfType(GIntroScene::kTypeId));
}

TEST_F(StartScenesTest, IntroRunsOneStepPerGatedCallAndOpensTheMenuWhenTheBarIsFull) {
    folder.write("scenes/IntroScene.oscn", kIntroScene);
    auto* intro = static_cast<GIntroScene*>(start("scenes/IntroScene.oscn"));
    ASSERT_TRUE(intro);
    EXPECT_FLOAT_EQ(intro->getTotalWeight(), 160.0f);
    BaseNode* progress = intro->findChild(makeNameId("Progress"), 0);
    ASSERT_TRUE(progress);

    testing_support::LogCapture log;
    // Calls of exactly 30 ms, as the scene's timer makes them.
    int call = 0;
    auto callTimer = [&] {
        ++call;
        return intro->onTimer(30);
    };
    callTimer();
    EXPECT_EQ(intro->getNextStep(), 0u);
    callTimer();
    EXPECT_EQ(intro->getNextStep(), 1u);
    EXPECT_FLOAT_EQ(intro->getShownWeight(), 3.2f);
    EXPECT_FLOAT_EQ(progress->getBounds().X, 800.0f * 3.2f / 160.0f);
    while (call < 23) callTimer();
    EXPECT_EQ(intro->getNextStep(), 11u);
    callTimer();
    EXPECT_EQ(intro->getNextStep(), 12u);

    // Without the main menu the intro asks for it once, says so once and
    // waits for the notice that closes the game.
    while (call < 80) EXPECT_TRUE(callTimer());
    EXPECT_FLOAT_EQ(intro->getShownWeight(), 160.0f);
    EXPECT_FLOAT_EQ(progress->getBounds().X, 800.0f);
    EXPECT_EQ(manager()->getTopScene(), intro);
    EXPECT_EQ(countMessages(log, "Could not open the main menu"), 1u);
    EXPECT_EQ(timesAskedFor(log, "scenes/MainMenuScene.oscn"), 1u);
    EXPECT_TRUE(intro->isStuck());
}

TEST_F(StartScenesTest, IntroOpensTheMenuOnTheFiftyFourthCall) {
    folder.write("scenes/IntroScene.oscn", kIntroScene);
    folder.write("scenes/MainMenuScene.oscn", kMenuScene);
    auto* intro = static_cast<GIntroScene*>(start("scenes/IntroScene.oscn"));
    ASSERT_TRUE(intro);
    int call = 0;
    while (call < 53) {
        ++call;
        ASSERT_TRUE(intro->onTimer(30)) << "call " << call;
    }
    EXPECT_EQ(manager()->getTopScene(), intro);
    EXPECT_FALSE(intro->onTimer(30));
    EXPECT_NE(manager()->getTopScene(), intro);
}

TEST_F(StartScenesTest, IntroWithoutBarNodesStillLoads) {
    folder.write("scenes/IntroScene.oscn", "<SceneNode Type=\"GIntroScene\"/>");
    auto* intro = static_cast<GIntroScene*>(start("scenes/IntroScene.oscn"));
    ASSERT_TRUE(intro);
    for (int call = 0; call < 60; ++call) intro->onTimer(30);
    EXPECT_EQ(intro->getNextStep(), 12u);
    EXPECT_FLOAT_EQ(intro->getShownWeight(), 160.0f);
}

// A scene that cannot be opened leaves the player where they were; they are
// told once, naming the file, and the game goes on there. The content is
// known damaged then, so the notice is drawn plainly over the scene, and
// takes every key and click until it is closed.
TEST_F(StartScenesTest, AMissingSceneIsToldOncePlainlyNamingTheFile) {
    clearContentProblems();
    useNoticeTemplate();
    folder.write("scenes/MainMenuScene.oscn", R"(<?xml version="1.0"?>
<SceneNode Type="SceneNode"><Properties><string Name="Name" Value="Menu"/></Properties></SceneNode>)");
    testing_support::LogCapture log;
    SceneNode* menu = start("scenes/MainMenuScene.oscn");
    ASSERT_TRUE(menu);
    CountedRef<UpdateEvent> tick(new UpdateEvent(10));
    app->onUpdate(tick.get());
    EXPECT_EQ(app->getNotices().getPlainNotice(), nullptr) << "nothing to tell yet";

    // Play with the level's scene missing.
    EXPECT_EQ(openSceneOrLog(*menu, "scenes/Missing Level.oscn", true, navFromName(), navToName()), nullptr);
    app->onUpdate(tick.get());
    const PlainNotice* notice = app->getNotices().getPlainNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(manager()->getTopScene(), menu) << "drawn over the scene, not from the damaged content's template";
    EXPECT_NE(std::wstring(notice->getTexts().body.c_str()).find(L"scenes/Missing Level.oscn"), std::wstring::npos);
    EXPECT_FALSE(notice->getTexts().title.empty());
    EXPECT_EQ(notice->getTexts().button, stringw(L"OK"));
    app->onUpdate(tick.get());
    EXPECT_EQ(app->getNotices().getPlainNotice(), notice) << "one notice, not one per update";

    // Other keys and clicks go to the notice, not to the scene under it.
    drawNotice();
    for (CountedRef<Event> input : {CountedRef<Event>(new KeyDownEvent('a', 0x41, false, false)),
                                    CountedRef<Event>(new LeftButtonDownEvent(2, 2)),
                                    CountedRef<Event>(new LeftButtonUpEvent(2, 2))}) {
        EXPECT_TRUE(app->handleEvent(input.get())) << input->getTypeId();
        EXPECT_EQ(app->getNotices().getPlainNotice(), notice) << input->getTypeId();
    }
    // Enter closes it; the same file failing again is not told again.
    CountedRef<KeyDownEvent> enter(new KeyDownEvent(0x0D, 0x0D, false, false));
    EXPECT_TRUE(app->handleEvent(enter.get()));
    EXPECT_EQ(app->getNotices().getPlainNotice(), nullptr);
    EXPECT_EQ(openSceneOrLog(*menu, "scenes/Missing Level.oscn", true, navFromName(), navToName()), nullptr);
    for (int i = 0; i < 5; ++i) app->onUpdate(tick.get());
    EXPECT_EQ(app->getNotices().getPlainNotice(), nullptr);
    EXPECT_EQ(manager()->getTopScene(), menu);
    EXPECT_EQ(countMessages(log, "Told the player about the file"), 1u);
    clearContentProblems();
}

namespace {

std::string shippedFile(const std::string& file) {
    const std::filesystem::path path = std::filesystem::path(LODGEROO_PROGRAM).parent_path() / "assets" / file;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool inStack(SceneManager& manager, const SceneNode* scene) {
    for (const SceneNode* shown = manager.getTopScene(); shown; shown = shown->getSceneBelow())
        if (shown == scene) return true;
    return false;
}

// What the player is to be told of the file, taking every waiting report.
bool takeProblemOf(const std::string& file, ContentProblemEffect& effect) {
    bool found = false;
    std::string next;
    ContentProblemEffect nextEffect = ContentProblemEffect::PartMayNotWork;
    while (peekContentProblem(next, &nextEffect)) {
        if (next == file) {
            found = true;
            effect = nextEffect;
        }
        dropContentProblem();
    }
    return found;
}

}  // namespace

// The screens a player leaves only through a control of theirs, as shipped.
// Whole, each has every control it needs to be left. Cut to half, as an
// interrupted copy leaves a file, the reader says it read the file in part,
// and the screen is not left without a way on: it is gone once its opening
// ended and the game goes on without it, or, where nobody could play or the
// game could not be quit, it stays beneath the notice that ends the game.
TEST_F(StartScenesTest, AShippedScreenCutToHalfIsToldAndLeftNotShownWithoutItsWayOn) {
    const ContentProblemEffect left = ContentProblemEffect::ScreenLeft;
    const ContentProblemEffect closes = ContentProblemEffect::GameCloses;
    const struct {
        const char* file;
        bool withPlayer;
        ContentProblemEffect told;
    } cases[] = {
        {"scenes/OptionsScene.oscn", true, left},
        {"scenes/CreditsScene.oscn", true, left},
        {"scenes/SelectPlayerScene.oscn", true, left},
        {"scenes/SelectPlayerScene.oscn", false, closes},
        {"scenes/SelectPlayerInputNameScene.oscn", true, left},
        {"scenes/SelectPlayerInputNameScene.oscn", false, closes},
        {"scenes/LevelCompletedScene.oscn", true, left},
        {"scenes/MiniCompletedScene.oscn", true, left},
        {"scenes/InGameMenuScene.oscn", true, left},
        {"scenes/ShopScene.oscn", true, left},
        {"scenes/QuitConfirmationScene.oscn", true, closes},
        {"scenes/ComicsScene1.oscn", true, left},
        {"scenes/ComicsScene2.oscn", true, left},
        {"scenes/ComicsScene3.oscn", true, left},
        {"scenes/ComicsScene4.oscn", true, left},
        {"scenes/AchievementUnlockedScene.oscn", true, left},
        {"scenes/HelpScene.oscn", true, left},
    };
    ::registerGameNodeKinds();
    // The shop's cards are checked against the upgrades the map requires.
    const std::string upgrades = shippedFile("levels/common/UpgradesConfiguration.xml");
    ASSERT_FALSE(upgrades.empty()) << "the content was not built beside " << LODGEROO_PROGRAM;
    folder.write("levels/common/UpgradesConfiguration.xml", upgrades);
    app->loadGameConfiguration();
    folder.write("scenes/Base.oscn", kMenuScene);
    ProfileStore& players = getProfileStore();
    while (players.getProfileCount() > 0) players.removeProfile(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.withPlayer ? " with a player" : " with nobody"));
        const std::string bytes = shippedFile(c.file);
        ASSERT_FALSE(bytes.empty());
        if (c.withPlayer) {
            ASSERT_TRUE(players.addProfile(L"Ann"));
            players.selectProfile(0);
        }

        folder.write(c.file, bytes);
        app->getContentManager()->clearCache();
        {
            CountedRef<Content> loaded(app->getContentManager()->load(ContentType::SceneNode, c.file, false));
            auto* scene = nodeCast<GBaseSceneNode>(loaded.get());
            ASSERT_NE(scene, nullptr);
            EXPECT_FALSE(scene->controlsToGoOn().empty());
            const char* lost = scene->firstLostControl();
            EXPECT_EQ(lost, nullptr) << "the shipped file lacks " << lost;
            EXPECT_FALSE(sceneFileReadInPart(c.file));
        }

        folder.write(c.file, bytes.substr(0, bytes.size() / 2));
        app->getContentManager()->clearCache();
        clearContentProblems();
        testing_support::LogCapture log;
        SceneNode* base = start("scenes/Base.oscn");
        ASSERT_NE(base, nullptr);
        CountedRef<SceneNode> opened =
            CountedRef<SceneNode>::share(openSceneOrLog(*base, c.file, true, navFromName(), navToName()));
        ASSERT_TRUE(opened) << "a cut file gives the nodes read before the cut";
        EXPECT_TRUE(sceneFileReadInPart(c.file));
        updateFor(3000);
        // A screen the game cannot go on without stays beneath the notice
        // that ends the game.
        if (c.told == closes) {
            EXPECT_EQ(manager()->getTopScene(), opened.get());
        } else {
            EXPECT_FALSE(inStack(*manager(), opened.get())) << "left on screen without its way on";
        }
        EXPECT_TRUE(log.contains("The scene lost a control the player needs to go on"));
        ContentProblemEffect told = ContentProblemEffect::PartMayNotWork;
        EXPECT_TRUE(takeProblemOf(c.file, told)) << "the player is not told";
        EXPECT_EQ(static_cast<int>(told), static_cast<int>(c.told));
        while (players.getProfileCount() > 0) players.removeProfile(0);
    }
    clearContentProblems();
}

// Whether a notice can rely on the game's own look: the box from the
// template while no game file was found damaged; drawn plainly once one was,
// or when the template is missing.
TEST_F(StartScenesTest, ANoticeIsDrawnPlainlyOnceTheContentIsKnownDamagedOrTheBoxIsMissing) {
    const struct {
        const char* name;
        bool templateThere;
        bool contentDamaged;
        bool plain;
    } cases[] = {
        {"sound content", true, false, false},
        {"no template", false, false, true},
        {"a damaged file", true, true, true},
    };
    folder.write("scenes/MainMenuScene.oscn", kMenuScene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearContentProblems();
        app = CountedRef<GGameApp>(new GGameApp());
        theGameApp = app.get();
        setGameServices(app.get());
        app->createManagers(getEngine());
        if (c.templateThere) useNoticeTemplate();
        if (c.contentDamaged) reportContentProblem("scenes/CreditsScene.oscn");
        SceneNode* menu = start("scenes/MainMenuScene.oscn");
        ASSERT_TRUE(menu);
        app->getNotices().tellSavesInUse(folder.path().string());
        CountedRef<UpdateEvent> tick(new UpdateEvent(10));
        app->onUpdate(tick.get());
        EXPECT_EQ(app->getNotices().getPlainNotice() != nullptr, c.plain);
        EXPECT_EQ(dynamic_cast<MessageBoxNode*>(manager()->getTopScene()) != nullptr, !c.plain);
    }
    clearContentProblems();
}

// A shop that cannot show a card the map requires before a level would leave
// that level closed for good: the shop is told as damaged and left.
TEST_F(StartScenesTest, AShopWithoutACardTheMapRequiresIsToldAndLeft) {
    ::registerGameNodeKinds();
    folder.write("levels/common/UpgradesConfiguration.xml", R"(<?xml version="1.0"?>
<UpgradesConfiguration>
  <Upgrade><Name Value="Hostel"/><Price Value="100"/><Level Value="1"/></Upgrade>
  <Upgrade><Name Value="Rocket"/><Price Value="100"/><Level Value="1"/><ObligatoryLevel Value="3"/></Upgrade>
</UpgradesConfiguration>)");
    app->loadGameConfiguration();
    folder.write("scenes/Base.oscn", kMenuScene);
    // Cut after Back: the cards that followed are lost.
    folder.write("scenes/ShopScene.oscn", R"(<?xml version="1.0"?>
<SceneNode Type="GShopScene"><SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
  <SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="BackButton"/></Properties></SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="ShopButtons"/></Properties>
    <SceneNode Type="GShopButton"><Properties><string Name="Name" Value="Hostel"/><string Name="UpgradeName" Value="Hostel"/></Properties></SceneNode>
)");
    clearContentProblems();
    SceneNode* base = start("scenes/Base.oscn");
    ASSERT_NE(base, nullptr);
    CountedRef<SceneNode> shop = CountedRef<SceneNode>::share(
        openSceneOrLog(*base, "scenes/ShopScene.oscn", true, navFromName(), navToName()));
    ASSERT_TRUE(shop);
    EXPECT_STREQ(static_cast<GBaseSceneNode*>(shop.get())->firstLostControl(), "Rocket");
    updateFor(3000);
    EXPECT_FALSE(inStack(*manager(), shop.get()));
    ContentProblemEffect told = ContentProblemEffect::PartMayNotWork;
    EXPECT_TRUE(takeProblemOf("scenes/ShopScene.oscn", told));
    EXPECT_EQ(static_cast<int>(told), static_cast<int>(ContentProblemEffect::ScreenLeft));
    clearContentProblems();
}

// With every file damaged, twenty notices wait before the one that says the
// game cannot go on: that one is told first, alone, and the game closes
// after it.
TEST_F(StartScenesTest, AFileTheGameCannotGoOnWithoutIsToldFirstWhateverWaitsBeforeIt) {
    clearContentProblems();
    testing_support::LogCapture log;
    ASSERT_TRUE(tellADamagedMainMenu(20));
    EXPECT_FALSE(log.contains("closeDevice() was called"));
    CountedRef<UpdateEvent> tick(new UpdateEvent(10));

    // Its button, as drawn, closes it and the game.
    drawNotice();
    const PlainNoticeLayout layout = shownLayout();
    const int32_t x = layout.button.getCenter().X;
    const int32_t y = layout.button.getCenter().Y;
    CountedRef<LeftButtonDownEvent> down(new LeftButtonDownEvent(x, y));
    CountedRef<LeftButtonUpEvent> up(new LeftButtonUpEvent(x, y));
    EXPECT_TRUE(app->handleEvent(down.get()));
    EXPECT_TRUE(app->handleEvent(up.get()));
    EXPECT_EQ(app->getNotices().getPlainNotice(), nullptr);
    EXPECT_TRUE(log.contains("The game closes: it cannot go on without its main menu"));
    EXPECT_TRUE(log.contains("closeDevice() was called"));
    for (int i = 0; i < 5; ++i) app->onUpdate(tick.get());
    EXPECT_EQ(countMessages(log, "Told the player"), 1u) << "nothing told before or after it";
    clearContentProblems();
}

// Each notice says what is true for its case: a level that could not start
// for want of a file is lost on its own and the player is back where it was
// chosen; a screen that lost its way on is gone and the game goes on without
// it; any other file may leave a part missing; without the main menu, or
// where the game cannot go on, it closes, whatever else was given up. A web page that could not be
// opened is told with its address.
TEST(PlayerNoticeTexts, SayWhatFollowsForTheCase) {
    const struct {
        const char* file;
        ContentProblemEffect effect;
        const wchar_t* told;
        const wchar_t* notTold;
    } cases[] = {
        {"levels/level1/LevelConfiguration.xml", ContentProblemEffect::NotStarted, L"the level cannot start",
         L"may not work"},
        {"scenes/LevelObjectivesScene.oscn", ContentProblemEffect::NotStarted, L"you are back where you chose it",
         L"may not work"},
        {"scenes/GamePlayScene.oscn", ContentProblemEffect::NotStarted, L"so it closes", L"back where you chose it"},
        {"scenes/CreditsScene.oscn", ContentProblemEffect::PartMayNotWork, L"part of it may not work", L"level"},
        {"scenes/MainMenuScene.oscn", ContentProblemEffect::NotStarted, L"so it closes", L"level"},
        {"scenes/OptionsScene.oscn", ContentProblemEffect::ScreenLeft, L"goes on without it", L"may not work"},
        {"scenes/QuitConfirmationScene.oscn", ContentProblemEffect::GameCloses, L"so it closes", L"may not work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const NoticeTexts texts = contentProblemTexts(c.file, c.effect);
        const std::wstring body(texts.body.c_str());
        EXPECT_NE(body.find(widen(c.file).c_str()), std::wstring::npos);
        EXPECT_NE(body.find(c.told), std::wstring::npos) << narrow(texts.body).c_str();
        EXPECT_EQ(body.find(c.notTold), std::wstring::npos) << narrow(texts.body).c_str();
    }
    EXPECT_EQ(contentProblemTexts("levels/level1/Level.oscn", ContentProblemEffect::NotStarted).title,
              stringw(L"This level cannot be played"));
    const NoticeTexts web = webPageNoticeTexts("https://www.example.test/100%");
    EXPECT_EQ(web.title, stringw(L"Could not open a web browser"));
    EXPECT_NE(std::wstring(web.body.c_str()).find(L"https://www.example.test/100% "), std::wstring::npos)
        << "the address as it is to be read";
}

// A notice about the saves names the folder or file as the system spells it
// (UTF-8), so that the player finds it: no letter beyond ASCII is lost.
TEST(PlayerNoticeTexts, NameTheDataFolderWithAllItsLetters) {
    const std::string folder = "/home/d\xc3\xa4 t\xc3\xa4 \xc3\xb1/.local/share/game";
    const std::wstring shown = L"/home/d\u00e4 t\u00e4 \u00f1/.local/share/game";
    for (ProfileNotice::Kind kind : {ProfileNotice::CannotSave, ProfileNotice::Unreadable, ProfileNotice::RestoredFromBackup}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ProfileNotice notice;
        notice.kind = kind;
        notice.path = folder;
        const NoticeTexts texts = profileNoticeTexts(notice);
        EXPECT_NE(std::wstring(texts.body.c_str()).find(shown), std::wstring::npos) << narrow(texts.body).c_str();
    }
}

// A save that failed is told with the cause the system gave, and a damaged
// file with what became of it: a full disk is not told as a folder nothing can
// be written to, a file that cannot be replaced names the file, and a damaged
// file that could not be moved aside is not said to be kept elsewhere. Each
// says that the progress is kept and saved once it can be.
TEST(PlayerNoticeTexts, SayWhatHappenedToTheSavesWithTheCauseTheSystemGave) {
    const std::string folder = "/home/ann/.local/share/game";
    const struct {
        const char* what;
        ProfileNotice notice;
        const wchar_t* told;
        const wchar_t* notTold;
    } cases[] = {
        {"disk full", {ProfileNotice::CannotSave, folder, saveFailureCause(ENOSPC, false), std::strerror(ENOSPC)},
         L"no room left on the disk for /home/ann/.local/share/game", L"Nothing can be written"},
        {"disk full at the rename", {ProfileNotice::CannotSave, folder, saveFailureCause(ENOSPC, true), ""},
         L"no room left on the disk", L"cannot be replaced"},
        {"quota", {ProfileNotice::CannotSave, folder, saveFailureCause(EDQUOT, false), ""},
         L"no room left on the disk", L"Nothing can be written"},
        {"folder read-only", {ProfileNotice::CannotSave, folder, saveFailureCause(EACCES, false), ""},
         L"Nothing can be written to /home/ann/.local/share/game", L"room"},
        {"file not replaceable",
         {ProfileNotice::CannotSave, folder + "/profile.dat", saveFailureCause(EPERM, true), ""},
         L"The file /home/ann/.local/share/game/profile.dat cannot be replaced", L"Nothing can be written"},
        {"other",
         {ProfileNotice::CannotSave, folder, saveFailureCause(EIO, false), std::strerror(EIO)},
         L"could not be saved in /home/ann/.local/share/game: \"Input/output error\"", L"Nothing can be written"},
        {"restored, set aside", {ProfileNotice::RestoredFromBackup, folder + "/profile.dat.bad"},
         L"was kept as /home/ann/.local/share/game/profile.dat.bad", L"could not be moved"},
        {"restored, not set aside",
         {ProfileNotice::RestoredFromBackup, folder + "/profile.dat", ProfileNotice::NoCause, "", false},
         L"The damaged file /home/ann/.local/share/game/profile.dat could not be moved aside", L"was kept as"},
        {"unreadable, not set aside",
         {ProfileNotice::Unreadable, folder + "/profile.dat", ProfileNotice::NoCause, "", false},
         L"could not be moved aside; the next save replaces it", L"was kept as"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NoticeTexts texts = profileNoticeTexts(c.notice);
        const std::wstring body(texts.body.c_str());
        EXPECT_NE(body.find(c.told), std::wstring::npos) << narrow(texts.body).c_str();
        EXPECT_EQ(body.find(c.notTold), std::wstring::npos) << narrow(texts.body).c_str();
        if (c.notice.kind == ProfileNotice::CannotSave) {
            EXPECT_EQ(texts.title, stringw(L"Progress cannot be saved"));
            EXPECT_NE(body.find(L"saves it once"), std::wstring::npos) << narrow(texts.body).c_str();
        }
    }
}

// A damaged main menu leaves the player nothing to do: the notice says the
// game closes, and it does once the player closed it, not before.
TEST_F(StartScenesTest, ADamagedMainMenuIsToldAndTheGameClosesAfterTheNotice) {
    clearContentProblems();
    useNoticeTemplate();
    testing_support::LogCapture log;
    ASSERT_TRUE(tellADamagedMainMenu(0));
    CountedRef<UpdateEvent> tick(new UpdateEvent(10));
    for (int i = 0; i < 5; ++i) app->onUpdate(tick.get());
    EXPECT_FALSE(log.contains("closeDevice() was called")) << "closed before the player read the notice";

    CountedRef<KeyDownEvent> escape(new KeyDownEvent(0x1B, 0x1B, false, false));
    EXPECT_TRUE(app->handleEvent(escape.get()));
    app->onUpdate(tick.get());
    EXPECT_TRUE(log.contains("The game closes: it cannot go on without its main menu"));
    EXPECT_TRUE(log.contains("closeDevice() was called"));
    clearContentProblems();
}

// An installed game ships the archive alone, the build folder may hold the
// folder alone: what is not there is no error, what is there and cannot be
// mounted is.
TEST_F(StartScenesTest, OnlyTheContentThatIsThereIsMounted) {
    folder.write("folderonly/scenes/a.txt", "a");
    folder.write("damaged.oca", "not an archive");
    struct Case {
        const char* assetsFolder;
        uint32_t mounted;
        bool error;
    };
    const Case cases[] = {{"folderonly", 1, false}, {"nothing", 0, false}, {"damaged", 0, true}};
    FileSystem* files = getEngine()->getFileSystem();
    PropertySet* settings = getEngine()->getSettings();
    const stringc previous = settings->getString("AssetsFolder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assetsFolder);
        settings->setString("AssetsFolder", c.assetsFolder);
        const uint32_t before = files->getFileArchiveCount();
        testing_support::LogCapture log;
        app->mountAssets();
        EXPECT_EQ(files->getFileArchiveCount() - before, c.mounted);
        EXPECT_EQ(log.hasErrors(), c.error);
        EXPECT_EQ(log.contains("Could not create archive for"), c.error);
        while (files->getFileArchiveCount() > before) files->removeFileArchive(files->getFileArchive(before));
    }
    settings->setString("AssetsFolder", previous);
}
