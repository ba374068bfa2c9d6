// Packs every file below a folder into an asset archive enciphered with a key.
// Entries are named by their paths relative to the folder, with '/'. An empty
// key ("") writes the archive unenciphered. With --list the folder first gets
// the list of its files (engine/io/ContentList.h), which is packed with them.
#include "engine/io/AssetArchiveWriter.h"
#include "engine/io/ContentList.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool list = argc == 5 && std::strcmp(argv[1], "--list") == 0;
    if (argc != 4 && !list) {
        std::fprintf(stderr, "usage: ocapack [--list] <folder> <output.oca> <key>\n");
        return 2;
    }
    const char* folder = argv[argc - 3];
    if (list && !engine::writeContentList(folder)) {
        std::fprintf(stderr, "ocapack: could not write the content list into %s\n", folder);
        return 1;
    }
    engine::AssetArchiveWriter writer(argv[argc - 1]);
    if (!writer.addFolder(folder) || !writer.write(argv[argc - 2])) return 1;
    std::printf("Packed %u files from %s into %s\n", writer.getFileCount(), folder, argv[argc - 2]);
    return 0;
}
