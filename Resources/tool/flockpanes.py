"""The pictures of the flock chat's member pane in the general image
library: the search icon of its header."""

from raster import Canvas

BLUE = (60, 110, 180)


def search_icon():
    """A magnifying glass, 16 x 16."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.ring(6.5, 6.5, 4.5, 1.6, BLUE)
    c.line(9.8, 9.8, 14.0, 14.0, 2.2, BLUE)
    return c


def pixbank_entries(Entry):
    return [Entry(439, 'ICON', search_icon)]
