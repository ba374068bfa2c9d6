#pragma once
// What the fuzz targets of the game's scenes share: the input read as text
// sections, a private content folder the files of a section are written to,
// and the game object over the engine's null device with one player, played
// by the input's command bytes (clicks on the nodes of the top scene or
// anywhere, pointer moves, presses, keys and time steps) as a player would.
//
// The input is text in sections (see fuzz::textSections); a target names the
// files its sections stand for. Two sections are common: "profile" (lines
// "<key> <value>" set on the player, a whole number as an int, anything else
// as text) and "commands" (bytes, see SceneFuzzApp::play).
#include "engine/core/RefCounted.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/app/GGameApp.h"
#include "game/common/GBaseSceneNode.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class SceneNode;
}

namespace fuzz {

// How long the commands of one input play at the most, in simulated time.
inline constexpr uint32_t kMostSimulatedMs = 2u * 60u * 1000u;

// The loading scene that starts a level by its name (the map's way in to a
// mini-game and the comic's to the auction).
extern const char* const kLoadingSceneXml;

// A small setting of the hint glow's particles.
extern const char* const kHintParticlesXml;

// The game object with its managers over a private folder that is the
// working folder and the place profiles are saved, removed at exit. One per
// input: made after the files are written, gone before the next input's.
class SceneFuzzApp {
public:
    // Empties the private folder and writes the files (path below the folder
    // -> bytes) of the sections that are present; a missing section writes its
    // default, or no file for an empty default.
    struct File {
        const char* section;
        const char* path;
        std::string defaultText;
    };
    static void writeFiles(const Sections& sections, const std::initializer_list<File>& files);

    // The game object reads its configuration from the folder (what is
    // there), adds the player "Ann" with the profile lines (none when the
    // first line is "none"), loads her progress as the game's start does and
    // starts a plain scene at the bottom of the
    // first manager; or, with overLastLevelResults, the last level's results
    // as the player's OK left them (with a player they closed the game, and a
    // main menu opened over them rolls the closing credits).
    explicit SceneFuzzApp(const std::string& profile, bool overLastLevelResults = false);
    ~SceneFuzzApp();
    SceneFuzzApp(const SceneFuzzApp&) = delete;
    SceneFuzzApp& operator=(const SceneFuzzApp&) = delete;

    // Reads a scene file as the first manager's template collection.
    void useTemplates(const char* path);
    game::GBaseSceneNode* start() const { return start_.get(); }
    engine::SceneNode* top() const;

    // One engine update of ms, and a frame drawn by the null driver (nodes
    // take their places on screen, effects start on their first draw).
    void update(uint32_t ms);

    // Plays the bytes of the "commands" section (none when it is missing)
    // until they end or kMostSimulatedMs of simulated time has passed. Each
    // command takes a byte for its kind and more for its arguments, then time
    // passes (10 ms steps) as the next byte says:
    //   click on a node of the top scene (its centre) or at a point, a press
    //   of a node as its button sends it, a pointer move, a right click, a
    //   key (Esc, Enter, Space, a letter), a long wait. Two seconds more run
    //   after the last.
    void play(const Sections& sections);

private:
    engine::CountedRef<game::GGameApp> app_;
    engine::CountedRef<game::GBaseSceneNode> start_;
};

}  // namespace fuzz
