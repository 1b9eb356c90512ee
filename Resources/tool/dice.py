"""Pictures of the dice activity window (Panelset 209 to 221): the
window's background, the banners it lays over the background (the
invitation to roll, the result frame, won and not won, the initiator's
ended and hint banners) and the three states of its dice and stop
controls. The banners are opaque: the window copies them as they are."""

from raster import Canvas, mix, shade

import skins

T = skins.PANELSET
WHITE = (255, 255, 255)
SIZE = (592, 333)
CONTROL = (72, 44)
# The areas the window's lists and texts take on the background.
ROLL_AREA = (33, 70, 557, 181)
PRIZE_AREA = (30, 225, 320, 315)


def _dice_face(c, x, y, size, pips, colour, back):
    c.round_rect(x, y, x + size, y + size, size * 0.18, shade(colour, -0.35))
    c.round_rect(x + 1, y + 1, x + size - 1, y + size - 1, size * 0.16, back)
    step = size / 4.0
    spots = {1: [(2, 2)], 2: [(1, 1), (3, 3)], 3: [(1, 1), (2, 2), (3, 3)],
             4: [(1, 1), (3, 1), (1, 3), (3, 3)], 5: [(1, 1), (3, 1), (2, 2), (1, 3), (3, 3)],
             6: [(1, 1), (3, 1), (1, 2), (3, 2), (1, 3), (3, 3)]}[pips]
    for i, j in spots:
        c.circle(x + i * step, y + j * step, size * 0.09, colour)


def background():
    w, h = SIZE
    c = Canvas(w, h, T.client)
    c.vgradient(0, 0, w, 44, T.caption_top, T.caption_bottom)
    c.vgradient(0, 44, w, h, WHITE, T.band)
    c.frame(0, 0, w, h, T.border)
    _dice_face(c, 14, 8, 26, 5, (200, 40, 40), WHITE)
    # The caption label stands on white.
    c.round_rect(70, 9, 281, 30, 3, shade(T.border, 0.2))
    c.round_rect(71, 10, 280, 29, 2, WHITE)
    # The frames of the roll list and the prize list, with their headings.
    for x0, y0, x1, y1 in (ROLL_AREA, PRIZE_AREA):
        c.rect(x0 - 3, y0 - 22, x1 + 3, y0 - 3, T.band)
        c.rect(x0 - 3, y0 - 22, x0 + 3, y0 - 3, T.accent)
        c.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, T.line)
        c.rect(x0, y0, x1, y1, WHITE)
    # The dice's corner on the right of the prize list.
    _dice_face(c, 530, 190, 34, 6, T.accent, WHITE)
    return c


def _banner(w, h, colour, mark):
    c = Canvas(w, h, WHITE)
    c.round_rect(0, 0, w, h, 6, shade(colour, -0.25))
    c.round_rect(1, 1, w - 1, h - 1, 5, mix(colour, WHITE, 0.55))
    mark(c)
    return c.flatten(WHITE)


def prompt():
    """An arrow that points down to the dice control."""
    def mark(c):
        c.polygon([(12, 8), (24, 8), (24, 4), (34, 14), (24, 24), (24, 20), (12, 20)], (230, 120, 20))
        for k in range(4):
            c.rect(46 + k * 22, 12, 60 + k * 22, 16, (230, 120, 20))
    return _banner(139, 29, (250, 190, 90), mark)


def result_frame():
    """The frame with a white box where the points are written."""
    def mark(c):
        _dice_face(c, 6, 4, 21, 3, (200, 40, 40), WHITE)
        c.rect(34, 12, 96, 16, T.accent)
        c.frame(102, 1, 137, 22, T.border)
        c.rect(103, 2, 136, 21, WHITE)
    return _banner(139, 29, T.caption_top, mark)


def won():
    def mark(c):
        c.line(10, 13, 16, 19, 3, (30, 140, 40))
        c.line(16, 19, 27, 6, 3, (30, 140, 40))
        for k in range(5):
            c.circle(44 + k * 24, 13, 5, (240, 190, 30))
    return _banner(163, 26, (120, 200, 110), mark)


def not_won():
    def mark(c):
        c.line(10, 6, 22, 19, 3, (150, 150, 150))
        c.line(22, 6, 10, 19, 3, (150, 150, 150))
        c.rect(36, 11, 150, 15, (170, 170, 170))
    return _banner(163, 26, (200, 200, 200), mark)


def initiator_ended():
    def mark(c):
        c.rect(10, 4, 12, 22, T.border)
        c.polygon([(12, 4), (28, 9), (12, 14)], (200, 40, 40))
        c.rect(38, 11, 190, 15, T.accent)
    return _banner(203, 26, T.caption_top, mark)


def stop_hint():
    def mark(c):
        c.circle(16, 13, 8, (230, 160, 20))
        c.rect(15, 8, 18, 14, WHITE)
        c.rect(15, 16, 18, 19, WHITE)
        c.rect(32, 11, 150, 15, (230, 160, 20))
    return _banner(163, 26, (250, 220, 120), mark)


def _control(state, colour, mark):
    w, h = CONTROL
    tone = {'normal': 0.0, 'hover': 0.2, 'pressed': -0.2}[state]
    c = Canvas(w, h, WHITE)
    c.round_rect(0, 0, w, h, 8, shade(colour, -0.35))
    c.round_rect(1, 1, w - 1, h - 1, 7, shade(colour, tone))
    mark(c, 1 if state == 'pressed' else 0)
    return c.flatten(WHITE)


def dice_control(state):
    return _control(state, (220, 60, 50), lambda c, d: _dice_face(c, 20 + d, 6 + d, 32, 5, (200, 40, 40), WHITE))


def stop_control(state):
    def mark(c, d):
        c.round_rect(24 + d, 10 + d, 48 + d, 34 + d, 3, WHITE)
    return _control(state, T.accent, mark)


def panelset_entries(Entry):
    e = [Entry(209, 'BITMAP', background), Entry(216, 'BITMAP', prompt), Entry(217, 'BITMAP', result_frame),
         Entry(218, 'BITMAP', won), Entry(219, 'BITMAP', not_won), Entry(220, 'BITMAP', initiator_ended),
         Entry(221, 'BITMAP', stop_hint)]
    for rid, state in ((210, 'normal'), (211, 'hover'), (212, 'pressed')):
        e.append(Entry(rid, 'BITMAP', lambda state=state: dice_control(state)))
    for rid, state in ((213, 'normal'), (214, 'hover'), (215, 'pressed')):
        e.append(Entry(rid, 'BITMAP', lambda state=state: stop_control(state)))
    return e
