"""The channel hover tips and the recording window. In the program:
the channel tip's background 372 (250 x 148), the member tip's three
background parts 373 (left), 374 (middle, stretched) and 375 (right),
all 131 high; the tip buttons' backs 378 (hover), 376 (pressed) and 377
(disabled), 22 x 21; the network-line marks 130 (telecom, also both and
unknown) and 127 (netcom), 12 x 12; the recording window's parts 367
(the time, 57 x 20) and 424 (the level bars, 56 x 20). In Pixbank the
16-pixel icons on the tip buttons: 468 enter, 667 collect, 670 add
friend, 675 and 740 (hover) the record button while it records."""

import math

from raster import Canvas

EDGE = (150, 190, 220)
TOP = (244, 250, 255)
BOTTOM = (218, 234, 248)
INK = (40, 90, 150)
GREEN = (40, 160, 70)
GOLD = (235, 170, 30)
WHITE = (255, 255, 255)


def _tip_back(width, height):
    c = Canvas(width, height, TOP)
    c.vgradient(0, 0, width, height, TOP, BOTTOM)
    c.frame(0, 0, width, height, EDGE)
    return c


def channel_tip_back():
    c = _tip_back(250, 148)
    # The channel icon's well and the button row's band.
    c.frame(20, 23, 72, 75, EDGE)
    c.rect(1, 117, 249, 118, EDGE)
    return c


def member_tip_part(piece):
    width = {'left': 20, 'middle': 10, 'right': 20}[piece]
    c = Canvas(width, 131, TOP)
    c.vgradient(0, 0, width, 131, TOP, BOTTOM)
    c.rect(0, 0, width, 1, EDGE)
    c.rect(0, 130, width, 131, EDGE)
    if piece == 'left':
        c.rect(0, 0, 1, 131, EDGE)
    if piece == 'right':
        c.rect(width - 1, 0, width, 131, EDGE)
    return c


def tip_button(state):
    fill = {'hover': (226, 240, 252), 'pressed': (196, 222, 246), 'disabled': (236, 236, 236)}[state]
    edge = {'hover': (120, 170, 215), 'pressed': (90, 140, 190), 'disabled': (190, 190, 190)}[state]
    c = Canvas(22, 21, fill)
    c.frame(0, 0, 22, 21, edge)
    return c


def line_mark(netcom):
    c = Canvas(12, 12, WHITE)
    c.circle(6, 6, 5.5, (60, 150, 90) if netcom else (50, 120, 200))
    c.line(3, 6, 9, 6, 1.4, WHITE)
    if not netcom:
        c.line(6, 3, 6, 9, 1.4, WHITE)
    return c


def record_part(piece):
    """The time on a light plate (its label draws black), the level bars in
    a dark well."""
    width = 57 if piece == 'time' else 56
    if piece == 'time':
        c = Canvas(width, 20, (236, 242, 248))
        c.vgradient(0, 0, width, 20, (248, 251, 254), (220, 230, 240))
        c.frame(0, 0, width + 1, 20, EDGE)
        c.circle(52, 10, 2.5, (220, 50, 50))
        return c
    c = Canvas(width, 20, (30, 40, 52))
    c.vgradient(0, 0, width, 20, (52, 66, 84), (24, 32, 42))
    c.frame(-1, 0, width, 20, EDGE)
    return c


def enter_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.line(2, 8, 10, 8, 2.0, INK)
    c.polygon([(14, 8), (9, 3.5), (9, 12.5)], INK)
    return c


def collect_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    points = []
    for i in range(10):
        r = 7 if i % 2 == 0 else 3
        a = math.pi / 2 + i * math.pi / 5
        points.append((8 + r * math.cos(a), 8.5 - r * math.sin(a)))
    c.polygon(points, GOLD)
    return c


def add_friend_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(6, 5, 3, INK)
    c.round_rect(1, 9, 11, 15, 3, INK)
    c.line(12.5, 4, 12.5, 10, 1.6, GREEN)
    c.line(9.5, 7, 15.5, 7, 1.6, GREEN)
    return c


def vorna_entries(Entry):
    e = [Entry(372, 'BITMAP', channel_tip_back)]
    e += [Entry(rid, 'BITMAP', lambda piece=piece: member_tip_part(piece))
          for rid, piece in ((373, 'left'), (374, 'middle'), (375, 'right'))]
    e += [Entry(rid, 'BITMAP', lambda state=state: tip_button(state))
          for rid, state in ((378, 'hover'), (376, 'pressed'), (377, 'disabled'))]
    e += [Entry(130, 'BITMAP', lambda: line_mark(False)), Entry(127, 'BITMAP', lambda: line_mark(True))]
    e += [Entry(367, 'BITMAP', lambda: record_part('time')), Entry(424, 'BITMAP', lambda: record_part('bars'))]
    return e


def recording_icon(hover):
    """The record button while a recording runs: a stop square."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(3, 3, 13, 13, 2, (235, 70, 60) if hover else (200, 40, 40))
    return c


def pixbank_entries(Entry):
    return [Entry(468, 'ICON', enter_icon), Entry(667, 'ICON', collect_icon), Entry(670, 'ICON', add_friend_icon),
            Entry(675, 'ICON', lambda: recording_icon(False)), Entry(740, 'ICON', lambda: recording_icon(True))]
