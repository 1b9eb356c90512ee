"""The private chat window's tool bar icons: the left pane's middle bar
(18 x 18: shake, capture, picture, quick reply, magic emoticon, records)
and the top bars (27 x 25: voice, file, invite, report; the temporary
chat's add-friend)."""

from raster import Canvas

INK = (40, 70, 100)
BLUE = (40, 110, 190)
GREEN = (60, 150, 70)
RED = (200, 70, 60)
GOLD = (230, 170, 30)


def _small():
    return Canvas(18, 18, (0, 0, 0), 0)


def _large():
    return Canvas(27, 25, (0, 0, 0), 0)


def shake_icon():
    c = _small()
    c.frame(5, 4, 13, 14, INK)
    for x in (2, 15):
        c.line(x, 6, x, 12, 1.2, BLUE)
    return c


def capture_icon():
    c = _small()
    c.line(5, 1, 5, 13, 1.6, INK)
    c.line(1, 5, 13, 5, 1.6, INK)
    c.frame(5, 5, 16, 16, BLUE)
    return c


def picture_icon():
    c = _small()
    c.rect(2, 3, 16, 15, (250, 250, 250))
    c.frame(2, 3, 16, 15, INK)
    c.polygon([(3.5, 14), (8, 8), (11, 11.5), (12.5, 10), (15, 14)], GREEN)
    c.circle(12, 6.5, 1.5, GOLD)
    return c


def quick_reply_icon():
    c = _small()
    c.round_rect(1, 3, 17, 13, 3, BLUE)
    c.polygon([(4, 12), (8, 12), (4, 16)], BLUE)
    for x in (5, 9, 13):
        c.circle(x, 8, 1.1, (255, 255, 255))
    return c


def magic_icon():
    c = _small()
    c.line(3, 15, 11, 7, 2.0, INK)
    c.polygon([(13, 1.5), (14.3, 4.7), (17.5, 5), (15, 7), (15.8, 10.5), (13, 8.6), (10.2, 10.5), (11, 7), (8.5, 5),
               (11.7, 4.7)], GOLD)
    return c


def records_icon():
    c = _small()
    c.rect(3, 2, 15, 16, (250, 250, 250))
    c.frame(3, 2, 15, 16, INK)
    for y in (6, 9, 12):
        c.line(6, y, 12, y, 1.0, BLUE)
    return c


def voice_icon():
    c = _large()
    c.round_rect(10, 3, 17, 15, 3, BLUE)
    c.arc(13.5, 11, 6.5, 0, 180, 1.6, INK)
    c.line(13.5, 17.5, 13.5, 21, 1.6, INK)
    c.line(9, 21.5, 18, 21.5, 1.6, INK)
    return c


def file_icon():
    c = _large()
    c.polygon([(7, 3), (16, 3), (21, 8), (21, 22), (7, 22)], (250, 250, 250))
    c.frame(7, 3, 21, 22, INK)
    c.line(11, 14, 18, 14, 1.8, GREEN)
    c.polygon([(16, 10.5), (20, 14), (16, 17.5)], GREEN)
    return c


def invite_icon():
    c = _large()
    c.circle(11, 8, 4, BLUE)
    c.polygon([(4, 21), (6, 14), (16, 14), (18, 21)], BLUE)
    c.line(21, 9, 21, 17, 2.0, GREEN)
    c.line(17, 13, 25, 13, 2.0, GREEN)
    return c


def add_friend_icon():
    """The temporary chat's "加为好友": a person with a plus over his shoulder."""
    c = _large()
    c.circle(10, 8, 4, GREEN)
    c.polygon([(3, 21), (5, 14), (15, 14), (17, 21)], GREEN)
    c.circle(20, 16, 5, BLUE)
    c.line(20, 13, 20, 19, 1.8, (255, 255, 255))
    c.line(17, 16, 23, 16, 1.8, (255, 255, 255))
    return c


def report_icon():
    c = _large()
    c.polygon([(13.5, 2), (25, 22), (2, 22)], GOLD)
    c.line(13.5, 9, 13.5, 15, 2.2, INK)
    c.circle(13.5, 18.5, 1.3, INK)
    return c


def pixbank_entries(Entry):
    icons = ((540, shake_icon), (463, capture_icon), (539, picture_icon), (531, quick_reply_icon), (499, magic_icon),
             (454, records_icon), (550, voice_icon), (552, file_icon), (551, invite_icon), (467, report_icon),
             (428, add_friend_icon))
    return [Entry(rid, 'ICON', draw) for rid, draw in icons]
