"""The flock settings window's pictures: the icons beside the word buttons
of its member page (16 x 16: remove a member, appoint and dismiss an
administrator, invite friends), its left column with the selected tab, the
frame of the flock's head picture."""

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


COLUMN_SIZE = (113, 420)
PALE = (236, 245, 251)
LINE = (133, 180, 199)


def left_column():
    """A pale column, a little darker at its foot, with a line at its right."""
    w, h = COLUMN_SIZE
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, (246, 250, 253), (222, 236, 247))
    c.rect(w - 1, 0, w, h, LINE)
    return c


def selected_tab():
    """A white tab, open to the right where the page stands."""
    c = Canvas(107, 20)
    c.rect(0, 0, 107, 20, LINE)
    c.rect(1, 1, 107, 19, (255, 255, 255))
    return c


def picture_frame():
    """The light frame the flock's head picture (bitmap 118) stands in."""
    c = Canvas(56, 56, PALE)
    for x0, y0, x1, y1 in ((0, 0, 56, 1), (0, 55, 56, 56), (0, 0, 1, 56), (55, 0, 56, 56)):
        c.rect(x0, y0, x1, y1, LINE)
    c.rect(1, 1, 55, 55, (255, 255, 255))
    c.rect(4, 4, 52, 52, PALE)
    return c


def pixbank_entries(Entry):
    return [Entry(482, 'ICON', remove_icon), Entry(483, 'ICON', appoint_icon), Entry(481, 'ICON', dismiss_icon),
            Entry(722, 'ICON', invite_icon), Entry(175, 'BITMAP', left_column), Entry(176, 'BITMAP', selected_tab),
            Entry(143, 'BITMAP', picture_frame)]
