#!/usr/bin/env python3
"""Copies a folder of shipped files as it is installed beside the plug-in.

Settings files (*.ini) are kept in UTF-8 in the repository and installed as
UTF-16LE with a byte-order mark: Windows' profile functions read and write
such a file alike on every system code page, so Chinese settings survive a
system set to UTF-8 (65001) or to a Western page (1252). Line ends stay as
they are. Every other file is copied byte for byte.

Usage: ship_files.py SOURCE_FOLDER TARGET_FOLDER
"""
import os
import shutil
import sys


def ship_settings(source, target):
    with open(source, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        sys.exit(f"{source}: not UTF-8 ({e})")
    with open(target, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source_root, target_root = sys.argv[1], sys.argv[2]
    for folder, _, files in os.walk(source_root):
        out = os.path.join(target_root, os.path.relpath(folder, source_root))
        os.makedirs(out, exist_ok=True)
        for name in files:
            source, target = os.path.join(folder, name), os.path.join(out, name)
            if name.lower().endswith(".ini"):
                ship_settings(source, target)
            else:
                shutil.copyfile(source, target)


if __name__ == "__main__":
    main()
