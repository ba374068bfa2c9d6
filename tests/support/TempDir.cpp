/*
 * TempDir makes a unique folder with mkdtemp and removes it with everything in it on destruction.
 * write and read move raw bytes below that folder. ScopedDataHome sets XDG_DATA_HOME for its
 * lifetime, then restores the old value or unsets it.
 */
#include "support/TempDir.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    // The dot in the name puts every test's files below a dotted folder, as a
    // checkout under "~/src/game.git" or "/tmp/ci.Ab12" has them: code that
    // takes a parent folder's dot for a file's extension fails here.
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-test.XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern string is passed as a writable
    // buffer and afterwards holds the made folder's path.
    if (!::mkdtemp(&pattern[0])) throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    // Binary mode writes the bytes unchanged, and the default output mode truncates an existing
    // file.
    std::ofstream out(full, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + full.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string TempDir::read(const std::string& fullPath) {
    // A missing file leaves the stream unopened, so the result is an empty string rather than an
    // exception.
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string readBytes(const std::filesystem::path& path) { return TempDir::read(path.string()); }

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScopedDataHome::ScopedDataHome(const std::string& folder) {
    const char* data = std::getenv("XDG_DATA_HOME");
    // hadPrevious_ tells an unset variable apart from one set to an empty string, so the
    // destructor can restore either case.
    hadPrevious_ = data != nullptr;
    previous_ = data ? data : "";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

ScopedDataHome::~ScopedDataHome() {
    if (hadPrevious_) {
        setenv("XDG_DATA_HOME", previous_.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace testing_support
