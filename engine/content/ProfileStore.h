#pragma once
// The players' options and progress: property sets grouped in one store and
// saved as two files named "profile.dat", one in the per-user data folder (the
// common section and one section per player) and one in the shared data folder
// (the global section). Both pass through a byte-wise XOR with the engine
// setting "ProfilesCryptKey" (empty: stored as plain XML).
//
// Keeping the player's data safe:
// - A save writes "profile.dat.tmp" in the same folder, flushes and fsyncs it,
//   keeps the previous file as "profile.dat.bak" (a hard link, so there is no
//   moment without a "profile.dat") and renames the new file over the old one.
//   A save that fails anywhere leaves the old file as it was. Once the new
//   file reads back as written, the backup is made a copy of it, so that a main
//   file damaged later brings back the last save and not the one before.
// - A file that cannot be read as a profile (empty, truncated, not XML after
//   the XOR, for example written with another key) is logged as an error and
//   moved aside to "profile.dat.bad" (replacing an older one), so no later save
//   can overwrite it; then "profile.dat.bak" is tried. When neither reads, the
//   store keeps its defaults and the load answers false; a backup that cannot
//   be read then is set aside in turn as "profile.dat.bak.bad".
// - A file larger than kMaxFileBytes (far beyond any real profile) is not read
//   at all: it is logged and set aside whole like an unreadable one. So is
//   anything that is not a regular file (a named pipe, a link to a device),
//   opened without blocking; and no more than kMaxFileBytes + 1 bytes are
//   ever read, should a file grow while it is read.
// - The start removes what a stopped save left: "profile.dat.tmp" and the
//   backup's "profile.dat.bak.tmp".
// - What the player must know (progress restored from the backup, progress
//   that could not be read, progress that cannot be saved, a number of the
//   progress that the game had to correct) waits as a notice for the game to
//   show, each kind once in a run; only a save of progress the player would
//   lose (SaveKind::Progress) that fails is told each time. Corrected
//   progress is saved as it is noticed, so that it is told in one run only.
// - Progress whose save failed stays held in memory, unsaved, and is not
//   given up: every later save (of either file) tries its file again, and so
//   does saveHeldProgress, which the game calls before it closes.
#include "engine/content/ProfileParameters.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Types.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileSystem;
class PropertySet;

// The engine's file system and settings, where the store finds its folders and
// its key. The device's part of the engine installs the finder
// (registerEngineKinds); without one, or with nulls, the store has no folder
// to load from or save to and no key.
struct ProfileServices {
    FileSystem* fileSystem = nullptr;
    PropertySet* settings = nullptr;
};
using ProfileServicesFinder = ProfileServices (*)();
void setProfileServicesFinder(ProfileServicesFinder finder);

// XORs every byte with the next key byte, the key position starting at the
// first key byte and wrapping after the last. An empty key changes nothing.
void transformProfileData(std::string& data, const stringc& key);

// Something about the saved progress that the player must be told.
struct ProfileNotice {
    enum Kind { None, RestoredFromBackup, Unreadable, CannotSave, Corrected };
    // Why a save failed, as the system gave it (CannotSave).
    enum Cause {
        NoCause,
        NoRoom,              // the disk (or the user's share of it) is full
        FolderNotWritable,   // no file may be made or written in the folder
        FileNotReplaceable,  // the new file was written, the old one may not be replaced
        OtherFailure,        // anything else: systemMessage has the system's words
    };
    Kind kind = None;
    // The file set aside (RestoredFromBackup, Unreadable; where the damaged
    // file still lies when it could not be set aside), the folder that cannot
    // be written or the file that cannot be replaced (CannotSave); empty for
    // Corrected.
    std::string path;
    Cause cause = NoCause;
    std::string systemMessage;  // the system's words for the failure, when one failed
    // False when the damaged file could not be moved out of the way
    // (RestoredFromBackup, Unreadable): it is still where it was, and the
    // next save replaces it.
    bool setAside = true;
};

// The cause of a save that failed with the system's error number: while
// making or writing the new file, or while putting it in the old one's place.
ProfileNotice::Cause saveFailureCause(int error, bool replacing);

class ProfileStore : public virtual RefCounted {
public:
    // Real profiles are a few kilobytes; a file beyond this is not a profile.
    static constexpr uint64_t kMaxFileBytes = 4u * 1024u * 1024u;

    ProfileStore();
    ~ProfileStore() override;

    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    ProfileParameters* getCommonDefaults() const { return commonDefaults_.get(); }
    ProfileParameters* getPlayerDefaults() const { return playerDefaults_.get(); }
    ProfileParameters* getGlobalProfile() const { return globalProfile_.get(); }
    ProfileParameters* getCommonProfile() const { return commonProfile_.get(); }
    // The selected player, or null.
    ProfileParameters* getCurrentProfile() const { return current_; }
    uint32_t getProfileCount() const { return static_cast<uint32_t>(players_.size()); }

    // Player file, then shared file, then the common defaults the common
    // profile lacks. True when both files were read (a missing file counts as
    // read: there is nothing to lose). Then tries whether the folders can be
    // written, so that the player hears at once when nothing will be saved.
    bool loadAll();
    // The next notice not yet taken (kind None when none waits). Each kind is
    // given once in the store's life, however often its cause comes back,
    // except that every failed save of progress gives one (never two alike
    // waiting at once).
    ProfileNotice takeNotice();
    // The game read a number of a player's progress that it cannot use (out
    // of its range in a damaged or edited file) and corrected it in the set.
    // The file that holds the set is saved as every save is (keeping the
    // backup), so that the next start reads the corrected number and the
    // player is told once, not at every start. A save that fails is logged;
    // the game goes on with the corrected numbers.
    void noticeCorrectedProgress(ProfileParameters* corrected);
    // Another running copy of the program holds the saved progress: it keeps
    // the whole profile in memory and writes it all at each save, so from now
    // on this store reads, sets aside and writes no file at all (its saves
    // answer false, logged, told nowhere).
    void leaveFilesToAnotherCopy() { filesHeldElsewhere_ = true; }
    // True when the file was read, or does not exist (nothing changes then);
    // false for a file that could not be read (see above).
    bool loadPlayerProfiles();
    bool loadGlobalProfile();
    // True when the file was written and is in place. The kind decides how
    // often a failure is told (see SaveKind).
    bool savePlayerProfiles(SaveKind kind = SaveKind::Setting);
    bool saveGlobalProfile(SaveKind kind = SaveKind::Setting);
    // True while progress the player would lose (a failed SaveKind::Progress
    // save) is held in memory only.
    bool holdsUnsavedProgress() const { return playerProgressHeld_ || globalProgressHeld_; }
    // Tries again to save every file that holds unsaved progress; true when
    // none is held any more. A failure here is logged, not queued as a
    // notice: it was told when the progress was first not saved.
    bool saveHeldProgress();
    // Saves the file that holds the set: common profile or a player -> player
    // file, global profile -> shared file, any other set -> false.
    bool saveParameters(ProfileParameters* parameters, SaveKind kind = SaveKind::Setting);

    // False when a player of that exact name exists. The new player gets the
    // player defaults and is not made current.
    bool addProfile(const stringw& name);
    ProfileParameters* findProfile(const stringw& name) const;
    ProfileParameters* getProfile(uint32_t index) const;
    // Null current player for an index out of range.
    void selectProfile(uint32_t index);
    // The current player stays current unless it is the one removed; then no
    // player is current.
    void removeProfile(uint32_t index);

protected:
    // Where the files live and how they are keyed: the engine's file system and
    // settings. Tests point them elsewhere.
    virtual stringc getUserFolder();
    virtual stringc getSharedFolder();
    virtual stringc getCryptKey();

private:
    enum class FileState { Missing, Read, Unreadable, TooLarge };
    // The deciphered bytes of a profile file and whether they form a whole
    // "Profiles" document.
    FileState readProfileFile(const stringc& path, std::string& xml);
    // Reads the path, setting an unreadable file aside and falling back to the
    // backup. True with xml filled when a whole document was found.
    FileState loadDocument(const stringc& folder, std::string& xml);
    bool saveDocument(const stringc& folder, const std::string& xml, SaveKind kind);
    // One file written, its held progress marked saved or held.
    bool writePlayerFile(SaveKind kind);
    bool writeGlobalFile(SaveKind kind);
    // After a save of one file: the other file's held progress is tried too.
    void retryHeldBesides(bool playerFile);
    // Whether a file can be made in the folder; a notice when not.
    bool probeWritable(const stringc& folder);
    // Queues the notice unless its kind was given before; `everyTime` queues
    // it unless the same notice waits already.
    void addNotice(const ProfileNotice& notice, bool everyTime = false);
    void addNotice(ProfileNotice::Kind kind, const std::string& path, bool everyTime = false);
    // A save to the folder failed with the error while making the file or
    // while putting it in place.
    void addSaveFailure(const stringc& folder, int error, bool replacing, bool everyTime);
    void applyPlayerDocument(const std::string& xml);
    void applyGlobalDocument(const std::string& xml);

    CountedRef<ProfileParameters> globalProfile_;
    CountedRef<ProfileParameters> commonProfile_;
    CountedRef<ProfileParameters> commonDefaults_;
    CountedRef<ProfileParameters> playerDefaults_;
    ProfileParameters* current_ = nullptr;
    std::vector<CountedRef<ProfileParameters>> players_;
    std::vector<ProfileNotice> notices_;
    bool noticeGiven_[5] = {false, false, false, false, false};
    bool filesHeldElsewhere_ = false;
    bool playerProgressHeld_ = false;
    bool globalProgressHeld_ = false;
    // Set while a failed save's notice is to be left out (saveHeldProgress).
    bool quietSaves_ = false;
};

// The process-wide store, made on first use, released at exit.
ProfileStore& getProfileStore();

}  // namespace engine
