"""The pictures of the flock chat's member pane in the general image
library: the search icon of its header; and the flock window's own tool
bar icon, the gear of its flock settings (27 x 25)."""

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


def pixbank_entries(Entry):
    return [Entry(439, 'ICON', search_icon), Entry(485, 'ICON', settings_icon)]
