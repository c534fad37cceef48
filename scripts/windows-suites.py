#!/usr/bin/env python3
"""Every test of every Windows test program is run by some ctest entry.

A program's entries each pass a --gtest_filter (or none: every test), so a
suite whose name no filter takes would compile and never run. This lists
each program's tests under wine (--gtest_list_tests) and matches every one
against the filters of that program's entries, gtest's way; it also asks
that every *_tests.exe in the build's bin folder has an entry at all.

Usage: windows-suites.py BUILD_DIR [CTEST]   (CTEST: the ctest to ask)
"""
import fnmatch
import json
import os
import subprocess
import sys


def entries(build, ctest):
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        if len(command) < 2 or os.path.basename(command[0]) != "wine" or not command[1].endswith(".exe"):
            continue
        environment = {}
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                for pair in prop["value"]:
                    key, _, value = pair.partition("=")
                    environment[key] = value
        filters = [arg[len("--gtest_filter="):] for arg in command[2:] if arg.startswith("--gtest_filter=")]
        yield test["name"], command[0], command[1], (filters[-1] if filters else "*"), environment


def listed_tests(wine, program, environment):
    run = subprocess.run([wine, program, "--gtest_list_tests"], capture_output=True, text=True,
                         env={**os.environ, **environment}, timeout=300)
    if run.returncode != 0:
        sys.exit(f"windows-suites: {os.path.basename(program)} --gtest_list_tests failed:\n{run.stderr}")
    names, suite = [], None
    for line in run.stdout.splitlines():
        line = line.split("#")[0].rstrip()  # "  # GetParam() = ..." of parameterised tests
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.strip()
        elif suite is not None:
            names.append(suite + line.strip())
    return names


def matches(name, gtest_filter):
    """gtest's filter: positive patterns, then optionally '-' and negative ones."""
    positive, _, negative = gtest_filter.partition("-")
    def any_of(patterns):
        return any(fnmatch.fnmatchcase(name, p) for p in patterns.split(":") if p)
    return any_of(positive or "*") and not any_of(negative)


def main():
    build = os.path.abspath(sys.argv[1])
    ctest = sys.argv[2] if len(sys.argv) > 2 else "ctest"
    programs = {}
    for name, wine, program, gtest_filter, environment in entries(build, ctest):
        entry = programs.setdefault(program, {"wine": wine, "environment": environment, "filters": []})
        entry["filters"].append((name, gtest_filter))
    faults = []
    bin_dir = os.path.join(build, "bin")
    for exe in sorted(os.listdir(bin_dir)) if os.path.isdir(bin_dir) else []:
        if exe.endswith("_tests.exe") and os.path.join(bin_dir, exe) not in programs:
            faults.append(f"{exe}: no ctest entry runs it")
    for program, entry in sorted(programs.items()):
        tests = listed_tests(entry["wine"], program, entry["environment"])
        if not tests:
            faults.append(f"{os.path.basename(program)}: lists no test")
        unrun = [t for t in tests if not any(matches(t, f) for _, f in entry["filters"])]
        suites = sorted({t.split(".")[0] for t in unrun})
        for suite in suites:
            count = sum(1 for t in unrun if t.split(".")[0] == suite)
            filters = ", ".join(f"{n} ({f})" for n, f in entry["filters"])
            faults.append(f"{os.path.basename(program)}: {count} test(s) of {suite} match no entry's filter: {filters}")
        print(f"{os.path.basename(program)}: {len(tests)} tests, {len(entry['filters'])} entries")
    for fault in faults:
        print("windows-suites: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
