"""The channel window's left pane: the mode bar's left cap (Veneer bitmap
123) and its tabs by state (normal 121, 118, 107; hover 122, 119, 108;
current 120, 117, 106), the tab icons (Pixbank 443 managers, 498 recent
speakers, 462 the mode), the find bar's icons (517 my place, 457 expand
all, 476 collapse all), the mode menu's icons (447 free, 444 chair, 449
queue), the manager menu's locate icon (448); the entering-wait box's
background (Vorna 140, 271 x 94) and its turning animation (Veneer GIF
190)."""

import math

from raster import Canvas, mix
import menuicons
import skins

T = skins.VENEER
KEY = skins.KEY
TAB_H = 26
BAR_H = 28
TAB_WIDTHS = (66, 78, 92)
INK = menuicons.INK
BLUE = menuicons.BLUE
GREEN = menuicons.GREEN
RED = menuicons.RED


def left_cap():
    c = Canvas(4, BAR_H, T.band)
    c.rect(0, BAR_H - 1, 4, BAR_H, T.line)
    return c


def tab(index, state):
    w = TAB_WIDTHS[index]
    c = Canvas(w, TAB_H, T.band)
    top, bottom = {'normal': (T.band, T.band), 'hover': ((250, 252, 255), (214, 230, 246)),
                   'current': ((255, 255, 255), T.client)}[state]
    if state != 'normal':
        c.round_rect(1, 2, w - 1, TAB_H + 4, 3, T.line)
        c.vgradient(2, 3, w - 2, TAB_H, top, bottom)
    else:
        c.rect(w - 1, 6, w, TAB_H - 5, T.line)
    if index == 2:
        c.polygon([(w - 11, 11), (w - 4, 11), (w - 7.5, 15)], INK)
    return c


def managers_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 5, 3, BLUE)
    c.round_rect(3, 9, 13, 15, 3, BLUE)
    c.polygon([(8, 9), (9.5, 12), (8, 15), (6.5, 12)], (250, 200, 60))
    return c


def speakers_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(1, 2, 11, 10, 3, GREEN)
    c.polygon([(3, 9), (6, 9), (2, 13)], GREEN)
    c.circle(12, 10, 3, BLUE)
    c.rect(9, 13, 15, 15, BLUE)
    return c


def mode_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(5, 1, 11, 10, 3, BLUE)
    c.arc(8, 8, 5, 0, 180, 1.4, INK)
    c.line(8, 13, 8, 15, 1.4, INK)
    return c


def my_place_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.ring(8, 8, 6, 1.5, RED)
    c.circle(8, 8, 2.2, RED)
    c.line(8, 0.5, 8, 3, 1.3, RED)
    c.line(8, 13, 8, 15.5, 1.3, RED)
    return c


def tree_icon(expanded):
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.frame(2, 2, 14, 14, INK)
    c.rect(3, 3, 13, 13, (255, 255, 255))
    c.line(5, 8, 11, 8, 1.6, BLUE)
    if not expanded:
        c.line(8, 5, 8, 11, 1.6, BLUE)
    return c


def free_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    for x in (4, 8, 12):
        c.circle(x, 5, 2, GREEN)
        c.round_rect(x - 2, 8, x + 2, 14, 1.5, GREEN)
    return c


def chair_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 4, 2.5, BLUE)
    c.round_rect(5, 7, 11, 14, 2, BLUE)
    c.rect(2, 14, 14, 16, INK)
    return c


def queue_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    for k, y in enumerate((3, 8, 13)):
        c.circle(3, y, 1.6, BLUE if k else RED)
        c.line(6, y, 14, y, 1.5, INK)
    return c


def locate_icon():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.ring(7, 7, 4.5, 1.6, INK)
    c.line(10.5, 10.5, 14.5, 14.5, 2.0, INK)
    c.circle(7, 7, 1.5, RED)
    return c


def wait_background():
    w, h = 271, 94
    c = Canvas(w, h, T.border)
    c.vgradient(1, 1, w - 1, h - 1, (255, 255, 255), T.client)
    return c


def wait_frames():
    frames = []
    for k in range(8):
        c = Canvas(20, 20, (255, 255, 255))
        for d in range(8):
            a = math.radians(d * 45 - 90)
            shade = mix(T.accent, (255, 255, 255), ((d - k) % 8) / 8.0)
            c.circle(10 + 7 * math.cos(a), 10 + 7 * math.sin(a), 1.8, shade)
        frames.append(c)
    return frames, [10] * 8


def veneer_entries(Entry):
    e = [Entry(123, 'BITMAP', left_cap)]
    for state, ids in (('normal', (121, 118, 107)), ('hover', (122, 119, 108)), ('current', (120, 117, 106))):
        for index, rid in enumerate(ids):
            e.append(Entry(rid, 'BITMAP', lambda index=index, state=state: tab(index, state)))
    e.append(Entry(190, 'GIF', wait_frames))
    return e


def pixbank_entries(Entry):
    icons = ((443, managers_icon), (498, speakers_icon), (462, mode_icon), (517, my_place_icon),
             (457, lambda: tree_icon(False)), (476, lambda: tree_icon(True)), (447, free_icon), (444, chair_icon),
             (449, queue_icon), (448, locate_icon))
    return [Entry(rid, 'ICON', draw) for rid, draw in icons]


def vorna_entries(Entry):
    return [Entry(140, 'BITMAP', wait_background)]
