#include "engine/platform/PointerTrail.h"

#include <cstddef>

namespace engine {

namespace {
constexpr std::size_t kKeptReports = 16;
}

void PointerTrail::add(const Report& report) {
    reports_.push_back(report);
    if (reports_.size() > kKeptReports) reports_.pop_front();
}

void PointerTrail::noteMove(uint32_t serverMs, int32_t rootX, int32_t rootY) { add(Report{serverMs, rootX, rootY}); }

void PointerTrail::placeButton(uint32_t serverMs, int32_t& rootX, int32_t& rootY) {
    // The latest report made at or before the event; of reports made in the
    // same millisecond, the one read last. X time wraps: differences are
    // taken as signed.
    const Report* latest = nullptr;
    for (const Report& report : reports_) {
        if (static_cast<int32_t>(serverMs - report.serverMs) < 0) continue;
        if (!latest || static_cast<int32_t>(report.serverMs - latest->serverMs) >= 0) latest = &report;
    }
    if (latest) {
        rootX = latest->x;
        rootY = latest->y;
    }
    add(Report{serverMs, rootX, rootY});
}

}  // namespace engine
