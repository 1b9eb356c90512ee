"""The icons beside the entries of the menus: the check mark of the chosen
view, the presence menu's states, and the friend tree's send, remark,
black-list, record and information entries. Drawn in 16 x 16 and centred in the 18 x 18 that
the skinned menu draws an icon at, so it is never stretched."""

from mainwin import state_icon
from raster import Canvas, shade

WHITE = (255, 255, 255)
BLUE = (60, 130, 200)
GREEN = (70, 170, 80)
RED = (215, 70, 60)
INK = (70, 85, 100)


def _person(c, x, y, colour):
    """A head and shoulders with their top-left near x, y, 11 pixels high."""
    c.circle(x + 4.5, y + 3, 2.8, colour)
    c.ellipse(x + 4.5, y + 10.5, 4.5, 4, colour)
    c.rect(0, y + 11, 16, 16, (0, 0, 0), 0)


def _person_with_badge(person, badge):
    """A person with a small round mark at the lower right that tells the
    entries apart."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    _person(c, 1, 2, person)
    c.circle(11.5, 11.5, 4.3, WHITE)
    c.circle(11.5, 11.5, 3.5, badge)
    return c


def check():
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.line(3.5, 8.5, 6.5, 11.5, 2.2, GREEN)
    c.line(6.5, 11.5, 12.5, 4.5, 2.2, GREEN)
    return c


def add_friend():
    c = _person_with_badge(BLUE, GREEN)
    c.rect(11, 9, 12, 14, WHITE)
    c.rect(9, 11, 14, 12, WHITE)
    return c


def black_list():
    c = _person_with_badge(INK, RED)
    c.rect(9, 11, 14, 12, WHITE)
    return c


def unblock():
    c = _person_with_badge(INK, GREEN)
    c.line(9.5, 11.5, 11, 13, 1.3, WHITE)
    c.line(11, 13, 13.5, 10, 1.3, WHITE)
    return c


def chat_record():
    """A page of lines with a clock at its corner."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(2, 1, 12, 15, 1.5, shade(BLUE, -0.2))
    c.rect(3, 2, 11, 14, WHITE)
    for y in (4, 7, 10):
        c.rect(4, y, 10, y + 1, (150, 175, 200))
    c.circle(11.5, 11.5, 4.3, WHITE)
    c.ring(11.5, 11.5, 3.2, 1.2, (230, 150, 40))
    c.line(11.5, 11.5, 11.5, 9.5, 1, INK)
    c.line(11.5, 11.5, 13, 11.5, 1, INK)
    return c


def see_info():
    """A contact card."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(1, 3, 15, 13, 1.5, shade(BLUE, -0.2))
    c.rect(2, 4, 14, 12, (235, 244, 252))
    c.circle(5, 6.5, 1.6, BLUE)
    c.ellipse(5, 10.5, 2.6, 2, BLUE)
    c.rect(2, 11, 14, 12, (235, 244, 252))
    for y in (6, 9):
        c.rect(9, y, 13, y + 1, (120, 150, 180))
    return c


def remark():
    """A note with a pencil across it."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.rect(2, 2, 12, 14, (170, 185, 200))
    c.rect(3, 3, 11, 13, (255, 250, 220))
    for y in (5, 8):
        c.rect(4, y, 10, y + 1, (190, 180, 140))
    c.line(7, 13, 13.5, 6.5, 2.6, (240, 170, 50))
    c.line(13.5, 6.5, 14.5, 5.5, 2.6, RED)
    c.polygon([(5.8, 14.2), (6.2, 11.8), (8.2, 13.8)], INK)
    return c


def send_file():
    """A folder with an arrow going out of it."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(1, 4, 7, 7, 1, (220, 160, 40))
    c.round_rect(1, 5, 13, 14, 1, (240, 190, 70))
    c.rect(2, 7, 12, 8, (250, 215, 120))
    c.line(8, 10, 13, 5, 1.8, GREEN)
    c.polygon([(10, 3), (15, 3), (15, 8)], GREEN)
    return c


def send_message():
    """A speech bubble."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.round_rect(1, 2, 15, 11, 3, shade(BLUE, -0.15))
    c.round_rect(2, 3, 14, 10, 2.3, (110, 175, 230))
    c.polygon([(4, 9), (8, 9), (3.5, 14)], shade(BLUE, -0.15))
    for x in (5, 8, 11):
        c.circle(x, 6.5, 1, WHITE)
    return c


MENU_ICON = 18


def _menu_icon(draw):
    c = Canvas(MENU_ICON, MENU_ICON, (0, 0, 0), 0)
    c.paste(draw(), 1, 1)
    return c


def pixbank_entries(Entry):
    e = []
    for rid, draw in ((514, check), (553, add_friend), (554, black_list), (555, chat_record), (556, see_info),
                      (558, unblock), (563, remark), (564, send_file), (565, send_message)):
        e.append(Entry(rid, 'ICON', lambda draw=draw: _menu_icon(draw)))
    # The presence menu's states, in the look of the state button's icons.
    for rid, kind in ((512, 'online'), (509, 'busy'), (508, 'away'), (510, 'invisible'), (511, 'offline')):
        e.append(Entry(rid, 'ICON', lambda k=kind: _menu_icon(lambda: state_icon(k))))
    return e
