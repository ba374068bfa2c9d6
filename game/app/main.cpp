// The program entry: one instance at a time, the content folder as the
// working directory, then the game object until its window closes.
#include "engine/core/Logger.h"
#include "engine/platform/CrashDump.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/SingleInstance.h"
#include "game/app/ContentLocation.h"
#include "game/app/GGameApp.h"
#include "game/app/PlayerNotices.h"

#include <clocale>
#include <string>
#include <vector>

#if !defined(LODGEROO_DATA_DIR) || !defined(LODGEROO_DATA_FROM_BIN)
#error "LODGEROO_DATA_DIR and LODGEROO_DATA_FROM_BIN must be defined by the build"
#endif

namespace {

// Both are in place before the entry runs.
engine::MiniDumper crashHandler(true, 0);
engine::SingleInstanceGuard instanceGuard("Lodgeroo Game Instance");

// Unregisters the game object from the device, drops the last reference to
// it, and then closes the engine.
void releaseGame(game::GGameApp* app) {
    engine::getEngine()->removeEventReceiver(app);
    app->release();
    engine::releaseEngineDevice();
}

}  // namespace

int main() {
    // Window captions need the user's character set; numbers stay in "C".
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (instanceGuard.isSecondInstance()) {
        engine::logInfo(instanceGuard.raisedOtherWindow() ? "The game is already running: its window was raised"
                                                          : "The game is already running");
        return 0;
    }
    std::vector<std::string> placesTried;
    if (!game::enterContentFolder(LODGEROO_DATA_FROM_BIN, LODGEROO_DATA_DIR, &placesTried)) {
        // Started from the desktop, the player would otherwise see nothing.
        game::tellCannotStart(game::noContentTexts(placesTried));
        engine::releaseEngineDevice();
        return 1;
    }

    game::GGameApp* app = new game::GGameApp();
    if (!app->init(&instanceGuard)) {
        if (instanceGuard.isSecondInstance()) {
            // Another copy on the same saved progress, whose window came forward.
            engine::logInfo("The game is already running on this saved progress: its window was raised");
            releaseGame(app);
            return 0;
        }
        engine::logError("Failed to initialize game");
        if (!app->getStartFailure().empty()) {
            // The notice takes the window alone.
            engine::getEngine()->removeEventReceiver(app);
            game::tellCannotStart(game::cannotStartTexts(app->getStartFailure()));
        }
        releaseGame(app);
        return 1;
    }
    instanceGuard.setWindow(engine::getEngine()->getWindowHandle());
    if (!app->run()) {
        engine::logError("Failed to run game");
        releaseGame(app);
        return 1;
    }
    // A notice said the game cannot go on: the run ended in a fault, however
    // the player closed it.
    const bool fault = app->getNotices().closesTheGame();
    releaseGame(app);
    return fault ? 1 : 0;
}
