// niff_dump FILE: prints the chunk tree of a NIFF or FFIN file and what its checks found wrong.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tests/niff/NiffDump.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: niff_dump FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "niff_dump: cannot open " << argv[1] << "\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const lyr::NiffDump dump = lyr::DumpNiff(bytes);
    std::cout << dump.text;
    for (const std::string& error : dump.errors) std::cerr << "niff_dump: " << error << "\n";
    return dump.Ok() ? 0 : 1;
}
