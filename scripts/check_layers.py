#!/usr/bin/env python3
"""Fails naming every include that points up a layer, from the writer or the
loader into the property folder, every include of src/ from src/lite (a library of its
own over the public header), and every extern "C" outside src/api and src/lite."""
import pathlib
import re
import sys

# Lower rank = lower layer; a file may include its own folder and lower ranks.
RANKS = {
    "platform": 0,
    "kernel": 1,
    "model": 2,
    "book": 3,
    "property": 4, "decompile": 4, "load": 4, "writer": 4, "reader": 4, "calc": 4, "image": 4, "lite": 4,
    "api": 5,
}
# Folders of one layer that must not lean on each other this way.
FORBIDDEN = {("writer", "property"), ("load", "property")}
EXPORT_FOLDERS = {"api", "lite"}
# Folders of a separate library that reaches this one through the public header alone.
PUBLIC_HEADER_ONLY = {"lite"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"')
EXTERN_C = re.compile(r'extern\s+"C"')


def problems(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h", ".c"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in RANKS:
            yield f"{path}: folder '{folder}' has no layer"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match:
                target = match.group(1)
                if target not in RANKS:
                    yield f"{path}:{number}: includes unknown folder '{target}'"
                elif RANKS[target] > RANKS[folder]:
                    yield f"{path}:{number}: {folder} includes {target}, a higher layer"
                elif (folder, target) in FORBIDDEN:
                    yield f"{path}:{number}: {folder} must not include {target}"
                elif folder in PUBLIC_HEADER_ONLY and target != folder:
                    yield f"{path}:{number}: {folder} uses the public header only, not {target}"
            if EXTERN_C.search(line) and folder not in EXPORT_FOLDERS:
                yield f'{path}:{number}: extern "C" outside src/api'


def main() -> int:
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = list(problems(root / "src"))
    for problem in found:
        print(problem)
    print(f"layers: {len(found)} problem(s)" if found else "layers: every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
