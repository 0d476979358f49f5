#!/usr/bin/env python3
"""Checks that the program's layers point down, and that their portable
parts stay portable.

The order is written here, once: each folder names the folders right below
it, and may include from any folder it reaches through them, and from its
own. Every `#include "..."` of the C++ sources is checked against it, headers
included (a link catches only calls), and so is every `target_link_libraries`
of a layer's own CMakeLists.txt. No module (a header and its source)
reaches itself through its includes. The files of the portable parts, which
are built natively and for fuzzing too, include no platform header
(<windows.h> and the like) and no header of a part that needs one. Exits 1
with each include or link that points up or sideways, each loop, and each
include that a portable file must not make.

    scripts/check-layers.py
"""
import os
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Folder: the folders right below it. res/ (the resources' ids and the
# generated product version) is data that every folder may name.
BELOW = {
    "runtime": [],
    "framework": [],
    "capture": ["framework"],
    "device": ["framework"],
    "settings": ["device"],
    "settings/key": ["settings"],
    "pages/common": ["settings"],
    "pages/chroma": ["pages/common"],
    "pages/button": ["pages/common"],
    "pages/background": ["pages/common"],
    "app/keypreview": ["pages/chroma", "settings/key"],
    "app": ["app/keypreview", "pages/button", "pages/background"],
    "cli": ["settings/key", "capture"],
    # The emulated camera is a DirectShow filter too: it shares the capture
    # layer's media types and COM objects.
    "sim": ["settings", "capture"],
    # Outside the program: what the tests and the benchmark share, then each of them.
    "harness": ["app", "cli", "sim"],
    "tests": ["harness"],
    "bench": ["harness"],
}
EVERYWHERE = ["res"]
# The parts built without Windows headers: the folders' CMakeLists.txt build
# each into a target of its own, for the program, natively and for fuzzing.
PORTABLE = ["framework/portable", "device/portable", "settings", "cli/portable"]
# The only headers with a ".h" that a portable file may take from outside the
# program: the C library's, and the compilers' SSE intrinsics, which every
# compiler for x86 and x64 has on every system. Every other one (<windows.h>,
# <dbt.h>, <unistd.h>) belongs to one platform.
C_HEADERS = {
    "assert.h", "ctype.h", "errno.h", "float.h", "inttypes.h", "limits.h", "locale.h", "math.h", "setjmp.h",
    "signal.h", "stdarg.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h", "time.h", "uchar.h",
    "wchar.h", "wctype.h", "xmmintrin.h", "emmintrin.h", "pmmintrin.h", "tmmintrin.h", "smmintrin.h",
    "immintrin.h",
}
SOURCE_SUFFIXES = {".h", ".cpp", ".S"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.MULTILINE)
LINK = re.compile(r"target_link_libraries\(\s*(\S+)([^)]*)\)")
LIBRARY = re.compile(r"add_library\(\s*(qrt48_\w+)")


def reach(folder):
    """The folders `folder` may include from: itself and all below it."""
    seen, todo = set(), [folder]
    while todo:
        current = todo.pop()
        if current not in seen:
            seen.add(current)
            todo.extend(BELOW.get(current, []))
    return seen | set(EVERYWHERE)


def folder_of(relative):
    """The layer folder a path from the root lies in: the longest one that holds it."""
    parts = pathlib.PurePosixPath(relative).parts
    for length in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:length])
        if candidate in BELOW or candidate in EVERYWHERE:
            return candidate
    return None


def included_path(source, name):
    """An include's path from the root: beside the including file when it is there."""
    beside = (source.parent / name).resolve()
    if beside.is_file() and ROOT in beside.parents:
        return beside.relative_to(ROOT).as_posix()
    return pathlib.PurePosixPath(name).as_posix()


def sources():
    """The C++ sources under the layer folders, build trees left out."""
    for top in sorted({folder.split("/")[0] for folder in [*BELOW, *EVERYWHERE]}):
        for directory, subfolders, files in os.walk(ROOT / top):
            subfolders[:] = sorted(name for name in subfolders if not name.startswith((".", "build")))
            for name in sorted(files):
                if pathlib.Path(name).suffix in SOURCE_SUFFIXES:
                    yield pathlib.Path(directory) / name


def is_portable(relative):
    return any(relative.startswith(folder + "/") for folder in PORTABLE)


def module_of(relative):
    """A module: a header and its source, named by their path without the suffix."""
    return str(pathlib.PurePosixPath(relative).with_suffix(""))


def check_includes(uses):
    faults = []
    for source in sources():
        relative = source.relative_to(ROOT).as_posix()
        folder = folder_of(relative)
        if folder is None:
            continue
        allowed = reach(folder)
        text = source.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            path = included_path(source, match.group(1))
            target = folder_of(path)
            if module_of(path) != module_of(relative):
                uses.setdefault(module_of(relative), set()).add(module_of(path))
            if target is not None and target not in allowed:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{relative}:{line}: includes {match.group(1)}, from {target}/, "
                              f"which {folder}/ does not stand above")
    return faults


def check_portable():
    """The portable parts include only each other, res/, and what every platform has: the C and C++
    libraries, nlohmann-json."""
    faults = []
    for source in sources():
        relative = source.relative_to(ROOT).as_posix()
        if not is_portable(relative):
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            path = included_path(source, match.group(1))
            if folder_of(path) not in EVERYWHERE and not is_portable(path):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{relative}:{line}: includes {match.group(1)}, which needs Windows headers, "
                              f"in a portable part")
        for match in SYSTEM_INCLUDE.finditer(text):
            name = match.group(1)
            if name.endswith(".h") and name not in C_HEADERS:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{relative}:{line}: includes <{name}>, a platform's header, in a portable part")
    return faults


def check_links():
    """Each layer's library targets link only targets of folders below it."""
    owners = {}
    lists = {}
    for folder in BELOW:
        top = folder.split("/")[0]
        cmake = ROOT / top / "CMakeLists.txt"
        if cmake.is_file() and top not in lists:
            lists[top] = cmake.read_text(encoding="utf-8")
            for name in LIBRARY.findall(lists[top]):
                owners[name] = top
    faults = []
    for top, text in lists.items():
        # A folder's targets may link what any of its sub-folders reaches.
        allowed = set()
        for folder in BELOW:
            if folder.split("/")[0] == top:
                allowed |= {reached.split("/")[0] for reached in reach(folder)}
        for match in LINK.finditer(text):
            for word in match.group(2).split():
                owner = owners.get(word)
                if owner is not None and owner not in allowed:
                    faults.append(f"{top}/CMakeLists.txt: {match.group(1)} links {word}, from {owner}/, "
                                  f"which {top}/ does not stand above")
    return faults


def check_loops(uses):
    """Each loop of modules through their includes, once, from its first module."""
    faults, reported = [], set()
    for start in sorted(uses):
        # The shortest way back to `start`, breadth first.
        back = {start: None}
        todo = [start]
        found = None
        while todo and found is None:
            current = todo.pop(0)
            for used in sorted(uses.get(current, ())):
                if used == start:
                    found = current
                    break
                if used not in back:
                    back[used] = current
                    todo.append(used)
        if found is None:
            continue
        loop = [found]
        while loop[-1] != start:
            loop.append(back[loop[-1]])
        loop.reverse()
        if frozenset(loop) not in reported:
            reported.add(frozenset(loop))
            faults.append("include loop: " + " -> ".join(loop + [start]))
    return faults


def main():
    uses = {}
    faults = check_includes(uses) + check_portable() + check_links() + check_loops(uses)
    for fault in faults:
        print(f"layers: {fault}")
    if faults:
        print(f"layers: {len(faults)} includes, links or loops against the order or the portable parts")
        return 1
    print("layers: every include and link points down, no include loops, and the portable parts stay portable")
    return 0


if __name__ == "__main__":
    sys.exit(main())
