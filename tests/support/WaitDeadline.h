#pragma once
// How long a test waits for something that takes real time: a window, a log
// line, a frame on the screen, another program's exit, a sound played out, a
// step of a window script. Every such wait returns as soon as its condition
// holds, so a long deadline costs nothing when all is well; it only has to
// outlast a machine that runs the suite on two cores beside other work, under
// the sanitizers, where a start that takes 2 s alone has been seen to take
// over 15 s.
#include <chrono>
#include <thread>

namespace testing_support {

constexpr int kWaitDeadlineMs = 300000;

// Tests the condition every pauseMs until it holds; false once the deadline
// passed without it (tested once more at the end, so a slow test of it still
// counts).
template <class Condition>
bool waitForCondition(Condition condition, int pauseMs = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitDeadlineMs);
    for (;;) {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (condition()) return true;
        if (late) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

}  // namespace testing_support
