#include "engine/core/HeldKeys.h"
#include "engine/core/Event.h"
#include "engine/core/EventIds.h"

namespace engine {

bool HeldKeys::actsOn(const KeyboardEvent& event, const KeyOwner& now) {
    const int32_t key = event.getKey();
    const auto found = keys_.find(key);
    if (event.getTypeId() == EventId::KeyDownEvent) {
        const KeyboardEvent::Press press = event.getPress();
        const bool firstPress = press == KeyboardEvent::Press::First ||
                                (press == KeyboardEvent::Press::Unknown && found == keys_.end());
        if (firstPress) {
            keys_[key] = now;
            return true;
        }
        // A repeat: it acts only where its press did, and a key that was
        // already down before this saw it belongs to no one here.
        return found != keys_.end() && found->second.who && found->second == now;
    }
    if (event.getTypeId() != EventId::KeyUpEvent) return true;
    if (found == keys_.end()) return false;
    const KeyOwner owner = found->second;
    keys_.erase(found);
    return owner.who && owner == now;
}

}  // namespace engine
