#pragma once
// Keeps a second start of the program from running and brings the first
// instance's window forward.
//
// The first instance holds an flock()ed lock file for its whole life; the
// file's first 8 bytes hold its X11 window id (0 until the window exists). The
// lock lives in $XDG_RUNTIME_DIR, else in /tmp with the user id in the name. A
// later start that finds the lock taken reads the id and asks the window
// manager to activate that window (_NET_ACTIVE_WINDOW), mapping it when it is
// minimised; an id whose window no longer exists is ignored. The lock goes
// with the process, so a crashed instance never blocks the next start.
//
// The runtime folder is per login: two logins of one user (a second seat, a
// remote desktop) each have their own, while both play on the same saved
// progress. So the program also holds a lock of the same name in its data
// folder (holdFolderLock); a copy that finds that one taken does not run
// either. The window stored there carries the host and display it is on, and
// is raised only from the same host and display: an id means nothing to
// another X server.
//
// When the lock file cannot be made or locked (no writable runtime folder, a
// file system without locks), the failure is logged and the program runs as
// the only instance: a guard that cannot tell must not keep the game from
// starting.
#include "engine/core/Types.h"
#include <cstdint>
#include <string>

namespace engine {

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const char* name);
    ~SingleInstanceGuard();

    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True only when another running instance holds the lock.
    bool isSecondInstance() const { return otherInstance_; }
    // True when the other instance's window was found and brought forward.
    bool raisedOtherWindow() const { return raisedWindow_; }
    // Takes the lock of the same name in the folder as well, unless another
    // instance holds this one already. False when another running instance
    // holds it: isSecondInstance() is true then, and raisedOtherWindow() tells
    // whether its window could be brought forward. A lock that cannot be made
    // or locked there is logged and does not stop the program.
    bool holdFolderLock(const std::string& folder);
    // Stores the window id (with this host and display) for later starts, in
    // every lock held.
    void setWindow(uintptr_t window);

    const std::string& getLockPath() const { return path_; }

    // The lock file used for a name.
    static std::string lockPathFor(const char* name);
    // The lock file's name for a name, in whichever folder.
    static std::string fileNameFor(const char* name);
    // Where this program's windows are: the host and the display.
    static std::string windowPlace();
    // Asks the window manager to bring the window forward; false when there is
    // no display or no such window.
    static bool raiseWindow(uint64_t window);

private:
    // The open, locked file; -1 with otherInstance_ set when another holds
    // it, -1 alone when it could not be had (logged).
    int takeLock(const std::string& path);

    // The most bytes of the place stored after the window id.
    static constexpr size_t kMostPlaceBytes = 512;

    std::string name_;
    int fd_ = -1;
    int folderFd_ = -1;
    bool otherInstance_ = false;
    bool raisedWindow_ = false;
    std::string path_;
};

}  // namespace engine
