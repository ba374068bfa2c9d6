#pragma once
// Where the player made each press and release, from what the windowing
// system reported of the pointer before it.
//
// While a window manager holds the pointer for a press it looks at (a
// passive grab that freezes the pointer until it lets the press through to
// the window), the X server reports the release, and any press after it,
// only once the pointer is let go, and at the point where the pointer is by
// then: a quick hand that releases and moves on at once has its release
// reported off the control it pressed. The pointer cannot have moved between
// two reports without a report of the move (a motion, or a crossing into or
// out of the window), so a button event took place where the pointer was
// last reported at or before the event's own time. Reports made later than
// the event, though read before it (the crossings of the grab's end), tell
// nothing of it.
#include <cstdint>
#include <deque>

namespace engine {

class PointerTrail {
public:
    // A motion or a crossing: the pointer was at the screen point then.
    void noteMove(uint32_t serverMs, int32_t rootX, int32_t rootY);
    // A press or release as reported, read after every earlier report: moves
    // the point to where it was made, and keeps it as a report of its own.
    void placeButton(uint32_t serverMs, int32_t& rootX, int32_t& rootY);

private:
    struct Report {
        uint32_t serverMs;
        int32_t x;
        int32_t y;
    };
    void add(const Report& report);
    // In the order read; a few are enough to pass over the reports made
    // later than a button read after them.
    std::deque<Report> reports_;
};

}  // namespace engine
