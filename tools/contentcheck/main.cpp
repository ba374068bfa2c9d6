// Checks a runtime content tree for anything dangling:
//   contentcheck [--require-coverage | --reach] <assets-folder>
// Prints each problem and exits with 1 when there is one, 0 otherwise. It
// also reports the kinds of the code that no shipped level uses (see
// DataCoverage.h); with --require-coverage each of those is a problem too.
// With --reach it lists, level by level, each joy on each place it can stand
// on and the hotel places it reaches, plainly and widened, and the places
// from which a goal is met where the place matters (LevelReach.h).
#include "tools/contentcheck/ContentChecker.h"
#include "tools/contentcheck/DataCoverage.h"
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "-" : text;
}

void printReach(const contentcheck::LevelReachReport& report) {
    int widening = 0, farther = 0;
    for (const contentcheck::JoyReach& reach : report.reaches) {
        std::string more;
        for (const std::string& name : reach.widened)
            if (std::find(reach.plain.begin(), reach.plain.end(), name) == reach.plain.end()) more += " " + name;
        std::printf("%s %s %s: %s%s%s\n", reach.level.c_str(), reach.place.c_str(), reach.joy.c_str(),
                    joined(reach.plain).c_str(), reach.widens ? " | widened +" : "",
                    reach.widens ? (more.empty() ? " nothing" : more.c_str()) : "");
        if (reach.widens && reach.leavesOut) {
            ++widening;
            if (!more.empty()) ++farther;
        }
    }
    for (const contentcheck::GoalPlaces& goal : report.goalPlaces)
        std::printf("%s goal %d is met from: %s\n", goal.level.c_str(), goal.goal, joined(goal.places).c_str());
    std::printf("reach: %d level(s); a widened reach adds a hotel place at %d of %d joy place(s) that leave one out\n",
                report.levels, farther, widening);
}

}  // namespace

int main(int argc, char** argv) {
    const bool requireCoverage = argc == 3 && std::strcmp(argv[1], "--require-coverage") == 0;
    const bool listReach = argc == 3 && std::strcmp(argv[1], "--reach") == 0;
    if (argc != 2 && !requireCoverage && !listReach) {
        std::fprintf(stderr, "usage: contentcheck [--require-coverage | --reach] <assets-folder>\n");
        return 2;
    }
    const char* root = argv[argc - 1];
    contentcheck::ContentChecker checker(root);
    bool good = checker.run();
    for (const std::string& problem : checker.problems()) std::fprintf(stderr, "%s\n", problem.c_str());
    if (listReach) printReach(checker.reach());
    std::printf("%s: %s; %zu problem(s)\n", root, checker.summary().c_str(), checker.problems().size());

    contentcheck::DataCoverage coverage(root);
    coverage.run();
    for (const std::string& gap : coverage.gaps()) {
        std::fprintf(requireCoverage ? stderr : stdout, "not covered: %s\n", gap.c_str());
    }
    std::printf("coverage: %d level(s), %zu kind(s) of the code used by none\n", coverage.levelCount(),
                coverage.gaps().size());
    if (requireCoverage && !coverage.gaps().empty()) good = false;
    return good ? 0 : 1;
}
