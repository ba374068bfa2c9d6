/*
 * Keeps cue prototypes by name and the playing instances in a list in start order; each entry in
 * either holds one reference of the manager's. Update events advance every playing instance, and
 * one whose state reaches 0 is taken out of the list, sent a finished event and released. Groups
 * are made on first use by getGroup with default settings, so an unknown group id reads as volume
 * 1, no limit and no fades. The destructor detaches every cue and instance from the manager before
 * releasing it.
 */
#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/core/Event.h"
#include <algorithm>

namespace engine {

namespace {
// The destructor clears this when it names the manager being destroyed, so sound nodes never get a
// destroyed manager from it.
SoundManager* g_currentSoundManager = nullptr;
}  // namespace

SoundManager* getCurrentSoundManager() { return g_currentSoundManager; }
void setCurrentSoundManager(SoundManager* manager) { g_currentSoundManager = manager; }

SoundManager::SoundManager() { addToMask(EventCategory::Driver | EventCategory::System); }

SoundManager::~SoundManager() {
    if (g_currentSoundManager == this) g_currentSoundManager = nullptr;
    // Each cue is told it has no manager before its reference is dropped, so a SoundHandle that
    // still holds an instance stops it directly rather than through this manager.
    for (auto& entry : cues_) {
        entry.second->setManager(nullptr);
        entry.second->release();
    }
    cues_.clear();
    for (SoundCue* instance : playing_) {
        instance->setManager(nullptr);
        instance->release();
    }
    playing_.clear();
    setAudioDriver(nullptr);
}

void SoundManager::setAudioDriver(AudioDriver* driver) {
    // The new driver's reference is taken before the old one is released, so setting the driver
    // already held cannot drop it to zero in between.
    if (driver) driver->addRef();
    if (audioDriver_) audioDriver_->release();
    audioDriver_ = driver;
}

bool SoundManager::handleEvent(Event* event) {
    if (!event) return false;
    switch (event->getTypeId()) {
        case EventId::UpdateEvent:
            update(static_cast<UpdateEvent*>(event)->getElapsedMs());
            break;
        case EventId::AudioDriverCreatedEvent:
            setAudioDriver(static_cast<AudioDriverCreatedEvent*>(event)->getDriver());
            break;
        case EventId::AudioDriverReleasedEvent:
            setAudioDriver(nullptr);
            break;
        default:
            break;
    }
    return false;
}

bool SoundManager::addCue(SoundCue* cue) {
    // A name already registered returns false and takes no reference; the first cue of a name
    // keeps it.
    if (!cue || cues_.count(cue->getName())) return false;
    cue->addRef();
    cues_[cue->getName()] = cue;
    cue->setManager(this);
    cue->updateVolume();
    return true;
}

SoundCue* SoundManager::findCue(const NameId& name) const {
    auto it = cues_.find(name);
    return it == cues_.end() ? nullptr : it->second;
}

SoundCue* SoundManager::playCue(const NameId& name, bool onlyIfNotPlaying, int32_t fadeInMs) {
    if (onlyIfNotPlaying && isCuePlaying(name)) return nullptr;
    SoundCue* prototype = findCue(name);
    if (!prototype) return nullptr;
    // Fade 0 means the group's default: with a group fade-in of 300 ms, playCue(name, false, 0)
    // plays with 300.
    if (fadeInMs == 0) fadeInMs = getGroup(prototype->getGroupId()).fadeInMs;
    return prototype->play(fadeInMs);
}

bool SoundManager::isCuePlaying(const NameId& name) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](SoundCue* c) { return c->getName() == name; });
}

void SoundManager::stopCue(const NameId& name, int32_t fadeOutMs) {
    // The list is in start order, so the first match is the oldest instance of the name, and only
    // that one is stopped.
    for (SoundCue* instance : playing_) {
        if (instance->getName() != name) continue;
        stopInstance(instance, fadeOutMs);
        return;
    }
}

void SoundManager::stopInstance(SoundCue* instance, int32_t fadeOutMs) {
    if (!instance) return;
    if (fadeOutMs == 0) fadeOutMs = getGroup(instance->getGroupId()).fadeOutMs;
    instance->stop(fadeOutMs);
}

void SoundManager::stopGroup(int32_t group) {
    for (SoundCue* instance : playing_)
        if (group == -1 || instance->getGroupId() == group) instance->stop(0);
}

void SoundManager::setGroupPaused(bool paused, int32_t group) {
    // Group -1 pauses or resumes every instance but records the flag on no group.
    if (group != -1) getGroup(group).paused = paused;
    for (SoundCue* instance : playing_)
        if (group == -1 || instance->getGroupId() == group) instance->setPaused(paused);
}

void SoundManager::setGroupVolume(float volume, int32_t group) {
    getGroup(group).volume = volume;
    applyGroupVolume(group);
}

float SoundManager::getGroupVolume(int32_t group) { return getGroup(group).volume; }

SoundGroup& SoundManager::getGroup(int32_t group) {
    auto it = groups_.find(group);
    // Creates the group with default settings on first use, so every caller gets a reference it
    // can change.
    if (it == groups_.end()) it = groups_.emplace(group, SoundGroup()).first;
    return it->second;
}

void SoundManager::applyGroupVolume(int32_t group) {
    for (auto& entry : cues_)
        if (group == -1 || entry.second->getGroupId() == group) entry.second->updateVolume();
    for (SoundCue* instance : playing_)
        if (group == -1 || instance->getGroupId() == group) instance->updateVolume();
}

bool SoundManager::checkGroupLimit(SoundCue* cue) {
    if (!cue) return false;
    SoundGroup& group = getGroup(cue->getGroupId());
    // Nobody would hear a one-shot of a silent group. A loop is admitted and
    // plays on at volume 0: the scene that started it will not ask again, so
    // only a kept loop can be heard once the group's volume comes back (sound
    // effects switched off and on, a slider moved up from 0).
    if (group.volume == 0.0f && !cue->getLoop()) return false;
    if (group.maxInstances == 0) return true;
    int32_t count = 0;
    SoundCue* oldest = nullptr;
    for (SoundCue* instance : playing_) {
        if (instance->getGroupId() != cue->getGroupId()) continue;
        // Instances with variant -1 and those fading out (fade state 2) are not counted; the first
        // counted one is the oldest, as the list is in start order.
        if (instance->getCurrentVariant() == -1 || instance->getFadeState() == 2) continue;
        if (!oldest) oldest = instance;
        ++count;
    }
    // With a limit of 2 and two counted instances: policy 0 refuses, policy 1 stops the oldest
    // with the group's fade-out and admits, other policies admit a third.
    if (count < group.maxInstances) return true;
    if (group.overflowPolicy == 0) return false;
    if (group.overflowPolicy == 1 && oldest) oldest->stop(group.fadeOutMs);
    return true;
}

void SoundManager::addPlaying(SoundCue* instance) {
    if (!instance) return;
    instance->addRef();
    playing_.push_back(instance);
}

void SoundManager::update(uint32_t milliseconds) {
    // The index only advances past kept instances, since erasing shifts the next one into slot i.
    for (size_t i = 0; i < playing_.size();) {
        SoundCue* instance = playing_[i];
        instance->update(milliseconds);
        if (instance->getState() != 0) {
            ++i;
            continue;
        }
        // The instance leaves the list before its finished event, so its handler sees it no longer
        // playing; the release then drops the manager's reference.
        playing_.erase(playing_.begin() + long(i));
        CountedRef<SoundFinishedEvent> finished(new SoundFinishedEvent(instance));
        instance->handleEvent(finished.get());
        instance->release();
    }
}

}  // namespace engine
