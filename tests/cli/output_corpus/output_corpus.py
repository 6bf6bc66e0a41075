#!/usr/bin/env python3
"""Runs pelmora-calc over the seeded corpus of this folder (make_cases.py) and compares
every byte it writes (standard output, standard error, exit status) with the expected
outputs kept beside it:

  schedule.out    each line of schedule_args.txt in --format csv, json and table (the
                  table in the C locale, and with --decimal-separator , for every
                  fourth line)
  json_lines.out  requests.jsonl answered by one --json run
  flows.out       every flows/*.csv through --apr-flows, each unit period in turn

The expected outputs were written once by the binary as it stood before its text
writers and readers were rewritten for speed: nothing a script reads may change.

Usage: output_corpus.py PELMORA-CALC FOLDER [--write]
"""

import glob
import json
import os
import subprocess
import sys

UNIT_PERIODS = ["month", "half-month", "week", "two-weeks", "day"]


def run(calc, args, stdin=b""):
    env = dict(os.environ, LC_ALL="C", LANG="C")
    done = subprocess.run([calc] + args, input=stdin, capture_output=True, env=env)
    return done.stdout, done.stderr, done.returncode


def record(name, result):
    out, err, status = result
    return (b"== " + name.encode() + b"\n" + out + b"\n-- stderr\n" + err +
            b"-- status " + str(status).encode() + b"\n")


NUMBER_OPTIONS = {"--loan", "--rate", "--payment", "--extra", "--lump", "--fee",
                  "--financed-fee", "--periodic-fee", "--rate-change"}


def with_comma(args):
    """The arguments with a comma in their number texts, as a comma locale types them."""
    return [value.replace(".", ",") if i > 0 and args[i - 1] in NUMBER_OPTIONS else value
            for i, value in enumerate(args)]


def schedule_outputs(calc, folder):
    blob = []
    with open(os.path.join(folder, "schedule_args.txt")) as cases:
        for number, line in enumerate(cases):
            args = json.loads(line)
            for form in ("csv", "json", "table"):
                full = ["--schedule"] + args + ["--format", form]
                if form == "table" and number % 4 == 3:
                    full = ["--schedule"] + with_comma(args) + ["--format", form,
                                                                "--decimal-separator", ","]
                blob.append(record(" ".join(full), run(calc, full)))
    return b"".join(blob)


def json_lines_outputs(calc, folder):
    with open(os.path.join(folder, "requests.jsonl"), "rb") as requests:
        return record("--json < requests.jsonl", run(calc, ["--json"], requests.read()))


def flows_outputs(calc, folder):
    blob = []
    for number, path in enumerate(sorted(glob.glob(os.path.join(folder, "flows", "*.csv")))):
        args = ["--apr-flows", path]
        if number % 2:
            args += ["--unit-period", UNIT_PERIODS[number // 2 % len(UNIT_PERIODS)]]
        name = " ".join(["--apr-flows", os.path.relpath(path, folder)] + args[2:])
        out, err, status = run(calc, args)
        # The message of a file names its path: written relative, as the folder moves.
        err = err.replace(path.encode(), os.path.relpath(path, folder).encode())
        blob.append(record(name, (out, err, status)))
    return b"".join(blob)


def first_difference(expected, actual):
    """The case (its == line) where the outputs first part, and both texts from there."""
    at = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b),
              min(len(expected), len(actual)))
    start = expected.rfind(b"\n== ", 0, at) + 1
    return (expected[start:expected.find(b"\n", start)].decode(errors="replace"),
            expected[at:at + 200].decode(errors="replace"),
            actual[at:at + 200].decode(errors="replace"))


def main():
    calc, folder = sys.argv[1], sys.argv[2]
    write = "--write" in sys.argv[3:]
    failures = 0
    for name, produce in (("schedule.out", schedule_outputs),
                          ("json_lines.out", json_lines_outputs),
                          ("flows.out", flows_outputs)):
        actual = produce(calc, folder)
        path = os.path.join(folder, name)
        if write:
            with open(path, "wb") as out:
                out.write(actual)
            print(f"wrote {name}: {len(actual)} bytes")
            continue
        with open(path, "rb") as kept:
            expected = kept.read()
        if actual == expected:
            print(f"PASS {name}: {len(actual)} bytes the same")
            continue
        failures += 1
        case, want, got = first_difference(expected, actual)
        print(f"FAIL {name}: first difference in case {case!r}\n"
              f"--- expected from there\n{want!r}\n--- actual from there\n{got!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
