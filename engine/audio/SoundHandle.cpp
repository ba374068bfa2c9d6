/*
 * Holds a counted reference to the one cue instance it started, and stops that instance through
 * its manager, or directly once the manager has let it go.
 */
#include "engine/audio/SoundHandle.h"
#include "engine/audio/SoundCue.h"
#include "engine/audio/SoundManager.h"

namespace engine {

SoundHandle::~SoundHandle() { stop(); }

bool SoundHandle::play(SoundManager* manager, const NameId& name, int32_t fadeInMs) {
    stop();
    if (!manager) return false;
    instance_ = CountedRef<SoundCue>::share(manager->playCue(name, false, fadeInMs));
    return instance_.get() != nullptr;
}

void SoundHandle::stop(int32_t fadeOutMs) {
    if (!instance_) return;
    // The local reference keeps the instance alive while the member is cleared, so the handle
    // already holds nothing when the stop runs.
    CountedRef<SoundCue> instance = instance_;
    instance_.reset();
    if (SoundManager* manager = instance->getManager()) {
        manager->stopInstance(instance.get(), fadeOutMs);
    } else {
        instance->stop(fadeOutMs);
    }
}

bool SoundHandle::isPlaying() const {
    return instance_ && instance_->getState() != 0 && instance_->getFadeState() != 2;
}

}  // namespace engine
