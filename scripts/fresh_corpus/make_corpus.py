#!/usr/bin/env python3
"""Makes a fresh-seed corpus folder in the format recognition_accuracy
--corpus reads: N generated pieces (composition.py), each engraved by LilyPond,
MuseScore 3 in its four music fonts, abcm2ps and PMX with MusiXTeX from the
sources the generator writes, their scanner-made copies (corpus_copies), the truth the
generator writes (truth/<piece>.midi and .listing; beside each page
<page>.words, the words its engraver printed) and the index `pages`.

The pieces' seeds follow from the run's seed, so a seed makes the same
corpus again. A page an engraver cannot make on one page is left out and
named (the run's figures count the pages made).

Usage: make_corpus.py --seed <n> --pieces <N> --out <folder> --copies <corpus_copies>
                      [--engravers lilypond,musescore,abcm2ps,pmx] [--jobs 3] [--without-new-signs]

--without-new-signs makes the same pieces without the signs that only a
share of the pages holds (composition.FEATURE_SHARE: second voices, grace
notes, endings, courtesy accidentals, sixty-fourths), so that a run with and
one without tell what those signs cost recognition."""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import abc_tune  # noqa: E402
import lilypond  # noqa: E402
import musicxml  # noqa: E402
import pmx  # noqa: E402
import truth  # noqa: E402
from composition import FEATURE_SHARE, generate  # noqa: E402

# (folder, engraver name in the tables, engraver, music font, text font)
ENGRAVINGS = [
    ("lilypond", "LilyPond", "lilypond", None, None),
    ("musescore-emmentaler", "MuseScore Emmentaler", "musescore", "Emmentaler", "MScore Text"),
    ("musescore-bravura", "MuseScore Bravura", "musescore", "Bravura", "Bravura Text"),
    ("musescore-gonville", "MuseScore Gonville", "musescore", "Gonville", "Gonville Text"),
    ("musescore-musejazz", "MuseScore MuseJazz", "musescore", "MuseJazz", "MuseJazz Text"),
    ("abcm2ps", "abcm2ps", "abcm2ps", None, None),
    ("pmx", "PMX MusiXTeX", "pmx", None, None),
]
SOURCES = ((".ly", lilypond), (".musicxml", musicxml), (".abc", abc_tune), (".pmx", pmx))


def run(command, log, env=None, timeout=300):
    with open(log, "ab") as out:
        return subprocess.run(command, stdout=out, stderr=out, env=env, timeout=timeout).returncode == 0


def engrave_pmx(source, base, page, log):
    """PMX to PDF: pmxab writes the TeX (in the folder it runs in), etex sets it,
    musixflx spaces it, etex sets it again, dvips and ps2pdf on the page's paper."""
    folder, name = os.path.split(base)
    shutil.copy(source, base + ".pmx")
    paper = "a4" if page == "a4" else "letter"
    steps = [["pmxab", name + ".pmx"], ["etex", "-interaction=batchmode", name + ".tex"], ["musixflx", name],
             ["etex", "-interaction=batchmode", name + ".tex"], ["dvips", "-q", "-t", paper, "-o", name + ".ps", name + ".dvi"],
             ["ps2pdf", f"-sPAPERSIZE={paper}", "-dFIXEDMEDIA", name + ".ps", name + ".pdf"]]
    with open(log, "ab") as out:
        for step in steps:
            if subprocess.run(step, stdout=out, stderr=out, cwd=folder, timeout=300).returncode != 0:
                return False
    return True


def engrave(job):
    """Engraves one piece in one engraving; returns (index line or None, message)."""
    out, work, name, piece_seed, shares, folder, label, engraver, font, text_font, copies = job
    base = os.path.join(work, f"{name}-{folder}")
    log = base + ".log"
    sources = os.path.join(out, "sources", name)
    pdf = base + ".pdf"
    try:
        if engraver == "lilypond":
            ok = run(["lilypond", "-s", "-o", base, sources + ".ly"], log)
        elif engraver == "abcm2ps":
            piece = generate(piece_seed)
            paper = "a4" if piece.page == "a4" else "letter"
            # abcm2ps fails a line it had to shrink too much, yet engraves it.
            run(["abcm2ps", "-q", "-O", base + ".ps", sources + ".abc"], log)
            ok = os.path.exists(base + ".ps") and run(
                ["ps2pdf", f"-sPAPERSIZE={paper}", "-dFIXEDMEDIA", base + ".ps", pdf], log)
        elif engraver == "pmx":
            ok = engrave_pmx(sources + ".pmx", base, generate(piece_seed).page, log)
        else:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=base + "-config",
                       XDG_DATA_HOME=base + "-data", XDG_CACHE_HOME=base + "-cache")
            ok = run(["mscore3", "-o", base + ".mscx", sources + ".musicxml"], log, env)
            if ok:
                with open(base + ".mscx", encoding="utf-8") as f:
                    score = f.read()
                if "<Style>" not in score:
                    return None, f"{name} {label}: MuseScore wrote no style"
                score = score.replace("<Style>", f"<Style><musicalSymbolFont>{font}</musicalSymbolFont>"
                                      f"<musicalTextFont>{text_font}</musicalTextFont>", 1)
                with open(base + "-font.mscx", "w", encoding="utf-8") as f:
                    f.write(score)
                ok = run(["mscore3", "-o", pdf, base + "-font.mscx"], log, env)
        if not ok or not os.path.exists(pdf):
            return None, f"{name} {label}: the engraver failed (see {log})"
        pgm = base + "-%d.pgm"
        if not run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r600",
                    f"-sOutputFile={pgm}", pdf], log):
            return None, f"{name} {label}: Ghostscript failed"
        if os.path.exists(base + "-2.pgm"):
            return None, f"{name} {label}: takes more than one page"
        copy_seed = (piece_seed * 7 + ENGRAVINGS.index(next(e for e in ENGRAVINGS if e[0] == folder))) % 2**32
        target = os.path.join(out, folder, name)
        result = subprocess.run([copies, base + "-1.pgm", target, str(copy_seed)], capture_output=True, text=True)
        os.remove(base + "-1.pgm")
        if result.returncode != 0:
            return None, f"{name} {label}: {result.stderr.strip()}"
        # The words this engraving printed, beside its page: PMX leaves the lyrics out.
        with open(target + ".words", "w", encoding="utf-8") as f:
            f.write(truth.words_text(generate(piece_seed, shares), lyrics=engraver != "pmx"))
        return f"{folder}/{name} truth/{name} {label}", result.stdout.strip()
    except subprocess.TimeoutExpired:
        return None, f"{name} {label}: the engraver took too long"


def main():
    parser = argparse.ArgumentParser(description="Makes a fresh-seed corpus folder.")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--pieces", type=int, default=5)
    parser.add_argument("--out", required=True)
    parser.add_argument("--copies", required=True, help="the corpus_copies program")
    parser.add_argument("--engravers", default="lilypond,musescore,abcm2ps")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--without-new-signs", action="store_true",
                        help="the same pieces without the signs FEATURE_SHARE gives a share of the pages")
    args = parser.parse_args()
    wanted = args.engravers.split(",")
    engravings = [e for e in ENGRAVINGS if e[2] in wanted]
    rng = random.Random(args.seed)
    piece_seeds = [rng.randrange(2**31) for _ in range(args.pieces)]
    os.makedirs(os.path.join(args.out, "truth"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "sources"), exist_ok=True)
    for folder, *_ in engravings:
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
    work = tempfile.mkdtemp(prefix="fresh-corpus-")
    jobs = []
    names = []
    for i, piece_seed in enumerate(piece_seeds):
        name = f"p{i + 1:02d}-{piece_seed}"
        names.append(name)
        shares = {name: 0 for name in FEATURE_SHARE} if args.without_new_signs else None
        piece = generate(piece_seed, shares)
        sources = os.path.join(args.out, "sources", name)
        for extension, writer in SOURCES:
            with open(sources + extension, "w", encoding="utf-8") as f:
                f.write(writer.write(generate(piece_seed, shares)))
        with open(os.path.join(args.out, "truth", name + ".listing"), "w", encoding="utf-8") as f:
            f.write(truth.listing_text(piece))
        with open(os.path.join(args.out, "truth", name + ".midi"), "wb") as f:
            f.write(truth.midi_bytes(piece))
        for folder, label, engraver, font, text_font in engravings:
            jobs.append((args.out, work, name, piece_seed, shares, folder, label, engraver, font, text_font, args.copies))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(engrave, jobs))
    shutil.rmtree(work, ignore_errors=True)
    lines = [line for line, _ in results if line]
    left_out = [message for line, message in results if not line]
    # The index in the order of the engravings, then the pieces.
    order = {folder: k for k, (folder, *_) in enumerate(ENGRAVINGS)}
    lines.sort(key=lambda line: (order[line.split("/")[0]], line))
    with open(os.path.join(args.out, "pages"), "w", encoding="utf-8") as f:
        f.write(f"# A fresh-seed corpus: seed {args.seed}, {args.pieces} pieces per engraver and font\n")
        f.write("# (scripts/fresh_corpus/make_corpus.py); the pieces' seeds: " + " ".join(map(str, piece_seeds)) + "\n")
        f.write("".join(line + "\n" for line in lines))
    for _, message in results:
        if message:
            print(message)
    for message in left_out:
        print("left out: " + message, file=sys.stderr)
    print(f"seed {args.seed}: {len(lines)} pages made of {len(jobs)}, pieces {' '.join(names)}")
    return 0 if lines else 1


if __name__ == "__main__":
    sys.exit(main())
