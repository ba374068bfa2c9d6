/*
 * Keeps a counter per achievement beside its threshold from the fixed table, and tells the caller
 * when a counter first reaches its threshold. Most counters add up what they are given, while
 * counters 7 to 9 take the latest value. Counters are stored in the current player's profile under
 * "AchievementsProgress" as a list of integers, and load reads that list back in the same index
 * order. Upgrade purchases reach counters 0 to 3 through purchaseCounterOf.
 */
#include "game/common/AchievementsTracker.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/TextRoutines.h"
#include "game/common/ProfileNumbers.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace game {

namespace {

const int32_t kThresholds[AchievementsTracker::kCount] = {5,       2,       3,        2,  50, 150,
                                                          250,     2500000, 7500000, 10000000, 35, 30};

// The upgrade groups of the purchase counters. A starter upgrade (one the
// shop gives for nothing) is never bought; each threshold is the number of
// the group's upgrades the shop sells for money.
const char* const kHotels[] = {"Camping", "Hostel", "GuestHouse", "BusinessHotel", "HotelN5", "HotelN6"};
const char* const kServices[] = {"Cafe", "CityMall", "AquaPark"};
const char* const kSights[] = {"Statue", "Garden", "Memorial"};
const char* const kBusinesses[] = {"TruckStation", "REAgency", "PRAgency"};

// Counters 7 to 9 hold the value given rather than a sum: adding 3000000 to counter 7 sets it to
// 3000000.
bool setsValue(int32_t index) { return index >= 7 && index <= 9; }

// Keys number from one: index 0 with "Name" gives "%Achievements_1Name%".
engine::stringw dictionaryKey(int32_t index, const wchar_t* suffix) {
    engine::stringw key(L"%Achievements_");
    key += engine::stringw(index + 1);
    key += suffix;
    key += L"%";
    return key;
}

}  // namespace

AchievementsTracker::AchievementsTracker() { reset(); }

// Returns -1 for any upgrade in none of the four groups, so its purchase counts toward no
// achievement.
int32_t AchievementsTracker::purchaseCounterOf(const engine::stringc& upgradeName) {
    const auto in = [&](const char* const* names, size_t count) {
        return std::any_of(names, names + count, [&](const char* n) { return upgradeName == n; });
    };
    if (in(kHotels, std::size(kHotels))) return 0;
    if (in(kServices, std::size(kServices))) return 1;
    if (in(kSights, std::size(kSights))) return 2;
    if (in(kBusinesses, std::size(kBusinesses))) return 3;
    return -1;
}

void AchievementsTracker::reset() {
    for (int32_t i = 0; i < kCount; ++i) {
        counters_[i] = 0;
        thresholds_[i] = kThresholds[i];
    }
}

// True only on the call that first brings the counter to its threshold. The sum is taken in 64
// bits and clamped to 0..INT32_MAX, so 2147483640 plus 100 stays at INT32_MAX.
bool AchievementsTracker::addProgress(int32_t index, int32_t value) {
    const bool before = counters_[index] >= thresholds_[index];
    const int64_t next = setsValue(index) ? value : static_cast<int64_t>(counters_[index]) + value;
    counters_[index] = static_cast<int32_t>(std::clamp<int64_t>(next, 0, std::numeric_limits<int32_t>::max()));
    return !before && counters_[index] >= thresholds_[index];
}

void AchievementsTracker::load(const engine::stringc& text) { load(boundedProfileNumbers(text, "AchievementsProgress")); }

// Reset first, so counters missing from the list stay zero; extra entries are ignored and negative
// ones become zero.
void AchievementsTracker::load(const engine::array<int32_t>& counters) {
    reset();
    for (irr::u32 i = 0; i < counters.size() && i < static_cast<irr::u32>(kCount); ++i)
        counters_[i] = std::max(counters[i], 0);
}

engine::stringc AchievementsTracker::toProfileText() const {
    engine::array<int32_t> values;
    for (int32_t value : counters_) values.push_back(value);
    return engine::joinIntArray(values);
}

// Nothing is written when there is no current profile.
void AchievementsTracker::save(engine::SaveKind kind) const {
    engine::ProfileParameters* player = engine::getProfileStore().getCurrentProfile();
    if (!player) return;
    player->setString("AchievementsProgress", toProfileText());
    player->save(kind);
}

// Icons number from one: index 0 gives Icon1.png.
engine::stringc AchievementsTracker::getIconPath(int32_t index) const {
    engine::stringc path("scenes/images/Achievements/Icon");
    path += engine::stringc(index + 1);
    path += ".png";
    return path;
}

engine::stringw AchievementsTracker::getNameKey(int32_t index) const { return dictionaryKey(index, L"Name"); }

engine::stringw AchievementsTracker::getDescriptionBeforeKey(int32_t index) const {
    return dictionaryKey(index, L"DescBefore");
}

engine::stringw AchievementsTracker::getDescriptionAfterKey(int32_t index) const {
    return dictionaryKey(index, L"DescAfter");
}

}  // namespace game
