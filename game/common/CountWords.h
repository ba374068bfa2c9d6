#pragma once
// A text that puts a count before a noun ("Hire #p workers", "Serves #p
// guests") has a second dictionary entry for a count of one ("Hire #p
// worker"): every screen picks between the two here, so that no count of one
// reads as many.
#include <cstdint>

namespace game {

// The key of the text for a count: the one-form's when the count is exactly
// one, the many-form's otherwise (zero included: "0 workers").
constexpr const char* countKey(int64_t count, const char* oneKey, const char* manyKey) {
    return count == 1 ? oneKey : manyKey;
}

}  // namespace game
