// Runs a fuzz target once over files, without libFuzzer: every regular file
// of each folder named (in name order) or each file named. Used by the tests
// to replay the seeds and the crash reproducers; a fault shows as a crash or a
// sanitizer report. A folder that does not exist counts as empty (a target may
// have no seeds of one kind), but no input at all fails: the seeds are missing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (fs::is_regular_file(path, error)) {
            inputs.push_back(path);
        } else {
            std::fprintf(stderr, "no folder %s: no inputs from it\n", argv[i]);
        }
    }
    // Every input is read before the first run: a target may change the
    // working folder, and the paths may be relative to the one we started in.
    std::vector<std::string> contents;
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        contents.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string& bytes = contents[i];
        std::fprintf(stderr, "%s (%zu bytes)\n", inputs[i].c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
