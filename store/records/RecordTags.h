/*
 * Turns each four-character tag into a 32-bit constant at compile time, so a record's type can be
 * tested with one integer comparison or a switch case. The value to compare is the one GetField
 * returns for rec::hdr::kTag, cast to uint32_t because GetField returns a signed word. The last
 * character also settles the layout, since HasBox looks at nothing else.
 */
#pragma once
// The tag values of the staff record types, one name per tag (the names of
// the record type numbers without "Type"), for code that compares the tags
// read from record bytes.

#include <cstdint>

#include "store/records/RecordTypeTable.h"

namespace lyr::tag {

inline constexpr std::uint32_t kArpg = MakeTag("arpg");
inline constexpr std::uint32_t kBarl = MakeTag("barl");
inline constexpr std::uint32_t kBeam = MakeTag("beam");
// The fourth character is the top byte, so tag >> 24 gives '~' here: HasBox is false and the
// payload starts at byte 8 instead of 16.
inline constexpr std::uint32_t kBeaMember = MakeTag("bea~");
inline constexpr std::uint32_t kClef = MakeTag("clef");
inline constexpr std::uint32_t kGrcn = MakeTag("grcn");
inline constexpr std::uint32_t kKysg = MakeTag("kysg");
inline constexpr std::uint32_t kNote = MakeTag("not~");
inline constexpr std::uint32_t kSbeg = MakeTag("sbeg");
inline constexpr std::uint32_t kSend = MakeTag("send");
inline constexpr std::uint32_t kStem = MakeTag("stem");
inline constexpr std::uint32_t kStdr = MakeTag("stdr");
inline constexpr std::uint32_t kTmsg = MakeTag("tmsg");
inline constexpr std::uint32_t kTupl = MakeTag("tupl");
inline constexpr std::uint32_t kTupMember = MakeTag("tup~");
inline constexpr std::uint32_t kVrte = MakeTag("vrte");
inline constexpr std::uint32_t kDyns = MakeTag("dyns");
inline constexpr std::uint32_t kTemp = MakeTag("temp");
inline constexpr std::uint32_t kRepe = MakeTag("repe");
inline constexpr std::uint32_t kTieb = MakeTag("tieb");
// A '-' end still has a box, unlike a '^' end, so its link id is at byte 16, as in the start
// record.
inline constexpr std::uint32_t kTieEnd = MakeTag("tie-");
inline constexpr std::uint32_t kTril = MakeTag("tril");
inline constexpr std::uint32_t kTriEnd = MakeTag("tri-");
inline constexpr std::uint32_t kSlur = MakeTag("slur");
inline constexpr std::uint32_t kSluEnd = MakeTag("slu-");
inline constexpr std::uint32_t kDyna = MakeTag("dyna");
// Differs from kDyns and kDyna only in the last character, so compare all four bytes, never a
// three-letter prefix.
inline constexpr std::uint32_t kDynEnd = MakeTag("dyn-");
inline constexpr std::uint32_t kAll8 = MakeTag("all8");
// Boxless: the id of its start record is at byte 10 (rec::caret::kLinkId).
inline constexpr std::uint32_t kAllEnd = MakeTag("all^");
inline constexpr std::uint32_t kRept = MakeTag("rept");
inline constexpr std::uint32_t kRepEnd = MakeTag("rep-");
inline constexpr std::uint32_t kText = MakeTag("text");
inline constexpr std::uint32_t kGuch = MakeTag("guch");
inline constexpr std::uint32_t kPedl = MakeTag("pedl");
inline constexpr std::uint32_t kPedd = MakeTag("pedd");
// Not equal to kOldPedEnd, so code that meets both spellings has to test for both.
inline constexpr std::uint32_t kPedEnd = MakeTag("ped^");
inline constexpr std::uint32_t kFing = MakeTag("fing");
inline constexpr std::uint32_t kTemk = MakeTag("temk");
inline constexpr std::uint32_t kBowg = MakeTag("bowg");
inline constexpr std::uint32_t kBrth = MakeTag("brth");
inline constexpr std::uint32_t kSfzd = MakeTag("sfzd");
inline constexpr std::uint32_t kSfzEnd = MakeTag("sfz^");
inline constexpr std::uint32_t kRitt = MakeTag("ritt");
inline constexpr std::uint32_t kRitEnd = MakeTag("rit^");
inline constexpr std::uint32_t kAcct = MakeTag("acct");
inline constexpr std::uint32_t kAccEnd = MakeTag("acc^");
inline constexpr std::uint32_t kCres = MakeTag("cres");
inline constexpr std::uint32_t kCreEnd = MakeTag("cre^");
// "ped^" as files before version 275 spell it.
inline constexpr std::uint32_t kOldPedEnd = MakeTag("ped~");

// Stops the build if either of these two spellings disagrees with the type table; the other names
// are not compared here.
static_assert(kArpg == TypeTagValue(kTypeArpg) && kCreEnd == TypeTagValue(kTypeCreEnd));

}  // namespace lyr::tag
