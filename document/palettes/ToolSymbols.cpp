#include "document/palettes/ToolSymbols.h"

#include "store/records/ToolIds.h"

namespace lyr {

namespace {

constexpr ToolSymbol Glyph(int code) { return {ToolSymbol::Kind::Symbol, code, 1, ""}; }
constexpr ToolSymbol Glyphs(int code, int count) { return {ToolSymbol::Kind::Repeated, code, count, ""}; }
constexpr ToolSymbol Time(int upper, int lower) { return {ToolSymbol::Kind::Stacked, upper, lower, ""}; }
constexpr ToolSymbol Label(const char* text) { return {ToolSymbol::Kind::Label, -1, 1, text}; }
constexpr ToolSymbol Note(int head, int flag) { return {ToolSymbol::Kind::Note, head, flag, ""}; }

// Glyph codes of notation layout's table.
constexpr int kBreveHead = 10, kBlackHead = 13, kFirstFlagUp = 14, kFirstRest = 43, kDot = 52, kSmallDigit0 = 78;
constexpr int kSharp = 31, kDoubleSharp = 33, kFlat = 35, kDoubleFlat = 37, kNatural = 39;
constexpr int kBoxedOne = 129;

// Tools 16400 to 16572 in order.
constexpr ToolSymbol kSymbols[tool::kCount] = {
    // Notes: the breve and whole heads, then stemmed heads with the flags of the short values.
    Glyph(kBreveHead), Glyph(11), Note(12, 0), Note(kBlackHead, 0), Note(kBlackHead, kFirstFlagUp),
    Note(kBlackHead, kFirstFlagUp + 1), Note(kBlackHead, kFirstFlagUp + 2), Note(kBlackHead, kFirstFlagUp + 3),
    Note(kBlackHead, kFirstFlagUp + 4), Label("cl"), Label("[="), Label("=="),
    Label("=]"), Glyph(89), Label("tie"), Label("ties"), Glyph(kSharp), Glyph(kDoubleSharp), Glyph(kFlat),
    Glyph(kDoubleFlat), Glyph(kNatural), Label("( )"),
    // Rests, multiple-measure rest, dots.
    Glyph(kFirstRest), Glyph(kFirstRest + 1), Glyph(kFirstRest + 2), Glyph(kFirstRest + 3), Glyph(kFirstRest + 4),
    Glyph(kFirstRest + 5), Glyph(kFirstRest + 6), Glyph(kFirstRest + 7), Glyph(kFirstRest + 8), Glyph(91), Glyph(kDot),
    Glyphs(kDot, 2),
    // Articulations: staccato, tenuto, legato, accent, soft accent, fermata,
    // trill, mordent, inverted mordent, four tremolos.
    Glyph(kDot), Glyph(53), Label("leg."), Glyph(56), Glyph(54), Glyph(68), Glyph(70), Glyph(58), Glyph(57), Glyph(74),
    Glyph(75), Glyph(76), Glyph(77),
    // Clefs: treble, bass, three C clefs, the four octave clefs.
    Glyph(24), Glyph(25), Glyph(26), Glyph(26), Glyph(26), Glyph(24), Glyph(24), Glyph(25), Glyph(25),
    // Barlines and repeats.
    Label("|"), Label("||"), Label("|\u258C"), Label("|:"), Label(":|"), Label(":|:"), Glyph(1015), Glyph(1017),
    Glyph(1016), Glyph(1018), Glyph(1019), Glyph(67), Label("1."), Label("1.|"), Glyph(1020), Glyph(117), Glyph(1021),
    Glyph(118),
    // Time signatures: common, cut, 2/2, 2/4, 3/4, 4/4, 3/8, 6/8.
    Glyph(41), Glyph(42), Time(2, 2), Time(2, 4), Time(3, 4), Time(4, 4), Time(3, 8), Time(6, 8),
    // Key signatures: none, one to seven sharps, one to seven flats; the user's time signature.
    Glyph(kNatural), Glyphs(kSharp, 1), Glyphs(kSharp, 2), Glyphs(kSharp, 3), Glyphs(kSharp, 4), Glyphs(kSharp, 5),
    Glyphs(kSharp, 6), Glyphs(kSharp, 7), Glyphs(kFlat, 1), Glyphs(kFlat, 2), Glyphs(kFlat, 3), Glyphs(kFlat, 4),
    Glyphs(kFlat, 5), Glyphs(kFlat, 6), Glyphs(kFlat, 7), Label("n/d"),
    // Rhythmic groups 2 to 6 and the custom one.
    Glyph(kSmallDigit0 + 2), Glyph(kSmallDigit0 + 3), Glyph(kSmallDigit0 + 4), Glyph(kSmallDigit0 + 5),
    Glyph(kSmallDigit0 + 6), Label("n:m"),
    // Dynamics: hairpins, the words, ppp to fff, sfz, sf.
    Label("<"), Label(">"), Glyph(1013), Glyph(1014), Glyph(59), Glyph(60), Glyph(61), Glyph(62), Glyph(63), Glyph(64),
    Glyph(65), Glyph(66), Glyph(1012), Glyph(1011),
    // Tempo words, ritenuto, accelerando, metronome mark.
    Glyph(1000), Glyph(1001), Glyph(1002), Glyph(1003), Glyph(1004), Glyph(1005), Glyph(1006), Glyph(1007),
    Glyph(1008), Glyph(1009), Label("M.M."),
    // Text and tools: text, lyric, guitar chord, four pedals, rehearsal numbers 1 to 10.
    Label("T"), Label("la"), Label("C7"), Glyph(115), Glyph(116), Label("Ped_"), Label("Ped^"), Glyph(kBoxedOne),
    Glyph(kBoxedOne + 1), Glyph(kBoxedOne + 2), Glyph(kBoxedOne + 3), Glyph(kBoxedOne + 4), Glyph(kBoxedOne + 5),
    Glyph(kBoxedOne + 6), Glyph(kBoxedOne + 7), Glyph(kBoxedOne + 8), Glyph(kBoxedOne + 9),
    // Tools added later: ottava lines, turn, bows, breath, decel., percussion
    // clef, pppp, ffff, arpeggio, glissando, fp, D.C., D.S., septuplet.
    Glyph(1033), Glyph(1034), Glyph(120), Glyph(121), Glyph(122), Glyph(123), Glyph(1010), Glyph(119), Glyph(1022),
    Glyph(1032), Glyph(128), Label("gliss."), Glyph(1027), Glyph(1035), Glyph(1036), Glyph(kSmallDigit0 + 7),
    // Rehearsal letters A to J.
    Label("A"), Label("B"), Label("C"), Label("D"), Label("E"), Label("F"), Label("G"), Label("H"), Label("I"),
    Label("J"),
    // Reserved.
    Label(""),
};

}  // namespace

ToolSymbol ToolSymbolOf(int id) { return tool::IsTool(id) ? kSymbols[id - tool::kFirst] : ToolSymbol{}; }

}  // namespace lyr
