"""The channel window's icons (20 x 20): the network state of the status
row by its link (520 good, 519 slow, 521 no link), the top tool bar's
"改名" 451, "收藏" 438, "频道" 570, "视图" 453 and "帮助" 441, and the
record button beside the karaoke box (674, hover 676)."""

from raster import Canvas

INK = (40, 70, 100)
GREEN = (40, 160, 70)
AMBER = (230, 150, 20)
GREY = (170, 178, 186)
RED = (210, 40, 40)
BLUE = (40, 110, 190)
GOLD = (240, 190, 30)


def _bars(lit, colour, cross=False):
    c = Canvas(20, 20, (0, 0, 0), 0)
    for i in range(3):
        top = 13 - 4 * i
        c.rect(3 + 5 * i, top, 7 + 5 * i, 18, colour if i < lit else GREY)
    if cross:
        c.line(11, 2, 18, 9, 2.0, RED)
        c.line(18, 2, 11, 9, 2.0, RED)
    return c


def rename_icon():
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.line(5, 15, 15, 5, 3.2, AMBER)
    c.polygon([(3, 17), (4, 13), (7, 16)], INK)
    c.line(14, 4, 16, 6, 3.2, RED)
    c.line(3, 18.5, 17, 18.5, 1.0, INK)
    return c


def star_icon():
    import math
    c = Canvas(20, 20, (0, 0, 0), 0)
    points = []
    for k in range(10):
        r = 8.5 if k % 2 == 0 else 3.8
        a = math.pi / 2 + k * math.pi / 5
        points.append((10 + r * math.cos(a), 10.5 - r * math.sin(a)))
    c.polygon(points, GOLD)
    return c


def channel_icon():
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.round_rect(3, 3, 17, 14, 3, BLUE)
    c.polygon([(6, 13), (6, 18), (10, 13)], BLUE)
    for x in (7, 10, 13):
        c.circle(x, 8.5, 1.2, (255, 255, 255))
    return c


def view_icon():
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.rect(2, 3, 18, 17, INK)
    c.rect(3, 6, 17, 16, (255, 255, 255))
    c.rect(3, 6, 7, 16, (200, 222, 245))
    c.rect(8, 6, 9, 16, INK)
    return c


def help_icon():
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.circle(10, 10, 8.5, BLUE)
    c.arc(10, 7, 3, 180, 90, 1.8, (255, 255, 255))
    c.line(10, 10, 10, 12, 1.8, (255, 255, 255))
    c.circle(10, 15, 1.2, (255, 255, 255))
    return c


def record_icon(hover):
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.circle(10, 10, 8, (255, 255, 255) if hover else (235, 235, 235))
    c.ring(10, 10, 8, 1.2, INK)
    c.circle(10, 10, 4.5, RED)
    return c


def pixbank_entries(Entry):
    return [
        Entry(520, 'ICON', lambda: _bars(3, GREEN)),
        Entry(519, 'ICON', lambda: _bars(2, AMBER)),
        Entry(521, 'ICON', lambda: _bars(0, GREY, True)),
        Entry(451, 'ICON', rename_icon),
        Entry(438, 'ICON', star_icon),
        Entry(570, 'ICON', channel_icon),
        Entry(453, 'ICON', view_icon),
        Entry(441, 'ICON', help_icon),
        Entry(674, 'ICON', lambda: record_icon(False)),
        Entry(676, 'ICON', lambda: record_icon(True)),
    ]
