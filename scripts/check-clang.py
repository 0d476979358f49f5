#!/usr/bin/env python3
"""Compiles every C++ source of the 64-bit build once more with clang, syntax
only, for the same MinGW-w64 target and with the same definitions and include
folders, so that code which only GCC accepts is caught here and not by the
next developer's compiler. Warnings count as failures.

    scripts/check-clang.py [BUILD_DIR]    (default: build)

The build folder must have been configured with CMAKE_EXPORT_COMPILE_COMMANDS
(scripts/build.sh does). Exits 1 when a file does not compile cleanly.
"""
import glob
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET = "x86_64-w64-mingw32"


def libstdcxx_folders():
    # Debian's clang looks for a MinGW GCC named by its bare version, while
    # Debian installs it as "12-posix": name the C++ library's folders.
    found = sorted(glob.glob(f"/usr/lib/gcc/{TARGET}/*-posix/include/c++"))
    if not found:
        sys.exit(f"check-clang: no {TARGET} C++ library headers found")
    base = found[-1]
    return [base, f"{base}/{TARGET}", f"{base}/backward"]


def clang_command(entry, cxx_folders):
    words = shlex.split(entry["command"])
    kept = []
    skip_next = False
    for word in words[1:]:
        if skip_next:
            skip_next = False
            continue
        if word in ("-o", "-MF", "-MT"):
            skip_next = True
            continue
        if word in ("-c", "-MD") or word == entry["file"]:
            continue
        if word.startswith(("-msse", "-mfpmath")):
            continue
        kept.append(word)
    command = ["clang++", f"--target={TARGET}", "-fsyntax-only", "-nostdinc++"]
    for folder in cxx_folders:
        command += ["-isystem", folder]
    return command + kept + [entry["file"]]


def job_limit():
    # The same limit as the other scripts' (scripts/jobs.sh).
    jobs = subprocess.run([os.path.join(ROOT, "scripts", "jobs.sh")], capture_output=True, text=True)
    if jobs.returncode != 0:
        sys.exit(jobs.stderr.strip())
    return int(jobs.stdout)


def is_program_source(path):
    path = os.path.realpath(path)
    return path.startswith(ROOT + os.sep) and path.endswith(".cpp") and "/build" not in path[len(ROOT) :]


def main():
    build = os.path.join(ROOT, sys.argv[1] if len(sys.argv) > 1 else "build")
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        sys.exit(f"check-clang: {database} is missing; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON")
    with open(database) as file:
        entries = [e for e in json.load(file) if is_program_source(e["file"])]
    # A source built into several targets is checked once.
    unique = {}
    for entry in entries:
        unique.setdefault(os.path.realpath(entry["file"]), entry)
    cxx_folders = libstdcxx_folders()

    def check(entry):
        result = subprocess.run(clang_command(entry, cxx_folders), cwd=entry["directory"], capture_output=True,
                                text=True)
        return entry["file"], result.returncode, result.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=job_limit()) as pool:
        for path, code, errors in pool.map(check, unique.values()):
            if code != 0 or errors.strip():
                failed += 1
                print(f"check-clang: {os.path.relpath(path, ROOT)}:\n{errors}", end="")
    if failed:
        print(f"check-clang: {failed} of {len(unique)} sources do not compile cleanly with clang")
        return 1
    print(f"check-clang: {len(unique)} sources compile cleanly with clang")
    return 0


if __name__ == "__main__":
    sys.exit(main())
