/*
 * Finds the game content among candidate folders and makes it the working directory.
 * contentFolders orders the candidates, findContentFolder takes the first one that holdsContent
 * accepts, and enterContentFolder starts them from the executable's folder. It logs one error when
 * no folder fits or the chosen folder cannot be entered.
 */
#include "game/app/ContentLocation.h"
#include "engine/core/Logger.h"

#include <filesystem>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

bool holdsContent(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    // The non-throwing overloads make a path that cannot be checked count as absent rather than
    // throw.
    return fs::exists(fs::path(folder) / "assets", error) || fs::exists(fs::path(folder) / "assets.oca", error);
}

std::string executableFolder() {
    std::error_code error;
    // /proc/self/exe exists only on Linux; elsewhere read_symlink fails and the result is empty,
    // which leaves just the installed folder.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

std::vector<std::string> contentFolders(const std::string& executable, const std::string& dataFromExecutable,
                                        const std::string& installed) {
    std::vector<std::string> folders;
    if (!executable.empty()) {
        folders.push_back(executable);
        if (!dataFromExecutable.empty())
            folders.push_back((fs::path(executable) / dataFromExecutable).lexically_normal().string());
    }
    folders.push_back(installed);
    return folders;
}

std::string findContentFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (holdsContent(folder)) return folder;
    return std::string();
}

bool enterContentFolder(const std::string& dataFromExecutable, const std::string& installedFolder,
                        std::vector<std::string>* tried) {
    const std::vector<std::string> folders = contentFolders(executableFolder(), dataFromExecutable, installedFolder);
    if (tried) *tried = folders;
    const std::string folder = findContentFolder(folders);
    if (folder.empty()) {
        std::string places;
        for (const std::string& tried : folders) places += (places.empty() ? "" : ", ") + tried;
        const std::string message = "No game content: none of " + places + " holds \"assets\" or \"assets.oca\"";
        engine::logError(message.c_str());
        return false;
    }
    std::error_code error;
    // This can still fail if the folder was removed after the check or cannot be entered.
    fs::current_path(folder, error);
    if (error) {
        const std::string message = "Could not enter the game content folder " + folder + ": " + error.message();
        engine::logError(message.c_str());
        return false;
    }
    return true;
}

}  // namespace game
