"""The audio settings window's icons beside its two volume sliders
(20 x 20): 546 the speaker, 515 the microphone; the icon table of the
microphone and speaker buttons beside volume sliders, by level: the
microphone 515, 661-663 (boosted 710-713), muted 491 (boosted 714); the
speaker 546, 664-666, muted 492; and the voice panel's go button beside
its id box (Veneer 115 normal, 116 hover, 114 pressed)."""

import skins
from raster import Canvas

INK = (40, 70, 100)
BLUE = (40, 110, 190)
BOOST = (220, 120, 20)
RED = (210, 40, 40)
GREEN = (40, 160, 70)


def speaker_icon():
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.rect(3, 7, 7, 13, BLUE)
    c.polygon([(7, 7), (12, 3), (12, 17), (7, 13)], BLUE)
    c.arc(12, 10, 3.5, -60, 60, 1.3, INK)
    c.arc(12, 10, 6.5, -60, 60, 1.3, INK)
    return c


def microphone_icon():
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.round_rect(7, 2, 13, 12, 3, BLUE)
    c.arc(10, 9, 5, 0, 180, 1.4, INK)
    c.line(10, 14.5, 10, 17, 1.4, INK)
    c.line(6.5, 17.5, 13.5, 17.5, 1.4, INK)
    return c


def _level_microphone(level, colour, muted=False):
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.round_rect(4, 2, 10, 12, 3, colour)
    c.arc(7, 9, 5, 0, 180, 1.4, INK)
    c.line(7, 14.5, 7, 17, 1.4, INK)
    c.line(3.5, 17.5, 10.5, 17.5, 1.4, INK)
    for i in range(level):
        c.rect(13 + 2 * i, 14 - 4 * i, 15 + 2 * i, 18, GREEN)
    if muted:
        c.line(2, 18, 18, 2, 2.0, RED)
    return c


def _level_speaker(waves, muted=False):
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.rect(2, 7, 6, 13, BLUE)
    c.polygon([(6, 7), (10, 3), (10, 17), (6, 13)], BLUE)
    for i in range(waves):
        c.arc(10, 10, 3 + 2.5 * i, -60, 60, 1.3, INK)
    if muted:
        c.line(12, 6, 18, 14, 2.0, RED)
        c.line(18, 6, 12, 14, 2.0, RED)
    return c


def pixbank_entries(Entry):
    e = []
    for rid, level in ((515, 0), (661, 1), (662, 2), (663, 3)):
        e.append(Entry(rid, 'ICON', lambda level=level: _level_microphone(level, BLUE)))
    for rid, level in ((710, 0), (711, 1), (712, 2), (713, 3)):
        e.append(Entry(rid, 'ICON', lambda level=level: _level_microphone(level, BOOST)))
    e.append(Entry(491, 'ICON', lambda: _level_microphone(0, BLUE, True)))
    e.append(Entry(714, 'ICON', lambda: _level_microphone(0, BOOST, True)))
    for rid, waves in ((546, 0), (664, 1), (665, 2), (666, 3)):
        e.append(Entry(rid, 'ICON', lambda waves=waves: _level_speaker(waves)))
    e.append(Entry(492, 'ICON', lambda: _level_speaker(0, True)))
    return e


def vorna_entries(Entry):
    return [Entry(546, 'ICON', speaker_icon), Entry(515, 'ICON', microphone_icon)]


def go_button(state):
    """A round button with an arrow, on the key colour. Drawn on a clear
    canvas first: a circle smoothed onto the key itself leaves a fringe of
    half-key pixels that the key does not take away."""
    fill = {'normal': (58, 150, 220), 'hover': (84, 172, 236), 'down': (40, 118, 186)}[state]
    c = Canvas(20, 20, (0, 0, 0), 0)
    c.circle(10, 10, 8.5, fill)
    c.line(5.5, 10, 13, 10, 1.8, (255, 255, 255))
    c.polygon([(15, 10), (10.5, 5.5), (10.5, 14.5)], (255, 255, 255))
    return c.keyed(skins.KEY)


def veneer_entries(Entry):
    return [Entry(rid, 'BITMAP', lambda s=state: go_button(s))
            for rid, state in ((115, 'normal'), (116, 'hover'), (114, 'down'))]
