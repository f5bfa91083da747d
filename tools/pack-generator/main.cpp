// pack-generator OUT: writes the configuration pack into OUT/home and the
// application bundle's resources into OUT/bundle, from the tables in code.
#include <cstdio>

#include "pack_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack-generator OUTPUT-FOLDER\n");
        return 2;
    }
    pack::Output out{std::string(argv[1]) + "/home", std::string(argv[1]) + "/bundle"};
    pack::WriteSkinPack(out);
    pack::WriteSizePack(out);
    pack::WriteMarketPack(out);
    pack::WriteSystemPack(out);
    pack::WriteUserPack(out);
    pack::WriteTraditionalTable(out);
    return 0;
}
