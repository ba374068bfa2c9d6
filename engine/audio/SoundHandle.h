#pragma once
// The one instance of a cue that its owner (a task, a mover, a scene) started
// and must stop. A cue's name is shared: two owners may play the same loop at
// once, and stopping "the oldest instance of that name" would stop the other
// owner's sound and leave one's own running for good. The handle keeps the
// instance itself, so the owner stops exactly what it started; letting go of
// the handle (a new play, stop, the owner's end) stops it. Main thread only.
#include "engine/core/NameId.h"
#include "engine/core/RefCounted.h"

namespace engine {

class SoundCue;
class SoundManager;

class SoundHandle {
public:
    SoundHandle() = default;
    ~SoundHandle();
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;

    // Stops what the handle held, then starts the cue through the manager
    // (SoundManager::playCue, not only-if-not-playing). False, holding
    // nothing, without a manager or when the cue did not start.
    bool play(SoundManager* manager, const NameId& name, int32_t fadeInMs = 0);
    // Stops the held instance (fade 0: its group's default fade) and lets
    // go of it; nothing when the handle holds none.
    void stop(int32_t fadeOutMs = 0);

    // The held instance (it may have ended by itself), or null.
    SoundCue* get() const { return instance_.get(); }
    // Whether the held instance still sounds and is not fading out.
    bool isPlaying() const;

private:
    CountedRef<SoundCue> instance_;
};

}  // namespace engine
