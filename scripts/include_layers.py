#!/usr/bin/env python3
"""Checks that the libraries' sub-folders form layers.

Reads the #include lines of every library folder that CMakeLists.txt adds
with add_subsystem(), resolves each against the include directories that
cmake/subsystem.cmake gives the library (the including file's own folder for
quoted names, then the library's folder, its first-level module folders and
its include/ folders, then those of the libraries it links), and reports:

  - edges between the sub-folders of one library (protocols/applayer-mc ->
    protocols/applayer) and every cycle among them;
  - includes of a library that it does not link (a layer reaching up).

Exit code 1 when there is a cycle or an include that reaches up, 0 otherwise.

  scripts/include_layers.py            problems only (what CI runs)
  scripts/include_layers.py --edges    also every sub-folder edge, with one
                                       example include each, and the layers
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Cycles known and accepted, each as the exact set of its sub-folders; any
# other cycle, or one of these grown or shrunk, fails. The base runtime's top
# folder (system layer, code pages, strings) and its containers, threads and
# IX interface folders include one another and form one layer.
ACCEPTED_CYCLES = [
    {"base/.", "base/clibmisc", "base/collection", "base/include"},
]
SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def read_subsystems():
    """Returns [(name, deps, excluded folders)] in CMakeLists.txt's order."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    out = []
    for body in re.findall(r"add_subsystem\(([^)]*)\)", text):
        words = body.split()
        name, section = words[0], None
        deps, excluded = [], []
        for w in words[1:]:
            if w in ("DEPS", "LIBS", "EXCLUDE"):
                section = w
            elif section == "DEPS":
                deps.append(w)
            elif section == "EXCLUDE":
                excluded.append(w)
        out.append((name, deps, excluded))
    return out


def files_of(name, excluded):
    root = os.path.join(ROOT, name)
    for d, subdirs, files in os.walk(root):
        rel = os.path.relpath(d, root).replace(os.sep, "/")
        # A folder named in EXCLUDE (as CMake's add_subsystem reads it: a
        # path below the library's folder) is another library's.
        if any(rel == e or rel.startswith(e + "/") for e in excluded):
            subdirs[:] = []
            continue
        for f in files:
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.join(d, f)


def include_dirs(name, excluded):
    """The folders subsystem.cmake puts on the library's own include path."""
    root = os.path.join(ROOT, name)
    dirs = [root]
    for child in sorted(os.listdir(root)):
        p = os.path.join(root, child)
        if os.path.isdir(p) and child not in excluded:
            dirs.append(p)
    for f in files_of(name, excluded):
        d = os.path.dirname(f)
        while d != root:
            if os.path.basename(d) == "include" and d not in dirs:
                dirs.append(d)
            d = os.path.dirname(d)
    return dirs


def unit(path):
    """The sub-folder a file belongs to: 'protocols/applayer', or 'base/.'
    for a file at the library's top."""
    parts = os.path.relpath(path, ROOT).split(os.sep)
    return parts[0] + "/" + (parts[1] if len(parts) > 2 else ".")


def linked(subsystems):
    """Every library each library links, directly or through another, in
    the order the compiler searches their folders (nearest first)."""
    deps = {n: d for n, d, _ in subsystems}
    out = {}
    for n in deps:
        order, todo = [], list(deps[n])
        while todo:
            d = todo.pop(0)
            if d in deps and d not in order:
                order.append(d)
                todo.extend(deps[d])
        out[n] = order
    return out


def strongly_connected(nodes, edges):
    """Tarjan's algorithm; returns the components with more than one node."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def layers(nodes, edges):
    """Layer number of each node: 0 for a node that includes no other,
    else one more than the highest node it includes (cycles left out)."""
    level = {}

    def depth(v, seen):
        if v in level:
            return level[v]
        if v in seen:
            return 0
        seen.add(v)
        level[v] = 1 + max((depth(w, seen) for w in edges.get(v, ())), default=-1)
        return level[v]

    for v in nodes:
        depth(v, set())
    return level


def main():
    show_edges = "--edges" in sys.argv[1:]
    subsystems = read_subsystems()
    present = [(n, d, x) for n, d, x in subsystems if os.path.isdir(os.path.join(ROOT, n))]
    own_dirs = {n: include_dirs(n, x) for n, _, x in present}
    # Every library file, so that resolving a name costs no file system call.
    known = {f for n, _, x in present for f in files_of(n, x)}

    def find(dirs, inc):
        for d in dirs:
            path = os.path.normpath(os.path.join(d, inc))
            if path in known:
                return path
        return None

    below = linked(subsystems)

    edges = defaultdict(lambda: defaultdict(list))  # unit -> unit -> [(file, name)]
    units = defaultdict(set)  # library -> its sub-folders
    reaching_up, unresolved = [], 0
    for name, _, excluded in present:
        search = own_dirs[name] + [d for lib in below[name] if lib in own_dirs for d in own_dirs[lib]]
        allowed = {name, *below[name]}
        for f in files_of(name, excluded):
            src = unit(f)
            units[name].add(src)
            with open(f, encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            for kind, inc in INCLUDE.findall(text):
                candidates = ([os.path.dirname(f)] if kind == '"' else []) + search
                target = find(candidates, inc)
                if target is None:
                    # A system or third-party header, or one of another
                    # library's that this one does not link: look for it.
                    target = find([d for lib in own_dirs if lib not in allowed
                                   for d in own_dirs[lib]], inc)
                    if target is None:
                        unresolved += 1
                        continue
                lib = os.path.relpath(target, ROOT).split(os.sep)[0]
                if lib not in allowed:
                    reaching_up.append((os.path.relpath(f, ROOT), inc, lib))
                    continue
                dst = unit(target)
                if lib == name and dst != src:
                    edges[src][dst].append((os.path.relpath(f, ROOT), inc))

    cycles, accepted = [], []
    for name in units:
        sub_edges = {u: set(edges[u]) for u in units[name]}
        for comp in strongly_connected(units[name], sub_edges):
            (accepted if set(comp) in ACCEPTED_CYCLES else cycles).append(comp)

    if show_edges:
        for name, _, _ in present:
            sub_edges = {u: set(edges[u]) for u in units[name]}
            level = layers(units[name], sub_edges)
            print(f"{name}:")
            for lvl in range(max(level.values(), default=-1) + 1):
                row = sorted(u.split("/", 1)[1] for u in units[name] if level[u] == lvl)
                print(f"  layer {lvl}: {' '.join(row)}")
            for src in sorted(units[name]):
                for dst in sorted(edges[src]):
                    f, inc = edges[src][dst][0]
                    print(f"    {src} -> {dst}  ({len(edges[src][dst])}, e.g. {f}: {inc})")

    for comp in cycles:
        print("include cycle among sub-folders: " + " ".join(comp))
        members = set(comp)
        for src in comp:
            for dst in sorted(edges[src]):
                if dst in members:
                    for f, inc in edges[src][dst]:
                        print(f"  {src} -> {dst}: {f} includes {inc}")
    for f, inc, lib in reaching_up:
        print(f"include of a library not linked: {f} includes {inc} from {lib}/")
    if cycles or reaching_up:
        return 1
    if show_edges:
        for comp in accepted:
            print("accepted cycle (one layer): " + " ".join(comp))
        print(f"no other cycles ({unresolved} system or third-party includes not followed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
