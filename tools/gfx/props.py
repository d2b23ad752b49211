"""Machines that missions ask the hero to destroy (destructables named by a
world's "spriteName"): the underground's crystal drill, slime pump and
generator."""
import math

import art
from art import Pic, ell, rect, rrect, poly, line, rgb, mix, lighten, darken

STEEL = rgb('#7a8696')
DARK = rgb('#3a4250')
HAZARD = rgb('#f0c020')
RUST = rgb('#b8642e')
CRYSTAL = rgb('#58e8e0')
SLIME = rgb('#7ad838')
LAVA = rgb('#ff8a20')


def crystal_drill(frame):
    """A drilling rig boring down into the floor: a timber-and-steel tower, a
    motor housing with a warning lamp, and a spiral bit whose turns move with
    the frame; crystal chips fly from the hole."""
    w, h = 64, 96
    pic = Pic(w, h)
    # tower legs and cross braces
    for x0 in (6, 52):
        pic.part(rect([x0, 4, x0 + 5, 70]), darken(RUST, 0.25), gradient=0.2)
    d = pic.draw()
    for y in (14, 34, 54):
        pic.part(line([(9, y), (55, y + 16)], 3), darken(RUST, 0.4))
        pic.part(line([(55, y), (9, y + 16)], 3), darken(RUST, 0.4))
    pic.part(rect([2, 0, 61, 7]), DARK)
    pic.part(rect([4, 1, 59, 5]), STEEL, gradient=0.4)
    # motor housing
    pic.part(rrect([14, 18, 49, 46], 4), HAZARD, gradient=0.35)
    pic.part(rect([14, 40, 49, 46]), darken(HAZARD, 0.35))
    d = pic.draw()
    for x in range(14, 50, 8):
        d.polygon([(x, 40), (x + 4, 40), (x + 8, 46), (x + 4, 46)], fill=(40, 36, 30, 255))
    pic.part(rrect([20, 24, 43, 34], 2), DARK)
    for i in range(3):
        d.line([(23 + i * 7, 26), (23 + i * 7, 32)], fill=lighten(STEEL, 0.2) + (255,), width=2)
    lamp = rgb('#ff3020') if frame % 2 == 0 else rgb('#801810')
    pic.part(ell([28, 11, 36, 19]), lamp, strength=1.1)
    # shaft and spiral bit
    pic.part(rect([28, 46, 35, 60]), STEEL, gradient=0.3)
    pic.part(poly([(22, 60), (41, 60), (32, 95)]), lighten(STEEL, 0.15), gradient=0.5)
    d = pic.draw()
    for k in range(6):
        y = 61 + ((k * 6 + frame * 2) % 33)
        half = max(1, int(9.5 * (95 - y) / 35))
        d.line([(32 - half, y), (32 + half, y + 3)], fill=darken(STEEL, 0.45) + (255,), width=2)
    # crystal chips around the hole
    for k, (x, y, s) in enumerate(((12, 84, 5), (50, 86, 4), (6, 90, 3), (57, 91, 3))):
        dx = (1 if (frame + k) % 2 else -1) * (frame % 3)
        pic.part(poly([(x + dx - s, y + s), (x + dx, y - s - 2), (x + dx + s, y + s)]), CRYSTAL, strength=1.2)
    img = art.outline(pic.img)
    return art.add_glow(img, CRYSTAL, radius=2, strength=0.4)


def slime_pump(frame):
    """A squat pump that draws slime from the river: a green glass tank, a
    piston that rises and falls with the frame, and pipes on both sides."""
    w, h = 80, 80
    pic = Pic(w, h)
    stroke = (0, 6, 12, 6)[frame % 4]
    # base plate and pipes
    pic.part(rect([0, 70, 79, 79]), DARK)
    pic.part(rect([2, 71, 77, 75]), STEEL, gradient=0.3)
    for x0 in (0, 66):
        pic.part(rect([x0, 46, x0 + 13, 56]), darken(STEEL, 0.1), gradient=0.4)
        pic.part(rect([x0 + 3, 44, x0 + 10, 58]), DARK)
    # tank
    pic.part(rrect([14, 26, 65, 70], 6), darken(SLIME, 0.55))
    level = 40 + stroke // 2
    pic.part(rrect([18, level, 61, 66], 4), SLIME, gradient=0.4, strength=1.1)
    d = pic.draw()
    for (x, y, r) in ((26, 58, 3), (40, 52 + stroke // 3, 2), (52, 61, 3), (33, 47 + stroke // 2, 2)):
        d.ellipse([x - r, y - r, x + r, y + r], fill=lighten(SLIME, 0.5) + (255,))
    pic.part(rect([14, 24, 65, 30]), STEEL, gradient=0.3)
    # piston
    top = 4 + stroke
    pic.part(rect([34, top + 8, 45, 26]), lighten(STEEL, 0.2), gradient=0.5)
    pic.part(rrect([26, top, 53, top + 10], 3), HAZARD, gradient=0.3)
    d = pic.draw()
    for x in range(26, 54, 7):
        d.polygon([(x, top + 7), (x + 3, top + 7), (x + 6, top + 10), (x + 3, top + 10)], fill=(40, 36, 30, 255))
    img = art.outline(pic.img)
    return art.add_glow(img, SLIME, radius=2, strength=0.35)


def generator(frame):
    """A turbine generator of the magma works: a steel drum on a plinth with
    glowing coils that pulse with the frame, cooling fins and a gauge."""
    w, h = 96, 96
    pic = Pic(w, h)
    pulse = (0.0, 0.35, 0.7, 0.35)[frame % 4]
    pic.part(rect([4, 78, 91, 95]), DARK)
    pic.part(rect([6, 80, 89, 88]), STEEL, gradient=0.3)
    d = pic.draw()
    for x in range(6, 90, 10):
        d.polygon([(x, 89), (x + 5, 89), (x + 10, 94), (x + 5, 94)], fill=HAZARD + (255,))
    # drum
    pic.part(rrect([10, 14, 85, 78], 10), STEEL, gradient=0.45)
    for x in range(16, 82, 9):
        pic.part(rect([x, 18, x + 3, 74]), darken(STEEL, 0.25))
    # coils
    glow = mix(darken(LAVA, 0.3), lighten(LAVA, 0.4), pulse)
    for y in (26, 44, 62):
        pic.part(rrect([20, y, 75, y + 8], 3), glow, strength=1.3)
    # cap, gauge and cable
    pic.part(rrect([30, 2, 65, 16], 4), DARK)
    pic.part(ell([40, 4, 55, 15]), rgb('#f4f0e0'))
    d = pic.draw()
    ang = math.radians(200 + frame * 35)
    d.line([(47, 10), (47 + 6 * math.cos(ang), 10 + 6 * math.sin(ang))], fill=(200, 30, 20, 255), width=2)
    img = art.outline(pic.img)
    return art.add_glow(img, LAVA, radius=3, strength=0.3 + pulse * 0.5)


def build(reg):
    reg.sprite('props', 'CrystalDrill', [crystal_drill(i) for i in range(3)], 6)
    reg.sprite('props', 'SlimePump', [slime_pump(i) for i in range(4)], 10)
    reg.sprite('props', 'Generator', [generator(i) for i in range(4)], 8)
