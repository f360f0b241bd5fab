\version "2.24.0"
% The texts of a song for the text-recognition tests: title, composer, a
% tempo word, the instruments' names, "D.C. al Fine" and two verses of
% lyrics under the melody, in LilyPond's own text face.
% dpi: 300 200
\header { title = "Evening Song" composer = "Anna Berg" tagline = ##f }
\paper {
  paper-width = 180\mm paper-height = 150\mm
  indent = 22\mm ragged-right = ##f ragged-bottom = ##t
}
melody = \relative c'' {
  \clef treble \key c \major \time 3/4 \tempo "Andante"
  c4 d e | f2 e4 | d4 c b | c2. | e4 f g | a2 g4 | f4 e d | c2. \bar "|."
  \once \override Score.RehearsalMark.self-alignment-X = #RIGHT
  \mark \markup { "D.C. al Fine" }
}
verseOne = \lyricmode { The sun goes down on hill and tree the birds are still and so are we good night }
verseTwo = \lyricmode { The stars come out and light the sea the wind is low and all is well now rest }
\score {
  <<
    \new Staff \with { instrumentName = "Voice" } { \new Voice = "song" \melody }
    \new Lyrics \lyricsto "song" \verseOne
    \new Lyrics \lyricsto "song" \verseTwo
    \new Staff \with { instrumentName = "Cello" } \relative c {
      \clef bass \key c \major \time 3/4
      c2. | f,2 g4 | g2. | c2. | c2. | f,2 g4 | g2. | c2. \bar "|."
    }
  >>
  \layout { \context { \Lyrics \override LyricSpace.minimum-distance = #1.5 } }
}
