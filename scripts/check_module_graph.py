#!/usr/bin/env python3
"""Checks a one-way module graph: the engine's, or the game's folders.

usage: check_module_graph.py [--prefix P] ROOT_DIR MODULES_FILE

MODULES_FILE has one line per module, "name: dep dep ..." (written by engine/CMakeLists.txt and
game/CMakeLists.txt). Each folder under ROOT_DIR is a module. Without --prefix (the engine) a
module's public headers are included as "vrinko/<module>/..."; with --prefix P (the game: P is
"game") every header of a folder is included as "P/<folder>/...". Files directly in ROOT_DIR sit
above every module and are not checked.
Fails (exit 1, with one line per fault) when
  - a file of a module includes a header of a module it does not declare, or reaches into
    another engine module's folder ("<other>/src/...");
  - a folder under ROOT_DIR is not a declared module, or a module names an unknown one;
  - the declared graph or the include graph has a cycle.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def read_graph(path):
    graph = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            name, _, deps = line.partition(':')
            graph[name.strip()] = deps.split()
    return graph


def find_cycle(graph):
    """A list of modules forming a cycle, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 'open'
        stack.append(n)
        for d in sorted(graph.get(n, ())):
            if state.get(d) == 'open':
                return stack[stack.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        stack.pop()
        state[n] = 'done'
        return None

    for n in sorted(graph):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def main(argv):
    prefix = 'vrinko'
    if len(argv) == 5 and argv[1] == '--prefix':
        prefix = argv[2]
        argv = [argv[0]] + argv[3:]
    if len(argv) != 3:
        print(__doc__)
        return 2
    engine, modules_file = argv[1], argv[2]
    declared = read_graph(modules_file)
    faults = []
    for name, deps in declared.items():
        for d in deps:
            if d not in declared:
                faults.append(f'{name}: depends on unknown module {d}')
    folders = sorted(d for d in os.listdir(engine) if os.path.isdir(os.path.join(engine, d)))
    for d in folders:
        if d not in declared:
            faults.append(f'{d}/: a folder that is not a declared module')

    included = {name: set() for name in declared}
    for name in declared:
        root = os.path.join(engine, name)
        allowed = set(declared[name]) | {name}
        for dirpath, _, files in os.walk(root):
            for fname in sorted(files):
                if not fname.endswith(('.h', '.hpp', '.cpp')):
                    continue
                path = os.path.join(dirpath, fname)
                rel = os.path.relpath(path, engine)
                with open(path, encoding='utf-8') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        parts = target.split('/')
                        other = None
                        if parts[0] == prefix and len(parts) > 2:
                            other = parts[1]
                        elif prefix == 'vrinko' and len(parts) > 2 and parts[1] in ('src', 'include') and parts[0] in declared:
                            other = parts[0]
                            if other != name:
                                faults.append(f'{rel}:{number}: reaches into {other}/{parts[1]}/ ({target})')
                            continue
                        if other is None or other == name:
                            continue
                        if other not in declared:
                            faults.append(f'{rel}:{number}: includes unknown module {other} ({target})')
                        elif other not in allowed:
                            faults.append(f'{rel}:{number}: includes {target}, but {name} does not depend on {other}')
                        included[name].add(other)

    for label, graph in (('declared', declared), ('include', included)):
        cycle = find_cycle(graph)
        if cycle:
            faults.append(f'the {label} graph has a cycle: ' + ' -> '.join(cycle))

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f'{len(declared)} modules, no cycle, every include declared')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
