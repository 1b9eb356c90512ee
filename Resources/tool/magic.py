"""The magic emoticons' movies: short animations on a transparent
background, written as GIF under the ".swf" names the client asks for,
each with its still thumbnail.

    magic.py --out DIR --sheet PNG

writes DIR/<name>.swf for each movie below, DIR/<name>.gif (its brightest
moment, 40 pixels) and the PNG, every frame side by side, to look at.
"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import formats  # noqa: E402
from build import write_if_changed  # noqa: E402
from raster import Canvas, mix  # noqa: E402

RED = (222, 44, 72)
GOLD = (246, 190, 56)
BLUE = (64, 140, 230)
GREEN = (84, 186, 96)
WHITE = (250, 250, 250)


def heart(c, cx, cy, r, colour):
    c.circle(cx - r * 0.5, cy - r * 0.25, r * 0.55, colour)
    c.circle(cx + r * 0.5, cy - r * 0.25, r * 0.55, colour)
    c.polygon([(cx - r * 1.02, cy - r * 0.05), (cx + r * 1.02, cy - r * 0.05), (cx, cy + r * 1.05)], colour)


def beating_heart():
    """A heart that swells twice and settles, 120 pixels, 12 frames."""
    frames = []
    for i in range(12):
        size = 120
        c = Canvas(size, size, (0, 0, 0), 0)
        beat = abs(math.sin(i * math.pi / 6))
        heart(c, 60, 58, 34 + 12 * beat, RED)
        heart(c, 48, 46, 7 + 2 * beat, mix(RED, WHITE, 0.55))
        frames.append(c)
    return frames, [8] * 12


def firework():
    """Sparks bursting from the middle and fading, 140 pixels, 16 frames."""
    frames = []
    colours = [GOLD, RED, BLUE, GREEN]
    for i in range(16):
        c = Canvas(140, 140, (0, 0, 0), 0)
        t = i / 15.0
        reach = 8 + 56 * t
        for k in range(12):
            a = math.radians(k * 30)
            colour = mix(colours[k % 4], WHITE, t * 0.6)
            x, y = 70 + reach * math.cos(a), 70 + reach * math.sin(a)
            c.line(70 + reach * 0.6 * math.cos(a), 70 + reach * 0.6 * math.sin(a), x, y, 3.2 - 2 * t, colour)
            c.circle(x, y, 4.5 - 2.5 * t, colour)
        if i < 4:
            c.circle(70, 70, 10 - 2 * i, GOLD)
        frames.append(c)
    return frames, [6] * 16


def bouncing_ball():
    """A ball that drops, squashes and bounces back, 100 pixels, 20 frames."""
    frames = []
    for i in range(20):
        c = Canvas(100, 100, (0, 0, 0), 0)
        t = i / 19.0
        height = abs(math.cos(t * math.pi * 2))
        y = 88 - 16 - 56 * height
        squash = 1.0 + (0.35 if height < 0.12 else 0.0)
        c.ellipse(50, 92, 22 * (1.3 - height * 0.6), 3.5, mix(BLUE, WHITE, 0.7))
        c.ellipse(50, y, 16 * squash, 16 / squash, BLUE)
        c.circle(44, y - 6 / squash, 4, mix(BLUE, WHITE, 0.6))
        frames.append(c)
    return frames, [5] * 20


MOVIES = {
    'heart.swf': beating_heart,
    'firework.swf': firework,
    'bounce.swf': bouncing_ball,
}


# The thumbnail's side and the frame each movie shows in it.
THUMB_SIZE = 40
THUMB_FRAME = {'heart.swf': 3, 'firework.swf': 8, 'bounce.swf': 0}


def thumbnail(frame):
    """The frame on a white ground, scaled down by sampling."""
    out = Canvas(THUMB_SIZE, THUMB_SIZE, WHITE)
    for y in range(THUMB_SIZE):
        for x in range(THUMB_SIZE):
            r, g, b, a = frame.get(x * frame.width // THUMB_SIZE, y * frame.height // THUMB_SIZE)
            out.set(x, y, mix(WHITE, (r, g, b), a / 255.0))
    return out


def sheet(rows):
    width = max(sum(f.width + 4 for f in frames) for frames in rows)
    height = sum(frames[0].height + 4 for frames in rows)
    out = Canvas(width, height, (200, 200, 200))
    y = 0
    for frames in rows:
        x = 0
        for f in frames:
            out.paste(f, x, y)
            x += f.width + 4
        y += frames[0].height + 4
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', required=True)
    parser.add_argument('--sheet', required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rows = []
    for name, draw in MOVIES.items():
        frames, delays = draw()
        write_if_changed(os.path.join(args.out, name), formats.gif(frames, delays))
        still = os.path.splitext(name)[0] + '.gif'
        write_if_changed(os.path.join(args.out, still), formats.gif([thumbnail(frames[THUMB_FRAME[name]])], [0]))
        rows.append(frames)
    write_if_changed(args.sheet, formats.png(sheet(rows)))


if __name__ == '__main__':
    main()
