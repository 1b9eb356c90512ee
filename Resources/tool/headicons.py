"""The built-in pictures of the head-image manager in the general image
library: the first pictures of the user-head lists (a stranger, a person
without a head, the small and middle special heads), the flock,
discussion-group and third group icons, and the voice-channel member icons
(the three channel-tree icons, then 8 role columns x 2 rows x 4 looks)."""

from raster import Canvas, mix, shade

KEY = (0, 128, 128)
WHITE = (255, 255, 255)


def _person(c, s, colour, dx=0.0):
    c.circle(s * (0.5 + dx), s * 0.36, s * 0.19, colour)
    c.ellipse(s * (0.5 + dx), s * 0.92, s * 0.34, s * 0.3, colour)


def person_icon(size, colour, badge=None):
    """A head and shoulders on a light tile; the user-head list's own
    pictures."""
    c = Canvas(size, size, (0, 0, 0), 0)
    s = float(size)
    c.round_rect(0, 0, s, s, 0.16 * s, mix(colour, WHITE, 0.75))
    _person(c, s, colour)
    c.rect(0, size - max(1, size // 12), size, size, mix(colour, WHITE, 0.75))
    if badge:
        c.circle(0.78 * s, 0.22 * s, 0.16 * s, WHITE)
        c.circle(0.78 * s, 0.22 * s, 0.12 * s, badge)
    return c


def group_icon(kind, size):
    """Group pictures: 0 discussion group (two speech bubbles),
    1 flock (three people), 2 the third group picture (a banner)."""
    s = float(size)
    c = Canvas(size, size, KEY)
    tile = [(88, 172, 112), (128, 96, 200), (222, 140, 60)][kind]
    # A full square: the user-head lists take these pictures without a mask.
    c.rect(0, 0, size, size, tile)
    if kind == 0:
        c.round_rect(0.14 * s, 0.2 * s, 0.64 * s, 0.56 * s, 0.1 * s, WHITE)
        c.round_rect(0.36 * s, 0.44 * s, 0.86 * s, 0.8 * s, 0.1 * s, shade(WHITE, -0.15))
    elif kind == 1:
        for dx, col in ((-0.22, shade(WHITE, -0.2)), (0.22, shade(WHITE, -0.2)), (0.0, WHITE)):
            c.circle(s * (0.5 + dx), s * 0.38, s * 0.11, col)
            c.ellipse(s * (0.5 + dx), s * 0.74, s * 0.16, s * 0.14, col)
    else:
        c.rect(int(0.24 * s), int(0.18 * s), max(int(0.24 * s) + 1, int(0.3 * s)), int(0.84 * s), WHITE)
        c.polygon([(0.3 * s, 0.2 * s), (0.8 * s, 0.32 * s), (0.3 * s, 0.5 * s)], WHITE)
    return c.flatten(KEY)


def tree_icon(kind):
    """The member tree's own icons: 0 the hall, 1 a sub-channel, 2 a
    locked sub-channel."""
    c = Canvas(18, 18, (0, 0, 0), 0)
    blue = (70, 120, 200)
    if kind == 0:
        c.polygon([(9, 2), (16, 8), (2, 8)], blue)
        c.rect(4, 8, 14, 16, shade(blue, 0.3))
        c.rect(8, 11, 10, 16, WHITE)
    else:
        c.round_rect(2, 5, 16, 15, 2, (230, 180, 70))
        c.round_rect(2, 3, 8, 6, 1, (210, 160, 50))
        if kind == 2:
            c.round_rect(8, 9, 15, 16, 1, (110, 110, 120))
            c.ring(11.5, 8.5, 2.2, 1.0, (110, 110, 120))
    return c


# The role colours of the member icon columns: owner, general manager,
# sub-channel manager, member, other, hall manager, guest, special kinds.
ROLES = [(220, 70, 60), (230, 140, 40), (200, 180, 40), (70, 140, 210), (150, 150, 160), (120, 90, 200),
         (90, 170, 110), (60, 170, 190)]


def member_icon(k):
    """Member icon 1200 + k: column (k // 4) % 8, row k // 32, look k % 4
    (0 present, 1 away, 2 speaking, 3 refused)."""
    look, column, row = k % 4, (k // 4) % 8, k // 32
    colour = ROLES[column]
    if row == 1:
        colour = shade(colour, -0.25)
    if look == 1:
        colour = mix(colour, (180, 180, 180), 0.6)
    c = Canvas(18, 18, (0, 0, 0), 0)
    c.circle(8, 5.5, 3.4, colour)
    c.ellipse(8, 15.5, 6, 5, colour)
    c.rect(0, 17, 18, 18, (0, 0, 0), 0)
    if row == 1:
        c.polygon([(13, 1), (17, 1), (15, 4)], (250, 200, 60))
    if look == 2:
        c.arc(12.5, 9, 3.2, -50, 50, 1.2, (60, 180, 80))
        c.arc(12.5, 9, 5.2, -50, 50, 1.2, (60, 180, 80))
    elif look == 3:
        c.circle(13.5, 13.5, 4, WHITE)
        c.ring(13.5, 13.5, 3.2, 1.2, (210, 50, 40))
        c.line(11.3, 15.7, 15.7, 11.3, 1.2, (210, 50, 40))
    return c


def pixbank_entries(Entry):
    grey, blue, green, orange = (130, 136, 148), (60, 130, 200), (70, 170, 90), (230, 140, 40)
    e = [Entry(489, 'ICON', lambda: person_icon(32, grey)),
         Entry(488, 'ICON', lambda: person_icon(32, blue, (240, 200, 60)))]
    e += [Entry(720, 'ICON', lambda: person_icon(16, green)), Entry(721, 'ICON', lambda: person_icon(16, orange))]
    e += [Entry(702, 'ICON', lambda: person_icon(25, green)), Entry(703, 'ICON', lambda: person_icon(25, orange))]
    for kind, (small, big) in enumerate(((113, 114), (117, 118), (119, 120))):
        e.append(Entry(small, 'BITMAP', lambda kind=kind: group_icon(kind, 25)))
        e.append(Entry(big, 'BITMAP', lambda kind=kind: group_icon(kind, 46)))
    for rid, kind in ((152, 0), (154, 1), (153, 2)):
        e.append(Entry(rid, 'ICON', lambda kind=kind: tree_icon(kind)))
    e += [Entry(1200 + k, 'ICON', lambda k=k: member_icon(k)) for k in range(64)]
    return e
