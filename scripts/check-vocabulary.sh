#!/usr/bin/env bash
# Each kind of id has one home, and the code names ids from there:
# - palette tool ids (16400 to 16572): store/records/ToolIds.h;
# - the bits of the palette manager's tool state word: model/score/EditModeBits.h;
# - the shared cursor rows: store/cursor/ScoreCursor.h.
# Fails, naming the file and line, on a constant that defines one of them
# again elsewhere in the program's folders (tests may name their own), and on
# a bare row number (0 to 3) passed as the row of a call that takes one: the
# Emf… functions whose first parameters are the score data (or the score
# object) and the row (EmfCopyCursor's two rows), CursorRow and SyncRow.
# Usage: check-vocabulary.sh [source-root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

failed=0
# check <home> <what> <extended regex>
check() {
  local home=$1 what=$2 pattern=$3 hit
  while IFS= read -r hit; do
    echo "check-vocabulary: $hit: defines $what, whose home is $home" >&2
    failed=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" . 2>/dev/null |
             sed 's|^\./||' | grep -vE "^($home|tests/|fuzz/|bench/|build[^/]*/)" || true)
}

constant='constexpr[[:space:]]+[A-Za-z_:0-9]+[[:space:]]+k[A-Za-z0-9_]*[[:space:]]*=[[:space:]]*'
check store/records/ToolIds.h "a palette tool id" "${constant}16(4[0-9][0-9]|5[0-6][0-9]|57[0-2])[[:space:]]*[;,]"
check model/score/EditModeBits.h "an edit-mode mask" "0x30[Bb][Ff][Ff]8|0x303[Ff][Ff]8"
check store/cursor/ScoreCursor.h "a cursor row" "constexpr[[:space:]]+int[[:space:]]+k[A-Za-z]*Row[[:space:]]*=[[:space:]]*[0-3][[:space:]]*;"

# Folders whose calls still pass bare rows; take one off once its rows are named.
rows_pending=''

# The functions that take a row, from their declarations, then every call of
# one whose row argument is a bare number. Arguments may hold calls of their
# own and a call may run over lines.
bare_rows=$(find . \( -name 'build*' -o -name .git \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
  sed 's|^\./||' | sort | perl -e '
    use strict; use warnings;
    my $pending = shift;
    my @files = map { chomp; $_ } <STDIN>;
    my %rows = (CursorRow => [1], SyncRow => [0, 1]);
    for my $f (grep { !m{^(tests|fuzz|bench)/} } @files) {
      open my $h, "<", $f or next; local $/; my $t = <$h>;
      while ($t =~ /\b(Emf\w+)\(\s*(?:const\s+)?(?:ScoreData|CEMFScore\s*&)\s*\w+\s*,\s*int\s+(?:row|from)\b(\s*,\s*int\s+to\b)?/g) {
        $rows{$1} = $2 ? [1, 2] : [1];
      }
    }
    my $names = join "|", map { quotemeta } sort keys %rows;
    my $arg = qr/(?:[^(),{}]|(?<p>\((?:[^()]|(?&p))*\)))+/;
    for my $f (@files) {
      next if $f =~ m{^tests/} || ($pending ne "" && $f =~ m{^(?:$pending)});
      open my $h, "<", $f or next; local $/; my $t = <$h>;
      while ($t =~ /\b($names)(?:\s+\w+)?\(/g) {
        my ($name, $start) = ($1, pos($t));
        my $rest = substr($t, $start, 2000);
        my @args;
        while ($rest =~ /\G\s*($arg)\s*(?<sep>[,)])/gc) { push @args, $1; last if $+{sep} eq ")"; }
        for my $i (@{$rows{$name}}) {
          next unless defined $args[$i] && $args[$i] =~ /^\s*([0-3])\s*$/;
          my $line = 1 + (substr($t, 0, $start) =~ tr/\n//);
          print "$f:$line: $name passes row $1 bare\n";
        }
      }
    }' "$rows_pending")
while IFS= read -r hit; do
  [[ -n $hit ]] || continue
  echo "check-vocabulary: $hit; name it (kEditRow, kSecondRow, kSpareRow, kScratchRow in store/cursor/ScoreCursor.h)" >&2
  failed=1
done <<< "$bare_rows"

# A barline's measure number and key are read through EmfBarlineMeasure and
# EmfBarlineKey, which number what an edit left owed; only the numbering
# itself reads the raw fields (tests may, to check what is stored).
while IFS= read -r hit; do
  echo "check-vocabulary: $hit: reads a barline's stored measure number or key; read it with EmfBarlineMeasure or EmfBarlineKey (store/edits/MeasureNumbers.h)" >&2
  failed=1
done < <(grep -rnE --include='*.h' --include='*.cpp' 'barl::k(Measure|Key)\.field' . 2>/dev/null |
           sed 's|^\./||' | grep -vE '^(store/edits/MeasureNumbers\.cpp|tests/|fuzz/|bench/|build[^/]*/)' || true)

if ((failed)); then
  exit 1
fi
echo "check-vocabulary: tool ids, edit-mode masks and cursor rows are defined in their homes only, calls name their rows, and barline numbers are read through their accessors"
