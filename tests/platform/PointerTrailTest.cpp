// Where a press or release was made, from the pointer reports read before it.
#include "engine/platform/PointerTrail.h"

#include <gtest/gtest.h>

#include <vector>

using engine::PointerTrail;

namespace {

struct Report {
    bool button;  // a press or release; else a motion or crossing
    uint32_t ms;
    int32_t x, y;          // as the windowing system reported it
    int32_t madeX, madeY;  // buttons: where it was made
};

}  // namespace

TEST(PointerTrailTest, AButtonIsWhereThePointerWasLastReportedAtItsTime) {
    const uint32_t wrapping = 0xFFFFFFF0u;
    const struct {
        const char* what;
        std::vector<Report> reports;
    } cases[] = {
        {"the first button of a window: as reported", {{true, 100, 50, 60, 50, 60}}},
        {"a plain click after a move onto the spot",
         {{false, 100, 50, 60}, {true, 110, 50, 60, 50, 60}, {true, 120, 50, 60, 50, 60}}},
        {"a drag: the release where the last motion took the pointer",
         {{true, 100, 50, 60, 50, 60}, {false, 150, 300, 200}, {true, 160, 300, 200, 300, 200}}},
        // A window manager held the pointer for the press; by the time it let
        // it go the pointer had moved on, and the release and the motion made
        // after it are reported there.
        {"a release reported where the pointer moved after it",
         {{false, 100, 50, 60}, {true, 110, 50, 60, 50, 60}, {true, 118, 400, 500, 50, 60},
          {false, 119, 400, 500}, {true, 900, 400, 500, 400, 500}}},
        {"with no motion reported at all after the release",
         {{true, 110, 50, 60, 50, 60}, {true, 118, 400, 500, 50, 60}}},
        {"a double click's second half held up the same way",
         {{true, 110, 50, 60, 50, 60}, {true, 118, 400, 500, 50, 60}, {true, 170, 400, 500, 50, 60},
          {true, 178, 400, 500, 50, 60}}},
        {"a crossing made when the window manager let go, read before the release, tells nothing of it",
         {{true, 110, 50, 60, 50, 60}, {false, 140, 400, 500}, {true, 118, 400, 500, 50, 60},
          {true, 200, 400, 500, 400, 500}}},
        {"the pointer coming into the window without a motion: a click where it came in",
         {{true, 110, 50, 60, 50, 60}, {false, 3000, 700, 20}, {true, 3100, 700, 20, 700, 20}}},
        {"the server's time wrapping between the press and the release",
         {{true, wrapping, 50, 60, 50, 60}, {true, wrapping + 20, 400, 500, 50, 60}}},
    };
    for (const auto& c : cases) {
        PointerTrail trail;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            const Report& r = c.reports[i];
            if (!r.button) {
                trail.noteMove(r.ms, r.x, r.y);
                continue;
            }
            int32_t x = r.x, y = r.y;
            trail.placeButton(r.ms, x, y);
            EXPECT_EQ(x, r.madeX) << c.what << ", report " << i;
            EXPECT_EQ(y, r.madeY) << c.what << ", report " << i;
        }
    }
}
