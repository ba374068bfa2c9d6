#include "game/common/ProfileNumbers.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/Logger.h"
#include "engine/core/TextRoutines.h"
#include "game/common/AchievementsTracker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace game {

namespace {

constexpr int32_t kMost = std::numeric_limits<int32_t>::max();

}  // namespace

engine::array<int32_t> boundedProfileNumbers(const engine::stringc& text, const char* key, bool* corrected) {
    engine::array<engine::stringc> written;
    engine::array<int32_t> numbers = engine::parseIntArray(text, &written);
    for (uint32_t i = 0; i < numbers.size(); ++i) {
        // The reader saturates at the ends of the int range: what was written
        // tells a number beyond it from one at its end.
        const bool beyond = numbers[i] == kMost && std::strtod(written[i].c_str(), nullptr) > kMost;
        if (numbers[i] >= 0 && !beyond) continue;
        const int32_t kept = numbers[i] < 0 ? 0 : kMost;
        engine::logError(engine::stringc("Player profile: ") + key + " " + written[i] + " is outside 0 to " +
                         std::to_string(kMost).c_str() + "; " + std::to_string(kept).c_str() + " is used");
        numbers[i] = kept;
        if (corrected) *corrected = true;
    }
    return numbers;
}

namespace {

// The store tells the player and saves the corrected profile, so that the
// next start reads it as the game can use it.
void keepCorrection(engine::ProfileParameters* player) {
    if (engine::ProfileStore* store = player->getOwner()) store->noticeCorrectedProgress(player);
}

// The player's list under the key, corrected in the profile when a number
// was outside; corrected is set then.
engine::array<int32_t> readNumbers(engine::ProfileParameters* player, const char* key, bool& corrected) {
    if (!player) return engine::array<int32_t>();
    bool outside = false;
    engine::array<int32_t> numbers = boundedProfileNumbers(player->getString(key), key, &outside);
    if (outside) {
        player->setString(key, engine::joinIntArray(numbers));
        corrected = true;
    }
    return numbers;
}

// The last location the kept scores and times show as finished (-1 for
// none): a location gets its score and time as it is finished, the ones before
// it first, and 0 stands for "none yet".
int32_t lastFinishedShown(engine::ProfileParameters* player) {
    int32_t last = -1;
    for (const char* key : {"Scores", "Times"}) {
        const engine::array<int32_t> numbers = engine::parseIntArray(player->getString(key));
        const uint32_t count = std::min<uint32_t>(numbers.size(), kMostMapLocations);
        for (uint32_t i = 0; i < count; ++i) {
            if (numbers[i] > 0) last = std::max(last, static_cast<int32_t>(i));
        }
    }
    return last;
}

// The places on the map kept as boundProfileLevelIndexes says; true when one
// had to be corrected.
bool boundLevelIndexes(engine::ProfileParameters* player) {
    if (!player) return false;
    const int32_t shown = lastFinishedShown(player);
    struct Place {
        const char* key;
        int32_t most;
    };
    const Place places[] = {{"LevelIndex", kMostMapLocations},
                            {"MaxUnlockedLevelIndex", kMostMapLocations - 1},
                            {"ShowTutorialLevel", kMostMapLocations - 1}};
    bool corrected = false;
    for (const Place& place : places) {
        const int32_t read = player->getInt(place.key);
        if (read >= -1 && read <= place.most) continue;
        int32_t kept = read < -1 ? -1 : place.most;
        // What the scores prove finished stays finished.
        if (std::strcmp(place.key, "MaxUnlockedLevelIndex") == 0) kept = std::max(kept, shown);
        engine::logError(engine::stringc("Player profile: ") + place.key + " " + std::to_string(read).c_str() +
                         " is outside -1 to " + std::to_string(place.most).c_str() + "; " +
                         std::to_string(kept).c_str() + " is used");
        player->setInt(place.key, kept);
        corrected = true;
    }
    // A last finished location short of what the scores show (a damaged
    // number, or one an older start set too low) would lock finished places.
    const int32_t lastFinished = player->getInt("MaxUnlockedLevelIndex");
    if (lastFinished < shown) {
        engine::logError(engine::stringc("Player profile: MaxUnlockedLevelIndex ") +
                         std::to_string(lastFinished).c_str() + " is below the last location the scores show finished " +
                         std::to_string(shown).c_str() + "; " + std::to_string(shown).c_str() + " is used");
        player->setInt("MaxUnlockedLevelIndex", shown);
        corrected = true;
    }
    // The game only ever selects a location that is open: a finished one or
    // the one after the last finished. A place beyond would open the map on a
    // locked location whose Play does nothing.
    const int32_t nextOpen = player->getInt("MaxUnlockedLevelIndex") + 1;
    const int32_t selected = player->getInt("LevelIndex");
    if (selected > nextOpen) {
        engine::logError(engine::stringc("Player profile: LevelIndex ") + std::to_string(selected).c_str() +
                         " is beyond the next open location " + std::to_string(nextOpen).c_str() + "; " +
                         std::to_string(nextOpen).c_str() + " is used");
        player->setInt("LevelIndex", nextOpen);
        corrected = true;
    }
    return corrected;
}

}  // namespace

engine::array<int32_t> readProfileNumbers(engine::ProfileParameters* player, const char* key) {
    bool corrected = false;
    engine::array<int32_t> numbers = readNumbers(player, key, corrected);
    if (corrected) keepCorrection(player);
    return numbers;
}

void boundProfileLevelIndexes(engine::ProfileParameters* player) {
    if (boundLevelIndexes(player)) keepCorrection(player);
}

void loadPlayerProgress(engine::ProfileParameters* player, AchievementsTracker* tracker) {
    if (!player) return;
    // Every correction first, then one save of the profile for all of them.
    bool corrected = boundLevelIndexes(player);
    readNumbers(player, "Scores", corrected);
    readNumbers(player, "Times", corrected);
    const engine::array<int32_t> counters = readNumbers(player, "AchievementsProgress", corrected);
    if (corrected) keepCorrection(player);
    if (tracker) tracker->load(counters);
}

}  // namespace game
