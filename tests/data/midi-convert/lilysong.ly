% A song as LilyPond writes it to MIDI: a flute melody with its lyrics
% (LilyPond puts them on a track of their own), a drum staff on channel 10
% and a bass line. Make lilysong.mid again with: lilypond lilysong.ly
\version "2.24.0"
melody = \relative c' {
  \clef treble \key g \major \time 4/4 \tempo 4 = 100
  d4 g g a | b2 g | a4 b c d | b1 |
}
words = \lyricmode { Twin -- kle lit -- tle star how I won -- der what you are }
beat = \drummode { bd4 sn bd sn | bd4 sn bd sn | bd4 sn bd sn | bd4 sn8 sn bd2 | }
bassline = \relative c { \clef bass \key g \major g2 d | g2 e | d2 fis | g1 | }
\score {
  <<
    \new Staff \with { midiInstrument = "flute" } { \new Voice = "melody" \melody }
    \new Lyrics \lyricsto "melody" \words
    \new DrumStaff \beat
    \new Staff \with { midiInstrument = "acoustic bass" } \bassline
  >>
  \midi { }
}
