#!/usr/bin/env python3
"""Every character the game can show: the texts of the layouts and of the tables of words (assets/text),
the story and tutorial scripts, the server's documents, the configuration, and the string literals of the
code, plus printable ASCII and the common Japanese punctuation. The browser bundle's fonts are cut down
to these.

    text_characters.py ROOT > chars.txt
"""
import json
import pathlib
import re
import sys

TEXT_FOLDERS = ["assets/layouts", "assets/text", "assets/StoryJson", "assets/server", "assets/config", "assets/plist"]
CODE_FOLDERS = ["engine", "game", "platform", "hosts"]
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def strings_of(value, out):
    if isinstance(value, str):
        out.append(value)
    elif isinstance(value, dict):
        for key, item in value.items():
            out.append(key)
            strings_of(item, out)
    elif isinstance(value, list):
        for item in value:
            strings_of(item, out)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    chars = set(chr(c) for c in range(0x20, 0x7F))
    # Punctuation, kana and full-width forms a translated or server-sent text may use.
    chars.update(chr(c) for c in range(0x3000, 0x3100))
    chars.update(chr(c) for c in range(0xFF01, 0xFF5F))
    # The typography of English: curly quotes and apostrophes, dashes, the ellipsis, the Latin-1 letters.
    chars.update("\u2018\u2019\u201c\u201d\u2013\u2014\u2026\u00d7\u00b7")
    chars.update(chr(c) for c in range(0xA0, 0x100))
    chars.update("…・―ー～♪★☆○●◎△▲▽▼□■◆◇→←↑↓×÷±")
    texts = []
    for folder in TEXT_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if not path.is_file():
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            if path.suffix == ".json":
                try:
                    strings_of(json.loads(text), texts)
                    continue
                except ValueError:
                    pass
            texts.append(text)
    for folder in CODE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                texts.extend(m.group(1) for m in LITERAL.finditer(path.read_text(encoding="utf-8", errors="ignore")))
    for text in texts:
        chars.update(c for c in text if c.isprintable())
    sys.stdout.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
