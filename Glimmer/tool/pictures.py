"""Draws the player's icons, large and small: a four-pointed sparkle, with
the drawing helpers of Resources/tool, and writes the resource script that
names them."""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, '..', '..', 'Resources', 'tool'))

import formats  # noqa: E402
from build import write_if_changed  # noqa: E402
from raster import Canvas  # noqa: E402

GOLD = (246, 190, 56)
AMBER = (214, 120, 30)
PINK = (236, 96, 150)


def sparkle(size):
    s = size / 32.0
    c = Canvas(size, size, (0, 0, 0), 0)
    cx = cy = size / 2.0

    def star(r, waist, colour):
        c.polygon([(cx, cy - r), (cx + waist, cy - waist), (cx + r, cy), (cx + waist, cy + waist),
                   (cx, cy + r), (cx - waist, cy + waist), (cx - r, cy), (cx - waist, cy - waist)], colour)

    star(15 * s, 4.2 * s, AMBER)
    star(13 * s, 3.2 * s, GOLD)
    c.circle(24.5 * s, 7.5 * s, 2.6 * s, PINK)
    c.circle(7.5 * s, 24.5 * s, 1.8 * s, PINK)
    return c


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    out = os.path.abspath(args.out).replace('\\', '/')
    lines = ['// Drawn by Glimmer/tool/pictures.py; change the tool, not this file.']
    for rid, name, size in (('IDI_GLIMMER', 'Glimmer.ico', 32), ('IDI_SMALL', 'GlimmerSmall.ico', 16)):
        write_if_changed(out + '/' + name, formats.ico(sparkle(size)))
        lines.append('%s ICON "%s/%s"' % (rid, out, name))
    write_if_changed(out + '/GlimmerPictures.rc', ('\n'.join(lines) + '\n').encode('ascii'))


if __name__ == '__main__':
    main()
