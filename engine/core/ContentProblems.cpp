#include "engine/core/ContentProblems.h"
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Loaders run on the main thread today; the lock keeps a report from a
// worker safe all the same.
struct Problems {
    std::mutex lock;
    std::deque<std::pair<std::string, ContentProblemEffect>> waiting;
    // The gravest cost each file was reported with.
    std::map<std::string, ContentProblemEffect> reported;
    // What the check of the content found damaged, with its verdict, in the
    // order noted.
    std::vector<std::pair<std::string, ContentProblemEffect>> checked;
    std::function<bool(const std::string&)> cannotGoOnWithout;

    // The check's entry of the file, or null (the lock held).
    std::pair<std::string, ContentProblemEffect>* findChecked(const std::string& file) {
        for (auto& entry : checked)
            if (entry.first == file) return &entry;
        return nullptr;
    }
};

Problems& problems() {
    static Problems* instance = new Problems();  // outlives every static that might report at exit
    return *instance;
}

}  // namespace

ContentProblemEffect reportContentProblem(const std::string& file, ContentProblemEffect effect) {
    if (file.empty()) return effect;
    Problems& p = problems();
    std::function<bool(const std::string&)> cannotGoOnWithout;
    ContentProblemEffect verdict = ContentProblemEffect::PartMayNotWork;
    const bool checked = checkedContentVerdict(file, verdict);
    {
        std::lock_guard<std::mutex> hold(p.lock);
        cannotGoOnWithout = p.cannotGoOnWithout;
    }
    if (checked) {
        // What the player was told at the start holds: the game closes for
        // that file only if it said so; a place refused is refused again,
        // and any other file costs at most the screen that met it, but for
        // what did not start for want of it (a place whose card only the
        // shop sells): that is the answer to what the player asked for.
        if (verdict == ContentProblemEffect::GameCloses)
            effect = verdict;
        else if (effect != ContentProblemEffect::NotStarted)
            effect = std::min(effect, std::max(verdict, ContentProblemEffect::ScreenLeft));
    } else if (effect != ContentProblemEffect::GameCloses && cannotGoOnWithout && cannotGoOnWithout(file)) {
        // Judged outside the lock: the game may look at the player's progress.
        effect = ContentProblemEffect::GameCloses;
    }
    std::lock_guard<std::mutex> hold(p.lock);
    const auto known = p.reported.emplace(file, effect);
    if (known.second) {
        p.waiting.emplace_back(file, effect);
        return effect;
    }
    // A lighter report of a file told before adds nothing; so does the same
    // cost again, but for what did not start: that answers something the
    // player just asked for again (Play on a level), and is told again.
    const ContentProblemEffect told = known.first->second;
    if (effect < told || (effect == told && effect != ContentProblemEffect::NotStarted)) return told;
    known.first->second = effect;
    for (auto& waiting : p.waiting) {
        if (waiting.first != file) continue;
        waiting.second = effect;
        return effect;
    }
    p.waiting.emplace_back(file, effect);
    return effect;
}

void setFilesTheGameCannotGoOnWithout(std::function<bool(const std::string&)> cannotGoOnWithout) {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    p.cannotGoOnWithout = std::move(cannotGoOnWithout);
}

bool findWaitingContentProblem(ContentProblemEffect effect, std::string& file) {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    for (const auto& waiting : p.waiting) {
        if (waiting.second != effect) continue;
        file = waiting.first;
        return true;
    }
    return false;
}

void noteContentProblemTold(const std::string& file) {
    if (file.empty()) return;
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    p.reported.emplace(file, ContentProblemEffect::PartMayNotWork);
}

void noteContentCheckedDamaged(const std::string& file, ContentProblemEffect verdict) {
    if (file.empty()) return;
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    // Told with that cost: the same again adds nothing.
    ContentProblemEffect& told = p.reported.emplace(file, verdict).first->second;
    told = std::max(told, verdict);
    if (auto* checked = p.findChecked(file))
        checked->second = verdict;
    else
        p.checked.emplace_back(file, verdict);
}

bool checkedContentVerdict(const std::string& file, ContentProblemEffect& verdict) {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    const auto* checked = p.findChecked(file);
    if (checked) verdict = checked->second;
    return checked != nullptr;
}

std::string firstCheckedDamageUnder(const std::string& prefix) {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    for (const auto& checked : p.checked)
        if (checked.first.compare(0, prefix.size(), prefix) == 0) return checked.first;
    return std::string();
}

bool peekContentProblem(std::string& file, ContentProblemEffect* effect) {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.waiting.empty()) return false;
    file = p.waiting.front().first;
    if (effect) *effect = p.waiting.front().second;
    return true;
}

bool isContentProblemWaiting(const std::string& file) {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    for (const auto& waiting : p.waiting)
        if (waiting.first == file) return true;
    return false;
}

bool anyContentProblemReported() {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    return !p.reported.empty();
}

void dropContentProblem() {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.waiting.empty()) p.waiting.pop_front();
}

void clearContentProblems() {
    Problems& p = problems();
    std::lock_guard<std::mutex> hold(p.lock);
    p.waiting.clear();
    p.reported.clear();
    p.checked.clear();
}

}  // namespace engine
