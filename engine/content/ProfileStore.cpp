#include "engine/content/ProfileStore.h"
#include "engine/core/Logger.h"
#include "engine/core/PropertySet.h"
#include "engine/core/Singleton.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"
#include "engine/io/FileSystem.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char* const kFileName = "profile.dat";

ProfileServicesFinder gServicesFinder = nullptr;

ProfileServices findServices() { return gServicesFinder ? gServicesFinder() : ProfileServices(); }

std::string joinPath(const stringc& folder, const char* suffix) {
    return std::string(folder.c_str()) + "/" + kFileName + suffix;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string systemError() { return std::strerror(errno); }

// Writes all bytes to a new file, flushed to the disk. Removes it on failure,
// leaving the system's error number in `error`.
bool writeDurably(const std::string& path, const std::string& bytes, int& error) {
    error = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        logError(("Could not create profile file " + path + ": " + systemError()).c_str());
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing without an error has met a full disk.
            error = n < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) logError(("Could not write profile file " + path + ": " + std::strerror(error)).c_str());
    if (::close(fd) != 0 && ok) {
        error = errno;
        logError(("Could not write profile file " + path + ": " + systemError()).c_str());
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// The whole file as it is on disk; false when it cannot be read.
bool readBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return false;
    bytes = out.str();
    return true;
}

// Moves a file that cannot serve as a profile out of the way of later saves;
// its bytes stay as they are for the player. False when it stays where it is.
bool setAside(const std::string& path, const std::string& aside) {
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        logWarning(("Unreadable profile file kept as " + aside).c_str());
        return true;
    }
    logError(("Could not set the unreadable profile file " + path + " aside as " + aside + ": " + systemError())
                 .c_str());
    return false;
}

void syncFolder(const stringc& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A whole "Profiles" document: the root element and its end are both there,
// which a truncated or wrongly keyed file does not have.
bool isWholeDocument(const std::string& xml, const std::string& path) {
    if (xml.empty()) return false;
    CountedRef<XmlReader> reader(new XmlReader(xml.data(), xml.size(), path.c_str()));
    if (!reader->isValid()) return false;
    bool rootSeen = false;
    int depth = 0;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT) {
            if (depth == 0) {
                if (reader->getNodeName() != L"Profiles") return false;
                rootSeen = true;
            }
            ++depth;
        } else if (type == irr::io::EXN_ELEMENT_END) {
            --depth;
            if (depth == 0) return rootSeen && reader->getNodeName() == L"Profiles";
        }
    }
    return false;
}

}  // namespace

ProfileNotice::Cause saveFailureCause(int error, bool replacing) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return ProfileNotice::NoRoom;
    case EACCES:
    case EPERM:
    case EROFS:
        return replacing ? ProfileNotice::FileNotReplaceable : ProfileNotice::FolderNotWritable;
    default:
        return ProfileNotice::OtherFailure;
    }
}

void transformProfileData(std::string& data, const stringc& key) {
    const uint32_t keyLength = key.size();
    if (keyLength == 0) return;
    uint32_t position = 0;
    for (char& c : data) {
        c = static_cast<char>(c ^ key[position]);
        if (++position == keyLength) position = 0;
    }
}

ProfileStore::ProfileStore()
    : globalProfile_(new ProfileParameters(this)),
      commonProfile_(new ProfileParameters(this)),
      commonDefaults_(new ProfileParameters(this)),
      playerDefaults_(new ProfileParameters(this)) {}

ProfileStore::~ProfileStore() = default;

void setProfileServicesFinder(ProfileServicesFinder finder) { gServicesFinder = finder; }

stringc ProfileStore::getUserFolder() {
    FileSystem* fileSystem = findServices().fileSystem;
    return fileSystem ? fileSystem->getUserDataFolder() : stringc();
}

stringc ProfileStore::getSharedFolder() {
    FileSystem* fileSystem = findServices().fileSystem;
    return fileSystem ? fileSystem->getSharedDataFolder() : stringc();
}

stringc ProfileStore::getCryptKey() {
    PropertySet* settings = findServices().settings;
    return settings ? settings->getString("ProfilesCryptKey") : stringc();
}

bool ProfileStore::loadAll() {
    const bool players = loadPlayerProfiles();
    const bool global = loadGlobalProfile();
    commonProfile_->addMissing(commonDefaults_.get());
    if (probeWritable(getUserFolder())) probeWritable(getSharedFolder());
    return players && global;
}

ProfileNotice ProfileStore::takeNotice() {
    if (notices_.empty()) return ProfileNotice();
    ProfileNotice notice = notices_.front();
    notices_.erase(notices_.begin());
    return notice;
}

void ProfileStore::noticeCorrectedProgress(ProfileParameters* corrected) {
    addNotice(ProfileNotice::Corrected, std::string());
    // Kept only in memory, the damaged number would be read, corrected and
    // told again at every start.
    if (corrected && !saveParameters(corrected))
        logError("The corrected progress could not be saved; the next start corrects it again");
}

void ProfileStore::addNotice(ProfileNotice::Kind kind, const std::string& path, bool everyTime) {
    ProfileNotice notice;
    notice.kind = kind;
    notice.path = path;
    addNotice(notice, everyTime);
}

void ProfileStore::addNotice(const ProfileNotice& notice, bool everyTime) {
    if (notice.kind == ProfileNotice::None) return;
    if (everyTime) {
        for (const ProfileNotice& waiting : notices_)
            if (waiting.kind == notice.kind && waiting.path == notice.path) return;
    } else if (noticeGiven_[notice.kind]) {
        return;
    }
    noticeGiven_[notice.kind] = true;
    notices_.push_back(notice);
}

void ProfileStore::addSaveFailure(const stringc& folder, int error, bool replacing, bool everyTime) {
    if (quietSaves_) return;
    ProfileNotice notice;
    notice.kind = ProfileNotice::CannotSave;
    notice.cause = saveFailureCause(error, replacing);
    notice.path = notice.cause == ProfileNotice::FileNotReplaceable ? joinPath(folder, "") : folder.c_str();
    if (error != 0) notice.systemMessage = std::strerror(error);
    addNotice(notice, everyTime);
}

bool ProfileStore::probeWritable(const stringc& folder) {
    // No folder at all, or one another copy holds: nothing is meant to be saved.
    if (folder.empty() || filesHeldElsewhere_) return true;
    // The temporary name every save writes first: a file that can be made
    // here means saves can be made.
    const std::string probe = joinPath(folder, ".tmp");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        logError(("The player's progress cannot be saved: no file can be made in " + std::string(folder.c_str()) +
                  ": " + systemError())
                     .c_str());
        addSaveFailure(folder, error, false, false);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    // A save stopped while it refreshed the backup leaves its temporary file;
    // the next save makes a new one, so a stale one is litter.
    ::unlink(joinPath(folder, ".bak.tmp").c_str());
    return true;
}

ProfileStore::FileState ProfileStore::readProfileFile(const stringc& pathText, std::string& xml) {
    const std::string path(pathText.c_str());
    // Without blocking: a named pipe in the file's place would hold the start
    // in open() for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (!fileExists(path)) return FileState::Missing;
        logError(("Could not open profile file " + path + ": " + systemError()).c_str());
        return FileState::Unreadable;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A pipe, a device (a link to /dev/zero never ends) or a folder holds
        // no profile.
        logError(("Profile file is not a regular file; it is not read: " + path).c_str());
        ::close(fd);
        return FileState::Unreadable;
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
        // Refused before reading: a file this size would stall the start and
        // fill the memory, and it holds no profile anyway.
        logError(("Profile file is far too large to be a profile (" + std::to_string(info.st_size) +
                  " bytes); it is not read: " + path)
                     .c_str());
        ::close(fd);
        return FileState::TooLarge;
    }
    // At most one byte past the limit: a file that grows while it is read is
    // still refused rather than read without end.
    std::string bytes;
    const size_t most = static_cast<size_t>(kMaxFileBytes) + 1;
    bytes.resize(std::min(most, static_cast<size_t>(info.st_size) + 1));
    size_t done = 0;
    std::string failure;  // the read's error, when one failed
    while (done < most) {
        if (done == bytes.size()) bytes.resize(std::min(most, bytes.size() * 2));
        const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = systemError();
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!failure.empty()) {
        logError(("Could not read profile file " + path + ": " + failure).c_str());
        return FileState::Unreadable;
    }
    if (done > kMaxFileBytes) {
        logError(("Profile file grew far too large to be a profile while it was read; it is not read: " + path)
                     .c_str());
        return FileState::TooLarge;
    }
    bytes.resize(done);
    xml = bytes;
    transformProfileData(xml, getCryptKey());
    if (!isWholeDocument(xml, path)) {
        logError(("Profile file is damaged or was written with another key: " + path).c_str());
        return FileState::Unreadable;
    }
    return FileState::Read;
}

ProfileStore::FileState ProfileStore::loadDocument(const stringc& folder, std::string& xml) {
    if (folder.empty() || filesHeldElsewhere_) return FileState::Missing;
    const std::string path = joinPath(folder, "");
    const std::string backup = joinPath(folder, ".bak");
    const std::string aside = joinPath(folder, ".bad");
    FileState state = readProfileFile(path.c_str(), xml);
    if (state == FileState::Read) return state;
    // Out of the way of the next save, but kept for the player. Where that
    // fails, the notice names the place the damaged file still lies in.
    ProfileNotice notice;
    if (state != FileState::Missing) {
        notice.setAside = setAside(path, aside);
        notice.path = notice.setAside ? aside : path;
    }
    const FileState backupState = readProfileFile(backup.c_str(), xml);
    if (backupState == FileState::Read) {
        logWarning(("Profile restored from the backup " + backup).c_str());
        notice.kind = ProfileNotice::RestoredFromBackup;
        if (state == FileState::Missing) notice.path = path;
        addNotice(notice);
        return FileState::Read;
    }
    if (state == FileState::Missing && backupState == FileState::Missing) return FileState::Missing;
    // A save after this one makes a new backup: the old one is kept too.
    if (backupState != FileState::Missing) {
        const std::string backupAside = joinPath(folder, ".bak.bad");
        const bool backupSetAside = setAside(backup, backupAside);
        if (state == FileState::Missing) {
            notice.setAside = backupSetAside;
            notice.path = backupSetAside ? backupAside : backup;
        }
    }
    notice.kind = ProfileNotice::Unreadable;
    addNotice(notice);
    return FileState::Unreadable;
}

bool ProfileStore::saveDocument(const stringc& folder, const std::string& xmlBytes, SaveKind kind) {
    const bool tellEveryTime = kind == SaveKind::Progress;
    if (folder.empty()) {
        logError("No data folder for the profile file.");
        return false;
    }
    if (filesHeldElsewhere_) {
        logWarning("Profile not saved: another copy of the game uses the saved progress");
        return false;
    }
    std::string bytes = xmlBytes;
    transformProfileData(bytes, getCryptKey());
    const std::string path = joinPath(folder, "");
    const std::string temporary = joinPath(folder, ".tmp");
    const std::string backup = joinPath(folder, ".bak");
    int error = 0;
    if (!writeDurably(temporary, bytes, error)) {
        addSaveFailure(folder, error, false, tellEveryTime);
        return false;
    }
    // The previous file stays reachable as the backup; a hard link leaves the
    // current name in place until the rename replaces it in one step.
    if (fileExists(path)) {
        ::unlink(backup.c_str());
        if (::link(path.c_str(), backup.c_str()) != 0)
            logWarning(("Could not keep a backup of the profile file: " + systemError()).c_str());
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        logError(("Could not replace the profile file " + path + ": " + systemError()).c_str());
        ::unlink(temporary.c_str());
        addSaveFailure(folder, error, true, tellEveryTime);
        return false;
    }
    syncFolder(folder);
    // The new file reads back as written: the backup may hold the same data
    // now, as a file of its own, so that damage to the main file later still
    // brings back this save. Until then it holds the previous one.
    std::string written;
    if (readBytes(path, written) && written == bytes) {
        const std::string backupTemporary = joinPath(folder, ".bak.tmp");
        if (writeDurably(backupTemporary, bytes, error) && ::rename(backupTemporary.c_str(), backup.c_str()) != 0) {
            logWarning(("Could not bring the profile backup up to date: " + systemError()).c_str());
            ::unlink(backupTemporary.c_str());
        }
        syncFolder(folder);
    } else {
        logError(("The saved profile file does not read back as written: " + path).c_str());
    }
    return true;
}

void ProfileStore::applyPlayerDocument(const std::string& xml) {
    CountedRef<XmlReader> reader(new XmlReader(xml.data(), xml.size(), kFileName));
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && reader->getDepth() == 0) break;  // the root's end
        if (type != irr::io::EXN_ELEMENT) continue;
        if (reader->getNodeName() == L"CommonProfile") {
            commonProfile_->read(reader.get());
        } else if (reader->getNodeName() == L"Profile") {
            const stringw name = reader->getAttributeValue(L"Name");
            const stringw active = reader->getAttributeValue(L"Active");
            if (!name.empty() && addProfile(name)) {
                ProfileParameters* player = players_.back().get();
                player->read(reader.get());
                player->addMissing(playerDefaults_.get());
                if (active == L"true") current_ = player;
            } else {
                // Skipped whole, so its keys reach no other section.
                ProfileParameters ignored;
                ignored.read(reader.get());
            }
        }
    }
}

void ProfileStore::applyGlobalDocument(const std::string& xml) {
    CountedRef<XmlReader> reader(new XmlReader(xml.data(), xml.size(), kFileName));
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && reader->getDepth() == 0) break;  // the root's end
        if (type == irr::io::EXN_ELEMENT && reader->getNodeName() == L"GlobalProfile")
            globalProfile_->read(reader.get());
    }
}

bool ProfileStore::loadPlayerProfiles() {
    std::string xml;
    const FileState state = loadDocument(getUserFolder(), xml);
    if (state != FileState::Read) return state == FileState::Missing;
    applyPlayerDocument(xml);
    return true;
}

bool ProfileStore::loadGlobalProfile() {
    std::string xml;
    const FileState state = loadDocument(getSharedFolder(), xml);
    if (state != FileState::Read) return state == FileState::Missing;
    applyGlobalDocument(xml);
    return true;
}

bool ProfileStore::savePlayerProfiles(SaveKind kind) {
    const bool saved = writePlayerFile(kind);
    retryHeldBesides(true);
    return saved;
}

bool ProfileStore::saveGlobalProfile(SaveKind kind) {
    const bool saved = writeGlobalFile(kind);
    retryHeldBesides(false);
    return saved;
}

void ProfileStore::retryHeldBesides(bool playerFile) {
    const bool wasQuiet = quietSaves_;
    quietSaves_ = true;  // told already, when it was first not saved
    if (playerFile && globalProgressHeld_) writeGlobalFile(SaveKind::Setting);
    if (!playerFile && playerProgressHeld_) writePlayerFile(SaveKind::Setting);
    quietSaves_ = wasQuiet;
}

bool ProfileStore::saveHeldProgress() {
    const bool wasQuiet = quietSaves_;
    quietSaves_ = true;
    if (playerProgressHeld_) writePlayerFile(SaveKind::Setting);
    if (globalProgressHeld_) writeGlobalFile(SaveKind::Setting);
    quietSaves_ = wasQuiet;
    if (holdsUnsavedProgress()) logError("Progress not yet saved could still not be saved");
    return !holdsUnsavedProgress();
}

bool ProfileStore::writePlayerFile(SaveKind kind) {
    CountedRef<XmlWriter> writer(new XmlWriter());
    writer->writeXMLHeader();
    writer->writeElement(L"Profiles");
    writer->writeLineBreak();
    writer->writeElement(L"CommonProfile");
    writer->writeLineBreak();
    commonProfile_->write(writer.get());
    writer->writeClosingTag(L"CommonProfile");
    writer->writeLineBreak();
    for (const CountedRef<ProfileParameters>& player : players_) {
        const bool active = player.get() == current_;
        writer->writeElement(L"Profile", false, L"Name", player->getPlayerName().c_str(),
                             active ? L"Active" : nullptr, active ? L"true" : nullptr);
        writer->writeLineBreak();
        player->write(writer.get());
        writer->writeClosingTag(L"Profile");
        writer->writeLineBreak();
    }
    writer->writeClosingTag(L"Profiles");
    writer->writeLineBreak();
    const bool saved = writer->close() && saveDocument(getUserFolder(), writer->getBuffer(), kind);
    if (saved) playerProgressHeld_ = false;
    else if (kind == SaveKind::Progress && !filesHeldElsewhere_) playerProgressHeld_ = true;
    return saved;
}

bool ProfileStore::writeGlobalFile(SaveKind kind) {
    CountedRef<XmlWriter> writer(new XmlWriter());
    writer->writeXMLHeader();
    writer->writeElement(L"Profiles");
    writer->writeLineBreak();
    writer->writeElement(L"GlobalProfile");
    writer->writeLineBreak();
    globalProfile_->write(writer.get());
    writer->writeClosingTag(L"GlobalProfile");
    writer->writeLineBreak();
    writer->writeClosingTag(L"Profiles");
    writer->writeLineBreak();
    const bool saved = writer->close() && saveDocument(getSharedFolder(), writer->getBuffer(), kind);
    if (saved) globalProgressHeld_ = false;
    else if (kind == SaveKind::Progress && !filesHeldElsewhere_) globalProgressHeld_ = true;
    return saved;
}

bool ProfileStore::saveParameters(ProfileParameters* parameters, SaveKind kind) {
    if (!parameters) return false;
    if (parameters == globalProfile_.get()) return saveGlobalProfile(kind);
    if (parameters == commonProfile_.get()) return savePlayerProfiles(kind);
    for (const CountedRef<ProfileParameters>& player : players_)
        if (player.get() == parameters) return savePlayerProfiles(kind);
    return false;
}

bool ProfileStore::addProfile(const stringw& name) {
    if (findProfile(name)) return false;
    CountedRef<ProfileParameters> player(new ProfileParameters(this, name));
    player->addMissing(playerDefaults_.get());
    players_.push_back(player);
    return true;
}

ProfileParameters* ProfileStore::findProfile(const stringw& name) const {
    for (const CountedRef<ProfileParameters>& player : players_)
        if (player->getPlayerName() == name) return player.get();
    return nullptr;
}

ProfileParameters* ProfileStore::getProfile(uint32_t index) const {
    return index < players_.size() ? players_[index].get() : nullptr;
}

void ProfileStore::selectProfile(uint32_t index) { current_ = getProfile(index); }

void ProfileStore::removeProfile(uint32_t index) {
    if (index >= players_.size()) return;
    // Deleting another player must not take the one playing with it: the next
    // save would store nobody as active, and the next start would greet nobody.
    if (players_[index].get() == current_) current_ = nullptr;
    players_.erase(players_.begin() + index);
}

ProfileStore& getProfileStore() { return EngineSingleton<ProfileStore>::Instance(); }

}  // namespace engine
