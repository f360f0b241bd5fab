#pragma once
// Small NIFF files for the reader's and the importer's tests, written by our
// own writer from a plain description, and byte edits on written files.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "niff/writer/NiffChunk.h"

namespace lyr::nifftest {

// A measure-start time-slice: its placement and, when not negative, its alternate ending.
struct Measure {
    int x = 0, y = 0;
    int ending = -1;
};

struct Barline {
    int type = 1, extendsTo = 1, staves = 1;
};

// A chunk of a staff written after its measures and barlines, in order: its
// four-character id, its fixed part (a byte each), its tags (id and bytes)
// and the strings it points to.
struct Content {
    std::string id;
    std::vector<int> data;
    std::vector<std::pair<int, std::vector<int>>> tags;
    // Strings of the string table whose offsets (2 or 4 bytes, as the file's
    // width) are written over the data from the byte given.
    std::vector<std::pair<int, std::string>> texts = {};
};

struct Staff {
    int x = 100, y = 100, width = 2000, height = 100;
    bool sized = true;   // tags 1, 48 and 17 in the header
    int partId = 0;      // tag 32; negative: none
    int id = -1;         // tag 18; negative: none
    int lines = -1;      // tag 29; negative: none
    std::vector<std::pair<int, int>> headerTags;  // further tags of the header: id and data size (zeros)
    std::vector<Measure> measures;
    std::vector<Barline> barlines;
    std::vector<Content> content;
};

struct Group {
    int type = 3, first = 0, last = 0;
};

struct System {
    std::vector<Staff> staves;
    std::vector<Group> groups;  // a "grup" list after the header when not empty
};

struct Page {
    int width = 2480, height = 3508;
    std::vector<System> systems;
};

struct Part {
    int id = 0;
    std::string name = "Piano", abbreviation = "Pno.";
    int transpose = 0;
};

struct Font {
    std::string name = "Times";
    int size = 240;  // twentieths of a point
    int style = 0;   // 1 bold, 2 italic, 4 underline
};

struct File {
    bool wide = false;  // 32-bit string offsets ("clt " and chunks of that width)
    std::string version = "6a";
    int standardUnits = 1, absoluteUnits = 300;
    std::vector<Part> parts{Part{}};
    std::vector<Font> fonts;
    std::string title, artist, software;
    std::vector<Page> pages;
};

// A page of `systems` systems of `staves` staves each from (150, 200),
// staves 100 high (height tag 101), 300 apart, systems 500 apart, each staff
// with its index as part ID and ID.
Page RegularPage(int systems, int staves);
File OnePageFile(int systems = 2, int staves = 2);

NiffBytes Write(const File& file);

// Where the n-th chunk with `id` after the chunk-length table starts in
// `bytes` (its id's first byte); npos when none.
std::size_t FindChunk(const NiffBytes& bytes, const char (&id)[5], int n = 0);
void PutU32(NiffBytes& bytes, std::size_t at, std::uint32_t value);
void PutU16(NiffBytes& bytes, std::size_t at, std::uint16_t value);
std::uint32_t GetU32(const NiffBytes& bytes, std::size_t at);

// Writes `bytes` to `path`.
void Save(const std::string& path, const NiffBytes& bytes);

}  // namespace lyr::nifftest
