"""The channel window's microphone pane and chat bar (Pixbank): the pane's
caption-strip buttons (189 normal, 190 hover, 188 pressed for the grab and
hold buttons, 44 x 16; 186, 187, 185 for the wider grab switch, 58 x 16);
the chat bar's background caps and middle (315, 316, 317, 28 high), its
tool buttons' hover and pressed backs (184, 183, 24 x 24), and its icons
(16 x 16): 683/684 scroll lock off/on, 685 blocking, 493/494 free
speaking, 544/545 push-to-talk, 737 whisper, 729 applications and 717 the
dice (18 x 18)."""

from raster import Canvas

INK = (40, 60, 80)
BLUE = (40, 110, 190)
LINE = (150, 190, 220)
KEY = (255, 0, 255)


def strip_button(width, state):
    top, bottom = {'normal': ((250, 252, 255), (220, 234, 248)), 'hover': ((255, 255, 255), (200, 226, 250)),
                   'pressed': ((200, 222, 244), (230, 240, 250))}[state]
    c = Canvas(width, 16, (255, 255, 255))
    c.vgradient(0, 0, width, 16, top, bottom)
    c.frame(0, 0, width, 16, LINE)
    return c


def bar_piece(piece):
    w = 4 if piece != 'middle' else 8
    c = Canvas(w, 28, (255, 255, 255))
    c.vgradient(0, 0, w, 28, (248, 251, 255), (228, 238, 248))
    c.rect(0, 0, w, 1, LINE)
    if piece == 'left':
        c.rect(0, 0, 1, 28, LINE)
    if piece == 'right':
        c.rect(w - 1, 0, w, 28, LINE)
    return c


def tool_back(pressed):
    c = Canvas(24, 24, (255, 255, 255))
    c.vgradient(0, 0, 24, 24, (214, 234, 252) if not pressed else (188, 214, 240), (236, 244, 252))
    c.frame(0, 0, 24, 24, LINE)
    return c


def icon(kind, size=16):
    c = Canvas(size, size, (0, 0, 0), 0)
    if kind in ('lock', 'unlock'):
        c.round_rect(3, 7, 13, 14, 1.5, BLUE)
        c.arc(8, 7, 3, 180 if kind == 'lock' else 200, 360, 1.4, INK)
    elif kind == 'block':
        c.ring(8, 8, 5.5, 1.6, (200, 50, 50))
        c.line(4.5, 11.5, 11.5, 4.5, 1.6, (200, 50, 50))
    elif kind in ('free', 'free-hover'):
        c.round_rect(6, 2, 10, 10, 2, BLUE if kind == 'free' else (60, 140, 220))
        c.arc(8, 8, 4, 0, 180, 1.2, INK)
        c.line(8, 12, 8, 14, 1.2, INK)
    elif kind in ('ptt', 'ptt-hover'):
        c.round_rect(2, 4, 14, 12, 2, (90, 150, 210) if kind == 'ptt' else (110, 170, 230))
        c.rect(5, 7, 11, 9, (255, 255, 255))
    elif kind == 'whisper':
        c.round_rect(2, 3, 14, 11, 3, BLUE)
        c.polygon([(4, 10), (7, 10), (4, 14)], BLUE)
    elif kind == 'apps':
        for x, y in ((2, 2), (9, 2), (2, 9), (9, 9)):
            c.round_rect(x, y, x + 5, y + 5, 1, BLUE)
    elif kind == 'dice':
        c.round_rect(2, 2, size - 2, size - 2, 3, (255, 255, 255))
        c.frame(2, 2, size - 2, size - 2, INK)
        for x, y in ((6, 6), (size - 6, size - 6), (size // 2, size // 2)):
            c.circle(x, y, 1.4, (200, 40, 40))
    return c


def pixbank_entries(Entry):
    e = []
    for rid, width, state in ((189, 44, 'normal'), (190, 44, 'hover'), (188, 44, 'pressed'),
                              (186, 58, 'normal'), (187, 58, 'hover'), (185, 58, 'pressed')):
        e.append(Entry(rid, 'BITMAP', lambda w=width, s=state: strip_button(w, s)))
    e += [Entry(rid, 'BITMAP', lambda p=piece: bar_piece(p)) for rid, piece in ((315, 'left'), (316, 'middle'), (317, 'right'))]
    e += [Entry(184, 'BITMAP', lambda: tool_back(False)), Entry(183, 'BITMAP', lambda: tool_back(True))]
    for rid, kind in ((683, 'unlock'), (684, 'lock'), (685, 'block'), (493, 'free'), (494, 'free-hover'), (544, 'ptt'),
                      (545, 'ptt-hover'), (737, 'whisper'), (729, 'apps')):
        e.append(Entry(rid, 'ICON', lambda k=kind: icon(k)))
    e.append(Entry(717, 'ICON', lambda: icon('dice', 18)))
    return e
