/*
 * Decides whether this start is the only running instance by taking an exclusive, non-blocking
 * flock on a lock file, and stores or reads the first instance's X11 window id in that file. The
 * constructor takes the runtime-folder lock through takeLock; holdFolderLock later runs the same
 * steps on a second lock in the data folder; setWindow writes the id and place into every lock
 * still held; and a start that finds a lock taken reads them back and calls raiseWindow. Both
 * locks stay held until the destructor closes their descriptors.
 */
#include "engine/platform/SingleInstance.h"
#include "engine/core/Logger.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

// Swallows X errors (BadWindow for a stale id) while the guard talks to the server.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// For the name "my game" this is $XDG_RUNTIME_DIR/my_game.lock, or, when that variable is unset or
// empty, /tmp/my_game-1000.lock for user id 1000: the substr drops the five characters of ".lock"
// so the user id goes before the extension.
std::string SingleInstanceGuard::lockPathFor(const char* name) {
    const std::string file = fileNameFor(name);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/" + file;
    return "/tmp/" + file.substr(0, file.size() - 5) + "-" + std::to_string(static_cast<unsigned long>(::getuid())) +
           ".lock";
}

// Each character outside letters, digits, '-', '_' and '.' becomes '_', so "a/b" gives "a_b.lock".
// An empty or null name gives "instance.lock", and ".x" gives "instance.x.lock", so the file is
// never hidden and never named "..".
std::string SingleInstanceGuard::fileNameFor(const char* name) {
    std::string safe;
    for (const char* p = name ? name : ""; *p; ++p) {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        safe += plain ? c : '_';
    }
    if (safe.empty() || safe[0] == '.') safe.insert(0, "instance");
    return safe + ".lock";
}

SingleInstanceGuard::SingleInstanceGuard(const char* name) : name_(name ? name : ""), path_(lockPathFor(name)) {
    fd_ = takeLock(path_);
}

int SingleInstanceGuard::takeLock(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the path ends in a symbolic link, and that failure takes
    // the logged path below. O_CLOEXEC keeps child processes from inheriting the descriptor.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        logError(("Could not open the instance lock " + path + ": " + std::strerror(errno) +
                  "; running as the only instance")
                     .c_str());
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Ours: no window yet.
        const uint64_t none = 0;
        // Eight zero bytes mean that no window exists yet, so a start that comes before setWindow
        // finds id 0 and raises nothing.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, &none, sizeof none, 0) != static_cast<ssize_t>(sizeof none))
            logWarning(("Could not clear the instance lock " + path).c_str());
        return fd;
    }
    const int lockError = errno;
    if (lockError == EWOULDBLOCK) {
        otherInstance_ = true;
        // At most the 8-byte id plus kMostPlaceBytes are read. The array is zero-filled, so a
        // short read still ends the place with a NUL.
        char stored[sizeof(uint64_t) + kMostPlaceBytes] = {};
        const ssize_t read = ::pread(fd, stored, sizeof stored, 0);
        uint64_t window = 0;
        if (read >= static_cast<ssize_t>(sizeof window)) std::memcpy(&window, stored, sizeof window);
        // Written before the place was stored with the id: taken as this one.
        const size_t placeBytes = read > static_cast<ssize_t>(sizeof window) ? static_cast<size_t>(read) - sizeof window : 0;
        const std::string place(stored + sizeof window, ::strnlen(stored + sizeof window, placeBytes));
        // An empty place is what a file written with only the id holds; an id from another host or
        // display is logged and left alone.
        if (window != 0 && (place.empty() || place == windowPlace())) {
            raisedWindow_ = raiseWindow(window);
        } else if (window != 0) {
            logInfo(("The running instance's window is on " + place + ", not here").c_str());
        }
    } else {
        logError(("Could not lock " + path + ": " + std::strerror(lockError) + "; running as the only instance")
                     .c_str());
    }
    ::close(fd);
    return -1;
}

bool SingleInstanceGuard::holdFolderLock(const std::string& folder) {
    if (otherInstance_) return false;
    // A folder lock already held, or no folder at all, counts as success. When the lock could not
    // be had for another reason, folderFd_ stays -1, the call still returns true, and a later call
    // tries again.
    if (folderFd_ >= 0 || folder.empty()) return true;
    folderFd_ = takeLock(folder + "/" + fileNameFor(name_.c_str()));
    return !otherInstance_;
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0) ::close(fd_);
    if (folderFd_ >= 0) ::close(folderFd_);
}

std::string SingleInstanceGuard::windowPlace() {
    char host[256] = {};
    // Passing one byte less than the buffer keeps a terminating NUL even when the host name is cut
    // short.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* display = std::getenv("DISPLAY");
    std::string place = std::string(host) + " " + (display ? display : "");
    // The place is kept below kMostPlaceBytes so that it and its NUL fit in what takeLock reads,
    // for example "host :0".
    if (place.size() >= kMostPlaceBytes) place.resize(kMostPlaceBytes - 1);
    return place;
}

void SingleInstanceGuard::setWindow(uintptr_t window) {
    const uint64_t value = window;
    const std::string place = windowPlace();
    std::string bytes(reinterpret_cast<const char*>(&value), sizeof value);
    bytes += place;
    // The NUL ends the place for a reader even where older, longer content is left after it,
    // because the file is not truncated here.
    bytes += '\0';
    for (const int fd : {fd_, folderFd_}) {
        if (fd < 0) continue;
        if (::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
            logWarning("Could not store the window in an instance lock");
            continue;
        }
        ::fsync(fd);
    }
}

bool SingleInstanceGuard::raiseWindow(uint64_t id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // The handler swallows errors such as BadWindow for a stale id, which would otherwise reach
    // the default handler.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const Window window = static_cast<Window>(id);
    XWindowAttributes attributes;
    const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
    if (exists) {
        // A minimised window is mapped again before it is activated.
        if (attributes.map_state != IsViewable) XMapRaised(display, window);
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // from a pager-like tool: honoured without a user timestamp
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XRaiseWindow(display, window);
        // XSync delivers any errors while ignoreXError is still installed, before the previous
        // handler comes back.
        XSync(display, False);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return exists;
}

}  // namespace engine
