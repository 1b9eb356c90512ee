"""The icons beside the word buttons of the flock settings window's member
page (16 x 16): remove a member, appoint and dismiss an administrator,
invite friends."""

from raster import Canvas

INK = (40, 70, 100)
BLUE = (40, 110, 190)
RED = (200, 70, 60)
GREEN = (40, 150, 70)
GOLD = (220, 160, 30)


def _person(c, colour):
    c.circle(6.5, 5, 2.8, colour)
    c.polygon([(1.5, 14), (11.5, 14), (10, 9), (3, 9)], colour)


def remove_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    _person(c, INK)
    c.line(10, 10, 15, 15, 1.8, RED)
    c.line(15, 10, 10, 15, 1.8, RED)
    return c


def appoint_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    _person(c, INK)
    c.polygon([(12.5, 7), (15.5, 11), (13.5, 11), (13.5, 15), (11.5, 15), (11.5, 11), (9.5, 11)], GOLD)
    return c


def dismiss_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    _person(c, INK)
    c.polygon([(12.5, 15), (15.5, 11), (13.5, 11), (13.5, 7), (11.5, 7), (11.5, 11), (9.5, 11)], BLUE)
    return c


def invite_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    _person(c, INK)
    c.line(9.5, 12, 15.5, 12, 1.8, GREEN)
    c.line(12.5, 9, 12.5, 15, 1.8, GREEN)
    return c


def pixbank_entries(Entry):
    return [Entry(482, 'ICON', remove_icon), Entry(483, 'ICON', appoint_icon), Entry(481, 'ICON', dismiss_icon),
            Entry(722, 'ICON', invite_icon)]
