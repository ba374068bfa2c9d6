#pragma once
// A fresh folder (its name has a dot) under the system's temporary folder,
// removed with its contents.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& relative) const { return (path_ / relative).string(); }
    // Writes bytes to a file below the folder, making missing folders.
    std::string write(const std::string& relative, const std::string& bytes) const;
    static std::string read(const std::string& fullPath);

private:
    std::filesystem::path path_;
};

// A whole file's bytes, and a file's bytes replaced, wherever it lies (the
// damage tests change copies of the content in place).
std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// Points XDG_DATA_HOME at a folder while it lives, so that what the engine
// saves there (profiles, crash reports) stays out of the user's data and out
// of the way of tests running at the same time; puts the old value back.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::string& folder);
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace testing_support
