% Lists what every staff prints, for the recognition accuracy corpus: one
% line per clef, key, time signature, barline and rest, written to the log as
% "listing <staff> <what> <measure> <onset> <values>", the staff numbered in
% the order the staves are made (top down), the onset in whole notes from
% the start of the piece; a metronome mark as "tempo" on staff 1, its value
% the beat unit in whole notes and the number ("1/4=132"). Included by every
% source of the corpus.
#(define listing-staff-count 0)

#(define (listing-later grob line)
  ;; Writes the line once line breaking has kept the grob, so that only what
  ;; is printed is listed (a clef or key repeated at a line's start, not one
  ;; hidden at a break); then the grob's own after-line-breaking.
  (let ((own (ly:grob-property-data grob 'after-line-breaking)))
    (ly:grob-set-property! grob 'after-line-breaking
      (lambda (g)
        (let ((text (line g)))
          (if text (ly:message "~a" text)))
        (if (procedure? own) (own g))))))

#(define (listing-fifths grob)
  ;; The key's accidentals: positive sharps, negative flats.
  (let ((alist (ly:grob-property grob 'alteration-alist '())))
    (apply + (map (lambda (entry)
                    (let ((alter (cdr entry)))
                      (cond ((> alter 0) 1) ((< alter 0) -1) (else 0))))
                  alist))))

#(define (Listing_engraver context)
  (set! listing-staff-count (1+ listing-staff-count))
  (let ((staff listing-staff-count))
    (define (head what)
      (format #f "listing ~a ~a ~a ~a" staff what
              (ly:context-property context 'currentBarNumber)
              (ly:moment-main (ly:context-current-moment context))))
    (make-engraver
     (acknowledgers
      ((clef-interface engraver grob source-engraver)
       (let ((h (head "clef")))
         (listing-later grob (lambda (g) (format #f "~a ~a" h (ly:grob-property g 'glyph-name))))))
      ((key-signature-interface engraver grob source-engraver)
       (if (not (grob::has-interface grob 'key-cancellation-interface))
           (let ((h (head "key")))
             (listing-later grob
               (lambda (g)
                 (let ((fifths (listing-fifths g)))
                   (and (not (zero? fifths)) (format #f "~a ~a" h fifths))))))))
      ((time-signature-interface engraver grob source-engraver)
       (let ((h (head "time")) (fraction (ly:grob-property grob 'fraction)))
         (listing-later grob (lambda (g) (format #f "~a ~a/~a" h (car fraction) (cdr fraction))))))
      ((bar-line-interface engraver grob source-engraver)
       (if (not (grob::has-interface grob 'span-bar-interface))
           (let ((h (head "bar")))
             (listing-later grob
               (lambda (g)
                 (let ((glyph (ly:grob-property g 'glyph-name)))
                   (and (string? glyph) (not (string=? glyph ""))
                        (format #f "~a ~a" h glyph))))))))
      ((rest-interface engraver grob source-engraver)
       (let* ((cause (ly:grob-property grob 'cause))
              (duration (and (ly:stream-event? cause) (ly:event-property cause 'duration #f)))
              (h (head "rest")))
         (if (and duration (not (grob::has-interface grob 'multi-measure-rest-interface)))
             (listing-later grob
               (lambda (g) (format #f "~a ~a" h (ly:moment-main (ly:duration-length duration))))))))
      ((multi-measure-rest-interface engraver grob source-engraver)
       (let ((h (head "rest")) (length (ly:context-property context 'measureLength)))
         (listing-later grob (lambda (g) (format #f "~a ~a" h (ly:moment-main length))))))))))

#(define (Tempo_listing_engraver context)
  (make-engraver
   (acknowledgers
    ((metronome-mark-interface engraver grob source-engraver)
     (let* ((cause (ly:grob-property grob 'cause))
            (unit (and (ly:stream-event? cause) (ly:event-property cause 'tempo-unit #f)))
            (count (and (ly:stream-event? cause) (ly:event-property cause 'metronome-count #f)))
            (h (format #f "listing 1 tempo ~a ~a"
                       (ly:context-property context 'currentBarNumber)
                       (ly:moment-main (ly:context-current-moment context)))))
       (if (and (ly:duration? unit) (number? count))
           (listing-later grob
             (lambda (g) (format #f "~a ~a=~a" h (ly:moment-main (ly:duration-length unit)) count)))))))))

\layout {
  \context { \Staff \consists #Listing_engraver }
  \context { \Score \consists #Tempo_listing_engraver }
}
