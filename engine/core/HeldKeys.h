#pragma once
// Whom a held key belongs to. Whatever shows the player something that takes
// keys (a scene manager's top screen, a notice drawn over everything) asks
// this for every key event: a key belongs to the one that received its press,
// and its repeats and release act there only while that one has taken keys
// without a break since the press. A key already down when a screen or a
// notice opened, or one pressed on a screen that was covered, closed or
// shown again since, acts nowhere.
#include <cstdint>
#include <map>

namespace engine {

class KeyboardEvent;

// Who takes keys at a moment (compared only, never followed; null: no one),
// and how many times who takes keys has changed so far: one covered and shown
// again between a press and its release is not the same owner.
struct KeyOwner {
    const void* who = nullptr;
    uint64_t change = 0;
    bool operator==(const KeyOwner& other) const { return who == other.who && change == other.change; }
};

class HeldKeys {
public:
    // Notes the key event and tells whether it goes on to the owner now. A
    // key's first press does (to no one when there is no owner) and makes the
    // key the owner's; a repeat or a release does only when the key's press
    // went to that same owner. A key-down of which the device does not say
    // whether it repeats counts as a first press unless this saw the key go
    // down and not up.
    bool actsOn(const KeyboardEvent& event, const KeyOwner& now);
    // The window lost the keyboard: the keys' releases go elsewhere.
    void forget() { keys_.clear(); }

private:
    std::map<int32_t, KeyOwner> keys_;
};

}  // namespace engine
