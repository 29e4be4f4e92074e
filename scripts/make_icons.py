#!/usr/bin/env python3
"""Writes the menu icons into text/resource: one 16x16 flat-colour PNG a command.

The icons only have to exist and be valid for the host; each gets its own
colour so that the buttons can be told apart. Run again after changing the
command table; the output is committed, not built.
"""
import os
import struct
import zlib

# Icon file names in menu order (BatchColor and AboutBw have their own names).
ICONS = [
    "BwOpenDir", "BwBackup", "NewPart", "NewAsm", "NewSmt", "RandomColor",
    "BwClearAllColor", "BwBoxSelSur", "BwTransparent", "SurfTransparent", "BoxSel",
    "SetMat", "SetBendTable", "SameScale", "BwIsolate", "BwHideReverse",
    "BwShowAllComp", "BwNormalView", "BwParams", "BwRelations", "SetUnit",
    "CloneComp", "CloneAndReplace", "BwMerge", "BwMergeTo", "TweViews", "NewDraw",
    "BwExStp", "BwExIgs", "BwExSat", "BwBom", "BwRename", "BwRemoveCons",
    "BwExport", "BwMdlCount", "BwNewDrw", "BwDimModify", "BwFrmReplace",
    "BwDrwScaleCheck", "BwSimRep", "BwBox", "BwExportDwg", "BwExportPdf",
    "BwMdlNameCopy", "BwMdlRename", "BwConfig", "ForTest", "BwQQGroup",
    "BwVersion", "AboutBrasswork",
]
SIZE = 16


def hsv_to_rgb(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return tuple(round(c * 255) for c in (r, g, b))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rgb):
    row = b"\x00" + bytes(rgb) * SIZE  # filter type 0, then the pixels
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(row * SIZE, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "text", "resource")
    os.makedirs(out, exist_ok=True)
    colours = set()
    for k, name in enumerate(ICONS):
        # Spread the hues and alternate the shade so neighbours differ clearly.
        rgb = hsv_to_rgb(k / len(ICONS), 0.65 if k % 2 else 0.85, 0.75 if k % 2 else 0.95)
        assert rgb not in colours, name
        colours.add(rgb)
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(rgb))


if __name__ == "__main__":
    main()
