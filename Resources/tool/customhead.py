"""The pictures of the custom head dialogs: the head that stands for a
file not on this computer (Panelset 189), the wide buttons "上传新头像" and
"重新加载图片" (Veneer 325 normal, 326 pressed, 327 hover), the work-area
cursor (Pixbank 300) and the icons of "适合", "原始", "缩小" and "放大"
(Pixbank 479, 525, 464, 495)."""

import skins
from raster import Canvas, mix

GREY = (170, 178, 188)
BLUE = (50, 110, 180)
WIDE_BUTTON = (86, 22)


def missing_head():
    """A grey person on a light tile with a blue down arrow: the head is
    there to be downloaded."""
    s = 100.0
    c = Canvas(100, 100, (236, 240, 245))
    c.circle(0.5 * s, 0.38 * s, 0.19 * s, GREY)
    c.ellipse(0.5 * s, 0.98 * s, 0.36 * s, 0.3 * s, GREY)
    c.rect(60, 58, 80, 72, BLUE)
    c.polygon([(52, 72), (88, 72), (70, 92)], BLUE)
    return c


def wide_button(state):
    return skins.push_button(state, WIDE_BUTTON)


def move_cursor():
    """Four arrows from the middle, 32 x 32, the hot spot in the middle."""
    c = Canvas(32, 32, (0, 0, 0), 0)
    for colour, grow in (((0, 0, 0), 1.2), ((255, 255, 255), 0.0)):
        c.line(16, 4, 16, 28, 2 + 2 * grow, colour)
        c.line(4, 16, 28, 16, 2 + 2 * grow, colour)
        for pts in ([(16, 1 - grow), (11 - grow, 7 + grow), (21 + grow, 7 + grow)],
                    [(16, 31 + grow), (11 - grow, 25 - grow), (21 + grow, 25 - grow)],
                    [(1 - grow, 16), (7 + grow, 11 - grow), (7 + grow, 21 + grow)],
                    [(31 + grow, 16), (25 - grow, 11 - grow), (25 - grow, 21 + grow)]):
            c.polygon(pts, colour)
    return c


def _magnifier(c, plus):
    c.ring(6.5, 6.5, 4.5, 1.6, BLUE)
    c.line(10, 10, 14.5, 14.5, 2.2, BLUE)
    c.line(4.5, 6.5, 8.5, 6.5, 1.4, BLUE)
    if plus:
        c.line(6.5, 4.5, 6.5, 8.5, 1.4, BLUE)


def fit_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.frame(1, 1, 15, 15, BLUE)
    for pts in ([(3, 3), (7, 3), (3, 7)], [(13, 13), (9, 13), (13, 9)], [(13, 3), (9, 3), (13, 7)],
                [(3, 13), (7, 13), (3, 9)]):
        c.polygon(pts, mix(BLUE, (255, 255, 255), 0.2))
    return c


def actual_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.frame(1, 1, 15, 15, BLUE)
    c.rect(4, 4, 6, 12, BLUE)
    c.rect(7, 6, 9, 8, BLUE)
    c.rect(7, 9, 9, 11, BLUE)
    c.rect(10, 4, 12, 12, BLUE)
    return c


def zoom_icon(plus):
    c = Canvas(16, 16, (0, 0, 0), 0)
    _magnifier(c, plus)
    return c


def panelset_entries(Entry):
    return [Entry(189, 'BITMAP', missing_head)]


def veneer_entries(Entry):
    return [Entry(rid, 'BITMAP', lambda state=state: wide_button(state))
            for rid, state in ((325, 'normal'), (326, 'pressed'), (327, 'hover'))]


def pixbank_entries(Entry):
    return [Entry(300, 'CURSOR', move_cursor, hot_spot=(16, 16)), Entry(479, 'ICON', fit_icon),
            Entry(525, 'ICON', actual_icon), Entry(464, 'ICON', lambda: zoom_icon(False)),
            Entry(495, 'ICON', lambda: zoom_icon(True))]
