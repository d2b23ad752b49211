"""Collects every picture the generators draw, packs the atlas and writes the
atlas index, the sprite files and the loose textures."""
import json
import os

from PIL import Image


class Registry:
    def __init__(self):
        self.atlas_images = {}      # atlas name -> RGBA image
        self.sprites = {}           # sprite name -> (file group, [(content, time)])
        self.files = {}             # path under data/ -> RGBA image

    def atlas(self, name, img):
        if name in self.atlas_images:
            raise ValueError('atlas picture drawn twice: %s' % name)
        if img.size[0] <= 0 or img.size[1] <= 0:
            raise ValueError('empty atlas picture: %s' % name)
        self.atlas_images[name] = img.convert('RGBA')
        return name

    def sprite(self, group, name, frames, times):
        """frames: images (entered as gfx/sprites/<name>/<i>.png) or atlas
        names already entered. times: one int per frame, or one for all."""
        if name in self.sprites:
            raise ValueError('sprite defined twice: %s' % name)
        if isinstance(times, int):
            times = [times] * len(frames)
        if len(times) != len(frames) or not frames:
            raise ValueError('sprite %s: %d frames, %d times' % (name, len(frames), len(times)))
        entries = []
        for i, (f, t) in enumerate(zip(frames, times)):
            if isinstance(f, str):
                content = f
            else:
                content = self.atlas('gfx/sprites/%s/%d.png' % (name, i), f)
            entries.append((content, int(t)))
        self.sprites[name] = (group, entries)

    def file(self, path, img):
        self.files[path] = img

    # ------------------------------------------------------------------
    def pack(self, max_size=4096, pad=2):
        """Shelf packing, tallest first. Returns (atlas image, rects)."""
        items = sorted(self.atlas_images.items(),
                       key=lambda kv: (-kv[1].size[1], -kv[1].size[0], kv[0]))
        for width in (2048, 4096):
            rects = {}
            x = y = shelf_h = 0
            ok = True
            for name, img in items:
                w, h = img.size
                if w + pad > width:
                    ok = False
                    break
                if x + w + pad > width:
                    y += shelf_h
                    x = shelf_h = 0
                rects[name] = (x + pad // 2, y + pad // 2, w, h)
                x += w + pad
                shelf_h = max(shelf_h, h + pad)
            height = y + shelf_h
            if ok and height <= max_size:
                break
        else:
            raise RuntimeError('the atlas does not fit in %dx%d' % (max_size, max_size))
        # round the height up to a multiple of 64 to keep the texture tidy
        height = (height + 63) // 64 * 64
        sheet = Image.new('RGBA', (width, height), (0, 0, 0, 0))
        for name, img in self.atlas_images.items():
            rx, ry, w, h = rects[name]
            sheet.paste(img, (rx, ry))
        return sheet, rects

    def write(self, out):
        sheet, rects = self.pack()
        os.makedirs(os.path.join(out, 'gfx', 'atlas'), exist_ok=True)
        os.makedirs(os.path.join(out, 'atlas'), exist_ok=True)
        sheet.save(os.path.join(out, 'gfx', 'atlas', 'atlas.png'), optimize=False, compress_level=6)
        index = [{'filename': name, 'x': rects[name][0], 'y': rects[name][1],
                  'w': rects[name][2], 'h': rects[name][3]}
                 for name in self.atlas_images]
        with open(os.path.join(out, 'atlas', 'atlas.json'), 'w', newline='\n') as f:
            json.dump(index, f, indent=1)
            f.write('\n')

        sprite_dir = os.path.join(out, 'sprites')
        os.makedirs(sprite_dir, exist_ok=True)
        groups = {}
        for name, (group, entries) in self.sprites.items():
            groups.setdefault(group, []).append(
                {'name': name, 'frame': [{'time': t, 'content': c} for c, t in entries]})
        for group, sprites in groups.items():
            with open(os.path.join(sprite_dir, group + '.json'), 'w', newline='\n') as f:
                json.dump(sprites, f, indent=1)
                f.write('\n')

        for path, img in self.files.items():
            full = os.path.join(out, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            if path.endswith('.jpg'):
                img.convert('RGB').save(full, quality=88)
            else:
                img.save(full, optimize=False, compress_level=6)
        return sheet.size
