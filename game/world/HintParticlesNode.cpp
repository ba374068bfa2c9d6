/*
 * Emits particles in bursts spread evenly round an ellipse, each moving straight out from the
 * centre, and animates each particle's turning speed, scale and alpha along three keyed tracks.
 * The settings are filled from XML through readSetting, and the tracks through the pointers
 * trackNamed hands out; copyFrom carries all of them to a copy. emit adds particles to particles_
 * and keeps their count within kCapacity. updateParticles moves and ages them, and writeQuads then
 * turns each one into a rotated, faded quad.
 */
#include "game/world/HintParticlesNode.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/XmlReader.h"

#include <cmath>

using namespace engine;

GHOHintParticlesNode::GHOHintParticlesNode(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                           bool mostDerived)
    : GParticleEffectNode(context, parent, manager) {
    // emit never lets the count pass kCapacity, so with this reserve its push_back calls are not
    // expected to reallocate.
    particles_.reserve(kCapacity);
    linkToParent(parent, mostDerived);
}

void GHOHintParticlesNode::copyFrom(BaseNode* source, BaseNode* manager) {
    GParticleEffectNode::copyFrom(source, manager);
    GHOHintParticlesNode* other = nodeCast<GHOHintParticlesNode>(source);
    // nodeCast gives null for a source of another type; copying from itself is skipped as well.
    if (!other || other == this) return;
    settings_ = other->settings_;
}

ParticleTrack* GHOHintParticlesNode::trackNamed(const stringw& name) {
    // The track itself is returned so that the caller fills its keys in place; a name not listed
    // gives nullptr.
    if (name == L"AngularVelocity") return &settings_.angularVelocity;
    if (name == L"Scale") return &settings_.scale;
    if (name == L"ColorA") return &settings_.colorA;
    return nullptr;
}

void GHOHintParticlesNode::readSetting(const stringw& name, XmlReader& reader) {
    // A name that matches none of these is ignored, and the setting keeps its previous value.
    if (name == L"EmitRadiusXRange") settings_.emitRadiusXRange = readPair(reader);
    else if (name == L"EmitRadiusYRange") settings_.emitRadiusYRange = readPair(reader);
    else if (name == L"ParticlesDensity") settings_.particlesDensity = readPair(reader);
    else if (name == L"ParticlesVelRange") settings_.particlesVelRange = readPair(reader);
    else if (name == L"ParticlesLifetimeRange") settings_.particlesLifetimeRange = readPair(reader);
    else if (name == L"PPS") settings_.pps = readInt(reader);
}

void GHOHintParticlesNode::emit(int32_t ms) {
    // The number of bursts due for the elapsed milliseconds at the pps rate.
    int32_t bursts = takeDueEmissions(ms, settings_.pps);
    // No more bursts than there is room for particles, as the weather drops
    // what it has no room for: a rate far beyond any picture's (an object of
    // a huge size, a damaged file) must not spin through millions of bursts
    // that could add nothing.
    const int32_t room = static_cast<int32_t>(kCapacity - getParticleCount());
    if (bursts > room) bursts = room;
    RandomGenerator& random = getRandomGenerator();
    for (int32_t b = 0; b < bursts; ++b) {
        // The density is drawn once per burst, saturated to an int, and a negative draw becomes 0
        // (for example, -2.5 gives 0).
        uint32_t n = static_cast<uint32_t>(std::max(0, saturatingInt(drawInRange(settings_.particlesDensity))));
        const uint32_t alive = getParticleCount();
        // With 5 places left and 8 particles drawn, only 5 are made.
        if (alive + n > kCapacity) n = kCapacity - alive;
        if (n == 0) continue;
        // The start values are taken once per burst, so every particle of the burst shares them.
        const float angularVelocity = settings_.angularVelocity.startValue(0.0f);
        const float scale = settings_.scale.startValue(1.0f);
        const float alpha = settings_.colorA.startValue(1.0f);
        float angle = random.nextUnitFloat() * 360.0f;  // taken as radians
        for (uint32_t i = 0; i < n; ++i) {
            Particle p;
            const float lifetime = drawInRange(settings_.particlesLifetimeRange);
            // This branch also keeps the 1000 / lifetime below from dividing by zero.
            if (lifetime == 0.0f) {
                p.age = 1.0f;  // gone at the next update
                particles_.push_back(p);
                continue;
            }
            // The lifetime is in milliseconds, so a lifetime of 2000 gives an age rate of 0.5 per
            // second.
            p.ageRate = 1000.0f / lifetime;
            const float rx = drawInRange(settings_.emitRadiusXRange);
            // The angle is stepped before it is used: with n = 4, the particles sit a quarter turn
            // apart, and the first sits a quarter turn past the random start.
            angle += 6.2831855f / static_cast<float>(n);
            p.x = rx * std::cos(angle);
            const float ry = drawInRange(settings_.emitRadiusYRange);
            p.y = ry * std::sin(angle);
            // The velocity points outward along the particle's offset from the centre; at zero
            // length, the velocity is left as Particle sets it.
            const float length = std::sqrt(p.x * p.x + p.y * p.y);
            const float speed = drawInRange(settings_.particlesVelRange);
            if (length > 0.0f) {
                p.vx = p.x / length * speed;
                p.vy = p.y / length * speed;
            }
            p.angularVelocity = angularVelocity;
            p.scale = scale;
            p.alpha = alpha;
            particles_.push_back(p);
        }
    }
}

void GHOHintParticlesNode::updateParticles(float s) {
    ageParticles(particles_, s, [this, s](Particle& p) {
        p.x += s * p.vx;
        p.y += s * p.vy;
        p.rotation += s * p.angularVelocity;  // the turning speed before this step's key
        // Each particle keeps its own key index per track, so that stepping resumes from the key
        // it last reached.
        settings_.angularVelocity.step(p.age, p.angularVelocity, p.angularVelocityKey);
        settings_.scale.step(p.age, p.scale, p.scaleKey);
        settings_.colorA.step(p.age, p.alpha, p.alphaKey);
    });
}

void GHOHintParticlesNode::writeQuads(float w, float h) {
    for (uint32_t k = 0; k < particles_.size(); ++k) {
        const Particle& p = particles_[k];
        // For example, w = 32 at scale 0.5 gives a half width of 8.
        const float hw = w * p.scale * 0.5f;
        const float hh = h * p.scale * 0.5f;
        // Quad k matches particle k; the two corners given are the top pair, placed around the
        // particle's position.
        setQuad(k, vector2df(p.x, p.y), vector2df(-hw, -hh), vector2df(hw, -hh), p.rotation, p.alpha);
    }
}
