"""The objects the outposts ask the hero to destroy: radar dishes, transmitters,
fuel dumps, armouries and the droid beacons of the final mission. Each is a
64 x 64 destructable picture standing on its bottom edge."""
import art
from art import Pic, ell, rect, rrect, poly, line, rgb, lighten, darken

STEEL = rgb('#7a8696')
DARK = rgb('#3a4250')
HAZARD = rgb('#f0c020')


def _foot(pic, x0, x1):
    """A steel footing along the bottom, with a hazard-striped edge."""
    pic.part(rect([x0, 56, x1, 63]), DARK)
    pic.part(rect([x0 + 2, 57, x1 - 2, 61]), STEEL, gradient=0.3)
    d = pic.draw()
    for x in range(x0 + 2, x1 - 2, 8):
        d.polygon([(x, 61), (x + 4, 61), (x + 8, 57), (x + 4, 57)], fill=HAZARD + (255,))


def radar_dish(light):
    pic = Pic(64, 64)
    _foot(pic, 14, 49)
    pic.part(rect([28, 34, 35, 56]), DARK)                     # the mast
    pic.part(rect([30, 34, 33, 56]), STEEL, gradient=0.5)
    pic.part(poly([(20, 44), (43, 44), (38, 38), (25, 38)]), STEEL)   # the turntable
    # the dish, tilted up and to the left, seen from its concave side
    pic.part(ell([4, 2, 52, 40]), darken(STEEL, 0.35))
    pic.part(ell([7, 4, 49, 37]), lighten(STEEL, 0.35), gradient=0.55)
    pic.part(ell([15, 11, 41, 30]), lighten(STEEL, 0.15), strength=-0.6)
    d = pic.draw()
    for k in range(3):                                          # the dish's ribs
        d.arc([11 + k * 6, 6 + k * 5, 45 - k * 6, 35 - k * 5], 200, 340, fill=darken(STEEL, 0.15) + (255,))
    for x, y in ((9, 22), (46, 18), (30, 37)):                  # the feed's three struts
        pic.part(line([(x, y), (29, 17)], 1), DARK)
    pic.part(ell([25, 13, 33, 21]), DARK)                       # the feed horn
    pic.part(ell([27, 15, 31, 19]), rgb('#ff4030') if light else rgb('#602028'), strength=1.2)
    img = art.outline(pic.img)
    return art.add_glow(img, rgb('#ff6040'), 2, 0.6) if light else img


def transmitter(light):
    pic = Pic(64, 64)
    _foot(pic, 8, 55)
    pic.part(rrect([12, 26, 51, 56], 3), DARK)                  # the cabinet
    pic.part(rect([15, 29, 48, 53]), STEEL, gradient=0.35)
    for y in (33, 39, 45):                                      # its vents
        pic.part(rect([18, y, 33, y + 2]), darken(STEEL, 0.45))
    pic.part(rect([37, 31, 46, 40]), rgb('#1a2430'))           # a signal screen
    d = pic.draw()
    d.line([(38, 37), (40, 34), (42, 38), (45, 33)], fill=(80, 255, 140, 255), width=1)
    pic.part(ell([38, 44, 44, 50]), rgb('#40ff70') if light else rgb('#208038'), strength=1.2)
    # the aerial: a lattice mast with two cross arms and a tip light
    pic.part(line([(31, 26), (31, 4)], 3), DARK)
    pic.part(line([(24, 12), (38, 12)], 2), DARK)
    pic.part(line([(21, 19), (41, 19)], 2), DARK)
    for x0, x1 in ((24, 31), (38, 31)):
        pic.part(line([(x0, 12), (x1, 19)], 1), STEEL)
    pic.part(ell([28, 0, 34, 6]), rgb('#ff4030') if light else rgb('#602028'), strength=1.2)
    img = art.outline(pic.img)
    return art.add_glow(img, rgb('#ff5030'), 2, 0.5) if light else img


def fuel_dump():
    pic = Pic(64, 64)
    _foot(pic, 2, 61)
    red = rgb('#b8302a')
    # two fuel drums and a tank behind them
    pic.part(rrect([16, 2, 58, 40], 8), darken(red, 0.35))
    pic.part(rrect([18, 4, 56, 38], 7), red, gradient=0.45)
    pic.part(rect([18, 16, 56, 22]), HAZARD)
    d = pic.draw()
    for x in range(18, 56, 8):
        d.polygon([(x, 22), (x + 4, 22), (x + 8, 16), (x + 4, 16)], fill=(40, 40, 40, 255))
    for x0 in (4, 28):
        pic.part(rrect([x0, 30, x0 + 22, 57], 4), darken(red, 0.4))
        pic.part(rrect([x0 + 2, 32, x0 + 20, 55], 3), lighten(red, 0.1), gradient=0.45)
        for y in (38, 48):
            pic.part(rect([x0 + 2, y, x0 + 20, y + 1]), darken(red, 0.45))
    # a flame sign on the front drum
    pic.part(rect([32, 39, 44, 47]), rgb('#f4f4f0'))
    pic.part(poly([(38, 40), (42, 46), (34, 46)]), rgb('#e04020'))
    pic.part(rect([46, 6, 50, 12]), DARK)                        # the tank's valve
    return art.outline(pic.img)


def armoury():
    pic = Pic(64, 64)
    _foot(pic, 2, 61)
    olive = rgb('#59653a')
    # a weapons locker with a rack of shells beside it
    pic.part(rrect([4, 6, 40, 57], 3), darken(olive, 0.45))
    pic.part(rect([7, 9, 37, 54]), olive, gradient=0.35)
    pic.part(rect([21, 9, 22, 54]), darken(olive, 0.5))          # the locker's two doors
    for x in (16, 26):
        pic.part(rect([x, 28, x + 2, 36]), lighten(STEEL, 0.3))
    d = pic.draw()
    d.rectangle([10, 14, 18, 19], fill=(232, 228, 200, 255))   # stencils
    d.rectangle([25, 14, 34, 19], fill=(232, 228, 200, 255))
    # shells in a rack
    pic.part(rect([42, 30, 62, 57]), DARK)
    for x in (44, 50, 56):
        pic.part(rrect([x, 20, x + 4, 48], 2), rgb('#d8a040'), gradient=0.5)
        pic.part(rect([x, 40, x + 4, 48]), rgb('#a8703a'))
    pic.part(rect([42, 48, 62, 52]), STEEL)
    return art.outline(pic.img)


def droid_beacon(glow):
    pic = Pic(64, 64)
    _foot(pic, 10, 53)
    # a pylon holding up a great red eye, like the droids' own
    pic.part(poly([(18, 56), (46, 56), (38, 30), (26, 30)]), DARK)
    pic.part(poly([(22, 54), (42, 54), (36, 32), (28, 32)]), STEEL, gradient=0.4)
    for y in (38, 46):
        pic.part(rect([25, y, 39, y + 2]), darken(STEEL, 0.45))
    pic.part(ell([12, 2, 52, 34]), DARK)
    pic.part(ell([15, 5, 49, 31]), rgb('#e8ecf0'), gradient=0.5)
    iris = rgb('#ff3040') if glow else rgb('#c02030')
    pic.part(ell([22, 10, 42, 28]), iris, strength=1.2)
    pic.part(ell([28, 15, 36, 23]), rgb('#200810'))
    d = pic.draw()
    d.ellipse([29, 13, 32, 16], fill=(255, 255, 255, 230))
    for x in (14, 50):                                           # fins
        pic.part(rect([x - 2, 16, x + 2, 20]), STEEL)
    img = art.outline(pic.img)
    return art.add_glow(img, rgb('#ff3040'), 3, 0.9 if glow else 0.4)


def build(reg):
    reg.sprite('structures', 'RadarDish', [radar_dish(True), radar_dish(False)], [40, 40])
    reg.sprite('structures', 'Transmitter', [transmitter(True), transmitter(False)], [24, 24])
    reg.sprite('structures', 'FuelDump', [fuel_dump()], -1)
    reg.sprite('structures', 'Armoury', [armoury()], -1)
    reg.sprite('structures', 'DroidBeacon', [droid_beacon(True), droid_beacon(False)], [30, 30])
