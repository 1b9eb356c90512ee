"""The audio settings window's icons beside its two volume sliders
(20 x 20): 546 the speaker, 515 the microphone; and the voice panel's go
button beside its id box (Veneer 115 normal, 116 hover, 114 pressed)."""

import skins
from raster import Canvas

INK = (40, 70, 100)
BLUE = (40, 110, 190)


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


def vorna_entries(Entry):
    return [Entry(546, 'ICON', speaker_icon), Entry(515, 'ICON', microphone_icon)]


def go_button(state):
    """A round button with an arrow, on the key colour."""
    fill = {'normal': (58, 150, 220), 'hover': (84, 172, 236), 'down': (40, 118, 186)}[state]
    c = Canvas(20, 20, skins.KEY)
    c.circle(10, 10, 8.5, fill)
    c.line(5.5, 10, 13, 10, 1.8, (255, 255, 255))
    c.polygon([(15, 10), (10.5, 5.5), (10.5, 14.5)], (255, 255, 255))
    return c


def veneer_entries(Entry):
    return [Entry(rid, 'BITMAP', lambda s=state: go_button(s))
            for rid, state in ((115, 'normal'), (116, 'hover'), (114, 'down'))]
