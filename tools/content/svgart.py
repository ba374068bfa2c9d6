"""Colour helpers shared by the SVG variants generators (importable from a
generator that tools/content/write_variants.py runs)."""
import math
import shutil
import struct
import subprocess
import zlib


def shade(colour, factor):
    """The colour "#RRGGBB" darkened (factor < 1) or lightened towards white
    (factor > 1)."""
    rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    if factor <= 1:
        rgb = [round(c * factor) for c in rgb]
    else:
        rgb = [round(c + (255 - c) * (factor - 1)) for c in rgb]
    return "#" + "".join("%02X" % max(0, min(255, c)) for c in rgb)


# The soft shadow every drawn object casts down and to the right, as a filter
# element for a picture's <defs>; shapes take it with filter="url(#shadow)".
SHADOW_FILTER = """<filter id="shadow" x="-30%" y="-30%" width="170%" height="170%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="1.5"/>
      <feOffset dx="3" dy="4"/>
      <feComponentTransfer><feFuncA type="linear" slope="0.25"/></feComponentTransfer>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>"""


# Outlined shapes: each has a 2 px outline in a darker shade of its fill.
def line(colour):
    return shade(colour, 0.72)


def fmt(points):
    return " ".join("%g,%g" % p for p in points)


def poly(points, fill, width=2):
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (
        fmt(points), fill, line(fill), width)


def rect(x, y, w, h, fill, r=0, width=2):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (
        x, y, w, h, r, fill, line(fill), width)


def circle(x, y, r, fill, width=2):
    return '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (x, y, r, fill, line(fill), width)


def ellipse(x, y, rx, ry, fill, width=2, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g"%s/>' % (
        x, y, rx, ry, fill, line(fill), width, extra)


def path(d, fill, width=2):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (d, fill, line(fill), width)


# ---- Hidden-object pictures --------------------------------------------------
# A hidden object stands behind covers: things of the room in front of it. The
# covers are drawn into the background picture (which holds no objects), and
# the same shapes are cut out of the object's own picture, so the object seems
# to stand behind them and the pixels a click finds it on are the ones a player
# sees. The object's picture is cropped to the pixels left; the scene places
# it at the crop's top left corner.
#
# A cover shape, in picture coordinates:
#   ("rect", x, y, w, h, rx, fill)   ("ellipse", cx, cy, rx, ry, fill)
#   ("poly", [(x, y), ...], fill)   ("tilted", cx, cy, rx, ry, degrees, fill)
# Each is drawn with the usual 2 px outline, which the cut takes too.

def cover_shape(shape, fill=None, outline=None):
    """The SVG of one cover shape; fill and outline replace its colours (the
    cut draws the shapes in black)."""
    kind = shape[0]
    colour = fill or shape[-1]
    stroke = outline or line(shape[-1])
    if kind == "rect":
        _k, x, y, w, h, rx, _f = shape
        return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="2"/>' % (
            x, y, w, h, rx, colour, stroke)
    if kind == "ellipse":
        _k, cx, cy, rx, ry, _f = shape
        return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="2"/>' % (
            cx, cy, rx, ry, colour, stroke)
    if kind == "tilted":
        _k, cx, cy, rx, ry, a, _f = shape
        return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" transform="rotate(%g %g %g)" fill="%s" stroke="%s" '
                'stroke-width="2"/>' % (cx, cy, rx, ry, a, cx, cy, colour, stroke))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
        fmt(shape[1]), colour, stroke)


def covers_svg(covers):
    """The covers as the background draws them, each with its shadow."""
    return "".join('<g filter="url(#shadow)">%s</g>' % "".join(cover_shape(s) for s in cover) for cover in covers)


SHADOW_MARGIN = 6  # how far right and down an object's shadow reaches
STRIP_PADDING = 8  # the room a find strip's cell leaves round its object, inside its tile


def _alpha_box(png, threshold=20):
    """The box (x, y, width, height) of the pixels of an 8-bit RGBA PNG whose
    alpha is above the threshold (the one a sprite's click test uses); None
    when there are none."""
    width, height = struct.unpack(">II", png[16:24])
    if png[24] != 8 or png[25] != 6 or png[28] != 0:
        raise ValueError("expected an 8-bit RGBA picture without interlacing")
    data, at = b"", 8
    while at < len(png):
        size, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"IDAT":
            data += png[at + 8:at + 8 + size]
        at += 12 + size
    raw = zlib.decompress(data)
    stride = width * 4
    previous = bytearray(stride)
    box = None
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            if line[x * 4 + 3] > threshold:
                box = (x, row, x, row) if box is None else (min(box[0], x), min(box[1], row), max(box[2], x),
                                                           max(box[3], row))
        previous = line
    return None if box is None else (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)


def _object_svg(box, x, y, scale, body, covers):
    bx, by, bw, bh = box
    cut = "".join(cover_shape(s, "#000000", "#000000") for cover in covers for s in cover)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{bw}" height="{bh}" viewBox="{bx} {by} {bw} {bh}">'
            '<defs>{shadow}<mask id="cut" maskUnits="userSpaceOnUse" x="{bx}" y="{by}" width="{bw}" '
            'height="{bh}"><rect x="{bx}" y="{by}" width="{bw}" height="{bh}" fill="#FFFFFF"/>{cut}</mask></defs>'
            '<g mask="url(#cut)"><g filter="url(#shadow)"><g transform="translate({x} {y}) scale({s})">{body}</g>'
            '</g></g></svg>\n').format(bx=bx, by=by, bw=bw, bh=bh, shadow=SHADOW_FILTER, cut=cut, x=x, y=y, s=scale,
                                        body=body)


def hidden_object_svg(x, y, scale, w, h, body, covers):
    """An object's picture: its body (drawn in a w x h box of its own) at
    (x, y) in the picture, scaled, with the covers cut out and cropped to
    the pixels left that a click takes. Returns (SVG, crop box in the
    picture). Drawn once with rsvg-convert, the tool that draws the content,
    to find the crop."""
    area = (int(x), int(y), int(x + w * scale + SHADOW_MARGIN + 1) - int(x),
            int(y + h * scale + SHADOW_MARGIN + 1) - int(y))
    tool = shutil.which("rsvg-convert")
    if not tool:
        raise RuntimeError("the hidden objects' pictures need rsvg-convert")
    png = subprocess.run([tool], input=_object_svg(area, x, y, scale, body, covers).encode("ascii"),
                         stdout=subprocess.PIPE, check=True).stdout
    shown = _alpha_box(png)
    if shown is None:
        raise ValueError("an object at (%g, %g) is hidden whole" % (x, y))
    crop = (area[0] + shown[0], area[1] + shown[1], shown[2], shown[3])
    return _object_svg(crop, x, y, scale, body, covers), crop


def find_strip_svg(objects, cell):
    """A row of the objects as they stand in the room (their own shapes and
    colours, uncovered), one square cell each: what to look for. Drawn over
    find_tiles_svg, which gives every object, dark or light, a light ground.
    objects: (w, h, body) in order."""
    cells = []
    for i, (w, h, body) in enumerate(objects):
        s = (cell - STRIP_PADDING) / max(w, h)
        cells.append('<g transform="translate({:g} {:g}) scale({:g})">{}</g>'.format(
            i * cell + (cell - w * s) / 2, (cell - h * s) / 2, s, body))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{b}</svg>\n'
            .format(w=cell * len(objects), h=cell, b="".join(cells)))


def find_tiles_svg(count, cell):
    """The light tiles under the find strip's cells (the UI panel colours)."""
    tiles = "".join('<rect x="{:g}" y="1" width="{:g}" height="{:g}" rx="6" fill="#FFF8EC" stroke="#C7A46B" '
                    'stroke-width="1.5"/>'.format(i * cell + 1, cell - 2, cell - 2) for i in range(count))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{b}</svg>\n'
            .format(w=cell * count, h=cell, b=tiles))


def hidden_object_files(objects, covers, scene_path, strip_cell=0):
    """The pictures Objects/<Name>.svg of a location's hidden objects, and
    FindStrip.svg (the objects in cells of strip_cell) over FindTiles.svg
    (their light ground) when strip_cell is given; fails when the scene does not place each picture at its crop.
    objects: (name, x, y, scale, w, h, body, names of its covers);
    covers: {name: cover shapes}."""
    files, crops = {}, {}
    for name, x, y, scale, w, h, body, names in objects:
        files["Objects/%s.svg" % name], crops[name] = hidden_object_svg(x, y, scale, w, h, body,
                                                                       [covers[c] for c in names])
    check_object_positions(scene_path, crops)
    if strip_cell:
        files["FindStrip.svg"] = find_strip_svg([o[4:7] for o in objects], strip_cell)
        files["FindTiles.svg"] = find_tiles_svg(len(objects), strip_cell)
        check_strip_marks(scene_path, [o[0] for o in objects], strip_cell)
    return files


def read_object_positions(scene_path):
    """{name: (x, y)} of the sprites under HitObjects in a scene file."""
    import xml.etree.ElementTree as ET
    root = ET.parse(scene_path).getroot()
    positions = {}
    for node in root.iter("SceneNode"):
        props = {p.get("Name"): p.get("Value") for p in node.findall("Properties/*")}
        if props.get("Name") != "HitObjects":
            continue
        for child in node.findall("SceneNode"):
            cprops = {p.get("Name"): p.get("Value") for p in child.findall("Properties/*")}
            x, y = cprops["Position"].split(";")[:2]
            positions[cprops["Name"]] = (float(x), float(y))
    return positions


def check_strip_marks(scene_path, names, cell):
    """Fails the content build when the find strip's found marks (the
    children of FindStrip, named after the objects) do not lie over their
    objects' cells: the game marks a found object by the mark's name."""
    import xml.etree.ElementTree as ET
    root = ET.parse(scene_path).getroot()
    marks = {}
    for node in root.iter("SceneNode"):
        props = {p.get("Name"): p.get("Value") for p in node.findall("Properties/*")}
        if props.get("Name") != "FindStrip":
            continue
        for child in node.findall("SceneNode"):
            cprops = {p.get("Name"): p.get("Value") for p in child.findall("Properties/*")}
            x, y = cprops["Position"].split(";")[:2]
            marks[cprops["Name"]] = (float(x), float(y))
    wrong = ["%s at %s, its cell at (%d, 0)" % (name, marks.get(name), i * cell)
             for i, name in enumerate(names) if marks.get(name) != (i * cell, 0)]
    if wrong or set(marks) != set(names):
        raise ValueError("%s marks the find strip wrongly: %s" % (scene_path, "; ".join(wrong) or "other names"))


def check_object_positions(scene_path, crops):
    """Fails the content build when the scene does not place each object at
    its crop's corner (the scene is edited by hand, the crops follow the
    covers)."""
    placed = read_object_positions(scene_path)
    wrong = ["%s at %s, its picture starts at (%d, %d)" % (name, placed.get(name), crop[0], crop[1])
             for name, crop in crops.items() if placed.get(name) != (crop[0], crop[1])]
    if wrong or set(placed) != set(crops):
        raise ValueError("%s places the hidden objects wrongly: %s" % (scene_path, "; ".join(wrong) or
                                                                        "other names"))
