#pragma once
// The payload of every record tag in score files, written once for both
// directions: the writer and the reader walk the same description through an
// `Io` that stores a field of the record into the file or loads it from the
// file. Version conditions only ever differ for the reader: the writer always
// produces the current version.
//
// What an Io offers (offsets are offsets inside the record in memory):
//   int Version() const;
//   void Byte(at), Word(at), Dword(at);   one field, stored high byte first
//   void Text(at, size);                  a NUL-terminated text in a fixed field
//   void ByteAsWord(at);                  older files: one byte for a word field
//   void Drop(count);                     older files: bytes with no field
//   void Set8(at, v), Set16(at, v), Set32(at, v);
//                                         a field the file does not hold gets
//                                         its substitute (the writer ignores it)
//   std::uint8_t Get8(at) const; std::uint16_t Get16(at) const;
//                                         the record's value (read so far)

#include <cstdint>

#include "model/score/DocumentSettings.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"

namespace lyr::vov {


inline constexpr std::uint16_t kNoVoice = 0xFFFF;

template <class Io>
void Bytes(Io& io, int from, int count) {
    for (int i = 0; i < count; ++i) io.Byte(from + i);
}

template <class Io>
void Words(Io& io, int from, int count) {
    for (int i = 0; i < count; ++i) io.Word(from + 2 * i);
}

// "all8", "ritt", "acct", "cres" (and "sfzd"): starts of gradual-change lines.
template <class Io>
void LineStart(Io& io, std::uint32_t t, const VovDocumentSettings& s) {
    if (t == tag::kSfzd) {
        // Stored raw, as the record holds it (words low byte first), in every version.
        Bytes(io, 16, 10);
        return;
    }
    const int v = io.Version();
    io.Word(16);
    io.Word(18);
    if (v >= 278) io.Word(20); else io.ByteAsWord(20);
    if (t == tag::kCres || t == tag::kAcct) {
        if (v >= 290) io.Word(22);
        else if (t == tag::kCres) io.Set16(22, (io.Get16(20) & 1) ? s.Byte(53) : s.Byte(56));
        else io.Set16(22, io.Get16(20) == 8 ? s.Word(94) : s.Word(90));
    } else if (t == tag::kRitt) {
        if (v >= 297) io.Word(22); else io.Set16(22, s.Word(100));
    }
    // "all8" keeps no start value: 0 after reading.
    if (t == tag::kCres || t == tag::kAll8) {
        if (v >= 291) io.Word(24); else io.Set16(24, kNoVoice);
    } else {
        io.Set16(24, kNoVoice);  // "ritt" and "acct" store no voice: none after reading
    }
}

// "all^", "rit^", "acc^", "cre^" (and "sfz^"): their ends.
template <class Io>
void LineEnd(Io& io, std::uint32_t t, const VovDocumentSettings& s) {
    if (t == tag::kSfzEnd) {
        Bytes(io, 8, 12);  // raw, as "sfzd"
        return;
    }
    const int v = io.Version();
    Words(io, 8, 3);
    if (v < 278) io.Drop(1);
    if (v >= 284) io.Word(14);  // older: 0
    if (t == tag::kCreEnd || t == tag::kAccEnd) {
        if (v >= 290) io.Word(16);
        else if (t == tag::kCreEnd) io.Set16(16, (io.Get16(14) & 1) ? s.Byte(54) : s.Byte(55));
        else io.Set16(16, (io.Get16(14) & 8) ? s.Word(96) : s.Word(92));
    } else if (t == tag::kRitEnd) {
        if (v >= 297) io.Word(16); else io.Set16(16, s.Word(102));
    }
    // "all^" keeps no end value: 0 after reading.
    if (t == tag::kCreEnd || t == tag::kAllEnd) {
        if (v >= 291) io.Word(18); else io.Set16(18, kNoVoice);
    } else {
        io.Set16(18, kNoVoice);  // "rit^" and "acc^" store no voice: none after reading
    }
}

// Before 273 a stem held its ornaments in one byte, from 273 to 288 only
// byte 29 of the four from 27, and before 296 none of the playback values.
template <class Io>
void Stem(Io& io, const VovDocumentSettings& s) {
    const int v = io.Version();
    Bytes(io, 16, 6);
    if (v >= 273) {
        Bytes(io, 22, 5);
    } else {
        io.Byte(22);
        io.Byte(26);
        io.Byte(25);
        const std::uint8_t b = io.Get8(22);
        io.Set8(22, b & 0xC0);
        io.Set8(23, static_cast<std::uint8_t>((b & 0xF0) << 2));
    }
    if (v >= 289) {
        io.Byte(27);
        io.Byte(28);
        io.Byte(30);
        io.Byte(29);
    } else if (v >= 273) {
        io.Byte(29);
    }
    if (v >= 293) io.Byte(31);
    if (v >= 296) Bytes(io, 32, 4);
    else for (int i = 0; i < 4; ++i) io.Set8(32 + i, s.Byte(104 + static_cast<std::size_t>(i)));
}

// "tieb", "tie-", "slur", "slu-". The conversion of curves before 266 is the
// reader's, after the fields.
template <class Io>
void Curve(Io& io, std::uint32_t t, const VovDocumentSettings& s) {
    const int v = io.Version();
    const bool slur = t == tag::kSlur || t == tag::kSluEnd;
    io.Word(16);
    io.Byte(18);
    Words(io, 22, 4);
    Words(io, 30, 4);
    io.Word(38);
    io.Word(40);
    if (v >= (slur ? 291 : 294)) io.Word(20); else io.Set16(20, kNoVoice);
    if (slur && v >= 295) io.Byte(19);
    else io.Set8(19, s.Byte(99));  // ties never store their legato: the default after reading
}

template <class Io>
void GuitarChord(Io& io) {
    io.Byte(16);
    io.Byte(17);
    io.Text(18, 4);
    io.Text(22, 6);
    io.Text(28, 10);
    io.Byte(38);
    io.Byte(39);
    // One word per string; the strings not shown keep no word (0 after reading).
    Words(io, 40, io.Get8(38) >> 4);
}

// The "ped^" of files before 275, stored as "ped~" in another field order.
template <class Io>
void OldPedalEnd(Io& io) {
    io.Word(10);
    io.ByteAsWord(12);
    io.Byte(14);
    io.Word(8);
}

// Stores or loads the payload of a record with the tag; false for a tag that
// has no payload encoding. Fields a comment calls "not stored" come back as 0
// after reading.
template <class Io>
bool Payload(Io& io, std::uint32_t t, const VovDocumentSettings& s) {
    const int v = io.Version();
    switch (t) {
        case tag::kAll8: case tag::kRitt: case tag::kAcct: case tag::kCres: case tag::kSfzd:
            LineStart(io, t, s);
            return true;
        case tag::kAllEnd: case tag::kRitEnd: case tag::kAccEnd: case tag::kCreEnd: case tag::kSfzEnd:
            LineEnd(io, t, s);
            return true;
        case tag::kBowg: case tag::kBrth: case tag::kPedl: case tag::kFing:
            io.Byte(16);  // 17 not stored
            return true;
        case tag::kSbeg: case tag::kSend: case tag::kStdr:
            return true;  // the anchor event word at 16 is not stored
        case tag::kVrte: case tag::kGrcn:
            io.Dword(18);
            io.Byte(16);
            io.Byte(17);
            if (v >= 266) io.Word(22);  // older: no lyric
            return true;
        case tag::kRepe: case tag::kClef:
            Bytes(io, 16, 2);
            return true;
        case tag::kDyns:
            Bytes(io, 16, 2);
            if (v < 290) io.Set8(17, static_cast<std::uint8_t>(s.DynamicVelocity(io.Get8(16))));
            return true;
        case tag::kArpg:
            io.Word(16);
            Bytes(io, 18, 3);  // 21 (flags) not stored
            if (v >= 299) io.Byte(22); else io.Set8(22, s.Byte(109));
            return true;  // 23 not stored
        case tag::kTmsg:
            io.Word(16);
            Bytes(io, 18, 2);
            return true;
        case tag::kKysg:
            io.Word(16);
            Bytes(io, 18, 5);  // 23 not stored
            return true;
        case tag::kPedd:
            io.Word(16);
            if (v >= 275) io.Word(18); else io.ByteAsWord(18);
            io.Byte(20);  // 21 not stored
            return true;
        case tag::kPedEnd:
            Words(io, 8, 3);
            io.Byte(14);  // 15 not stored
            return true;
        case tag::kDyna: case tag::kDynEnd: {
            io.Word(16);
            io.Byte(18);
            const bool opening = io.Get8(18) & 1;
            if (v >= 290) io.Byte(19);
            else if (t == tag::kDyna) io.Set8(19, s.Byte(opening ? 49 : 52));
            else io.Set8(19, s.Byte(opening ? 50 : 51));
            if (v >= 291) io.Word(20); else io.Set16(20, kNoVoice);
            return true;
        }
        case tag::kTril:
            io.Word(16);
            io.Byte(18);
            if (v >= 292) io.Byte(19); else io.Set8(19, s.Byte(98));
            if (v >= 291) io.Word(20); else io.Set16(20, kNoVoice);
            return true;
        case tag::kTriEnd:
            io.Word(16);
            io.Byte(18);  // 19 not stored
            if (v >= 291) io.Word(20); else io.Set16(20, kNoVoice);
            return true;
        case tag::kRept: case tag::kRepEnd:
            io.Word(16);
            io.Byte(18);  // 19 not stored
            return true;
        case tag::kTemk: case tag::kText:
            Words(io, 16, 2);
            return true;
        case tag::kTemp:
            Bytes(io, 16, 2);
            if (v >= 290) io.Dword(18); else io.Set32(18, static_cast<std::uint32_t>(s.TempoValue(io.Get8(16))));
            return true;
        case tag::kTupl:
            io.Word(16);
            Bytes(io, 18, 2);
            if (v >= 280) Words(io, 20, 2);  // older: 0
            Bytes(io, 24, 6);
            return true;
        case tag::kBeam:
            io.Word(16);
            Bytes(io, 18, 2);
            if (v >= 280) Words(io, 20, 2);  // older: 0
            return true;
        case tag::kBeaMember:
            io.Word(8);
            Bytes(io, 10, 2);
            return true;
        case tag::kTupMember:
            io.Word(8);
            Bytes(io, 10, 6);
            return true;
        case tag::kNote:
            Bytes(io, 8, 5);
            if (v >= 290) io.Word(16); else io.ByteAsWord(16);
            if (v >= 274) {
                Bytes(io, 14, 2);
            } else {
                io.Set8(14, 85);  // 15 stays 0
            }
            // Byte 13 is not stored: it always comes back equal to byte 14.
            io.Set8(13, io.Get8(14));
            return true;
        case tag::kBarl:
            // The anchor event word at 16 and the working bytes 26 to 31 are not stored.
            Words(io, 18, 2);
            Bytes(io, 22, 4);
            return true;
        case tag::kStem:
            Stem(io, s);
            return true;
        case tag::kTieb: case tag::kTieEnd: case tag::kSlur: case tag::kSluEnd:
            Curve(io, t, s);
            return true;
        case tag::kGuch:
            GuitarChord(io);
            return true;
        default:
            return false;
    }
}

}  // namespace lyr::vov
