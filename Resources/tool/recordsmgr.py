"""The message-records manager's and the import wizard's pictures.

In the skin: the manager's tool-row button face (60 x 26; 468 normal and
disabled, 469 hover, 467 pressed), its search button (26 x 20 with a
magnifier; 471, 472, 470) and the wizard pages' background (475 x 283,
a band on the left under the page texts' white). In Pixbank: the tool
row's icons (725 import, 724 export, 465 delete, 534 refresh) and the
pages' 17 x 17 icons (726 importing, 727 done, 728 failed).

Transparent parts are painted in the key colour RGB(250, 0, 0).
"""

from raster import Canvas, mix
from records import _face
from skins import KEY

INK = (40, 70, 100)
ICON = 16
PAGE_ICON = 17
PAGE_SIZE = (475, 283)


def tool_button(state):
    return _face(60, 26, state).keyed(KEY)


def search_button(state):
    c = _face(26, 20, state)
    dy = 1 if state == 'pressed' else 0
    c.ring(11.5, 8.5 + dy, 4.2, 1.6, INK)
    c.line(14.6, 11.6 + dy, 18.5, 15.5 + dy, 2.2, INK)
    return c.keyed(KEY)


def _tray(c, colour):
    """The open box the import arrow goes into and the export arrow leaves."""
    c.polygon([(1.5, 9.5), (4.5, 9.5), (6, 12), (10, 12), (11.5, 9.5), (14.5, 9.5), (14.5, 15), (1.5, 15)], colour)


def import_icon():
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    _tray(c, (90, 120, 160))
    c.rect(7, 1, 9, 7, (40, 150, 70))
    c.polygon([(4.5, 6), (11.5, 6), (8, 10.5)], (40, 150, 70))
    return c


def export_icon():
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    _tray(c, (90, 120, 160))
    c.rect(7, 5, 9, 11, (40, 110, 200))
    c.polygon([(4.5, 5.5), (11.5, 5.5), (8, 1)], (40, 110, 200))
    return c


def delete_icon():
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    red = (210, 50, 40)
    c.line(3.5, 3.5, 12.5, 12.5, 2.6, red)
    c.line(12.5, 3.5, 3.5, 12.5, 2.6, red)
    return c


def refresh_icon():
    c = Canvas(ICON, ICON, (0, 0, 0), 0)
    green = (40, 150, 70)
    c.arc(8, 8, 5, 30, 300, 2.2, green)
    c.polygon([(9.5, 0.5), (14.5, 3.5), (9.5, 6.5)], green)
    return c


def records_icon():
    """A leaf of messages: lines of text on a page with a folded corner."""
    c = Canvas(PAGE_ICON, PAGE_ICON, (0, 0, 0), 0)
    c.polygon([(2.5, 1.5), (11, 1.5), (14.5, 5), (14.5, 15.5), (2.5, 15.5)], (90, 120, 160))
    c.polygon([(3.5, 2.5), (10.5, 2.5), (13.5, 5.5), (13.5, 14.5), (3.5, 14.5)], (255, 255, 255))
    c.polygon([(10.5, 2.5), (13.5, 5.5), (10.5, 5.5)], (200, 215, 235))
    for y in (7, 9, 11):
        c.rect(5, y, 12, y + 1, (70, 130, 200))
    return c


def result_icon(ok):
    """A green disc with a tick, or a red one with an exclamation mark."""
    c = Canvas(PAGE_ICON, PAGE_ICON, (0, 0, 0), 0)
    c.circle(8.5, 8.5, 7.8, (40, 150, 70) if ok else (210, 60, 45))
    white = (255, 255, 255)
    if ok:
        c.line(4.8, 8.8, 7.5, 11.5, 2.0, white)
        c.line(7.5, 11.5, 12.5, 5.5, 2.0, white)
    else:
        c.line(8.5, 4, 8.5, 9.5, 2.2, white)
        c.circle(8.5, 12.6, 1.3, white)
    return c


def page_background():
    """White under the texts, a soft blue band on the left with a stack of
    message pages and an arrow bringing them in."""
    w, h = PAGE_SIZE
    c = Canvas(w, h, (255, 255, 255))
    band = 190
    c.vgradient(0, 0, band, h, (226, 239, 252), (196, 222, 246))
    c.rect(band, 0, band + 1, h, (176, 204, 232))
    for i, dx in enumerate((0, 10, 20)):
        x0, y0 = 46 + dx, 78 - dx
        c.round_rect(x0, y0, x0 + 80, y0 + 100, 4, mix((150, 180, 210), INK, 0.1 * i))
        c.round_rect(x0 + 1, y0 + 1, x0 + 79, y0 + 99, 3, (255, 255, 255))
        for row in range(5):
            y = y0 + 18 + 15 * row
            c.rect(x0 + 10, y, x0 + 70 - 12 * (row % 2), y + 4, mix((190, 210, 232), (70, 130, 200), 0.3 * i))
    c.rect(78, 200, 94, 222, (40, 150, 70))
    c.polygon([(70, 222), (102, 222), (86, 238)], (40, 150, 70))
    return c


def veneer_entries(Entry):
    e = [Entry(rid, 'BITMAP', lambda state=state: tool_button(state))
         for rid, state in ((468, 'normal'), (469, 'hover'), (467, 'pressed'))]
    e += [Entry(rid, 'BITMAP', lambda state=state: search_button(state))
          for rid, state in ((471, 'normal'), (472, 'hover'), (470, 'pressed'))]
    e.append(Entry(475, 'BITMAP', page_background))
    return e


def pixbank_entries(Entry):
    return [Entry(725, 'ICON', import_icon), Entry(724, 'ICON', export_icon), Entry(465, 'ICON', delete_icon),
            Entry(534, 'ICON', refresh_icon), Entry(726, 'ICON', records_icon),
            Entry(727, 'ICON', lambda: result_icon(True)), Entry(728, 'ICON', lambda: result_icon(False))]
