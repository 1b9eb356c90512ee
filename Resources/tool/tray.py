"""The client program's own icons (the window icons, the tray icon and its
connecting animation) and the fixed tray notices of the general image
library. Each notice has a colour of its own, so a glance at the tray, or
a test, tells them apart."""

import math

from raster import Canvas, shade

BLUE = (38, 120, 206)
GREEN = (58, 170, 92)
ORANGE = (236, 140, 40)
PURPLE = (128, 84, 196)
RED = (214, 64, 56)


def _badge(size, colour):
    """A round badge with a white "V", the program's mark."""
    c = Canvas(size, size, (0, 0, 0), 0)
    s = float(size)
    c.circle(s / 2, s / 2, s / 2 - 0.5, shade(colour, -0.25))
    c.circle(s / 2, s / 2, s / 2 - 1.5, colour)
    w = max(1.2, s / 9)
    c.line(0.3 * s, 0.3 * s, 0.5 * s, 0.72 * s, w, (255, 255, 255))
    c.line(0.5 * s, 0.72 * s, 0.7 * s, 0.3 * s, w, (255, 255, 255))
    return c


def program_icon(size):
    return _badge(size, BLUE)


def tray_icon():
    return _badge(16, BLUE)


def connecting_frame(k):
    """Frame k of 8: a grey badge with one bright dot going round."""
    c = _badge(16, (150, 156, 166))
    a = 2 * math.pi * k / 8 - math.pi / 2
    c.circle(8 + 5.5 * math.cos(a), 8 + 5.5 * math.sin(a), 2, (255, 214, 64))
    return c


def notice(kind):
    """The tray's fixed notices: discussion group, flock, system, update."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    if kind == 'discussion':
        c.round_rect(1, 2, 11, 10, 2, GREEN)
        c.round_rect(5, 6, 15, 14, 2, shade(GREEN, -0.3))
    elif kind == 'flock':
        for x, col in ((4, shade(PURPLE, 0.3)), (12, shade(PURPLE, 0.3)), (8, PURPLE)):
            c.circle(x, 5, 2.5, col)
            c.ellipse(x, 12, 3.5, 3, col)
    elif kind == 'system':
        c.circle(8, 8, 7, ORANGE)
        c.rect(7, 3, 9, 10, (255, 255, 255))
        c.rect(7, 11, 9, 13, (255, 255, 255))
    else:
        c.circle(8, 8, 7, RED)
        c.polygon([(8, 2.5), (13, 8), (10, 8), (10, 13), (6, 13), (6, 8), (3, 8)], (255, 255, 255))
    return c
