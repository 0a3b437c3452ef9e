#!/usr/bin/env python3
"""Enforces the include rules of the layout.

Engine folders use only the engine folders listed before them. A game header includes only
engine folders and the game folders listed before its own; game sources may include any game
header but those of the application, which nothing outside it includes. Only the platform folder
names the system libraries. Includes are written from src/.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

ENGINE = ["core", "platform", "render", "gui", "model", "script"]
# script uses the core library alone.
ENGINE_USES = {
    "core": [],
    "platform": ["core"],
    "render": ["core", "platform"],
    "gui": ["core", "platform", "render"],
    "model": ["core", "platform", "render"],
    "script": ["core"],
}
GAME = ["world", "physics", "level", "items", "audio", "scene", "monster", "ai", "quest",
        "strategy", "multiplayer", "save", "control", "menus", "app"]

SYSTEM_HEADERS = re.compile(
    r"^(SDL2?/|SDL\.h|epoxy/|GL/|AL/|al\.h|alc\.h|libav|libsw|enet/|ft2build|freetype/|"
    r"fontconfig/|curl/|jpeglib|stb_|librsvg|cairo|zlib\.h)")
# The one system header outside the platform: the core library's package streams are zlib's.
SYSTEM_HEADER_EXCEPTIONS = {("core/files/package_deflate.cpp", "zlib.h")}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


# The application sits on top: the game asks it for screens and ends through world/.
APP = "app"


def allowed(folder, is_header):
    if folder in ENGINE:
        return set(ENGINE_USES[folder]) | {folder}
    if folder in GAME:
        earlier = GAME[: GAME.index(folder) + 1] if is_header else GAME
        return (set(ENGINE) | set(earlier)) - ({APP} if folder != APP else set())
    return None


def main():
    errors = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(SRC)
        folder = rel.parts[0]
        ok = allowed(folder, path.suffix == ".h")
        if ok is None:
            errors.append(f"{rel}: src/{folder} is not a folder of the layout")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"src/{rel}:{number}"
            if kind == "<":
                # bundled tools and the platform alone name the system libraries
                excepted = (rel.as_posix(), name) in SYSTEM_HEADER_EXCEPTIONS
                if SYSTEM_HEADERS.match(name) and folder != "platform" and not excepted:
                    errors.append(f"{where}: only src/platform includes <{name}>")
                continue
            target = name.split("/")[0]
            if "/" not in name or not (SRC / name).exists():
                errors.append(f'{where}: "{name}" is not a path from src/')
                continue
            if target not in ok:
                errors.append(f'{where}: {folder} may not include "{name}"')
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"{len(errors)} include rule(s) broken", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
