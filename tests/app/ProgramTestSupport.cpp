/*
 * Helpers that let tests drive the real program. Xvfb, the program and xdotool run as child
 * processes started with posix_spawn; their owning objects poll them against a deadline and stop
 * any still running when destroyed. Screen checks read captured frames and find a plainly drawn
 * notice by counting pixels near its colours. Scene XML is walked to place nodes by summing
 * positions along their nesting. Small PNG and WAVE fixtures are written or measured.
 * startPrivateDisplay sets this process's DISPLAY, so it must come before any probe or child that
 * should use the private server.
 */
#include "app/ProgramTestSupport.h"
#include "engine/platform/PlainNotice.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/Image.h"
#include "engine/platform/ImageManager.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The test's own environment, passed unchanged to Xvfb and used as the base that mergedEnvironment
// edits for each ProgramRun.
extern char** environ;

namespace program_test {

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Tests the condition every pauseMs until it holds or ms have passed; it is
// tested once more at the end, so a slow test of it still counts.
bool pollUntil(int ms, int pauseMs, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Read before the condition is tested, so a pass that starts at the deadline still tests
        // it; with ms 0 the condition runs exactly once.
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (condition()) return true;
        if (late) return false;
        // A pauseMs of 0 polls without sleeping.
        if (pauseMs > 0) sleepMs(pauseMs);
    }
}

// The test's environment with the entries replaced or added.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    // An entry is dropped when any change has the same name; an entry without '=' takes its whole
    // text as the name. Changes are appended afterwards, so new names are added and duplicate
    // changes all stay.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& change : changes)
            if (change.substr(0, change.find('=')) == name) replaced = true;
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// The pointers point into `texts`, so that vector must outlive the spawn and must not be resized
// meanwhile; the trailing null ends the argv or envp list.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(&text[0]);
    result.push_back(nullptr);
    return result;
}

// An already reaped or unknown pid makes waitpid return nonzero, so nothing is sent. A live child
// gets SIGTERM, up to 100 checks of 20 ms (about 2 s), then SIGKILL and a blocking wait, so no
// zombie is left.
void stop(pid_t pid) {
    if (pid <= 0) return;
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) sleepMs(20);
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

}  // namespace

XServer::XServer(int width, int height, bool resetWhenEmpty) {
    int fds[2];
    // On any failure pid_ stays -1 and display_ empty, so isRunning() is false.
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -displayfd makes Xvfb write its display number to the pipe's write end, which this
    // constructor reads below.
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                          "-nolisten", "tcp"};
    if (!resetWhenEmpty) arguments.push_back("-noreset");
    std::vector<char*> argv = pointers(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end so that only this process reads it.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Xvfb's stderr is sent to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so read() returns end of file if Xvfb exits without writing;
    // otherwise the loop below could block forever.
    close(fds[1]);
    if (!spawned) {
        close(fds[0]);
        return;
    }
    // Stored before the read, so the destructor stops the server even if no display number
    // arrives.
    pid_ = pid;
    // Xvfb writes its display number once it takes connections.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // No number read leaves display_ empty and isRunning() false, although the process may still
    // run.
    if (!number.empty()) display_ = ":" + number;
}

std::string annProfile(const std::string& parameters) {
    // `parameters` is inserted verbatim before the tutorial flag, so it should be whole XML
    // elements, each ending with a newline.
    return "<?xml version=\"1.0\"?>\n<Profiles>\n<CommonProfile>\n"
           "<Parameters><bool Name=\"FullScreen\" Value=\"true\" /></Parameters>\n"
           "</CommonProfile>\n<Profile Name=\"Ann\" Active=\"true\">\n<Parameters>\n" +
           parameters + "<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n</Parameters>\n</Profile>\n</Profiles>\n";
}

bool startPrivateDisplay(std::unique_ptr<XServer>& server, std::unique_ptr<device_test::XProbe>& probe, int width,
                         int height) {
    // Replaces any earlier server; that server is stopped when its object is destroyed here.
    server = std::make_unique<XServer>(width, height);
    if (!server->isRunning()) return false;
    // Overwrites DISPLAY for this process; later ProgramRuns inherit it through environ unless
    // their own changes set DISPLAY.
    setenv("DISPLAY", server->display().c_str(), 1);
    // The probe is created only after DISPLAY names the new server.
    probe = std::make_unique<device_test::XProbe>();
    return probe->isOpen();
}

XServer::~XServer() { stop(pid_); }

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& environment,
                       const std::string& logPath, const std::vector<std::string>& arguments)
    : logPath_(logPath) {
    std::vector<std::string> env = mergedEnvironment(environment);
    std::vector<char*> envp = pointers(env);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending means runs that share a log path accumulate in one file, and log() and
    // countInLog() see all of them.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Stderr is duplicated onto the log descriptor, so both streams interleave in the one file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so `program` must be a path; failure leaves pid_ -1 and
    // started() false.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun() { stop(pid_); }

bool ProgramRun::hasEnded(int& status) {
    if (ended_) {
        status = exitStatus_;
        return true;
    }
    if (pid_ <= 0) return false;
    int raw = 0;
    // Only a reaped child returns its pid; 0 (still running) or -1 leave the state as it was.
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    // Cleared once reaped, so the destructor's stop() does nothing and the exit is cached in
    // ended_ and exitStatus_.
    pid_ = -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ended_ = true;
    exitStatus_ = status;
    return true;
}

bool ProgramRun::waitForExit(int& status) {
    if (ended_) return hasEnded(status);
    if (pid_ <= 0) return false;
    // Polls every 5 ms; a run that never started returns false at once instead of waiting.
    return pollUntil(testing_support::kWaitDeadlineMs, 5, [&] { return hasEnded(status); });
}

std::string ProgramRun::log() const {
    // A missing or unreadable log yields an empty string.
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t ProgramRun::countInLog(const std::string& fragment) const {
    const std::string text = log();
    size_t count = 0;
    // Searching from at + 1 counts overlapping matches: "aa" in "aaa" counts 2. An empty fragment
    // matches at every offset, so it counts size + 1.
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

bool waitUntil(const std::function<bool()>& condition, int deadlineMs) {
    return pollUntil(deadlineMs, 20, condition);
}

bool seenWithin(int ms, const std::function<bool()>& effect) { return pollUntil(ms, 20, effect); }

bool waitForFrame(device_test::XProbe& probe, uint64_t window, Frame& frame,
                  const std::function<bool(const Frame&)>& condition) {
    // The condition only sees a frame whose capture succeeded; a failed capture counts as not yet.
    return waitUntil([&] { return probe.capture(window, frame.pixels, frame.width, frame.height) && condition(frame); });
}

uint64_t instanceWindow(const std::string& runtimeFolder) {
    std::ifstream in(runtimeFolder + "/Lodgeroo_Game_Instance.lock", std::ios::binary);
    uint64_t window = 0;
    // The first 8 bytes are read as a host-order integer; a missing or shorter file gives 0.
    if (!in.read(reinterpret_cast<char*>(&window), sizeof window)) return 0;
    return window;
}

uint32_t Frame::at(int x, int y) const {
    // Outside the frame it returns 0 instead of reading past pixels.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Row-major: (3, 2) in a frame 10 wide reads index 23.
    return pixels[static_cast<size_t>(y) * width + x];
}

void Frame::save(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The image is built over a copy's data, so the const frame's vector is never handed to it.
    std::vector<uint32_t> copy = pixels;
    engine::CountedRef<engine::Image> image(new engine::Image(
        engine::CreationContext(), engine::CF_A8R8G8B8,
        engine::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height)), copy.data(), false, false));
    engine::IrrRef<irr::io::IWriteFile> file(engine::getEngine()->getFileSystem()->createAndWriteFile(path.c_str(), false));
    // When the file cannot be created, nothing is written and nothing reports it.
    if (file) engine::ImageManager::instance().writeImage(image.get(), file.get());
}

bool near(uint32_t a, uint32_t b, int tolerance) {
    // Only bits 0 to 23 are compared, so alpha is ignored: 0xFF102030 and 0x00122E30 differ by at
    // most 2 per channel and are near at tolerance 4.
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

namespace {

bool readVector(const std::string& properties, const char* key, float& x, float& y) {
    // Matches the first "x;y" value after the key, where each part is digits, dots and minus
    // signs.
    const std::regex pattern(std::string("Name=\"") + key + "\" Value=\"([-0-9.]+);([-0-9.]+)");
    std::smatch match;
    if (!std::regex_search(properties, match, pattern)) return false;
    x = std::stof(match[1]);
    y = std::stof(match[2]);
    return true;
}

}  // namespace

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string sceneProperty(const std::string& properties, const char* key) {
    std::smatch match;
    // Only the first match counts; the value runs to the next double quote.
    if (!std::regex_search(properties, match, std::regex(std::string("Name=\"") + key + "\" Value=\"([^\"]*)\"")))
        return std::string();
    return match[1].str();
}

std::vector<SceneFileNode> sceneFileNodes(const std::string& assetsFolder, const std::string& file, float originX,
                                          float originY) {
    // Sizes used for templated controls that carry no Bounds of their own.
    static const std::map<std::string, std::pair<float, float>> templateSizes = {
        {"Button", {256, 52}}, {"SmallButton", {130, 46}}, {"TutorialSkipLink", {160, 30}}};
    // A missing file reads as empty text and yields no nodes.
    const std::string xml = readText((std::filesystem::path(assetsFolder) / file).string());
    std::vector<SceneFileNode> nodes, open;
    const std::regex tag("<SceneNode\\b[^>]*>|</SceneNode>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string text = it->str();
        if (text[1] == '/') {
            // `open` holds the chain of enclosing nodes; a closing tag with none open is ignored.
            if (!open.empty()) open.pop_back();
            continue;
        }
        // The node's own properties come first, before its states and children.
        SceneFileNode node;
        const size_t after = static_cast<size_t>(it->position() + it->length());
        const size_t start = xml.find_first_not_of(" \t\r\n", after);
        // Only a <Properties> block directly after the tag counts; otherwise name and properties
        // stay empty and the position is 0,0.
        if (start != std::string::npos && xml.compare(start, 12, "<Properties>") == 0)
            node.properties = xml.substr(start, xml.find("</Properties>", start) - start);
        node.name = sceneProperty(node.properties, "Name");
        float px = 0, py = 0;
        readVector(node.properties, "Position", px, py);
        // Positions add up through the nesting: origin (100, 50), a parent at 10;20 and a child at
        // 5;5 put the child at (115, 75).
        node.x = (open.empty() ? originX : open.back().x) + px;
        node.y = (open.empty() ? originY : open.back().y) + py;
        if (!readVector(node.properties, "Bounds", node.width, node.height)) {
            const auto size = templateSizes.find(sceneProperty(node.properties, "TemplateName"));
            if (size != templateSizes.end()) {
                node.width = size->second.first;
                node.height = size->second.second;
            }
        }
        for (const SceneFileNode& outer : open) node.path.push_back(outer.name);
        nodes.push_back(node);
        // Only nodes that are not self-closing can enclose later nodes.
        if (text[text.size() - 2] != '/') open.push_back(node);
    }
    return nodes;
}

bool findNode(const std::string& assetsFolder, const std::string& file, const std::string& path, Box& box,
              float originX, float originY) {
    std::vector<std::string> names;
    // Splits on '/': "TutorialWindow/Button" gives two names, and "" gives one empty name.
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = path.find('/', at);
        names.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        at = slash == std::string::npos ? path.size() + 1 : slash + 1;
    }
    for (const SceneFileNode& node : sceneFileNodes(assetsFolder, file, originX, originY)) {
        if (node.name != names.back()) continue;
        // The ancestors named in the path, in order.
        size_t wanted = 0;
        // The path's ancestors must appear in order among the node's ancestors but need not be
        // direct parents: "A/C" also finds C inside A/B.
        for (size_t i = 0; i < node.path.size() && wanted + 1 < names.size(); ++i)
            if (node.path[i] == names[wanted]) ++wanted;
        if (wanted + 1 != names.size()) continue;
        // The first matching node in file order wins; only its Box part is copied.
        box = node;
        return true;
    }
    return false;
}

bool xdotool(const std::string& display, const std::string& logPath, const std::vector<std::string>& arguments) {
    // DISPLAY given here overrides the inherited one; the tool's output is appended to the log.
    ProgramRun tool("/usr/bin/xdotool", {"DISPLAY=" + display}, logPath, arguments);
    // Stays -2 when the tool never ended within the deadline, which also makes the result false.
    int status = -2;
    return tool.waitForExit(status) && status == 0;
}

bool clickAt(const std::string& display, const std::string& logPath, int x, int y) {
    // When the move fails the click is never sent.
    if (!xdotool(display, logPath, {"mousemove", std::to_string(x), std::to_string(y)})) return false;
    // The 120 ms pause lets the node under the pointer see the hover before the click.
    sleepMs(120);
    return xdotool(display, logPath, {"click", "1"});
}

PlainNoticeOnScreen findPlainNotice(const Frame& frame) {
    size_t panel = 0, title = 0, text = 0, button = 0;
    int left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t c = frame.at(x, y);
            if (near(c, engine::PlainNoticeColor::Panel, 4)) ++panel;
            if (near(c, engine::PlainNoticeColor::Title, 4)) ++title;
            if (near(c, engine::PlainNoticeColor::Text, 4)) ++text;
            // The bounding box spans every pixel near the button's colour, wherever it lies in the
            // frame.
            if (near(c, engine::PlainNoticeColor::Button, 4)) {
                ++button;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    PlainNoticeOnScreen notice;
    // The counts are thresholds for a notice really being drawn. With no button pixels the centre
    // is meaningless: 1024 wide gives buttonX (1024 - 1) / 2 = 511.
    notice.shown = panel > 20000 && title > 50 && text > 300 && button > 1000;
    notice.buttonX = (left + right) / 2;
    notice.buttonY = (top + bottom) / 2;
    return notice;
}

void writeImage(const std::string& path, int width, int height, uint32_t argb) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    engine::CountedRef<engine::Image> image(new engine::Image(
        engine::CreationContext(), engine::CF_A8R8G8B8,
        engine::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height))));
    // Every pixel is set to `argb`, alpha included.
    image->fill(argb);
    engine::IrrRef<irr::io::IWriteFile> file(engine::getEngine()->getFileSystem()->createAndWriteFile(path.c_str(), false));
    if (file) engine::ImageManager::instance().writeImage(image.get(), file.get());
}

namespace {

// Little endian: 0x1234 is written as 0x34 and then 0x12.
void put16(std::ofstream& out, uint16_t value) { out.put(static_cast<char>(value & 0xFF)).put(static_cast<char>(value >> 8)); }
void put32(std::ofstream& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xFFFF));
    put16(out, static_cast<uint16_t>(value >> 16));
}

}  // namespace

void writeTone(const std::string& path, int seconds, double frequency) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const uint32_t rate = 22050;
    const uint32_t samples = rate * static_cast<uint32_t>(seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // RIFF size is the data size plus the 36 header bytes after it: 2 s gives 44100 samples, 88200
    // data bytes and 88236.
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    // PCM format 1 and one channel, with a byte rate of rate * 2 and a block of 2 bytes of 16
    // bits.
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(
                       16000.0 * std::sin(2.0 * 3.14159265358979 * frequency * i / rate))));
}

double waveRms(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Anything without the RIFF/WAVE header returns -1.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return -1.0;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    uint32_t format = 0, bits = 0;
    size_t data = 0, dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        size_t size = u32(at + 4);
        // Format sits 8 bytes into the chunk and the bit depth 22 bytes in.
        if (id == "fmt " && at + 24 <= bytes.size()) {
            format = u16(at + 8);
            bits = u16(at + 22);
            // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes.
            if (format == 0xFFFE && at + 34 <= bytes.size()) format = u16(at + 32);
        } else if (id == "data") {
            data = at + 8;
            // A file still being written may carry no size yet.
            dataSize = (size == 0 || data + size > bytes.size()) ? bytes.size() - data : size;
            break;
        }
        // Chunks are padded to an even size, so an odd size skips one more byte.
        at += 8 + size + (size & 1);
    }
    // No data chunk returns -1; an unsupported format returns -1 below.
    if (!data) return -1.0;
    double sum = 0.0;
    size_t count = 0;
    if (format == 1 && bits == 16) {
        // Channels are not told apart, so all samples are averaged together; a trailing partial
        // sample is ignored.
        for (size_t at = data; at + 2 <= data + dataSize; at += 2, ++count) {
            const double v = static_cast<int16_t>(u16(at)) / 32768.0;
            sum += v * v;
        }
    } else if (format == 3 && bits == 32) {
        for (size_t at = data; at + 4 <= data + dataSize; at += 4, ++count) {
            float v = 0.0f;
            std::memcpy(&v, &bytes[at], 4);
            sum += static_cast<double>(v) * v;
        }
    } else {
        return -1.0;
    }
    // An empty data chunk gives 0.0 rather than dividing by zero.
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

}  // namespace program_test
