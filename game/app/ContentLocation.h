#pragma once
// Where the game's content is: the folder that holds "assets" or
// "assets.oca", which the program makes its working directory before it
// starts, so that the content resolves as a relative path.
#include <string>
#include <vector>

namespace game {

// True when the folder holds "assets" or "assets.oca".
bool holdsContent(const std::string& folder);
// The folder of the running executable, or empty when it cannot be found.
std::string executableFolder();
// The places the content may be, in the order they are tried: the
// executable's own folder (the build folder), the data folder at
// `dataFromExecutable` relative to it (an installed tree, wherever it was
// installed or moved to), and the data folder the build was configured to
// install to. Without an executable folder only the last.
std::vector<std::string> contentFolders(const std::string& executableFolder, const std::string& dataFromExecutable,
                                        const std::string& installedFolder);
// The first of the folders that holds content; empty when none does.
std::string findContentFolder(const std::vector<std::string>& folders);
// Finds the content folder and makes it the working directory. False, with
// one error naming every place tried (given back in `tried` when asked), when
// there is no content.
bool enterContentFolder(const std::string& dataFromExecutable, const std::string& installedFolder,
                        std::vector<std::string>* tried = nullptr);

}  // namespace game
