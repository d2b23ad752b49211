"""Reads required.txt, the list of pictures the game asks for by name."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def load(path=os.path.join(HERE, 'required.txt')):
    entries = []          # (kind, name, options)
    tile_ranges = []
    for raw in open(path, encoding='utf-8'):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        words = line.split()
        kind = words[0]
        if kind == 'tiles':
            tile_ranges.append((int(words[1]), int(words[2])))
            continue
        opts = {'hold': []}
        for w in words[2:]:
            if '=' in w:
                k, v = w.split('=', 1)
                if k == 'hold':
                    opts['hold'].append(int(v))
                else:
                    opts[k] = int(v)
            else:
                opts[w] = True
        entries.append((kind, words[1], opts))
    out = []
    for kind, name, opts in entries:
        if kind == 'tileset':
            for a, b in tile_ranges:
                for v in range(a, b + 1):
                    out.append(('atlas', 'gfx/tiles/%s/%d.png' % (name, v), {'minw': 64, 'minh': 64, 'hold': []}))
        else:
            out.append((kind, name, opts))
    return out


def check_registry(reg):
    problems = []
    for kind, name, opts in load():
        if kind == 'file':
            if name.startswith('gfx/atlas/') or name.startswith('gfx/fonts/'):
                continue
            if name not in reg.files:
                problems.append('texture not drawn: ' + name)
        elif kind == 'atlas':
            img = reg.atlas_images.get(name)
            if img is None:
                problems.append('atlas picture not drawn: ' + name)
                continue
            if img.size[0] < opts.get('minw', 1) or img.size[1] < opts.get('minh', 1):
                problems.append('atlas picture too small: %s %dx%d' % ((name,) + img.size))
        elif kind == 'sprite':
            if name not in reg.sprites:
                problems.append('sprite not drawn: ' + name)
                continue
            frames = reg.sprites[name][1]
            if len(frames) < opts.get('frames', 1):
                problems.append('sprite %s has %d frames' % (name, len(frames)))
            w, h = reg.atlas_images[frames[0][0]].size
            if w < opts.get('minw', 1) or h < opts.get('minh', 1):
                problems.append('sprite %s is %dx%d' % (name, w, h))
            times = [t for _, t in frames]
            for i in opts['hold']:
                if i >= len(times) or times[i] != -1:
                    problems.append('sprite %s: frame %d must hold' % (name, i))
            if opts.get('held') and times[-1] != -1:
                problems.append('sprite %s: last frame must hold' % name)
            if opts.get('allheld') and any(t != -1 for t in times):
                problems.append('sprite %s: every frame must hold' % name)
        else:
            problems.append('unknown kind in required.txt: ' + kind)
    return problems
