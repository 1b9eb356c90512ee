"""The icons beside the entries of the menus: the check mark of the chosen
view, the presence menu's states, the main menu's entries, and the friend
tree's send, remark, black-list, record and information entries. Drawn in
16 x 16 and centred in the 18 x 18 that the skinned menu draws an icon at,
so it is never stretched."""

import math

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


def settings():
    """A gear."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    steel = (110, 130, 155)
    for k in range(8):
        a = math.radians(k * 45)
        c.line(8 + 4 * math.cos(a), 8 + 4 * math.sin(a), 8 + 6.3 * math.cos(a), 8 + 6.3 * math.sin(a), 2.6, steel)
    c.circle(8, 8, 5, steel)
    c.circle(8, 8, 2.2, WHITE)
    return c


def security():
    """A shield with a tick."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.polygon([(8, 1), (14, 3.5), (13.2, 9.5), (8, 15), (2.8, 9.5), (2, 3.5)], shade(BLUE, -0.25))
    c.polygon([(8, 2.6), (12.6, 4.5), (12, 9.1), (8, 13.3), (4, 9.1), (3.4, 4.5)], (110, 175, 230))
    c.line(5.5, 8, 7.3, 10, 1.6, WHITE)
    c.line(7.3, 10, 10.8, 5.8, 1.6, WHITE)
    return c


def help_mark():
    """A question mark in a round badge."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 8, 7, shade(BLUE, -0.15))
    c.circle(8, 8, 6, (90, 160, 225))
    c.arc(8, 6.3, 2.4, 180, 80, 1.7, WHITE)
    c.line(8.4, 8.6, 8, 9.8, 1.7, WHITE)
    c.circle(8, 12, 1.1, WHITE)
    return c


def suggestion():
    """A light bulb."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 6.5, 5, (225, 170, 30))
    c.circle(8, 6.5, 4, (255, 215, 80))
    c.rect(6, 10, 10, 12, (255, 215, 80))
    c.rect(5, 11, 11, 13, (150, 155, 165))
    c.rect(6, 13, 10, 15, (120, 125, 135))
    c.circle(6.5, 5, 1.2, (255, 245, 200))
    return c


def website():
    """A globe."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    sea = (110, 180, 235)
    grid = (215, 235, 250)
    c.circle(8, 8, 7, shade(BLUE, -0.25))
    c.circle(8, 8, 6, sea)
    c.ellipse(8, 8, 3, 6, grid)
    c.ellipse(8, 8, 2.2, 5.3, sea)
    c.line(2, 8, 14, 8, 0.9, grid)
    c.ellipse(5.5, 5.5, 2.4, 1.8, (110, 185, 95))
    c.ellipse(10.5, 11, 1.8, 2.2, (110, 185, 95))
    return c


def update_check():
    """Two arrows chasing each other round."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.arc(8, 8, 5, 200, 330, 2.2, GREEN)
    c.polygon([(12.5, 3.5), (14.5, 8), (10, 7.5)], GREEN)
    c.arc(8, 8, 5, 20, 150, 2.2, BLUE)
    c.polygon([(3.5, 12.5), (1.5, 8), (6, 8.5)], BLUE)
    return c


def message_manager():
    """An envelope over a page of lines."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.rect(4, 1, 14, 11, (170, 185, 200))
    c.rect(5, 2, 13, 10, WHITE)
    for y in (4, 6):
        c.rect(6, y, 12, y + 1, (150, 175, 200))
    c.rect(1, 7, 12, 15, shade(BLUE, -0.2))
    c.rect(2, 8, 11, 14, (235, 244, 252))
    c.line(2.5, 8.5, 6.5, 11.5, 1, shade(BLUE, -0.2))
    c.line(6.5, 11.5, 10.5, 8.5, 1, shade(BLUE, -0.2))
    return c


def channel():
    """A headset."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.arc(8, 8.5, 5.5, 180, 360, 1.6, INK)
    c.round_rect(1.5, 8, 5, 14, 1.2, (230, 120, 40))
    c.round_rect(11, 8, 14.5, 14, 1.2, (230, 120, 40))
    c.line(12.5, 13.5, 9, 15, 1.1, INK)
    return c


def change_user():
    """Two people, one before the other."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    back = Canvas(16, 16, (0, 0, 0), 0)
    _person(back, 6, 1, (120, 170, 215))
    c.paste(back, 0, 0)
    front = Canvas(16, 16, (0, 0, 0), 0)
    _person(front, 1, 4, shade(BLUE, -0.1))
    c.paste(front, 0, 0)
    return c


def leave():
    """The power sign."""
    c = Canvas(16, 16, (0, 0, 0), 0)
    c.circle(8, 8, 7.2, RED)
    c.arc(8, 8.5, 4, 300, 240, 1.7, WHITE)
    c.line(8, 3, 8, 8, 1.7, WHITE)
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
    # The main menu's entries, "帮助" and "使用帮助" sharing theirs.
    for rid, draw in ((505, settings), (738, security), (733, help_mark), (732, suggestion), (503, website),
                      (731, update_check), (504, message_manager), (507, channel), (501, change_user), (502, leave)):
        e.append(Entry(rid, 'ICON', lambda draw=draw: _menu_icon(draw)))
    # The presence menu's states, in the look of the state button's icons.
    for rid, kind in ((512, 'online'), (509, 'busy'), (508, 'away'), (510, 'invisible'), (511, 'offline')):
        e.append(Entry(rid, 'ICON', lambda k=kind: _menu_icon(lambda: state_icon(k))))
    return e
