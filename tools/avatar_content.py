#!/usr/bin/env python3
"""Writes the demo's avatar content into a content folder (content/demo by default): a small skeleton
with its atlas and page, and for sexes 1 and 2 the part attachment files, mesh tables and pictures the
avatar dresser wears. Pictures are flat colours with a darker border, so each part is told apart at a
glance; everything is small enough to keep in the repository.

    python3 tools/avatar_content.py [CONTENT_DIR]
"""
import json
import os
import struct
import sys
import zlib


def encode_png(width, height, pixel):
    """An 8-bit RGBA PNG whose pixel (x, y), from the top-left corner, is pixel(x, y)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def png(width, height, rgba, border):
    """A PNG of one colour with a one-pixel border."""
    return encode_png(width, height,
                      lambda x, y: border if x in (0, width - 1) or y in (0, height - 1) else rgba)


def darker(rgba):
    return [c // 2 for c in rgba[:3]] + [255]


def write(root, path, data):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(full, mode) as out:
        out.write(data if isinstance(data, bytes) else json.dumps(data, indent=1, sort_keys=True) + "\n")


# The skeleton, in units of 100 canvas pixels: a hip with a torso and head above it and two feet below.
SKELETON = {
    "skeleton": {"name": "body", "width": 1.6, "height": 3.2},
    "bones": [
        {"name": "root"},
        {"name": "hip", "parent": "root", "y": 1.1},
        {"name": "torso", "parent": "hip", "y": 0.45, "rotation": 90, "length": 0.9},
        {"name": "head", "parent": "torso", "x": 0.95, "rotation": -90},
        {"name": "foot_l", "parent": "root", "x": -0.25, "y": 0.15},
        {"name": "foot_r", "parent": "root", "x": 0.25, "y": 0.15},
    ],
    # Draw order: the skirt's back behind the legs and body, the hair over the head.
    "slots": [
        {"name": "skirt_back", "bone": "hip"},
        {"name": "left_foot_2", "bone": "foot_l"},
        {"name": "right_foot", "bone": "foot_r"},
        {"name": "top", "bone": "torso", "attachment": "top"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "hair", "bone": "head", "attachment": "hair"},
    ],
    "skins": [{"name": "default", "attachments": {
        "top": {"top": {"path": "base-top", "rotation": -90, "width": 0.8, "height": 0.9}},
        "head": {"head": {"path": "base-head", "y": 0.3, "width": 0.6, "height": 0.6}},
        "hair": {"hair": {"path": "base-hair", "y": 0.55, "width": 0.64, "height": 0.3}},
    }}],
    "animations": {
        "idle": {"bones": {
            "head": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 6}, {"time": 2, "angle": 0}]},
            "hip": {"translate": [{"time": 0}, {"time": 1, "y": 0.04}, {"time": 2}]},
        }},
    },
}

ATLAS = {"pages": [{"name": "body-atlas.png", "width": 64, "height": 32, "regions": [
    {"name": "base-top", "x": 0, "y": 0, "width": 32, "height": 32},
    {"name": "base-head", "x": 32, "y": 0, "width": 16, "height": 16},
    {"name": "base-hair", "x": 48, "y": 0, "width": 16, "height": 8},
]}]}

# Part files are in pixels; the avatar reads them at a hundredth.
def region(x, y, width, height, rotation=0):
    entry = {"x": x, "y": y, "width": width, "height": height}
    if rotation:
        entry["rotation"] = rotation
    return entry


def mesh(width, top, bottom, height):
    """A trapezoid of four vertices hanging below its bone: `top` wide at the bone, `bottom` wide below."""
    return {"type": "mesh", "width": width, "height": height, "hull": 4,
            "vertices": [-bottom / 2, -height, bottom / 2, -height, top / 2, 0, -top / 2, 0],
            "uvs": [0, 1, 1, 1, 1, 0, 0, 0], "triangles": [0, 1, 2, 2, 3, 0]}


# (slot, part id, attachment, picture path below the sex's folder, picture size, colour per sex)
PARTS = [
    ("hair", "201", region(0, 58, 70, 34), "hair/201.png", (16, 8), {1: [60, 40, 20, 255], 2: [200, 150, 60, 255]}),
    ("hair", "202", region(0, 50, 76, 50), "hair/202.png", (16, 12), {1: [20, 20, 20, 255], 2: [180, 40, 40, 255]}),
    ("top", "1003", region(0, 0, 90, 80, -90), "top/1003.png", (16, 16), {1: [40, 90, 200, 255], 2: [220, 90, 160, 255]}),
    ("top", "1004", region(0, 0, 84, 76, -90), "top/1004.png", (16, 16), {1: [40, 160, 70, 255], 2: [250, 200, 40, 255]}),
    ("skirt_back", "301", mesh(110, 70, 110, 80), "skirt/301_back.png", (16, 16), {1: [90, 60, 140, 255], 2: [140, 30, 90, 255]}),
    ("left_foot_2", "401", mesh(40, 36, 44, 24), "foot/401_right.png", (8, 8), {1: [70, 50, 40, 255], 2: [200, 60, 60, 255]}),
    ("right_foot", "401", region(0, -12, 44, 24), "foot/401_right.png", (8, 8), {1: [70, 50, 40, 255], 2: [200, 60, 60, 255]}),
]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "demo")
    write(root, "avatars/body.skel.json", SKELETON)
    write(root, "avatars/body.atlas.json", ATLAS)
    # The page: each base picture a flat grey or skin tone, transparent between them.
    colours = {"base-top": [150, 150, 150, 255], "base-head": [240, 200, 170, 255], "base-hair": [110, 110, 110, 255]}

    def page_pixel(x, y):
        for r in ATLAS["pages"][0]["regions"]:
            if r["x"] <= x < r["x"] + r["width"] and r["y"] <= y < r["y"] + r["height"]:
                return colours[r["name"]]
        return [0, 0, 0, 0]

    write(root, "avatars/body-atlas.png", encode_png(64, 32, page_pixel))
    for sex in (1, 2):
        meshes = {}
        for slot, part, attachment, picture, (w, h), colour in PARTS:
            write(root, "scripts/lua/%s_%d_%s.json" % (slot, sex, part), attachment)
            write(root, "images/avata/spine/%d/%s" % (sex, picture), png(w, h, colour[sex], darker(colour[sex])))
            if attachment.get("type") == "mesh":
                meshes.setdefault(slot, []).append(part)
        write(root, "scripts/lua/spineavatamesh%d.json" % sex, meshes)


if __name__ == "__main__":
    main()
