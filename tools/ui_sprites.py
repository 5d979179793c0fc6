#!/usr/bin/env python3
"""Writes the demo's interface pictures into a content folder (content/demo by default), under ui/:
a backdrop (a vertical gradient the screens stretch), a panel with a rounded border for the login
view, and an emblem for the start-up and login screens. They are drawn here from a few shapes so the
repository keeps small pictures and the script that makes them.

    python3 tools/ui_sprites.py [CONTENT_DIR]
"""
import math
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


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def backdrop(x, y):
    """Night blue at the top to a warm dusk at the bottom (64 rows, stretched over the screen)."""
    return mix((18, 24, 48, 255), (92, 58, 84, 255), y / 63)


def panel(x, y, w=48, h=32, radius=8):
    """A translucent rounded panel with a light rim; transparent outside its corners."""
    cx = min(max(x + 0.5, radius), w - radius)
    cy = min(max(y + 0.5, radius), h - radius)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > radius:
        return (0, 0, 0, 0)
    edge = radius - d
    if edge < 1.5:
        return (190, 200, 240, 255)
    return mix((46, 56, 96, 220), (30, 36, 66, 220), y / (h - 1))


def emblem(x, y, size=48):
    """A gold disc with a dark ring and a four-pointed star."""
    r = size / 2
    dx, dy = x + 0.5 - r, y + 0.5 - r
    d = math.hypot(dx, dy)
    if d > r - 0.5:
        return (0, 0, 0, 0)
    if d > r - 4:
        return (110, 70, 20, 255)
    star = abs(dx) * abs(dy) < 18 and abs(dx) + abs(dy) < r - 6
    if star:
        return (255, 250, 225, 255)
    return mix((250, 205, 80, 255), (215, 150, 40, 255), (dy + r) / size)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content",
                                                                   "demo")
    folder = os.path.join(content, "ui")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "backdrop.png": (4, 64, backdrop),
        "panel.png": (48, 32, panel),
        "emblem.png": (48, 48, emblem),
    }
    for name, (w, h, pixel) in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(encode_png(w, h, pixel))


if __name__ == "__main__":
    main()
