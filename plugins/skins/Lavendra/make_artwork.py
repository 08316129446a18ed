#!/usr/bin/env python3
"""Draws the skin's pictures and writes the four resource lists of the skin.

    make_artwork.py OUTDIR QSSDIR

Every picture is our own simple drawing: SVG icons on a 24-unit grid whose colour follows the
state in the file name (_normal, _hover, _click, _focus, _disable, _on, _off), and small PNG
pictures (robots, batteries, switches, logos) drawn pixel by pixel. The resource lists
(toolkit_images.qrc, client_images.qrc, player_images.qrc, styles.qrc) name each file under
its resource path; the style sheets are taken from QSSDIR.
"""

import os
import re
import struct
import sys
import zlib

BANDS = ["0", "5", "6-19", "20-49", "50-59", "60-79", "80-99", "100"]


def expand(pattern):
    """Brace expansion: "a_{x,y}.svg" gives a_x.svg and a_y.svg (also nested and empty)."""
    match = re.search(r"\{([^{}]*)\}", pattern)
    if not match:
        return [pattern]
    out = []
    for alt in match.group(1).split(","):
        out.extend(expand(pattern[: match.start()] + alt + pattern[match.end():]))
    return out


def many(*patterns):
    out = []
    for p in patterns:
        out.extend(expand(p))
    return out


def bands(prefix, suffix=".png"):
    return [prefix + b + suffix for b in BANDS]


TOOLKIT = {
    "Qarvel/GUIToolKit/Images/GUIToolKit/Button": many("switch_{on,off}.png"),
    "Qarvel/GUIToolKit/Images/GUIToolKit/CheckBox": many(
        "check-box_{on,off,on_hover,off_hover}.svg", "check2-box_{on,off,on_hover,off_hover}.svg"),
    "Qarvel/GUIToolKit/Images/GUIToolKit/Dialog": many(
        "dialog_ic_{inquiry,loading,prompt,success,wrong}.svg", "tooltip_ic_Shut-down_{normal,hover,click}.svg"),
    "Qarvel/GUIToolKit/Images/GUIToolKit/HearerView": many("up.svg", "down.svg"),
    "Qarvel/GUIToolKit/Images/GUIToolKit/Label": many("pen_cursor.svg"),
}

ROBOT_PICS = many(
    "pic_{parking,pod,roller,sort}_{charging,empty}{,_exception}.png",
    "pic_parking_execute{,_exception}.png",
    "pic_{parking,pod,roller,sort}_off_line.png",
    "pic_carry_pod.png")

CLIENT = {
    "Qarvel/Lock/Images/Qarvel/Lock": many(
        "ic_mouse.svg", "model_btn_ic_lock_screen.svg", "model_btn_unlock_ic_user.svg"),
    "Qarvel/Alarm/Images/Qarvel/Alarm": many(
        "alarm_{downarrow,uparrow,ic_prompt}_{normal,hover,click}.svg", "ic_warn_{normal,click}.svg",
        "ic_warn2_{normal,disable}.svg", "ic_warn3_normal.svg"),
    "Qarvel/Login/Images/Qarvel/Login": many(
        "about_texture.svg", "ic_system{A,B,C,D}_{normal,hover}.png",
        "login_input_btn_{delete,invisible,visible}_{normal,hover,click}.svg",
        "login_input_ic_{password,username}.svg", "login_texture.svg", "logo.png", "splash_texture.svg",
        "texture_first_login.svg", "windowshift_ic_Shut-down_{normal,hover,click}.svg"),
    "Qarvel/Monitor/Images/Qarvel/Monitor": many(
        "battery.svg", "ic_list_derive_{normal,hover,click}.svg", "ic_listexport_{normal,hover,click}.svg",
        "ic_stop.svg", "list_more_{normal,click}.svg", "list_shadow.png",
        "model_circle_{off-line,on line,service,unusual}.svg")
    + bands("pic_battery")
    + ROBOT_PICS
    + many("pic_charging_pile{,_abnormal,_enable}.png", "pic_{pod,roller,sort}_carry{,_exception}.png",
           "pic_task_empty.png", "pic_workbench.png", "red_circle.svg",
           "texture_{charging_pile,device,list}.svg", "windowshift_ic_Shut-down_normal.svg",
           "windowshift_ic_shut-down_{hover,click}.svg", "workbench_more_{normal,click}.svg"),
    "Qarvel/Monitor/Images/Qarvel/Public": many("ic_add.svg"),
    "Qarvel/Public/Images/Qarvel/Public": many(
        "about_ic_{email,technical-support,url}.svg", "about_logo.png", "about_texture.svg",
        "combomenu_ic_triangle_{normal,focus}.svg", "ic_NoInformation.png", "ic_copy_{normal,click,disable}.svg",
        "ic_map-function_{normal,hover,focus}.svg", "ic_search_{normal,click}.svg", "login_input_ic_username.svg",
        "logo.png", "map_combomenu_downarrow_{normal,hover}.svg", "radio_{on,off,disable}.svg",
        "settingmenu_model_ic_{ip,port,user}.svg", "settingmenu_model_ic_{lock-screen,maint}_{normal,click-hover}.svg",
        "settingmenu_model_ic_play_{normal,hover-click}.svg", "switch_{on,off}.png",
        "tab_{fold,unfold}_{normal,hover,click}.svg", "tab_ic_{control,monitor,statistics}_{normal,hover,focus}.svg",
        "topbar_list_allow_{normal,click}.svg",
        "windowshift_ic_{Shut-down,maximize,minimize,restore,settingmenu}_{normal,hover,click}.svg"),
    "Qarvel/DashBoard/Images/Qarvel/Dashboard": bands("statistics_battery_carry_") + bands("statistics_battery_storage_"),
    "Qarvel/DashBoard/Images/Qarvel/Public": many("about_logo.png"),
    "Qarvel/Control/Images/Qarvel/Control": [
        n if n != "Control_btn_font_normal.svg" else "Control_btn_font_normal.svg.svg"
        for n in many("Control_btn_{delete,font,polyon,roam,select,text}_{normal,hover,click,disable}.svg")]
    + many("btn_back_{normal,click}.svg", "ic_control_list_arrow_{normal,disable}.svg",
           "ic_edit_{normal,click,disable}.svg", "ic_{go-on,knock-off,pause}_{normal,focus,disable}.svg",
           "ic_{off-stream,power-off}_{normal,hover,disable}.svg", "ic_sync_{normal,disable}.svg",
           "input_ic_{up,down}_{normal,hover,click}.svg"),
    "Qarvel/Control/Images/Qarvel/Control/pic_camear": many("pic_camear48.svg"),
    "Qarvel/Control/Images/Qarvel/Login": many("upgrade_background.png"),
}

PLAYER = {
    "Tovrel/Images/Tovrel": many(
        "btn_{add,delete}_{normal,hover,click,disable}.svg", "combomenu_ic_triangle2_{normal,focus}.svg",
        "ic_FF_{normal,click}.svg", "ic_FF_hover .svg", "ic_{FR,list,pause,play,playlist,stop}_{normal,hover,click}.svg",
        "ic_reverse_{normal,hover,click,focus}.svg", "ic_search_{normal,click}.svg", "ic_set_{hover,click}.svg",
        "ic_set_normal .svg", "list_delete_{normal,hover,click}.svg", "logo.png", "pic_logo.svg")
    + bands("pic_battery")
    + [n for n in ROBOT_PICS]
    + many("pic_{roller,sort}_carry{,_exception}.png", "pic_pod_carry_exception.png",
           "windowshift_ic_ moderate_{normal,hover,click}.svg",
           "windowshift_ic_{Shut-down,maximize,minimize}_{normal,hover,click}.svg"),
}

STYLES = {
    "QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit": ("QarvelGUIToolKit", [
        "Button.qss", "CheckBox.qss", "ComBox.qss", "Dialog.qss", "Label.qss", "Menu.qss", "ScrollBar.qss",
        "Table.qss"]),
    "Qarvel/Qss/Qss/Qarvel": ("Qarvel", [
        "Alarm.qss", "Control.qss", "Dashboard.qss", "Lock.qss", "Login.qss", "Monitor.qss", "Qarvel.qss"]),
    "Tovrel/Qss/Qss/Tovrel": ("Tovrel", ["Tovrel.qss"]),
}

# ---------------------------------------------------------------------------------------------
# Colours

BLUE = (47, 123, 234)
DARK_BLUE = (26, 91, 196)
SLATE = (90, 107, 133)
GREY = (184, 190, 200)
GREEN = (46, 170, 96)
RED = (226, 64, 64)
ORANGE = (240, 150, 40)
WHITE = (255, 255, 255)
LAVENDER = (150, 130, 210)


def hexc(c):
    return "#%02X%02X%02X" % c


# Icons that stand on the dark title bars, the side tab strip, the list header, the details
# header, the lock window and the player: light shapes, white under the mouse.
LIGHT_NORMAL = (196, 205, 222)
LIGHT_HOVER = (255, 255, 255)
LIGHT_CLICK = (150, 180, 255)
LIGHT_DISABLE = (104, 116, 138)


def on_dark(folder, name):
    n = name.lower()
    if folder.startswith("Tovrel/") or folder.endswith("/Lock"):
        return True
    if "/Login" in folder:
        return False
    return n.startswith(("windowshift_", "tab_", "tooltip_ic", "topbar_list_allow", "ic_listexport"))


def light_colour(name):
    base = name.rsplit(".", 1)[0].strip().lower()
    if base.endswith("_disable"):
        return LIGHT_DISABLE
    if base.endswith("_hover") or "hover-click" in base or "click-hover" in base:
        return LIGHT_HOVER
    if base.endswith("_click") or base.endswith("_focus"):
        return LIGHT_CLICK
    return LIGHT_NORMAL


def state_colour(name):
    base = name.rsplit(".", 1)[0].strip().lower()
    if base.endswith("_disable") or "off-line" in base or base.endswith("_off"):
        return GREY
    if base.endswith("_hover") or "hover-click" in base or "click-hover" in base or base.endswith("on_hover"):
        return BLUE
    if base.endswith("_click") or base.endswith("_focus") or base.endswith("_on"):
        return DARK_BLUE
    if "warn" in base or "red" in base or "unusual" in base or "wrong" in base:
        return RED
    if "success" in base or "on line" in base:
        return GREEN
    if "service" in base:
        return ORANGE
    return SLATE


# ---------------------------------------------------------------------------------------------
# SVG icons

def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (width, height, width, height, body))


def glyph(name, c):
    """The icon's shape on a 24 x 24 grid, chosen by the words of its name."""
    n = name.lower()
    s = 'stroke="%s" stroke-width="2" fill="none" stroke-linecap="round" stroke-linejoin="round"' % c
    f = 'fill="%s"' % c
    if "shut-down" in n or "delete" in n or "wrong" in n:
        return '<path d="M6 6 L18 18 M18 6 L6 18" %s/>' % s
    if "maximize" in n:
        return '<rect x="5" y="5" width="14" height="14" %s/>' % s
    if "minimize" in n:
        return '<path d="M5 16 L19 16" %s/>' % s
    if "restore" in n or "moderate" in n:
        return '<rect x="5" y="9" width="10" height="10" %s/><path d="M9 9 V5 H19 V15 H15" %s/>' % (s, s)
    if "settingmenu" in n and "windowshift" in n or "ic_set" in n:
        return '<circle cx="12" cy="12" r="3" %s/><circle cx="12" cy="12" r="8" %s stroke-dasharray="3 2"/>' % (s, s)
    if "check" in n:
        box = '<rect x="4" y="4" width="16" height="16" rx="3" %s/>' % s
        if "_on" in n:
            return box + '<path d="M8 12 L11 15 L16 9" %s/>' % s
        return box
    if "radio" in n:
        return '<circle cx="12" cy="12" r="8" %s/>' % s + ('<circle cx="12" cy="12" r="4" %s/>' % f if "_on" in n else "")
    if "search" in n:
        return '<circle cx="10" cy="10" r="6" %s/><path d="M15 15 L20 20" %s/>' % (s, s)
    if "ic_ff" in n:
        return '<path d="M4 6 L11 12 L4 18 Z M12 6 L19 12 L12 18 Z" %s/>' % f
    if "ic_fr" in n or "reverse" in n or "btn_back" in n:
        return '<path d="M20 6 L13 12 L20 18 Z M12 6 L5 12 L12 18 Z" %s/>' % f
    if "pause" in n:
        return '<rect x="7" y="5" width="3" height="14" %s/><rect x="14" y="5" width="3" height="14" %s/>' % (f, f)
    if "play" in n and "playlist" not in n or "go-on" in n:
        return '<path d="M8 5 L19 12 L8 19 Z" %s/>' % f
    if "stop" in n or "knock-off" in n:
        return '<rect x="6" y="6" width="12" height="12" rx="1" %s/>' % f
    if "list" in n or "more" in n:
        return '<path d="M5 7 H19 M5 12 H19 M5 17 H19" %s/>' % s
    if "add" in n:
        return '<path d="M12 5 V19 M5 12 H19" %s/>' % s
    if "uparrow" in n or n.startswith("up") or "_up_" in n or "fold" in n and "unfold" not in n:
        return '<path d="M6 15 L12 9 L18 15" %s/>' % s
    if "downarrow" in n or n.startswith("down") or "_down_" in n or "triangle" in n or "unfold" in n or "allow" in n:
        return '<path d="M6 9 L12 15 L18 9" %s/>' % s
    if "warn" in n or "prompt" in n or "inquiry" in n:
        return '<path d="M12 3 L22 20 H2 Z" %s/><path d="M12 9 V14 M12 17 V17.5" %s/>' % (s, s)
    if "success" in n:
        return '<circle cx="12" cy="12" r="9" %s/><path d="M8 12 L11 15 L16 9" %s/>' % (s, s)
    if "loading" in n:
        return '<path d="M12 3 A9 9 0 1 1 3 12" %s/>' % s
    if "lock" in n:
        return '<rect x="5" y="11" width="14" height="9" rx="2" %s/><path d="M8 11 V8 A4 4 0 0 1 16 8 V11" %s/>' % (s, s)
    if "user" in n or "username" in n:
        return '<circle cx="12" cy="8" r="4" %s/><path d="M4 20 A8 7 0 0 1 20 20" %s/>' % (s, s)
    if "password" in n:
        return '<circle cx="8" cy="12" r="4" %s/><path d="M12 12 H20 M17 12 V15" %s/>' % (s, s)
    if "visible" in n:
        eye = '<path d="M2 12 Q12 3 22 12 Q12 21 2 12 Z" %s/><circle cx="12" cy="12" r="3" %s/>' % (s, s)
        return eye + ('<path d="M4 20 L20 4" %s/>' % s if "invisible" in n else "")
    if "battery" in n:
        return '<rect x="3" y="7" width="16" height="10" rx="2" %s/><rect x="20" y="10" width="2" height="4" %s/>' % (s, f)
    if "circle" in n:
        return '<circle cx="12" cy="12" r="6" %s/>' % f
    if "copy" in n:
        return '<rect x="8" y="8" width="11" height="11" rx="1" %s/><path d="M5 15 V5 H15" %s/>' % (s, s)
    if "edit" in n or "pen" in n or "font" in n or "text" in n:
        return '<path d="M5 19 L6 15 L16 5 L19 8 L9 18 Z" %s/>' % s
    if "sync" in n:
        return '<path d="M19 12 A7 7 0 0 1 6 16 M5 12 A7 7 0 0 1 18 8" %s/><path d="M18 4 V8 H14" %s/>' % (s, s)
    if "power" in n or "off-stream" in n:
        return '<path d="M12 3 V12" %s/><path d="M7 6 A8 8 0 1 0 17 6" %s/>' % (s, s)
    if "polyon" in n:
        return '<path d="M5 17 L8 6 L18 5 L20 15 L11 20 Z" %s/>' % s
    if "roam" in n or "mouse" in n:
        return '<path d="M12 3 V21 M3 12 H21 M9 6 L12 3 L15 6 M9 18 L12 21 L15 18" %s/>' % s
    if "select" in n:
        return '<path d="M6 4 L18 13 L12 14 L9 20 Z" %s/>' % s
    if "camear" in n:
        return '<rect x="3" y="7" width="13" height="11" rx="2" %s/><path d="M16 11 L21 8 V17 L16 14" %s/>' % (s, s)
    if "email" in n:
        return '<rect x="3" y="6" width="18" height="12" rx="1" %s/><path d="M3 6 L12 13 L21 6" %s/>' % (s, s)
    if "url" in n or "map-function" in n or "ip" in n:
        return '<circle cx="12" cy="12" r="9" %s/><path d="M3 12 H21 M12 3 Q17 12 12 21 Q7 12 12 3" %s/>' % (s, s)
    if "port" in n or "maint" in n or "technical" in n:
        return '<path d="M14 4 A5 5 0 0 0 10 11 L4 17 L7 20 L13 14 A5 5 0 0 0 20 10 L17 11 L13 7 Z" %s/>' % s
    if "tab_ic_control" in n:
        return '<rect x="4" y="4" width="7" height="7" %s/><rect x="13" y="13" width="7" height="7" %s/>' % (s, s)
    if "tab_ic_monitor" in n:
        return '<rect x="3" y="4" width="18" height="12" rx="1" %s/><path d="M8 20 H16" %s/>' % (s, s)
    if "statistics" in n:
        return '<path d="M5 20 V12 M10 20 V6 M15 20 V10 M20 20 V4" %s/>' % s
    if "logo" in n:
        return '<circle cx="12" cy="12" r="9" %s/><path d="M8 16 L12 7 L16 16" %s/>' % (s, s)
    return '<circle cx="12" cy="12" r="8" %s/><circle cx="12" cy="12" r="2" %s/>' % (s, f)


def draw_svg(name, folder=""):
    n = name.lower()
    if "texture" in n and folder.endswith("/Monitor"):
        # Laid over the dark headers of the details dialogs and lists: faint light waves only.
        return svg(400, 300,
                   '<path d="M0 230 Q200 170 400 250 V300 H0 Z" fill="#FFFFFF" fill-opacity="0.06"/>'
                   '<path d="M0 260 Q220 200 400 280 V300 H0 Z" fill="#FFFFFF" fill-opacity="0.05"/>')
    if "texture" in n or "background" in n:
        return svg(400, 300,
                   '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
                   '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
                   '<rect width="400" height="300" fill="url(#g)"/>'
                   '<path d="M0 220 Q200 160 400 240 V300 H0 Z" fill="#FFFFFF" fill-opacity="0.25"/>'
                   % (hexc((236, 240, 248)), hexc((206, 214, 236))))
    c = hexc(light_colour(name) if on_dark(folder, name) else state_colour(name))
    return svg(24, 24, glyph(name, c))


# ---------------------------------------------------------------------------------------------
# PNG pictures

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c, radius=0):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                if radius:
                    cx = min(max(x, x0 + radius), x1 - 1 - radius)
                    cy = min(max(y, y0 + radius), y1 - 1 - radius)
                    if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
                        continue
                self.px[y][x] = c + (255,) if len(c) == 3 else c

    def circle(self, cx, cy, r, c):
        for y in range(max(0, cy - r), min(self.h, cy + r + 1)):
            for x in range(max(0, cx - r), min(self.w, cx + r + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px[y][x] = c + (255,)

    def png(self):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def band_level(name):
    for b in reversed(BANDS):
        if name.endswith(b + ".png"):
            return int(b.split("-")[-1])
    return 0


def draw_png(name):
    n = name.lower()
    if "battery" in n:
        level = band_level(name)
        cv = Canvas(40, 20)
        cv.rect(0, 2, 36, 18, SLATE, 3)
        cv.rect(2, 4, 34, 16, WHITE)
        cv.rect(36, 7, 40, 13, SLATE)
        colour = RED if level < 20 else ORANGE if level < 50 else GREEN
        cv.rect(3, 5, 3 + (30 * level) // 100, 15, colour)
        return cv.png()
    if "switch" in n:
        cv = Canvas(40, 20)
        on = n.endswith("_on.png")
        cv.rect(0, 0, 40, 20, BLUE if on else GREY, 9)
        cv.circle(30 if on else 10, 10, 7, WHITE)
        return cv.png()
    if "logo" in n:
        cv = Canvas(64, 64)
        cv.circle(32, 32, 30, LAVENDER)
        cv.circle(32, 32, 20, WHITE)
        cv.circle(32, 32, 12, DARK_BLUE)
        return cv.png()
    if "shadow" in n:
        cv = Canvas(200, 12)
        for y in range(12):
            cv.rect(0, y, 200, y + 1, (0, 0, 0, 60 - 5 * y))
        return cv.png()
    if "background" in n:
        cv = Canvas(400, 240)
        for y in range(240):
            t = y / 239.0
            cv.rect(0, y, 400, y + 1, tuple(int(a + (b - a) * t) for a, b in zip((236, 240, 248), (196, 204, 230))))
        return cv.png()
    if "nolnformation" in n or "noinformation" in n or "task_empty" in n:
        cv = Canvas(64, 64)
        cv.rect(8, 12, 56, 52, GREY, 6)
        cv.rect(14, 18, 50, 46, WHITE, 3)
        cv.rect(20, 26, 44, 29, GREY)
        cv.rect(20, 34, 38, 37, GREY)
        return cv.png()
    if "ic_system" in n:
        cv = Canvas(48, 48)
        cv.rect(2, 2, 46, 46, BLUE if "hover" in n else SLATE, 8)
        letter = re.search(r"ic_system([a-d])", n).group(1)
        cv.rect(10, 10, 38, 38, WHITE, 4)
        cv.rect(14, 14 + 5 * "abcd".index(letter), 34, 18 + 5 * "abcd".index(letter), DARK_BLUE)
        return cv.png()
    # Robots, piles, workbenches: a rounded body whose colour tells the state.
    if "exception" in n or "abnormal" in n:
        colour = RED
    elif "off_line" in n:
        colour = GREY
    elif "charging" in n or "enable" in n:
        colour = GREEN
    elif "carry" in n:
        colour = ORANGE
    elif "execute" in n:
        colour = BLUE
    else:
        colour = SLATE
    cv = Canvas(48, 48)
    if "charging_pile" in n:
        cv.rect(14, 4, 34, 44, colour, 4)
        cv.rect(18, 10, 30, 22, WHITE, 2)
    elif "workbench" in n:
        cv.rect(4, 14, 44, 24, colour, 2)
        cv.rect(8, 24, 12, 44, colour)
        cv.rect(36, 24, 40, 44, colour)
    else:
        cv.rect(6, 10, 42, 40, colour, 6)
        cv.circle(14, 40, 4, SLATE)
        cv.circle(34, 40, 4, SLATE)
        kind = next((k for k in ("pod", "roller", "sort", "parking") if "pic_" + k in n), "pod")
        mark = {"pod": (16, 16, 32, 24), "roller": (12, 18, 36, 22), "sort": (20, 14, 28, 30),
                "parking": (18, 18, 30, 30)}[kind]
        cv.rect(*mark, c=WHITE)
        if "carry" in n:
            cv.rect(10, 2, 38, 8, ORANGE, 2)
    return cv.png()


# ---------------------------------------------------------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    # Only rewrite what changed, so the resource compiler runs again only when it must.
    if os.path.exists(path):
        with open(path, "rb") as f:
            old = f.read()
        if old == (data if isinstance(data, bytes) else data.encode("utf-8")):
            return
    with open(path, mode) as f:
        f.write(data)


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def qrc(entries):
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/">']
    for alias, path in entries:
        lines.append('    <file alias="%s">%s</file>' % (xml_escape(alias), xml_escape(path)))
    lines += ["</qresource>", "</RCC>", ""]
    return "\n".join(lines)


def main():
    out, qss = sys.argv[1], sys.argv[2]
    total = 0
    for list_name, tree in (("toolkit_images", TOOLKIT), ("client_images", CLIENT), ("player_images", PLAYER)):
        entries = []
        for folder, names in tree.items():
            assert len(set(names)) == len(names), folder
            for name in names:
                alias = folder + "/" + name
                target = os.path.join(out, "images", alias)
                write(target, draw_svg(name, folder) if name.endswith(".svg") else draw_png(name))
                entries.append((alias, os.path.abspath(target)))
        write(os.path.join(out, list_name + ".qrc"), qrc(entries))
        total += len(entries)
    entries = []
    for folder, (product, names) in STYLES.items():
        for name in names:
            entries.append((folder + "/" + name, os.path.abspath(os.path.join(qss, product, name))))
    write(os.path.join(out, "styles.qrc"), qrc(entries))
    total += len(entries)
    assert total == 380, total


if __name__ == "__main__":
    main()
