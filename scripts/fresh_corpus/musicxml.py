"""A generated piece as MusicXML for MuseScore 3: a part per staff, a piano's
two staves one part (a brace), other groups in brackets; systems broken where
the piece breaks them (MuseScore adds none on a page this full)."""
from fractions import Fraction
from xml.sax.saxutils import escape

from composition import STEPS, Chord, ClefChange, displayed_accidentals

DIVISIONS = 96  # per quarter
MILLIMETERS = [5.4, 5.9, 6.4, 6.9, 7.4]  # a staff's height, by the piece's staff size
PAGES = {"a4": (297.0, 210.0), "letter": (279.4, 215.9)}
CLEFS = {"treble": ("G", 2), "bass": ("F", 4), "alto": ("C", 3), "tenor": ("C", 4)}
TYPES = {1: "whole", 2: "half", 4: "quarter", 8: "eighth", 16: "16th", 32: "32nd", 64: "64th"}
ACCIDENTALS = {-2: "flat-flat", -1: "flat", 0: "natural", 1: "sharp", 2: "double-sharp"}


def ticks(duration):
    return int(duration * 4 * DIVISIONS)


def parts_of(piece):
    """[(first staff, staff count)] top down."""
    braces = {first: last for kind, first, last in piece.groups if kind == "brace"}
    parts = []
    s = 0
    while s < len(piece.staves):
        last = braces.get(s, s)
        parts.append((s, last - s + 1))
        s = last + 1
    return parts


def clef_xml(clef, number):
    sign, line = CLEFS[clef]
    return f'<clef number="{number}"><sign>{sign}</sign><line>{line}</line></clef>'


def time_xml(time):
    beats, kind, symbol = time
    attribute = f' symbol="{symbol}"' if symbol else ""
    return f"<time{attribute}><beats>{beats}</beats><beat-type>{kind}</beat-type></time>"


def grace_xml(chord, voice, staff_number):
    """The grace notes before a chord: no duration, a slashed eighth or
    beamed sixteenths, in their line's alteration (no accidental)."""
    out = []
    for index, (diatonic, alter) in enumerate(chord.grace):
        beam = ""
        if len(chord.grace) > 1:
            beam = f'<beam number="1">{"begin" if index == 0 else "end" if index == len(chord.grace) - 1 else "continue"}</beam>'
        slash = ' slash="yes"' if chord.grace_slash else ""
        out.append(f"<note><grace{slash}/>"
                   f"<pitch><step>{STEPS[diatonic % 7]}</step>" + (f"<alter>{alter}</alter>" if alter else "")
                   + f"<octave>{diatonic // 7}</octave></pitch><voice>{voice}</voice>"
                   f'<type>{"eighth" if chord.grace_slash else "16th"}</type><stem>up</stem>'
                   f"<staff>{staff_number}</staff>{beam}</note>")
    return out


def accidental_xml(chord, index, shown):
    """The accidental a pitch prints: the one the rule needs, else a courtesy
    one (plain, or in parentheses), else none."""
    if shown[index] is not None:
        return f"<accidental>{ACCIDENTALS[shown[index]]}</accidental>"
    courtesy = chord.courtesy.get(index)
    if courtesy:
        attribute = ' parentheses="yes"' if courtesy == "paren" else ""
        return f"<accidental{attribute}>{ACCIDENTALS[chord.pitches[index][1]]}</accidental>"
    return ""


def note_xml(chord, shown, staff_number, voice=1, stem=None):
    """A chord of a voice (numbered for the part), its stem up or down where the staff has two."""
    out = []
    direction = []
    if chord.dynamic:
        direction.append(f'<direction placement="below"><direction-type><dynamics><{chord.dynamic}/></dynamics>'
                         f'</direction-type><staff>{staff_number}</staff></direction>')
    if chord.hairpin in "<>" and chord.hairpin:
        kind = "crescendo" if chord.hairpin == "<" else "diminuendo"
        direction.append(f'<direction placement="below"><direction-type><wedge type="{kind}"/></direction-type>'
                         f'<staff>{staff_number}</staff></direction>')
    out += direction
    duration = ticks(chord.duration)
    modification = ("<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                    "</time-modification>") if chord.triplet else ""
    notations = []
    if chord.triplet == 1:
        notations.append('<tuplet type="start" bracket="yes"/>')
    if chord.triplet == 3:
        notations.append('<tuplet type="stop"/>')
    if chord.measure_rest:
        out.append(f'<note><rest measure="yes"/><duration>{duration}</duration><voice>{voice}</voice>'
                   f'<staff>{staff_number}</staff></note>')
        return out
    if chord.is_rest():
        out.append(f"<note><rest/><duration>{duration}</duration><voice>{voice}</voice><type>{TYPES[chord.value]}</type>"
                   + "<dot/>" * chord.dots + modification + f"<staff>{staff_number}</staff>"
                   + (f"<notations>{''.join(notations)}</notations>" if notations else "") + "</note>")
        return out
    out += grace_xml(chord, voice, staff_number)
    for index, (diatonic, alter) in enumerate(chord.pitches):
        parts = ["<note>"]
        if index > 0:
            parts.append("<chord/>")
        parts.append(f"<pitch><step>{STEPS[diatonic % 7]}</step>" + (f"<alter>{alter}</alter>" if alter else "")
                     + f"<octave>{diatonic // 7}</octave></pitch>")
        parts.append(f"<duration>{duration}</duration>")
        # The middle note of a chain of ties: the tie it ends, then the one it
        # starts (MuseScore drops a start that a later stop of the note ends).
        if chord.tied_from:
            parts.append('<tie type="stop"/>')
        if chord.tie:
            parts.append('<tie type="start"/>')
        parts.append(f"<voice>{voice}</voice><type>{TYPES[chord.value]}</type>" + "<dot/>" * chord.dots)
        parts.append(accidental_xml(chord, index, shown))
        parts.append(modification)
        if stem:
            parts.append(f"<stem>{stem}</stem>")
        parts.append(f"<staff>{staff_number}</staff>")
        marks = list(notations) if index == 0 else []
        if chord.tied_from:
            marks.append('<tied type="stop"/>')
        if chord.tie:
            marks.append('<tied type="start"/>')
        if index == 0 and chord.slur == 1:
            marks.append(f'<slur type="start" number="{staff_number}"/>')
        if index == 0 and chord.slur == 2:
            marks.append(f'<slur type="stop" number="{staff_number}"/>')
        if marks:
            parts.append("<notations>" + "".join(marks) + "</notations>")
        if index == 0 and chord.lyric:
            parts.append(f'<lyric number="1"><syllabic>single</syllabic><text>{escape(chord.lyric)}</text></lyric>')
        parts.append("</note>")
        out.append("".join(parts))
    if chord.hairpin == "!":
        out.append(f'<direction placement="below"><direction-type><wedge type="stop"/></direction-type>'
                   f'<staff>{staff_number}</staff></direction>')
    return out


def write(piece):
    height, width = PAGES[piece.page]
    mm = MILLIMETERS[piece.staff_size]
    tenths = lambda millimeters: round(millimeters * 40 / mm)
    # Mark the notes a tie ends on.
    for staff_music in piece.music:
        tied = False
        for items in staff_music:
            for item in items:
                if isinstance(item, Chord):
                    item.tied_from = tied and not item.is_rest()
                    tied = item.tie and not item.is_rest()
    for staff_music in piece.second_voice:
        for items in staff_music:
            for item in items:
                item.tied_from = False
    shown = [displayed_accidentals(piece, s) for s in range(len(piece.staves))]
    parts = parts_of(piece)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" '
           '"http://www.musicxml.org/dtds/partwise.dtd">',
           '<score-partwise version="3.1">',
           f"<work><work-title>{escape(piece.title)}</work-title></work>",
           f'<identification><creator type="composer">{escape(piece.composer)}</creator></identification>',
           f"<defaults><scaling><millimeters>{mm}</millimeters><tenths>40</tenths></scaling>"
           f"<page-layout><page-height>{tenths(height)}</page-height><page-width>{tenths(width)}</page-width>"
           f'<page-margins type="both"><left-margin>{tenths(15)}</left-margin><right-margin>{tenths(15)}</right-margin>'
           f"<top-margin>{tenths(15)}</top-margin><bottom-margin>{tenths(15)}</bottom-margin></page-margins>"
           "</page-layout></defaults>",
           f'<credit page="1"><credit-type>title</credit-type><credit-words default-x="{tenths(width / 2)}" '
           f'default-y="{tenths(height - 20)}" justify="center" valign="top" font-size="20">{escape(piece.title)}'
           "</credit-words></credit>",
           f'<credit page="1"><credit-type>composer</credit-type><credit-words default-x="{tenths(width - 15)}" '
           f'default-y="{tenths(height - 35)}" justify="right" valign="bottom" font-size="11">'
           f"{escape(piece.composer)}</credit-words></credit>",
           "<part-list>"]
    brackets = {first: last for kind, first, last in piece.groups if kind == "bracket"}
    open_group = None
    for p, (first, count) in enumerate(parts):
        if first in brackets:
            out.append('<part-group type="start" number="1"><group-symbol>bracket</group-symbol>'
                       '<group-barline>yes</group-barline></part-group>')
            open_group = brackets[first]
        name = escape(piece.staves[first].name)
        out.append(f'<score-part id="P{p + 1}"><part-name>{name}</part-name>'
                   f'<score-instrument id="P{p + 1}-I1"><instrument-name>{name or "Piano"}</instrument-name>'
                   f'</score-instrument></score-part>')
        if open_group is not None and first + count - 1 >= open_group:
            out.append('<part-group type="stop" number="1"/>')
            open_group = None
    out.append("</part-list>")
    for p, (first, count) in enumerate(parts):
        out.append(f'<part id="P{p + 1}">')
        for m, measure in enumerate(piece.measures):
            out.append(f'<measure number="{m + (0 if piece.measures[0].length != Fraction(*piece.measures[0].time[:2]) else 1)}"'
                       + (' implicit="yes"' if m == 0 and piece.measures[0].length !=
                          Fraction(*piece.measures[0].time[:2]) else "") + ">")
            if measure.system_start and m > 0:
                out.append('<print new-system="yes"/>')
            if measure.start_repeat:
                out.append('<barline location="left"><bar-style>heavy-light</bar-style>'
                           '<repeat direction="forward"/></barline>')
            attributes = []
            if m == 0:
                attributes.append(f"<divisions>{DIVISIONS}</divisions>")
            if measure.key is not None:
                attributes.append(f"<key><fifths>{measure.key}</fifths></key>")
            if measure.time is not None:
                attributes.append(time_xml(measure.time))
            if m == 0:
                if count > 1:
                    attributes.append(f"<staves>{count}</staves>")
                attributes += [clef_xml(piece.staves[first + k].clef, k + 1) for k in range(count)]
            if attributes:
                out.append("<attributes>" + "".join(attributes) + "</attributes>")
            if m == 0 and p == 0:
                # The word ends in a space: MuseScore joins it to the mark as written.
                out.append('<direction placement="above"><direction-type>'
                           f'<words font-weight="bold">{escape(piece.tempo_word)} </words></direction-type>'
                           '<direction-type><metronome><beat-unit>quarter</beat-unit>'
                           f'<per-minute>{piece.bpm}</per-minute></metronome></direction-type>'
                           f'<staff>1</staff><sound tempo="{piece.bpm}"/></direction>')
            if measure.ending:
                out.append(f'<barline location="left"><ending number="{measure.ending}" type="start">'
                           f"{measure.ending}.</ending></barline>")
            for k in range(count):
                s = first + k
                if k > 0:
                    out.append(f"<backup><duration>{ticks(measure.length)}</duration></backup>")
                second = piece.second_voice[s][m]
                # Voices numbered by staff: 1 and 2 on the first, 5 and 6 on the second.
                voice = 4 * k + 1
                for i, item in enumerate(piece.music[s][m]):
                    if isinstance(item, ClefChange):
                        if i > 0:
                            out.append("<attributes>" + clef_xml(item.clef, k + 1) + "</attributes>")
                    else:
                        out += note_xml(item, shown[s].get((m, 1, i)), k + 1, voice, "up" if second else None)
                if second:
                    out.append(f"<backup><duration>{ticks(measure.length)}</duration></backup>")
                    for i, item in enumerate(second):
                        out += note_xml(item, shown[s].get((m, 2, i)), k + 1, voice + 1, "down")
            # A clef that changes where the next measure starts ends this one,
            # before its barline, as engravers print it (MuseScore puts one at
            # a measure's start after that measure's key and time).
            following = [k for k in range(count) if m + 1 < len(piece.measures) and piece.music[first + k][m + 1]
                         and isinstance(piece.music[first + k][m + 1][0], ClefChange)]
            if following:
                out.append("<attributes>" + "".join(clef_xml(piece.music[first + k][m + 1][0].clef, k + 1)
                                                    for k in following) + "</attributes>")
            ending = ""
            if measure.ending:
                ending = (f'<ending number="{measure.ending}" type="{"stop" if measure.ending == 1 else "discontinue"}"/>')
            if measure.end_repeat:
                out.append(f'<barline location="right"><bar-style>light-heavy</bar-style>{ending}'
                           '<repeat direction="backward"/></barline>')
            elif measure.final:
                out.append(f'<barline location="right"><bar-style>light-heavy</bar-style>{ending}</barline>')
            elif ending:
                out.append(f'<barline location="right">{ending}</barline>')
            out.append("</measure>")
        out.append("</part>")
    out.append("</score-partwise>")
    return "\n".join(out) + "\n"
