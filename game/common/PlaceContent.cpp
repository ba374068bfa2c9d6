/*
 * Sorts content file paths by the place whose own folder holds them, and turns the start's content
 * check into refusals: a place or the shop whose file was found damaged is logged, reported as not
 * started and kept from opening. The kind of the last shop refusal is kept in an atomic for
 * lastShopRefusal to read.
 */
#include "game/common/PlaceContent.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/EngineDevice.h"

#include <atomic>

namespace game {

using namespace engine;

namespace {

const std::string kPlacesFolder = "levels/";
// What every place reads.
const std::string kSharedFolder = "common";
const std::string kSoundsFolder = "sounds/";

// Starts as ForACard, so lastShopRefusal answers that before any refusal has happened.
std::atomic<ShopAsk> lastShopAsk{ShopAsk::ForACard};

}  // namespace

// Takes the name between "levels/" and the next slash: "levels/forest/map.xml" gives "forest";
// "levels/readme" (no second slash), "levels//x" (empty name) and any file under levels/common
// give an empty string.
std::string placeOfContentFile(const std::string& file) {
    if (file.compare(0, kPlacesFolder.size(), kPlacesFolder) != 0) return std::string();
    const size_t end = file.find('/', kPlacesFolder.size());
    if (end == std::string::npos || end == kPlacesFolder.size()) return std::string();
    const std::string place = file.substr(kPlacesFolder.size(), end - kPlacesFolder.size());
    return place == kSharedFolder ? std::string() : place;
}

bool isSoundContentFile(const std::string& file) {
    return file.compare(0, kSoundsFolder.size(), kSoundsFolder) == 0;
}

std::string damagedFileOfPlace(const stringc& levelName) {
    // levels/common is shared by every place, so it names no place of its own to refuse.
    if (levelName.empty() || std::string(levelName.c_str()) == kSharedFolder) return std::string();
    return firstCheckedDamageUnder(kPlacesFolder + levelName.c_str() + "/");
}

bool refusePlaceWithDamagedFile(const stringc& levelName) {
    const std::string file = damagedFileOfPlace(levelName);
    if (file.empty()) return false;
    getLogger().log("The place is not started: a file of its own is damaged", file.c_str(), LOG_ERROR);
    reportContentProblem(file, ContentProblemEffect::NotStarted);
    return true;
}

const char* const kShopFile = "scenes/ShopScene.oscn";

bool shopCanBeShown() {
    EngineDevice* engine = getEngine();
    FileSystem* files = engine ? engine->getFileSystem() : nullptr;
    ContentProblemEffect verdict = kShopVerdict;
    return files && files->existFile(kShopFile) && !checkedContentVerdict(kShopFile, verdict);
}

void refuseShop(ShopAsk ask) {
    lastShopAsk = ask;
    getLogger().log(ask == ShopAsk::ForACard ? "The place needs a card from the shop, which cannot be shown"
                                             : "The shop cannot be shown",
                    kShopFile, LOG_ERROR);
    reportContentProblem(kShopFile, kShopVerdict);
}

ShopAsk lastShopRefusal() { return lastShopAsk; }

}  // namespace game
