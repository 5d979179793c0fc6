#!/usr/bin/env python3
"""Writes the demo's chat emoji into a content folder (content/demo by default): the face picture the
chat line's emoji objects show, and for faces 1 to 12 and 007 (the chat room writes "#007") an
animator controller "animations/chat/face<number>.controller" whose one state loops a clip of its own
in "animations/chat/clips/". Clips only drive numbers (scale, angles, colour), so every face shares
the one picture; its clip gives it a colour and a motion of its own.

    python3 tools/emoji_content.py [CONTENT_DIR]
"""
import os
import sys

from avatar_content import encode_png, write

# Faces by the number written in a chat tag, leading zeros kept as written.
FACES = [str(n) for n in range(1, 13)] + ["007"]

# (tint, motion) per face, by position in FACES; motions are below.
TINTS = [
    (1.0, 0.85, 0.2), (1.0, 0.6, 0.2), (1.0, 0.4, 0.4), (0.5, 0.8, 1.0), (0.6, 1.0, 0.5),
    (0.9, 0.5, 1.0), (0.8, 0.9, 1.0), (1.0, 0.7, 0.8), (0.6, 0.6, 1.0), (0.4, 1.0, 0.9),
    (1.0, 0.9, 0.5), (1.0, 0.3, 0.2), (0.7, 0.7, 0.7),
]
# The text places each face over its gap by position, so motions never move it: they scale and turn it.
MOTIONS = ["squash", "spin", "pulse", "blink"]


def motion_curves(kind):
    """The moving curves of one motion, one second long."""
    if kind == "squash":
        return [{"path": "", "type": "Transform", "property": "localScale.%s" % axis,
                 "keys": [[0, 1], [0.5, low], [1, 1]], "tangents": "smooth"} for axis, low in (("x", 1.15), ("y", 0.85))]
    if kind == "spin":
        return [{"path": "", "type": "Transform", "property": "localEulerAngles.z",
                 "keys": [[0, -10], [0.5, 10], [1, -10]], "tangents": "smooth"}]
    if kind == "pulse":
        return [{"path": "", "type": "Transform", "property": "localScale.%s" % axis,
                 "keys": [[0, 1], [0.5, 1.2], [1, 1]], "tangents": "smooth"} for axis in "xy"]
    # blink: the face squeezed flat for a fifth of a second.
    return [{"path": "", "type": "Transform", "property": "localScale.y",
             "keys": [[0, 1], [0.7, 1], [0.8, 0.2], [0.9, 1], [1, 1]], "tangents": "linear"}]


def clip(face, tint, motion):
    colour = [{"path": "", "type": "Graphic", "property": "color." + channel, "keys": [[0, value], [1, value]]}
              for channel, value in zip("rgb", tint)]
    return {"name": "face" + face, "frameRate": 30, "wrapMode": "loop", "length": 1,
            "curves": motion_curves(motion) + colour}


def controller(face):
    return {"name": "face" + face,
            "states": [{"name": "idle", "clip": {"asset": "animations/chat/clips/face%s.anim" % face}}]}


def face_pixel(x, y):
    """A 16 x 16 round face, white so the clip's colour tints it: two eyes and a smile, dark."""
    dx, dy = x - 7.5, y - 7.5
    r2 = dx * dx + dy * dy
    if r2 > 7.5 * 7.5:
        return [0, 0, 0, 0]
    if r2 > 6.5 * 6.5:
        return [60, 60, 60, 255]
    if y in (5, 6) and x in (5, 10):
        return [40, 40, 40, 255]
    if dy > 1.5 and 12 < r2 < 22:
        return [40, 40, 40, 255]
    return [255, 255, 255, 255]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "demo")
    write(root, "images/chat/face.png", encode_png(16, 16, face_pixel))
    for i, face in enumerate(FACES):
        write(root, "animations/chat/clips/face%s.anim" % face, clip(face, TINTS[i], MOTIONS[i % len(MOTIONS)]))
        write(root, "animations/chat/face%s.controller" % face, controller(face))


if __name__ == "__main__":
    main()
