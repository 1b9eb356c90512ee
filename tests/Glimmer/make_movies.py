"""The player's test movies, written as GIF under ".swf" names.

    make_movies.py DIR

steps.swf: four frames of 120 x 120 that stay (655 s each) until a test
steps them: a blue disc, a green triangle, a gold diamond and a red square,
each on a transparent background. short.swf: six frames of 50 ms, 300 ms
in all. notgif.swf: a text file.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, '..', '..', 'Resources', 'tool'))

import formats  # noqa: E402
from raster import Canvas  # noqa: E402

LONGEST_DELAY = 65535


def steps():
    frames = []
    c = Canvas(120, 120, (0, 0, 0), 0)
    c.circle(60, 60, 44, (40, 90, 220))
    frames.append(c)
    c = Canvas(120, 120, (0, 0, 0), 0)
    c.polygon([(60, 14), (108, 104), (12, 104)], (40, 170, 70))
    frames.append(c)
    c = Canvas(120, 120, (0, 0, 0), 0)
    c.polygon([(60, 8), (112, 60), (60, 112), (8, 60)], (240, 180, 30))
    frames.append(c)
    c = Canvas(120, 120, (0, 0, 0), 0)
    c.rect(20, 20, 100, 100, (210, 40, 50))
    frames.append(c)
    return frames, [LONGEST_DELAY] * 4


def short():
    frames = []
    for i in range(6):
        c = Canvas(100, 100, (0, 0, 0), 0)
        c.circle(20 + 12 * i, 50, 14, (200, 60, 160))
        frames.append(c)
    return frames, [5] * 6


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, draw in (('steps.swf', steps), ('short.swf', short)):
        frames, delays = draw()
        with open(os.path.join(out, name), 'wb') as f:
            f.write(formats.gif(frames, delays))
    with open(os.path.join(out, 'notgif.swf'), 'w') as f:
        f.write('This is a text file, not a movie.\n')


if __name__ == '__main__':
    main()
