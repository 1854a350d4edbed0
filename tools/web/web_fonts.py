#!/usr/bin/env python3
"""The fonts of the browser bundle: every family and style that fonts/fonts.json names (the Japanese
faces and the Latin one beside them, each language's entries included), found with fontconfig as the
desktop game finds them, cut down to the characters the game can show, and fonts/families.json, which
the browser's font registry reads in place of fontconfig.

    web_fonts.py ROOT CHARACTERS_FILE OUT_FONTS_DIR

A family fontconfig does not have is left out with a line on stderr: the game falls back to its default
face there, as it does on a desktop without it."""
import json
import pathlib
import re
import subprocess
import sys


def faces(value, out):
    """(family, style) of every entry that names a family, however deep in the mapping it sits."""
    if isinstance(value, dict):
        family = value.get("family")
        if isinstance(family, str) and family:
            style = value.get("style")
            out.add((family, style if isinstance(style, str) and style else "Regular"))
        for item in value.values():
            faces(item, out)
    elif isinstance(value, list):
        for item in value:
            faces(item, out)


def match(family, style):
    """The file and face index fontconfig gives for the family and style; None for another family."""
    answer = subprocess.run(["fc-match", "-f", "%{family}\t%{file}\t%{index}", f"{family}:style={style}"],
                            capture_output=True, text=True, check=True).stdout
    families, path, index = answer.split("\t")
    if family.lower() not in (name.strip().lower() for name in families.split(",")):
        return None
    return path, int(index or 0)


def main():
    root, characters, out = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    mapping = json.loads((root / "assets/fonts/fonts.json").read_text(encoding="utf-8"))
    wanted = set()
    faces(mapping, wanted)
    families = {}
    out.mkdir(parents=True, exist_ok=True)
    for family, style in sorted(wanted):
        found = match(family, style)
        if not found:
            print(f"web_fonts: no {family} {style} installed; the game's default face stands in", file=sys.stderr)
            continue
        path, index = found
        name = re.sub(r"[^A-Za-z0-9]+", "", family) + "-" + re.sub(r"[^A-Za-z0-9]+", "", style)
        suffix = ".otf" if path.lower().endswith((".otf", ".ttc")) else ".ttf"
        # Collections keep only the face named; glyphs for characters a face lacks are simply not there.
        subprocess.run(["pyftsubset", path, f"--font-number={index}", f"--text-file={characters}",
                        "--layout-features=*", "--no-hinting", f"--output-file={out / (name + suffix)}"],
                       check=True)
        families.setdefault(family, {})[style] = f"fonts/{name}{suffix}"
    (out / "families.json").write_text(json.dumps(families, indent=1, sort_keys=True) + "\n", encoding="utf-8")
    for family, styles in sorted(families.items()):
        sizes = ", ".join(f"{style} {(out / pathlib.Path(file).name).stat().st_size // 1024} KB"
                          for style, file in sorted(styles.items()))
        print(f"web_fonts: {family}: {sizes}", file=sys.stderr)


if __name__ == "__main__":
    main()
