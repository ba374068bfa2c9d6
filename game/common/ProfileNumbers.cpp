#include "game/common/ProfileNumbers.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/Logger.h"
#include "engine/core/TextRoutines.h"
#include "game/common/AchievementsTracker.h"

#include <cstdlib>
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

engine::array<int32_t> readProfileNumbers(engine::ProfileParameters* player, const char* key) {
    if (!player) return engine::array<int32_t>();
    bool corrected = false;
    engine::array<int32_t> numbers = boundedProfileNumbers(player->getString(key), key, &corrected);
    if (corrected) {
        player->setString(key, engine::joinIntArray(numbers));
        if (engine::ProfileStore* store = player->getOwner()) store->noticeCorrectedProgress();
    }
    return numbers;
}

void loadPlayerProgress(engine::ProfileParameters* player, AchievementsTracker* tracker) {
    if (!player) return;
    readProfileNumbers(player, "Scores");
    readProfileNumbers(player, "Times");
    const engine::array<int32_t> counters = readProfileNumbers(player, "AchievementsProgress");
    if (tracker) tracker->load(counters);
}

}  // namespace game
