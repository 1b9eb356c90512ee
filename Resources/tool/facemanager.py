"""The face manager's pictures: its six tool-bar icons in the general image
library (24 x 24) and the progress window of an import or export in the
dialog-image library (its background and the animation over it)."""

from raster import Canvas, mix

WHITE = (255, 255, 255)
BLUE = (40, 120, 200)
GREEN = (60, 160, 80)
RED = (200, 60, 50)
ORANGE = (230, 150, 40)
FACE = (250, 205, 70)
DARK = (90, 70, 30)


def _face(c, cx, cy, r):
    """A small smiling face, the mark of every tool of the manager."""
    c.circle(cx, cy, r, FACE)
    c.ring(cx, cy, r, 1.0, DARK)
    c.circle(cx - r * 0.35, cy - r * 0.25, r * 0.13, DARK)
    c.circle(cx + r * 0.35, cy - r * 0.25, r * 0.13, DARK)
    c.arc(cx, cy + r * 0.05, r * 0.5, 20, 160, 1.1, DARK)


def tool_icon(kind):
    """A face with the tool's sign at its lower right."""
    c = Canvas(24, 24, (0, 0, 0), 0)
    _face(c, 10, 10, 8)
    if kind == 'add':
        c.line(18, 14, 18, 22, 2.4, GREEN)
        c.line(14, 18, 22, 18, 2.4, GREEN)
    elif kind == 'delete':
        c.line(14.5, 14.5, 21.5, 21.5, 2.4, RED)
        c.line(21.5, 14.5, 14.5, 21.5, 2.4, RED)
    elif kind == 'edit':
        c.line(14, 22, 22, 14, 3.0, ORANGE)
        c.line(13.5, 22.5, 15, 21, 1.6, DARK)
    elif kind == 'import':
        c.line(18, 13, 18, 21, 2.2, BLUE)
        c.polygon([(14, 18), (22, 18), (18, 23)], BLUE)
    elif kind == 'export':
        c.line(18, 23, 18, 15, 2.2, BLUE)
        c.polygon([(14, 17), (22, 17), (18, 12)], BLUE)
    else:
        for y in (14.5, 18, 21.5):
            c.line(14, y, 22, y, 1.6, BLUE)
    return c


def progress_back():
    """The progress window's background, 183 x 100: a pale band with a
    frame, the animation standing in its upper half."""
    c = Canvas(183, 100, WHITE)
    c.vgradient(0, 0, 183, 100, (236, 246, 255), WHITE)
    c.frame(0, 0, 183, 100, (127, 175, 224))
    c.rect(37, 80, 176, 81, (200, 220, 240))
    return c


def progress_frames():
    """81 x 53: faces hopping one after another from a folder."""
    frames = []
    for step in range(6):
        c = Canvas(81, 53, WHITE)
        c.round_rect(4, 24, 30, 48, 3, ORANGE)
        c.round_rect(4, 20, 16, 26, 2, mix(ORANGE, WHITE, 0.3))
        c.round_rect(51, 24, 77, 48, 3, BLUE)
        c.round_rect(51, 20, 63, 26, 2, mix(BLUE, WHITE, 0.3))
        x = 17 + step * 9
        y = 30 - (12 - abs(step * 5 - 12))
        _face(c, x, y, 7)
        frames.append(c)
    return frames, [12] * 6


def pixbank_entries(Entry):
    kinds = ((420, 'add'), (421, 'delete'), (422, 'edit'), (423, 'import'), (424, 'export'), (427, 'groups'))
    return [Entry(rid, 'ICON', lambda kind=kind: tool_icon(kind)) for rid, kind in kinds]


def panelset_entries(Entry):
    return [Entry(141, 'BITMAP', progress_back), Entry(191, 'GIF', progress_frames)]
