"""The pictures of the flock chat's member pane in the general image
library: the search icon of its header; and the flock window's own tool
bar icon, the gear of its flock settings (27 x 25); and the two icons of
the receive-mode button of the flock window's middle tool bar (18 x 18):
a bell that rings (receive and notify) and a bell struck through (receive
without notice)."""

import math

from raster import Canvas

BLUE = (60, 110, 180)


def search_icon():
    """A magnifying glass, 16 x 16."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.ring(6.5, 6.5, 4.5, 1.6, BLUE)
    c.line(9.8, 9.8, 14.0, 14.0, 2.2, BLUE)
    return c


def settings_icon():
    c = Canvas(27, 25, (0, 0, 0), 0)
    cx, cy = 13.5, 12.5
    for k in range(8):
        a = math.radians(45 * k)
        c.line(cx + 5 * math.cos(a), cy + 5 * math.sin(a), cx + 9 * math.cos(a), cy + 9 * math.sin(a), 3.4, BLUE)
    c.ring(cx, cy, 5.6, 3.2, BLUE)
    return c


def _bell(c, colour):
    c.arc(9, 9, 5, 180, 360, 1.8, colour)
    c.polygon([(4, 9), (14, 9), (16, 13.5), (2, 13.5)], colour)
    c.circle(9, 15.2, 1.5, colour)


def notify_icon():
    """Receive and notify: a bell with two ring strokes."""
    c = Canvas(18, 18, (0, 0, 0), 0)
    _bell(c, BLUE)
    c.arc(9, 8, 8, 200, 240, 1.2, BLUE)
    c.arc(9, 8, 8, 300, 340, 1.2, BLUE)
    return c


def silent_icon():
    """Receive without notice: the bell struck through in red."""
    c = Canvas(18, 18, (0, 0, 0), 0)
    _bell(c, (120, 130, 145))
    c.line(2.5, 2.5, 15.5, 15.5, 1.8, (200, 60, 50))
    return c


def pixbank_entries(Entry):
    return [Entry(439, 'ICON', search_icon), Entry(485, 'ICON', settings_icon), Entry(541, 'ICON', notify_icon),
            Entry(542, 'ICON', silent_icon)]
