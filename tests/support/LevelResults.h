#pragma once
// A won level's results scene as the player's OK leaves it: the level of that
// number ended and its results went on (continueAfterLevel), out of any scene
// manager. The current player, if any, has not seen the closing credits yet,
// so the last level's results close the game down to the main menu
// (hasClosedTheGame), which then rolls the credits; any other level's do not.
#include "engine/core/RefCounted.h"
#include "game/flow/GLevelCompletedScene.h"

#include <cstdint>

namespace engine {
class CreationContext;
}

namespace testing_support {

engine::CountedRef<game::GLevelCompletedScene> continuedLevelResults(int32_t levelNumber,
                                                                    const engine::CreationContext* context = nullptr);

}  // namespace testing_support
