"""The announcement editors' insert tools in Pixbank: a picture, a Flash
movie and a video or audio clip, 18 x 18 like the face tool beside them.
"""

from raster import Canvas

ICON = 18
INK = (40, 70, 100)


def picture_icon():
    """A framed landscape: a sun over two hills."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.round_rect(1, 3, 17, 15, 2, (70, 110, 160))
    c.rect(2, 4, 16, 14, (200, 228, 250))
    c.circle(12.5, 7, 1.8, (245, 190, 40))
    c.polygon([(2, 14), (7, 8), (11, 14)], (70, 150, 80))
    c.polygon([(8, 14), (12, 10), (16, 14)], (50, 120, 60))
    return c


def flash_icon():
    """A red tile with a white lightning stroke."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.round_rect(2, 2, 16, 16, 3, (200, 40, 40))
    c.polygon([(10.5, 3.5), (5.5, 10), (9, 10), (7.5, 14.5), (12.5, 8), (9, 8)], (255, 255, 255))
    return c


def media_icon():
    """A film strip with a play mark."""
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    c.round_rect(1, 3, 17, 15, 2, INK)
    for x in (2, 6, 10, 14):
        c.rect(x, 4, x + 2, 5, (220, 230, 240))
        c.rect(x, 13, x + 2, 14, (220, 230, 240))
    c.polygon([(7, 6.5), (7, 11.5), (11.5, 9)], (250, 210, 60))
    return c


def pixbank_entries(Entry):
    return [Entry(679, 'ICON', picture_icon), Entry(680, 'ICON', flash_icon), Entry(681, 'ICON', media_icon)]
