"""Draws Renewer's pictures: the window icon and the side picture of the
update window, with the drawing helpers of Resources/tool, and writes the
resource script that names them."""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'Resources', 'tool'))

import formats  # noqa: E402
from build import write_if_changed  # noqa: E402
from raster import Canvas, mix  # noqa: E402

BLUE = (33, 102, 186)
DEEP = (16, 52, 110)
WHITE = (255, 255, 255)
GREEN = (74, 178, 92)
# The side picture control (91 x 154 dialog units) in pixels under the
# dialog's font; the control stretches a picture of another size.
SIDE_SIZE = (159, 270)


def arrow(c, cx, top, bottom, width, colour):
    """A downward arrow: a shaft and a head."""
    head = width * 1.6
    c.line(cx, top, cx, bottom - head * 0.6, width * 0.55, colour)
    c.polygon([(cx - head, bottom - head), (cx + head, bottom - head), (cx, bottom)], colour)


def icon():
    c = Canvas(32, 32, (0, 0, 0), 0)
    c.circle(16, 16, 15, BLUE)
    c.ring(16, 16, 14.5, 1.2, DEEP)
    arrow(c, 16, 6, 25, 5, WHITE)
    c.rect(9, 26, 23, 28, GREEN)
    return c


def side(width, height):
    c = Canvas(width, height)
    c.vgradient(0, 0, width, height, mix(BLUE, WHITE, 0.15), DEEP)
    # Soft rings behind the arrow.
    cx, cy = width / 2, height * 0.42
    for i, r in enumerate((width * 0.42, width * 0.32, width * 0.22)):
        c.ring(cx, cy, r, 2.0, mix(BLUE, WHITE, 0.25 + 0.15 * i))
    arrow(c, cx, cy - width * 0.22, cy + width * 0.24, width * 0.09, WHITE)
    c.rect(int(width * 0.2), int(height * 0.74), int(width * 0.8), int(height * 0.74) + 4, GREEN)
    c.rect(int(width * 0.2), int(height * 0.74) + 8, int(width * 0.6), int(height * 0.74) + 12, mix(GREEN, WHITE, 0.4))
    return c


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    width, height = SIDE_SIZE
    ico = os.path.join(os.path.abspath(args.out), 'Renewer.ico').replace('\\', '/')
    bmp = os.path.join(os.path.abspath(args.out), 'UpdateSide.bmp').replace('\\', '/')
    write_if_changed(ico, formats.ico(icon()))
    write_if_changed(bmp, formats.bmp(side(width, height)))
    lines = ['// Drawn by PatchUpdate/tool/pictures.py; change the tool, not this file.',
             'IDR_MAINFRAME ICON "%s"' % ico,
             'IDB_UPDATE_SIDE BITMAP "%s"' % bmp]
    with open(os.path.join(args.out, 'RenewerPictures.rc'), 'wb') as f:
        f.write(('\n'.join(lines) + '\n').encode('ascii'))


if __name__ == '__main__':
    main()
