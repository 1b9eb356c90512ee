"""The discussion-group chat window's top tool bar icons that no other
window draws (27 x 25): message settings and quit."""

from raster import Canvas

INK = (40, 70, 100)
BLUE = (40, 110, 190)
RED = (200, 70, 60)


def _large():
    return Canvas(27, 25, (0, 0, 0), 0)


def settings_icon():
    c = _large()
    c.frame(4, 4, 23, 21, INK)
    for y in (9, 13, 17):
        c.line(8, y, 19, y, 1.4, BLUE)
    return c


def quit_icon():
    c = _large()
    c.frame(4, 3, 15, 22, INK)
    c.line(11, 12.5, 24, 12.5, 2.0, RED)
    c.polygon([(24, 12.5), (19, 8), (19, 17)], RED)
    return c


def pixbank_entries(Entry):
    return [Entry(484, 'ICON', settings_icon), Entry(475, 'ICON', quit_icon)]
