#include "window/ActionPictures.h"

#include <array>

namespace {

using TPicture = std::array<const char*, kActionPictureSize>;

// One character a pixel; '.' is transparent.
constexpr TPicture kPictures[kActionPictureCount] = {
    // exit: a door and an arrow out of it
    {"................", ".kkkkkkkk.......", ".kooooook.......", ".kooooook.......",
     ".kooooook...r...", ".kooooook...rr..", ".kooooookrrrrrr.", ".kooyoookrrrrrrr",
     ".kooooookrrrrrr.", ".kooooook...rr..", ".kooooook...r...", ".kooooook.......",
     ".kooooook.......", ".kkkkkkkk.......", "................", "................"},
    // paste: a clipboard with a written sheet
    {".....kkkkkk.....", "..oookggggkooo..", ".ookkkkkkkkkkoo.", ".oowwwwwwwwwwoo.",
     ".oowkkkkkkkkwoo.", ".oowwwwwwwwwwoo.", ".oowkkkkkkkwwoo.", ".oowwwwwwwwwwoo.",
     ".oowkkkkkkkkwoo.", ".oowwwwwwwwwwoo.", ".oowkkkkkwwwwoo.", ".oowwwwwwwwwwoo.",
     ".oowwwwwwwwwwoo.", ".oooooooooooooo.", ".oooooooooooooo.", "................"},
    // display: a magnifying glass
    {"................", "....kkkkk.......", "...kwwwwwk......", "..kwbwwwwwk.....",
     "..kwbwwwwwk.....", "..kwwwwwwwk.....", "..kwwwwwwwk.....", "..kwwwwwwwk.....",
     "...kwwwwwk......", "....kkkkkdd.....", "..........ddd...", "...........ddd..",
     "............ddd.", ".............dd.", "................", "................"},
    // help contents: a book with a question mark
    {"................", "..BBBBBBBBBBB...", "..BbbbbbbbbbBw..", "..BbbbyyybbbBw..",
     "..BbbybbbybbBw..", "..BbbbbbbybbBw..", "..BbbbbbybbbBw..", "..BbbbbybbbbBw..",
     "..BbbbbybbbbBw..", "..BbbbbbbbbbBw..", "..BbbbbybbbbBw..", "..BbbbbbbbbbBw..",
     "..BBBBBBBBBBBw..", "...wwwwwwwwwww..", "................", "................"},
    // about: an information sign
    {"................", ".....BBBBBB.....", "...BBbbbbbbBB...", "..BbbbbwwbbbbB..",
     ".BbbbbbwwbbbbbB.", ".BbbbbbbbbbbbbB.", ".BbbbbwwwbbbbbB.", ".BbbbbbwwbbbbbB.",
     ".BbbbbbwwbbbbbB.", ".BbbbbbwwbbbbbB.", ".BbbbbbwwbbbbbB.", "..BbbbwwwwbbbB..",
     "...BBbbbbbbBB...", ".....BBBBBB.....", "................", "................"},
    // follow: a clipboard with a circling arrow
    {".....kkkkkk.....", "..oookggggkooo..", ".ookkkkkkkkkkoo.", ".oowwwwwwwwwwoo.",
     ".oowwwbbbbwwwoo.", ".oowwbwwwwbwwoo.", ".oowbwwwwwwbboo.", ".oowbwwwwwbbboo.",
     ".oowbwwwwwwwwoo.", ".oowbbbwwwwbwoo.", ".oowbbwwwwwbwoo.", ".oowwbwwwwbwwoo.",
     ".oowwwbbbbwwwoo.", ".oooooooooooooo.", ".oooooooooooooo.", "................"},
    // decoded view: a sheet of read lines, a field name in red before each
    {"................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwbbbwwkwk....",
     "..kwwwwwwkkkk...", "..kwbbbbbwwwk...", "..kwwwwwwwwwk...", "..kwrrwbbbbwk...",
     "..kwwwwwwwwwk...", "..kwrrwbbbwwk...", "..kwwwwwwwwwk...", "..kwrrwbbbbwk...",
     "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................", "................"},
    // save: a disk
    {"................", ".BBBBBBBBBBBBB..", ".BgBwwwwwwwBgB..", ".BgBwwwwwwwBgB..",
     ".BgBwwwwwwwBgB..", ".BgBwwwwwwwBgB..", ".BggBBBBBBBggB..", ".BgggggggggggB..",
     ".BggBBBBBBBggB..", ".BggBgggBBBggB..", ".BggBgggBBBggB..", ".BggBgggBBBggB..",
     "..BBBBBBBBBBBB..", "................", "................", "................"},
    // save all: two disks
    {"....BBBBBBBBBB..", "....BwwwwwwwwB..", ".BBBBBBBBBBBwB..", ".BgBwwwwwBgBwB..",
     ".BgBwwwwwBgBwB..", ".BgBwwwwwBgBwB..", ".BggBBBBBggBBB..", ".BgggggggggB....",
     ".BggBBBBBggB....", ".BggBggBBggB....", ".BggBggBBggB....", "..BBBBBBBBBB....",
     "................", "................", "................", "................"},
    // offer saved: a disk and an arrow onto a clipboard
    {"BBBBBBB.........", "BgwwwgB.........", "BgwwwgB.........", "BgBBBgB.........",
     "BgBgBgB..kkkk...", "BBBBBBBoookggkoo", ".......ookkkkkko", "...r...oowwwwwoo",
     "...rr..oowkkkwoo", "rrrrrr.oowwwwwoo", "rrrrrrroowkkkwoo", "rrrrrr.oowwwwwoo",
     "...rr..oowkkwwoo", "...r...oowwwwwoo", ".......oooooooo.", "................"},
    // history: a clock
    {"................", ".....kkkkkk.....", "...kkwwwwwwkk...", "..kwwwwBwwwwwk..",
     "..kwwwwBwwwwwk..", ".kwwwwwBwwwwwwk.", ".kwwwwwBwwwwwwk.", ".kwwwwwBBBBBwwk.",
     ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
     "...kkwwwwwwkk...", ".....kkkkkk.....", "................", "................"},
    // serve shown: a clipboard handing a sheet out to the right
    {".....kkkkkk.....", "..oookggggkooo..", ".ookkkkkkkkkoo..", ".oowwwwwwwwwoo..",
     ".oowkkkkkkkwoo..", ".oowwwwwwwwwoo..", ".oowkkkkk....r..", ".oowwwwww....rr.",
     ".oowkkkkkrrrrrrr", ".oowwwwww....rr.", ".oowkkkkk....r..", ".oowwwwwwwwwoo..",
     ".oowwwwwwwwwoo..", ".ooooooooooooo..", ".ooooooooooooo..", "................"},
    // requests: a list of asked-for lines, an arrow coming in at each
    {"................", "..kkkkkkkkkkkkk.", "..kwwwwwwwwwwwk.", "r.kwbbbbbwwwwwk.",
     "rrkwwwwwwwwwwwk.", "r.kwbbbbbbbwwwk.", "..kwwwwwwwwwwwk.", "r.kwbbbbwwwwwwk.",
     "rrkwwwwwwwwwwwk.", "r.kwbbbbbbwwwwk.", "..kwwwwwwwwwwwk.", "r.kwbbbbbwwwwwk.",
     "rrkwwwwwwwwwwwk.", "r.kkkkkkkkkkkkk.", "................", "................"},
};

// Opaque ARGB for a picture character; 0 (transparent) for anything else.
std::uint32_t PixelColour(char code)
{
    // The values are 0xAARRGGBB with a full alpha of 0xFF, so even black differs from the 0 that
    // stands for transparent. A new colour must keep that alpha. Case matters: 'b' and 'B' are two
    // different blues.
    switch (code) {
    // Black is 0xFF000000, not 0: without the alpha byte, outlines would vanish as transparent.
    case 'k': return 0xFF000000;
    case 'w': return 0xFFFFFFFF;
    // Light grey, with 0xC0 in red, green and blue alike.
    case 'g': return 0xFFC0C0C0;
    // Dark grey, 0x60 in each channel; the magnifying glass has its handle in it.
    case 'd': return 0xFF606060;
    // The lighter blue: red 0x30, green 0x70, blue 0xD0.
    case 'b': return 0xFF3070D0;
    // The darker blue, used for the outlines of the book, the sign and the disks.
    case 'B': return 0xFF103080;
    case 'y': return 0xFFFFD800;
    case 'r': return 0xFFD02020;
    // Brown: red 0xA0, green 0x68, blue 0x28, for the door and the clipboards' boards.
    case 'o': return 0xFFA06828;
    // Takes '.' and also a mistyped character, which therefore shows up as a hole in the picture
    // rather than as an error.
    default: return 0;
    }
}

} // namespace

// x counts from the left and y from the top, both from 0. For picture 0, x 4 and y 7, the row is
// ".kooyoookrrrrrrr", its character 4 is 'y', and the result is 0xFFFFD800; x 0 in the same row is
// '.', which gives 0.
std::uint32_t ActionPicturePixel(int picture, int x, int y)
{
    // Anything outside the table counts as transparent, so a caller may ask beyond the edges. The
    // check must come before the lookup, which would otherwise read outside the arrays.
    if (picture < 0 || picture >= kActionPictureCount || x < 0 || x >= kActionPictureSize || y < 0 ||
        y >= kActionPictureSize)
        return 0;
    // The row comes first, then the column: y picks the string and x the character in it.
    return PixelColour(kPictures[picture][y][x]);
}
