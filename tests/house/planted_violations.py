#!/usr/bin/env python3
"""The house rules hold by construction: a scratch copy of a game source with one planted violation (a host
header, a quoted or spaced include, a host call with or without "::", a host class, an include of a layer above,
of the device side or of the tests) fails to compile with that source's own flags, and scratch copies of the game
folders with a violation fail scripts/check-host-calls, in any C++ file extension; the untouched copies pass.
Usage: planted_violations.py <compile_commands.json> <source root>"""
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

commands_path, root = sys.argv[1], os.path.abspath(sys.argv[2])

# (layer source, line planted before the file, statement planted in a function after it)
BUILD_PLANTS = [
    ("framework/surface.cpp", '#include "SDL2/SDL.h"', ""),
    ("framework/surface.cpp", "#include <SDL2/SDL.h>", ""),
    ("framework/surface.cpp", "# include <unistd.h>", ""),
    ("framework/surface.cpp", "#include <cstdio>", ""),
    ("framework/surface.cpp", "#include <iostream>", ""),
    ("framework/surface.cpp", "#include <mutex>", ""),
    ("framework/surface.cpp", "#include <future>", ""),
    ("framework/surface.cpp", "#include <chrono>", ""),
    ("framework/surface.cpp", "#include <netinet/in.h>", ""),
    ("framework/surface.cpp", '#include "platform/device/device.h"', ""),
    ("framework/surface.cpp", '#include "platform/device/testing.h"', ""),
    ("framework/surface.cpp", '#include "forms/sprite.h"', ""),
    ("framework/surface.cpp", '#include "app/config_file.h"', ""),
    ("framework/surface.cpp", '#include "../app/config_file.h"', ""),
    ("framework/surface.cpp", '#include "tests/support/harness.h"', ""),
    ("framework/surface.cpp", '#include "tools/pack_writer.h"', ""),
    ("forms/form_table.cpp", '#include "app/trainer_app.h"', ""),
    ("app/trainer_app.cpp", '#include "platform/device/device.h"', ""),
    ("app/trainer_app.cpp", '#include "tools/pack_writer.h"', ""),
    ("framework/surface.cpp", "", 'return ::getenv("HOME") != nullptr;'),
    ("framework/surface.cpp", "", "return getenv(\"HOME\") != nullptr;"),
    ("framework/surface.cpp", "", "return static_cast<int>(::time(nullptr));"),
    ("framework/surface.cpp", "", "return static_cast<int>(std::time(nullptr));"),
    ("framework/surface.cpp", "", 'return ::fopen("x", "r") != nullptr;'),
    ("framework/surface.cpp", "", "return std::rand();"),
    ("framework/surface.cpp", "", "srand(1);"),
    ("framework/surface.cpp", "", 'std::printf("x");'),
    ("framework/surface.cpp", "", "return static_cast<int>(::read(0, nullptr, 0));"),
    ("framework/surface.cpp", "", "return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count());"),
    ("framework/surface.cpp", "", "std::this_thread::yield();"),
    ("framework/surface.cpp", "", "std::atexit(nullptr);"),
    ("framework/surface.cpp", "", "std::exit(1);"),
    ("forms/form_table.cpp", "", "return static_cast<int>(::clock());"),
    ("app/trainer_app.cpp", "", "return std::system(\"true\");"),
]

# (file in the game folders, text appended or written)
CHECK_PLANTS = [
    ("framework/surface.cpp", '#include "SDL2/SDL.h"\n'),
    ("framework/surface.cpp", "# include <unistd.h>\n"),
    ("framework/surface.cpp", "#include <iostream>\n"),
    ("framework/surface.cpp", "#include <netinet/in.h>\n"),
    ("framework/surface.cpp", '#include "platform/device/device.h"\n'),
    ("framework/surface.cpp", '#include "app/config_file.h"\n'),
    ("framework/surface.cpp", '#include "../app/config_file.h"\n'),
    ("forms/form_table.cpp", '#include "app/trainer_app.h"\n'),
    ("app/trainer_app.cpp", '#include "tests/support/harness.h"\n'),
    ("framework/surface.cpp", "int Planted() { return ::getenv(\"X\") != nullptr; }\n"),
    ("framework/surface.cpp", "int Planted() { return static_cast<int>(time(nullptr)); }\n"),
    ("framework/surface.cpp", "int Planted() { return ::fopen(\"x\", \"r\") != nullptr; }\n"),
    ("framework/surface.cpp", "long Planted() { return std::chrono::steady_clock::now().time_since_epoch().count(); }\n"),
    ("framework/surface.cpp", "void Planted() { std::this_thread::yield(); }\n"),
    ("framework/surface.cpp", "void Planted() { std::atexit(nullptr); }\n"),
    ("framework/planted.hpp", "inline int Planted() { return rand(); }\n"),
    ("framework/planted.inc", "#include <thread>\n"),
    ("forms/planted.hh", "inline void Planted() { ::printf(\"x\"); }\n"),
]
# Text the check must not take for a violation.
CHECK_CLEAN = [
    ("framework/surface.cpp", "// time(0) and getenv(\"X\") in a comment, #include <iostream> too\n"),
    ("framework/surface.cpp", "/* fopen(\"x\") */ static const char PLANTED_TEXT[] = \"time(0) rand()\";\n"),
    ("framework/surface.cpp", "static int PlantedOpen(int open) { return open ? 1 : 0; }\n"),
]

failures = []


def compile_command(source):
    with open(commands_path) as f:
        for entry in json.load(f):
            if os.path.abspath(entry["file"]) == os.path.join(root, source):
                return entry
    raise SystemExit(f"no compile command for {source}")


def try_compile(entry, scratch):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    args = []
    skip = False
    for w in words:
        if skip:
            skip = False
            continue
        if w in ("-o", "-c"):
            skip = True
            continue
        if os.path.abspath(os.path.join(entry["directory"], w)) == os.path.abspath(entry["file"]):
            continue
        args.append(w)
    args += ["-fsyntax-only", scratch]
    run = subprocess.run(args, cwd=entry["directory"], capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def build_case(scratch_root, index, source, head, body):
    entry = compile_command(source)
    with open(os.path.join(root, source)) as f:
        text = f.read()
    if head:
        text = head + "\n" + text
    if body:
        text += "\nint PlantedUse();\nint PlantedUse()\n{\n    " + body + "\n    return 0;\n}\n"
    folder = os.path.join(scratch_root, f"build{index}", os.path.dirname(source))
    os.makedirs(folder, exist_ok=True)
    scratch = os.path.join(folder, os.path.basename(source))
    with open(scratch, "w") as f:
        f.write(text)
    return try_compile(entry, scratch)


def check_tree(scratch_root, name, plant):
    tree = os.path.join(scratch_root, name)
    for folder in ("framework", "forms", "app", "modules", "menus", "menus_earlier"):
        if os.path.isdir(os.path.join(root, folder)):
            shutil.copytree(os.path.join(root, folder), os.path.join(tree, folder), symlinks=True)
    if plant:
        path, text = plant
        with open(os.path.join(tree, path), "a") as f:
            f.write("\n" + text)
    run = subprocess.run([os.path.join(root, "scripts", "check-host-calls"), tree], capture_output=True, text=True)
    return run.returncode == 0, run.stdout


with tempfile.TemporaryDirectory() as scratch_root, concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
    clean = {s: pool.submit(build_case, scratch_root, f"clean{i}", s, "", "")
             for i, s in enumerate(sorted({p[0] for p in BUILD_PLANTS}))}
    planted = [(p, pool.submit(build_case, scratch_root, i, *p)) for i, p in enumerate(BUILD_PLANTS)]
    for source, job in clean.items():
        ok, err = job.result()
        if not ok:
            failures.append(f"the untouched copy of {source} does not compile:\n{err[-2000:]}")
    for (source, head, body), job in planted:
        ok, _ = job.result()
        if ok:
            failures.append(f"the build took {source} with the planted [{head or body}]")

    ok, out = check_tree(scratch_root, "check-clean", None)
    if not ok:
        failures.append("check-host-calls refuses the untouched tree:\n" + out)
    for i, plant in enumerate(CHECK_PLANTS):
        ok, _ = check_tree(scratch_root, f"check{i}", plant)
        if ok:
            failures.append(f"check-host-calls took {plant[0]} with the planted [{plant[1].strip()}]")
    for i, plant in enumerate(CHECK_CLEAN):
        ok, out = check_tree(scratch_root, f"check-clean{i}", plant)
        if not ok:
            failures.append(f"check-host-calls refused harmless [{plant[1].strip()}]:\n{out}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(BUILD_PLANTS)} planted builds and {len(CHECK_PLANTS)} planted trees refused; the clean ones pass")
