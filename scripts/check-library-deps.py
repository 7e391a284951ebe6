#!/usr/bin/env python3
"""Checks that every library of src/ declares exactly the project libraries it includes.

Each `ryl_library(<name> DEPS ...)` in a CMakeLists.txt under src/ owns the sources of its own
folder. A source's `#include "a/b/c.h"` names the library whose folder holds the header (the
deepest folder with a library). A library must declare each library it includes, and declare no
project library that it does not include. Libraries outside the project (zlib, threads, cairo)
are not checked. It also checks the floors that the folders show: the folders directly under
src/common (and src/platform, src/plugin_ryl) include one another without a cycle, so a folder
only includes folders beneath it. Prints each mismatch and exits with 1 when there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
src = root / "src"

# Header-only libraries declared with add_library(... INTERFACE) that are not folders of their own:
# the host's interface of the plug-in.
HEADER_LIBRARIES = {
    "plugin_ryl/ZamUiPluginBase.h": "plugin_ryl_api",
    "plugin_ryl/PluginEntryPoints.h": "plugin_ryl_api",
}

call = re.compile(r"ryl_library\(\s*([A-Za-z0-9_]+)(.*?)\)", re.S)
libraries = {}  # name -> (folder relative to src, declared project deps)
for cmake in sorted(src.rglob("CMakeLists.txt")):
    text = re.sub(r"#[^\n]*", "", cmake.read_text())
    for m in call.finditer(text):
        args = m.group(2).split()
        deps = set()
        if "DEPS" in args:
            deps = {a for a in args[args.index("DEPS") + 1:] if a not in ("SOURCES",)}
        libraries[m.group(1)] = (cmake.parent.relative_to(src).as_posix(), deps)

# The header libraries' declared dependencies: target_link_libraries(<name> INTERFACE ...).
header_deps = {name: set() for name in set(HEADER_LIBRARIES.values())}
for cmake in sorted(src.rglob("CMakeLists.txt")):
    text = re.sub(r"#[^\n]*", "", cmake.read_text())
    for name in header_deps:
        for m in re.finditer(r"target_link_libraries\(\s*" + name + r"\s+INTERFACE([^)]*)\)", text):
            header_deps[name] |= set(m.group(1).split())

folders = {folder: name for name, (folder, _) in libraries.items()}
project = set(libraries) | set(HEADER_LIBRARIES.values())


def owner(include):
    if include in HEADER_LIBRARIES:
        return HEADER_LIBRARIES[include]
    parts = include.split("/")[:-1]
    while parts:
        name = folders.get("/".join(parts))
        if name:
            return name
        parts.pop()
    return None


include_re = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
failures = []
for name, (folder, declared) in sorted(libraries.items()):
    used = {}
    for f in sorted((src / folder).iterdir()):
        if f.suffix not in (".h", ".hpp", ".cpp", ".c", ".l", ".y"):
            continue
        for inc in include_re.findall(f.read_text(errors="replace")):
            lib = owner(inc)
            if lib and lib != name:
                used.setdefault(lib, f"{f.relative_to(root)} includes {inc}")
    for lib in sorted(set(used) - declared):
        failures.append(f"{name}: uses {lib} without declaring it ({used[lib]})")
    for lib in sorted((declared & project) - set(used)):
        failures.append(f"{name}: declares {lib} but includes nothing of it")


for name, declared in sorted(header_deps.items()):
    used = {}
    for header in sorted(h for h, lib in HEADER_LIBRARIES.items() if lib == name):
        for inc in include_re.findall((src / header).read_text(errors="replace")):
            lib = owner(inc)
            if lib and lib != name:
                used.setdefault(lib, f"src/{header} includes {inc}")
    for lib in sorted(set(used) - declared):
        failures.append(f"{name}: uses {lib} without declaring it ({used[lib]})")
    for lib in sorted((declared & project) - set(used)):
        failures.append(f"{name}: declares {lib} but includes nothing of it")


def floor(folder):
    """The folder that stands for a library's floor: src/common/<x>, or the top folder."""
    parts = folder.split("/")
    return "/".join(parts[:2]) if parts[0] == "common" else parts[0]


floors = {}
for name, (folder, declared) in libraries.items():
    for dep in declared & set(libraries):
        a, b = floor(folder), floor(libraries[dep][0])
        if a != b:
            floors.setdefault(a, {}).setdefault(b, f"{name} uses {dep}")


def path_back(start, goal):
    """A chain of folders from start to goal, or None."""
    seen, stack = {start}, [(start, [start])]
    while stack:
        node, path = stack.pop()
        for nxt in sorted(floors.get(node, {})):
            if nxt == goal:
                return path + [nxt]
            if nxt not in seen:
                seen.add(nxt)
                stack.append((nxt, path + [nxt]))
    return None


for a in sorted(floors):
    for b in sorted(floors[a]):
        back = path_back(b, a)
        if back:
            failures.append(f"folder {a} includes {b} ({floors[a][b]}), which leads back: "
                            + " -> ".join(back))

for line in failures:
    print(line)
sys.exit(1 if failures else 0)
