"""The client's small animations: the level icons (GIFs 131, 132 and 133 of
Pixbank: one, four and sixteen levels), the logon-wait window's ring of
dots (bitmaps 192 to 199 of Panelset) and progress bar (GIF 156 of
Panelset), and the glint over the main-menu button (bitmaps 1027 to 1029
of the skin library)."""

import math

from raster import Canvas, mix
import skins

KEY = skins.KEY
WHITE = (255, 255, 255)

# The logon-wait frame animation fills ((cx - 172) / 2, 20) to bottom 195.
RING_SIZE = (172, 175)
RING_FRAMES = 8
BAR_SIZE = (160, 12)
BAR_FRAMES = 8
MENU_SIZE = (46, 24)


def _star(c, cx, cy, r_out, r_in, points, turn, colour):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(turn + k * 180.0 / points - 90)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, colour)


def level_icon(kind):
    """A 16 x 16 level icon: kind 1 a star, 4 a moon, 16 a sun."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    if kind == 1:
        _star(c, 8, 8.5, 7.5, 3.2, 5, 0, (240, 180, 20))
        c.circle(6.5, 7, 1.2, (255, 236, 150))
    elif kind == 4:
        c.circle(8, 8, 7, (90, 150, 230))
        # The bite out of the disc takes the disc's cover away again.
        for y in range(16):
            for x in range(16):
                bite = min(max(6.0 - math.hypot(x + 0.5 - 11.5, y + 0.5 - 5.5), 0.0), 1.0)
                c.px[y][x][3] = int(round(c.px[y][x][3] * (1 - bite)))
    else:
        _star(c, 8, 8, 7.8, 5.2, 8, 0, (240, 120, 30))
        c.circle(8, 8, 4.4, (250, 190, 40))
    return c


# Where each icon twinkles: a small white cross inside the shape.
TWINKLE = {1: (8, 10), 4: (5, 10), 16: (8, 8)}


def level_frames(kind):
    """The icon and the icon with a twinkle of five pixels, so a row of
    icons sparkles while a picture of it stays the same but for a few
    pixels an icon."""
    plain = level_icon(kind)
    twinkle = level_icon(kind)
    x, y = TWINKLE[kind]
    for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
        twinkle.px[y + dy][x + dx] = [255, 255, 255, 255]
    return [plain, twinkle], [40, 40]


def _over_client(picture):
    """A picture drawn over the logon window's client colour, with every
    pixel left at that colour turned into the key, so the window's own
    background shows there and the shapes keep their soft edges."""
    back = skins.PANELSET.client
    out = picture.flatten(back)
    for row in out.px:
        for p in row:
            if tuple(p[:3]) == back:
                p[:] = [KEY[0], KEY[1], KEY[2], 255]
    return out


def wait_ring(step):
    """Frame step of the logon-wait ring: eight dots, a bright one going
    round with a fading tail."""
    w, h = RING_SIZE
    c = Canvas(w, h, (0, 0, 0), 0)
    cx, cy = w / 2, h / 2
    for i in range(RING_FRAMES):
        a = math.radians(i * 360.0 / RING_FRAMES - 90)
        behind = (step - i) % RING_FRAMES
        colour = mix(skins.PANELSET.accent, skins.PANELSET.line, min(behind, 3) / 3.0)
        c.circle(cx + 40 * math.cos(a), cy + 40 * math.sin(a), 7.5 - min(behind, 3) * 0.6, colour)
    return _over_client(c)


def wait_bar_frames():
    """The progress bar under the ring: three blocks sliding along a
    rounded track."""
    w, h = BAR_SIZE
    frames = []
    for step in range(BAR_FRAMES):
        c = Canvas(w, h, (0, 0, 0), 0)
        c.round_rect(0, 0, w, h, 5, skins.PANELSET.border)
        c.round_rect(1, 1, w - 1, h - 1, 4, WHITE)
        for k in range(3):
            x = 4 + ((step * 20 + k * 14) % (w - 8))
            c.rect(int(x), 3, int(min(x + 10, w - 4)), h - 3, mix(skins.PANELSET.accent, WHITE, k * 0.25))
        frames.append(c)
    return frames, [10] * BAR_FRAMES


def menu_glint(step):
    """Frame step of the main-menu button's glint: a small sparkle that
    travels across the button from left to right."""
    w, h = MENU_SIZE
    c = Canvas(w, h, (0, 0, 0), 0)
    x = 9 + step * 13
    _star(c, x, 9 + 2 * (step % 2), 7.5, 2.2, 4, 0, WHITE)
    _star(c, x + 7, 17 - 2 * (step % 2), 4, 1.2, 4, 45, (220, 240, 255))
    return c.keyed(KEY)


def pixbank_entries(Entry):
    return [Entry(rid, 'GIF', lambda kind=kind: level_frames(kind)) for rid, kind in ((131, 1), (132, 4), (133, 16))]


def panelset_entries(Entry):
    e = [Entry(192 + k, 'BITMAP', lambda k=k: wait_ring(k)) for k in range(RING_FRAMES)]
    e.append(Entry(156, 'GIF', wait_bar_frames))
    return e


def veneer_entries(Entry):
    return [Entry(1027 + k, 'BITMAP', lambda k=k: menu_glint(k)) for k in range(3)]
