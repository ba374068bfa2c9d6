/*
 * Runs the game under fuzzing: a private temporary folder becomes the working folder and profile
 * home, and SceneFuzzApp builds the game app, one player from "key value" lines and a start scene.
 * writeFiles lays input sections out as files in that folder, keeping the profile data between
 * inputs. Commands turns the bytes of the "commands" section into clicks, key presses, button
 * events and waits, where each step is a 10 ms update followed by a frame. The destructor empties
 * both scene managers and the profile store so the next input starts the same way.
 */
#include "fuzz/support/SceneFuzzSupport.h"
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/EngineDevice.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/app/GameNodeKinds.h"
#include "game/common/GameServices.h"
#include "game/common/ProfileNumbers.h"
#include "support/LevelResults.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// A private folder, made the working folder and the profiles' home once,
// removed at exit.
const std::string& folder() {
    static const std::string* const path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-scene-XXXXXX";
        // mkdtemp fills the X's in place; without a folder nothing can run.
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* made = new std::string(pattern.c_str());
        std::error_code ignored;
        fs::current_path(*made, ignored);
        if (ignored) std::abort();
        ::setenv("XDG_DATA_HOME", (*made + "/data").c_str(), 1);
        // On exit the process leaves the folder before removing it, because it is still the
        // working folder.
        std::atexit([] {
            std::error_code error;
            fs::current_path(fs::temp_directory_path(error), error);
            fs::remove_all(folder(), error);
        });
        return made;
    }();
    return *path;
}

void clearPlayers() {
    ProfileStore& store = getProfileStore();
    while (store.getProfileCount() > 0) store.removeProfile(0);
}

bool wholeNumber(const std::string& text, int32_t& value) {
    // Eleven characters is just enough for "-2147483648"; strtoll skips leading spaces, and any
    // trailing character rejects the text.
    if (text.empty() || text.size() > 11) return false;
    char* end = nullptr;
    const long long read = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || read < INT32_MIN || read > INT32_MAX) return false;
    value = static_cast<int32_t>(read);
    return true;
}

// The nodes under the scene, depth first (the scene itself first).
void collect(BaseNode* node, std::vector<BaseNode*>& nodes) {
    // No node is added once more than 4000 are held, which caps the list at 4001.
    if (!node || nodes.size() > 4000) return;
    nodes.push_back(node);
    const array<BaseNode*>& children = node->getChildren();
    for (uint32_t i = 0; i < children.size(); ++i) collect(children[i], nodes);
}

// The level whose results close the game (its last).
constexpr int32_t kLastLevel = 35;

class Commands {
public:
    static constexpr uint32_t kSettleSteps = 200;

    Commands(SceneFuzzApp& app, const std::string& bytes) : app_(app), bytes_(bytes) {}

    void play(uint32_t mostMs) {
        // A long wait command does not check the budget, so elapsed time can pass mostMs by up to
        // 10000 ms, after which play ends.
        while (bytes_.more() && elapsed_ < mostMs) {
            command();
            // After each command come 1 to 30 steps of 10 ms.
            const uint32_t steps = 1 + pick(30);
            for (uint32_t i = 0; i < steps && elapsed_ < mostMs; ++i) step();
        }
        // What the last command started (an animation, a scene opening) runs on.
        for (uint32_t i = 0; i < kSettleSteps && elapsed_ < mostMs; ++i) step();
    }

private:
    uint32_t pick(uint32_t n) { return bytes_.pick(n); }
    // The range is -100 to 1175 in steps of 5; for example a byte of 20 gives 0.
    int32_t coordinate() { return static_cast<int32_t>(pick(256) * 5u) - 100; }

    void step() {
        app_.update(10);
        elapsed_ += 10;
    }

    // A node of the top scene, held while a command uses it.
    CountedRef<BaseNode> anyNode() {
        std::vector<BaseNode*> nodes;
        collect(app_.top(), nodes);
        if (nodes.empty()) return CountedRef<BaseNode>();
        // The shared reference keeps the node alive even if a command removes it from the scene.
        return CountedRef<BaseNode>::share(nodes[pick(static_cast<uint32_t>(nodes.size()))]);
    }

    void deliver(Event* event) {
        // The new event's only reference is held here, so it is released after delivery.
        CountedRef<Event> held(event);
        getEngine()->deliverEvent(event);
    }

    void clickAt(int32_t x, int32_t y) {
        deliver(new MouseMoveEvent(x, y));
        deliver(new LeftButtonDownEvent(x, y));
        // One click in four, when the byte is a multiple of 4, keeps the button held across an
        // update.
        if (pick(4) == 0) step();
        deliver(new LeftButtonUpEvent(x, y));
    }

    void command() {
        // Values 0 to 2 aim at node centres, 3 clicks anywhere, 4 presses a node, 5 moves the
        // mouse, 6 right-clicks, 7 presses a key, and 8 and 9 wait.
        switch (pick(10)) {
            case 0:
            case 1:
            case 2: {
                // On the centre of a node, as a player aims at a picture.
                CountedRef<BaseNode> node = anyNode();
                if (!node) break;
                // The centre is half the bounds in the node's own space, mapped to screen space by
                // its absolute transform.
                vector2df centre(node->getBounds().X * 0.5f, node->getBounds().Y * 0.5f);
                transformVect2D(node->getAbsoluteTransform(), centre);
                clickAt(saturatingInt(centre.X), saturatingInt(centre.Y));
                break;
            }
            case 3: {
                const int32_t x = coordinate();
                clickAt(x, coordinate());
                break;
            }
            case 4: {
                // What a button of the scene sends when it is clicked.
                CountedRef<BaseNode> node = anyNode();
                SceneNode* top = app_.top();
                if (!node || !top) break;
                // The scene is held so it stays alive while it handles the press.
                CountedRef<SceneNode> scene = CountedRef<SceneNode>::share(top);
                CountedRef<NodePressedEvent> press(new NodePressedEvent(node.get()));
                scene->handleEvent(press.get());
                break;
            }
            case 5: {
                const int32_t x = coordinate();
                deliver(new MouseMoveEvent(x, coordinate()));
                break;
            }
            case 6: {
                const int32_t x = coordinate();
                const int32_t y = coordinate();
                deliver(new RightButtonDownEvent(x, y));
                deliver(new RightButtonUpEvent(x, y));
                break;
            }
            case 7: {
                const int32_t keys[] = {KeyCode::Escape, KeyCode::Enter, ' ', 'A', KeyCode::Left};
                const int32_t key = keys[pick(5)];
                // Keys with a code below 'A' are also passed as the first argument; the others
                // pass 0 there.
                deliver(new KeyDownEvent(key < 'A' ? key : 0, key, false, false));
                deliver(new KeyUpEvent(key < 'A' ? key : 0, key, false, false));
                break;
            }
            default: {
                // A longer wait: an animation, a timer or a whole play runs out.
                const uint32_t steps = 50u * (1u + pick(20));
                for (uint32_t i = 0; i < steps; ++i) step();
                break;
            }
        }
    }

    SceneFuzzApp& app_;
    CommandBytes bytes_;
    uint32_t elapsed_ = 0;
};

}  // namespace

// A scene node of type GLoadingLevelScene with no content.
const char* const kLoadingSceneXml = R"(<?xml version="1.0"?>
<SceneNode Type="GLoadingLevelScene"/>
)";

// Hint particle settings in the engine's XML format.
const char* const kHintParticlesXml = R"(<?xml version="1.0"?>
<HintParticle>
  <EmitRadiusXRange Value="20, 20"/>
  <EmitRadiusYRange Value="20, 20"/>
  <ParticlesDensity Value="6, 10"/>
  <ParticlesVelRange Value="10, 30"/>
  <ParticlesLifetimeRange Value="700, 1100"/>
  <PPS Value="8"/>
  <ParticlesTimeline>
    <Scale><k T="0" V="0.4"/><k T="1" V="0.6"/></Scale>
    <ColorA><k T="0" V="0"/><k T="0.2" V="1"/><k T="1" V="0"/></ColorA>
  </ParticlesTimeline>
</HintParticle>
)";

void SceneFuzzApp::writeFiles(const Sections& sections, const std::initializer_list<File>& files) {
    const fs::path root(folder());
    std::error_code ignored;
    // Everything from the last input except "data", the profiles' home, is removed.
    for (const auto& entry : fs::directory_iterator(root, ignored)) {
        if (entry.path().filename() != "data") fs::remove_all(entry.path(), ignored);
    }
    for (const File& file : files) {
        auto found = sections.find(file.section);
        const std::string& text = found != sections.end() ? found->second : file.defaultText;
        // A missing section with an empty default writes no file, while a section that is present
        // but empty writes an empty file.
        if (found == sections.end() && text.empty()) continue;
        const fs::path path = root / file.path;
        fs::create_directories(path.parent_path(), ignored);
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
}

SceneFuzzApp::SceneFuzzApp(const std::string& profile, bool overLastLevelResults) {
    quietLogger();
    folder();
    game::registerStartupNodeKinds();
    ::registerGameNodeKinds();
    app_ = CountedRef<game::GGameApp>(new game::GGameApp());
    game::theGameApp = app_.get();
    game::setGameServices(app_.get());
    app_->createManagers(getEngine());
    app_->loadGameConfiguration();

    clearPlayers();
    ProfileStore& store = getProfileStore();
    // A profile text starting with "none" adds no player, so no current profile exists and the
    // lines below are skipped.
    if (profile.rfind("none", 0) != 0 && store.addProfile(L"Ann")) store.selectProfile(0);
    if (ProfileParameters* player = store.getCurrentProfile()) {
        size_t at = 0;
        while (at < profile.size()) {
            size_t end = profile.find('\n', at);
            if (end == std::string::npos) end = profile.size();
            const std::string line = profile.substr(at, end - at);
            at = end + 1;
            const size_t space = line.find(' ');
            // Lines without a space, or starting with one, are ignored; "level 7" calls setInt,
            // while "name Bob" or "x 7a" calls setString.
            if (space == std::string::npos || space == 0) continue;
            const std::string key = line.substr(0, space);
            const std::string value = line.substr(space + 1);
            int32_t number = 0;
            if (wholeNumber(value, number)) {
                player->setInt(key.c_str(), number);
            } else {
                player->setString(key.c_str(), value.c_str());
            }
        }
    }
    // As the game's start loads the current player's progress.
    game::loadPlayerProgress(store.getCurrentProfile(), app_->getAchievementsTracker());
    // Static, so its address, passed to the start scene, stays valid after the constructor
    // returns.
    static CreationContext context;
    context = CreationContext(app_->getContentManager(), "");
    if (overLastLevelResults) {
        start_ = CountedRef<game::GBaseSceneNode>(testing_support::continuedLevelResults(kLastLevel, &context));
    } else {
        start_ = CountedRef<game::GBaseSceneNode>(new game::GBaseSceneNode(&context, nullptr, nullptr));
    }
    app_->getSceneManager(0)->setScene(start_.get());
    // One update runs the first frame of the start scene.
    update(10);
}

SceneFuzzApp::~SceneFuzzApp() {
    for (int32_t i = 0; i < 2; ++i) {
        if (SceneManager* m = app_->getSceneManager(i)) m->setScene(nullptr);
    }
    // The update lets both managers process the emptied scenes before the app is released.
    update(10);
    start_.reset();
    app_.reset();
    game::theGameApp = nullptr;
    game::setGameServices(nullptr);
    clearPlayers();
}

void SceneFuzzApp::useTemplates(const char* path) {
    CountedRef<Content> templates(app_->getContentManager()->load(ContentType::SceneNode, path, true));
    // Content that is not a TemplateCollectionNode casts to null, which is then set as the
    // collection.
    app_->getSceneManager(0)->setTemplateCollection(nodeCast<TemplateCollectionNode>(templates.get()));
}

SceneNode* SceneFuzzApp::top() const { return app_->getSceneManager(0)->getTopScene(); }

void SceneFuzzApp::update(uint32_t ms) {
    // The update event is delivered even when there is no scene manager.
    CountedRef<UpdateEvent> event(new UpdateEvent(ms));
    getEngine()->deliverEvent(event.get());
    SceneManager* manager = app_ ? app_->getSceneManager(0) : nullptr;
    if (!manager) return;
    // A frame as the game object draws it (it is no receiver of the device's
    // render events here).
    irr::video::IVideoDriver* driver = getEngine()->getVideoDriver();
    if (driver && driver->beginScene(true, true, SColor(0x00000000))) {
        manager->drawScenes(driver);
        driver->endScene();
    } else {
        // Without a driver or a begun frame, transforms and render items are still computed so
        // that those paths are exercised.
        manager->updateAbsoluteTransform();
        RenderList list;
        manager->collectRenderItems(list);
    }
}

void SceneFuzzApp::play(const Sections& sections) {
    // A missing section gives no commands, but the settle steps still run.
    Commands(*this, section(sections, "commands")).play(kMostSimulatedMs);
}

}  // namespace fuzz
