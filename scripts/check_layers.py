#!/usr/bin/env python3
"""Holds every include of the game's folders to the layer order of cmake/Layers.txt.

A file may include headers of its own library and of every library its library builds on,
directly or further down. Anything else (an include that points up the order, or sideways to a
library of the same height that it does not build on) is reported with its file and line, and
the check exits 1.

    check_layers.py ROOT          check the tree at ROOT
    check_layers.py --self-test ROOT
                                  plant an upward include in a copy of ROOT's table and a small
                                  tree, and fail unless the check catches it
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(root):
    libs = {}  # name -> (folder, [builds on])
    with open(os.path.join(root, 'cmake', 'Layers.txt')) as table:
        for line in table:
            line = line.split('#', 1)[0].split()
            if line:
                libs[line[0]] = (line[1], line[2:])
    return libs


def reachable(libs):
    """Each library with everything it may include."""
    out = {}
    def walk(name):
        if name not in out:
            out[name] = {name}
            for dep in libs[name][1]:
                out[name] |= walk(dep)
        return out[name]
    for name in libs:
        walk(name)
    return out


def owner(path, folders):
    """The library whose folder holds the path: the longest folder that is a prefix."""
    best = None
    for folder, name in folders.items():
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best[0])):
            best = (folder, name)
    return best[1] if best else None


def check(root):
    libs = read_table(root)
    may = reachable(libs)
    folders = {folder: name for name, (folder, _) in libs.items()}
    faults = []
    for name, (folder, _) in libs.items():
        top = os.path.join(root, folder)
        for base, dirs, files in os.walk(top):
            for f in sorted(files):
                if not f.endswith(('.h', '.hpp', '.cpp', '.cc')):
                    continue
                path = os.path.relpath(os.path.join(base, f), root)
                if owner(path, folders) != name:
                    continue  # a deeper folder is its own library
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as src:
                    for number, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = owner(m.group(1), folders)
                        if target is not None and target not in may[name]:
                            faults.append(f'{path}:{number}: {name} may not include {m.group(1)} ({target})')
    return faults


def self_test(root):
    libs = read_table(root)
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, 'cmake'))
        with open(os.path.join(tmp, 'cmake', 'Layers.txt'), 'w') as table:
            for name, (folder, deps) in libs.items():
                table.write(f'{name} {folder} {" ".join(deps)}\n')
        planted = os.path.join(tmp, 'core', 'json', 'Planted.cpp')
        os.makedirs(os.path.dirname(planted))
        with open(planted, 'w') as f:
            f.write('#include "core/logging/Debug.h"\n#include "scenes/csSceneBuilders.h"\n')
        sideways = os.path.join(tmp, 'heroes', 'Planted.h')
        os.makedirs(os.path.dirname(sideways))
        with open(sideways, 'w') as f:
            f.write('#pragma once\n#include "items/Other.h"\n')
        faults = check(tmp)
    expected = ['core/json/Planted.cpp:2:', 'heroes/Planted.h:2:']
    found = [e for e in expected if any(fault.startswith(e) for fault in faults)]
    if found != expected or len(faults) != len(expected):
        print('the layer check missed a planted include:', faults)
        return 1
    print('the layer check catches upward and sideways includes')
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == '--self-test':
        return self_test(argv[2])
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) break the layer order of cmake/Layers.txt')
        return 1
    print('every include follows the layer order')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
