#!/usr/bin/env python3
"""The include graph of the sources, held against the layering.

Every quoted #include of a C++ or resource source is an arrow from its file
to the file it names (resolved against the including file's folder, then
the source root). Each file belongs to the room of its folder; the rooms
stand on floors, and an arrow may only run to the same floor or down:

  floor 0  resources/ and interface/ (the contract every side speaks)
  floor 1  settings/
  floor 2  filter/
  floor 3  plugin/ (the DLL's face)
  floor 4  host/pictures/ (the portable picture library)
  floor 5  host/pipeline/ (one picture's run, portable; its three ends are
           interfaces that the rooms above implement)
  floor 6  host/system/ (the Win32 services)
  floor 7  host/session/ (driving a plug-in)
  floor 8  host/names/ (what the user typed or dropped, made into names)
  floor 9  host/batch/ (a batch on worker processes)
  floor 10 host/ (the program and its commands)

Tests, benchmarks, fuzzers and examples stand above it all and are not
checked. Prints the rooms, arrows and any arrow that runs up or across a
cycle, for the whole house and for each room (an arrow counts in the room
it starts from, a cycle in each room it passes); exits 1 when there is one.
"""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SOURCES = ("interface", "plugin", "settings", "filter", "resources", "host")
EXTENSIONS = (".h", ".hpp", ".cpp", ".c", ".rc", ".rc2", ".in")
# The most specific match wins: a file first, then its folder.
FLOORS = {
    "interface": 0,
    "resources": 0,
    "settings": 1,
    "filter": 2,
    "plugin": 3,
    "host/pictures": 4,
    "host/pipeline": 5,
    "host/system": 6,
    "host/session": 7,
    "host/names": 8,
    "host/batch": 9,
    "host": 10,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def floor_of(path):
    key = path
    while key:
        if key in FLOORS:
            return FLOORS[key]
        key = os.path.dirname(key)
    return None


def room_of(path):
    key = os.path.dirname(path)
    while key and key not in FLOORS:
        key = os.path.dirname(key)
    return key


def sources():
    for top in SOURCES:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in names:
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), ROOT)


def resolve(including, written):
    for base in (os.path.dirname(including), ""):
        candidate = os.path.normpath(os.path.join(base, written))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None  # generated (kz_version.h) or outside the tree


def main():
    files = sorted(sources())
    arrows = []
    for path in files:
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for written in INCLUDE.findall(f.read()):
                target = resolve(path, written)
                if target and target != path:
                    arrows.append((path, target))

    upward = [(a, b) for a, b in arrows if floor_of(b) is not None and floor_of(b) > floor_of(a)]

    graph = {}
    for a, b in arrows:
        graph.setdefault(a, []).append(b)
    cycles, state = [], {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in files:
        if node not in state:
            visit(node, [])

    rooms = {}
    for path in files:
        rooms.setdefault(room_of(path), []).append(path)
    for room in sorted(rooms, key=lambda r: (floor_of(r + "/x"), r)):
        room_upward = sum(1 for a, _ in upward if room_of(a) == room)
        room_cycles = sum(1 for cycle in cycles if any(room_of(node) == room for node in cycle))
        print(f"floor {floor_of(room + '/x')}  {room}/  {len(rooms[room])} files, "
              f"{room_upward} upward, {room_cycles} cycles")
    print(f"{len(files)} files, {len(arrows)} arrows, {len(upward)} upward, {len(cycles)} cycles")
    for a, b in upward:
        print(f"upward: {a} -> {b}")
    for cycle in cycles:
        print("cycle: " + " -> ".join(cycle))
    return 1 if upward or cycles else 0


if __name__ == "__main__":
    sys.exit(main())
