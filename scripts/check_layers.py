#!/usr/bin/env python3
"""Holds the game's folders to the layer graph of cmake/Layers.txt.

Each line of the table names a library, its folder and the libraries it may include. A file may
include headers of its own library and of the libraries its line names, nothing else: not what
those include in turn. A forward declaration `class X;` of a class that another library defines
counts as using that library, so it is held to the same lines. A line names only libraries above
it (the graph has no cycle) and only libraries its folder uses (the graph stays what the code
needs). Every fault is reported with its file and line, and the check exits 1.

    check_layers.py ROOT          check the tree at ROOT
    check_layers.py --self-test ROOT
                                  plant includes and forward declarations that ROOT's table does
                                  not allow in a small tree, and fail unless the check catches them
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def read_table(root):
    """name -> (folder, [may include], line number), in the order of the table."""
    libs = {}
    with open(os.path.join(root, 'cmake', 'Layers.txt')) as table:
        for number, line in enumerate(table, 1):
            fields = line.split('#', 1)[0].split()
            if fields:
                libs[fields[0]] = (fields[1], fields[2:], number)
    return libs


def table_faults(libs):
    faults = []
    seen = set()
    for name, (_, deps, number) in libs.items():
        for dep in deps:
            if dep not in libs:
                faults.append(f'cmake/Layers.txt:{number}: {name} names {dep}, which is no library')
            elif dep not in seen:
                faults.append(f'cmake/Layers.txt:{number}: {name} names {dep}, which is not above it')
        seen.add(name)
    return faults


def owner(path, folders):
    """The library whose folder holds the path: the longest folder that is a prefix."""
    best = None
    for folder, name in folders.items():
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best[0])):
            best = (folder, name)
    return best[1] if best else None


def blank_comments_and_strings(text):
    """The text with comments, string and character literals blanked, lines kept in place."""
    def blank(m):
        s = m.group(0)
        if s.startswith('/') or len(s) < 2:
            return re.sub(r'[^\n]', ' ', s)
        return s[0] + re.sub(r'[^\n]', ' ', s[1:-1]) + s[-1]
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text,
                  flags=re.S)


CLASS_HEAD = re.compile(r'\b(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*'
                        r'(;|final\b[^;{]*\{|:[^;{]*\{|\{)')


def namespace_scope_classes(text):
    """The classes a file declares or defines outside any class or function body, as
    (name, line, is_definition)."""
    code = blank_comments_and_strings(text)
    # Each brace opens a namespace (or an extern "C" block) or something else.
    opens = []
    for m in re.finditer(r'[{}]', code):
        if m.group(0) == '{':
            head = code[max(0, code.rfind(';', 0, m.start()), code.rfind('}', 0, m.start())):m.start()]
            opens.append((m.start(), bool(re.search(r'\b(namespace\b[\w:\s]*|extern\s+"\s*")\s*$', head))))
        else:
            opens.append((m.start(), None))

    def at_namespace_scope(pos):
        stack = []
        for at, kind in opens:
            if at >= pos:
                break
            if kind is None:
                if stack:
                    stack.pop()
            else:
                stack.append(kind)
        return all(stack)

    out = []
    for m in CLASS_HEAD.finditer(code):
        before = code[:m.start()].rstrip()
        if re.search(r'\b(enum|friend)$', before) or before.endswith(('<', ',')):
            continue  # a scoped enum, a friend, or a template parameter
        if at_namespace_scope(m.start()):
            out.append((m.group(2), code.count('\n', 0, m.start()) + 1, m.group(3) != ';'))
    return out


def library_files(root, libs):
    folders = {folder: name for name, (folder, _, _) in libs.items()}
    for name, (folder, _, _) in libs.items():
        for base, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if f.endswith(SOURCES):
                    path = os.path.relpath(os.path.join(base, f), root)
                    if owner(path, folders) == name:  # a deeper folder is its own library
                        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as src:
                            yield name, path, src.read()


def check(root):
    libs = read_table(root)
    faults = table_faults(libs)
    folders = {folder: name for name, (folder, _, _) in libs.items()}
    files = list(library_files(root, libs))
    defined = {}  # class -> libraries that define it
    declared = []
    for name, path, text in files:
        for cls, line, is_definition in namespace_scope_classes(text):
            if is_definition:
                defined.setdefault(cls, set()).add(name)
            else:
                declared.append((name, path, cls, line))
    used = {name: set() for name in libs}
    for name, path, text in files:
        may = set(libs[name][1]) | {name}
        for m in INCLUDE.finditer(text):
            target = owner(m.group(1), folders)
            if target is None:
                continue
            used[name].add(target)
            if target not in may:
                line = text.count('\n', 0, m.start()) + 1
                faults.append(f'{path}:{line}: {name} may not include {m.group(1)} ({target})')
    for name, path, cls, line in declared:
        owners = defined.get(cls, set())
        if not owners or name in owners:
            continue  # its own class, or one of no library (nested, or of a package)
        used[name] |= owners
        may = set(libs[name][1])
        if not owners & may:
            faults.append(f'{path}:{line}: {name} may not declare {cls} ({" ".join(sorted(owners))})')
    for name, (_, deps, number) in libs.items():
        for dep in deps:
            if dep in libs and dep not in used[name]:
                faults.append(f'cmake/Layers.txt:{number}: {name} names {dep}, which it does not use')
    return faults


def self_test(root):
    """A copy of the table over a tiny tree of the libraries it names, which uses each library
    exactly as the table allows, plus planted files that break it."""
    libs = read_table(root)
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, 'cmake'))
        with open(os.path.join(tmp, 'cmake', 'Layers.txt'), 'w') as table:
            for name, (folder, deps, _) in libs.items():
                table.write(f'{name} {folder} {" ".join(deps)}\n')
        for name, (folder, deps, _) in libs.items():
            os.makedirs(os.path.join(tmp, folder), exist_ok=True)
            includes = ''.join(f'#include "{libs[dep][0]}/Own_{dep}.h"\n' for dep in deps)
            with open(os.path.join(tmp, folder, f'Own_{name}.h'), 'w') as f:
                f.write(f'#pragma once\n{includes}namespace game {{\nclass Own_{name} {{}};\n}}\n')
        lowest = next(iter(libs))
        highest = next(reversed(libs))
        planted = {
            # Upward: the lowest library reaching the highest.
            f'{libs[lowest][0]}/PlantedUp.cpp': f'#include "{libs[highest][0]}/Own_{highest}.h"\n',
            # Down, but past what the line names: allowed only when named directly.
            f'{libs[highest][0]}/PlantedFar.cpp': '',
            # A forward declaration of the highest library's class, the way a header would hold it.
            f'{libs[lowest][0]}/PlantedDeclaration.h':
                f'#pragma once\nnamespace game {{\nclass Own_{highest};\n}}\n',
            # Not declarations: a member's forward declaration, a friend and a comment.
            f'{libs[lowest][0]}/NotPlanted.h':
                f'#pragma once\nclass Holder {{\n    class Own_{highest};\n    friend class Own_{highest};\n}};\n'
                f'// class Own_{highest};\n',
        }
        far = [n for n in libs if n != highest and n not in libs[highest][1]]
        planted[f'{libs[highest][0]}/PlantedFar.cpp'] = f'#include "{libs[far[0]][0]}/Own_{far[0]}.h"\n'
        for path, text in planted.items():
            with open(os.path.join(tmp, path), 'w') as f:
                f.write(text)
        faults = check(tmp)
    expected = [f'{libs[lowest][0]}/PlantedUp.cpp:1:', f'{libs[highest][0]}/PlantedFar.cpp:1:',
                f'{libs[lowest][0]}/PlantedDeclaration.h:3:']
    caught = [e for e in expected if any(fault.startswith(e) for fault in faults)]
    if caught != expected or len(faults) != len(expected):
        print('the layer check missed a planted fault or reported a sound file:')
        for fault in faults:
            print('  ' + fault)
        return 1
    print('the layer check catches upward and unlisted includes and forward declarations')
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
        print(f'{len(faults)} fault(s) against the layer graph of cmake/Layers.txt')
        return 1
    print('every include and forward declaration follows the layer graph')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
