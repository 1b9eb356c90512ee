"""Pictures of the colour scheme pop-up and the about box: the colour and
shading swatches, the hue, saturation and brightness thumbs, the palette's
tab pieces and the about banner."""

import colorsys

from raster import Canvas, mix, shade
from skins import KEY

# Hue byte and saturation byte of each colour preset (0 is the skin's own).
COLOUR_PRESETS = [(146, 150), (17, 230), (50, 0), (60, 140), (110, 140), (160, 140), (187, 150), (210, 150)]
# Hue, saturation (bytes) and lightness of each shading preset; 0 and 8
# are the skin's own.
SHADING_PRESETS = [(146, 150, 0.62), (143, 253, 0.55), (156, 227, 0.5), (251, 220, 0.55), (15, 225, 0.55),
                   (191, 220, 0.5), (67, 40, 0.6), (0, 0, 0.45), (146, 150, 0.62)]


def _hsl(hue, saturation, lightness):
    r, g, b = colorsys.hls_to_rgb(hue / 256.0, lightness, saturation / 255.0)
    return (int(r * 255), int(g * 255), int(b * 255))


def colour_swatch(index):
    hue, sat = COLOUR_PRESETS[index]
    c = Canvas(20, 20, (255, 255, 255))
    c.vgradient(0, 0, 20, 20, _hsl(hue, sat, 0.72), _hsl(hue, sat, 0.45))
    c.frame(0, 0, 20, 20, _hsl(hue, sat, 0.35))
    return c


def shading_swatch(index):
    hue, sat, light = SHADING_PRESETS[index]
    c = Canvas(32, 32, (255, 255, 255))
    c.vgradient(0, 0, 32, 32, _hsl(hue, sat, min(light + 0.25, 0.95)), _hsl(hue, sat, light))
    # A band of waves marks a shading picture; the plain ones stay plain.
    if index not in (0, 8):
        for x in range(0, 32, 2):
            y = 20 + (x // 2) % 4
            c.line(x, y, x + 2, 22 - (x // 2) % 4, 1.2, _hsl(hue, sat, min(light + 0.35, 0.97)))
    c.frame(0, 0, 32, 32, _hsl(hue, sat, max(light - 0.2, 0.1)))
    return c


def thumb(kind):
    """Hue, saturation or brightness thumb on the key colour."""
    c = Canvas(9, 16, (0, 0, 0), 0)
    fill = {'hue': (236, 120, 64), 'saturation': (64, 148, 220), 'brightness': (250, 250, 250)}[kind]
    c.polygon([(0.5, 0.5), (8.5, 0.5), (8.5, 11), (4.5, 15.5), (0.5, 11)], (78, 112, 146))
    c.polygon([(1.5, 1.5), (7.5, 1.5), (7.5, 10.5), (4.5, 14), (1.5, 10.5)], fill)
    return c.keyed(KEY)


def tab_piece(state, piece):
    """state normal, hover or active; piece left, middle or right. As high
    as the tallest tab strip (30), over the strip's white: the strip draws
    the pieces as they are, so no corner may hold a key colour."""
    h = 30
    top = {'normal': (236, 244, 252), 'hover': (250, 252, 255), 'active': (255, 255, 255)}[state]
    bottom = {'normal': (206, 224, 242), 'hover': (226, 238, 250), 'active': (227, 241, 254)}[state]
    edge = (132, 176, 220) if state != 'normal' else (160, 192, 224)
    w = 3 if piece != 'middle' else 4
    c = Canvas(w, h, (0, 0, 0), 0)
    c.vgradient(0, 1, w, h, top, bottom)
    c.rect(0, 0, w, 1, edge)
    if piece == 'left':
        c.rect(0, 0, 1, h, edge)
        c.set(0, 0, (0, 0, 0), 0)
    elif piece == 'right':
        c.rect(w - 1, 0, w, h, edge)
        c.set(w - 1, 0, (0, 0, 0), 0)
    return c.flatten((255, 255, 255))


def about_banner():
    c = Canvas(375, 90, (255, 255, 255))
    c.vgradient(0, 0, 375, 90, (84, 150, 214), (190, 220, 246))
    for i in range(6):
        c.circle(300 + 14 * i, 45 - 6 * (i % 2), 30 - 3 * i, mix((255, 255, 255), (84, 150, 214), 0.55 + 0.07 * i))
    # A "V" mark.
    c.line(40, 26, 56, 64, 7, (255, 255, 255))
    c.line(56, 64, 72, 26, 7, (255, 255, 255))
    return c
