"""The information panel's building icons, "<record Name>.png", 64 x 64: the
level-world picture of each building kind at each of its levels, framed on
the building, and a kind's icon ("Camping.png") its first level (run by
tools/content/write_variants.py). Winter levels show "<record Name>_snow.png":
the same picture on snowy ground, with a drift in front and falling flakes.
"""
import os
import re

OTHERS = {
    "Cafe": '<rect x="12" y="28" width="40" height="26" fill="#F6E7C8" stroke="#8C6A3B" stroke-width="2"/><path d="M8 30 H56 L50 20 H14 Z" fill="#F08A5D" stroke="#B65A33" stroke-width="2"/><rect x="26" y="38" width="12" height="16" fill="#8C6A3B"/>',
    "Garden": '<circle cx="22" cy="28" r="12" fill="#7BC043" stroke="#5E9A30" stroke-width="2"/><circle cx="42" cy="32" r="10" fill="#7BC043" stroke="#5E9A30" stroke-width="2"/><circle cx="32" cy="46" r="5" fill="#F08A5D"/><circle cx="18" cy="48" r="4" fill="#8E7DBE"/>',
    "TruckStation": '<rect x="6" y="26" width="30" height="26" fill="#B8B0A5" stroke="#6B655E" stroke-width="2"/><rect x="36" y="34" width="22" height="18" rx="3" fill="#F9A03F" stroke="#C77A24" stroke-width="2"/><circle cx="44" cy="54" r="4" fill="#34495E"/><circle cx="16" cy="54" r="4" fill="#34495E"/>',
    "BuildingPlace": '<rect x="8" y="30" width="48" height="24" rx="4" fill="#B8B0A5" stroke="#6B655E" stroke-width="2" stroke-dasharray="5 3"/><path d="M32 14 V30 M24 22 H40" stroke="#2E8B57" stroke-width="4" stroke-linecap="round"/>',
}


def svg(body):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">%s</svg>\n' % body


# The later kinds' icons are their level-world pictures, framed on the building.
LATER = ["Camping1", "Camping2", "Camping3", "Hostel1", "Hostel2", "GuestHouse1", "GuestHouse2", "BusinessHotel1", "BusinessHotel2", "BusinessHotel3", "HotelN51", "HotelN52", "HotelN53", "HotelN61",
         "HotelN62", "HotelN63", "CityMall", "AquaPark", "Statue", "Memorial", "REAgency", "PRAgency",
         "FishingCenter", "ObservationPoint", "Pyramid", "Station", "Headquarters"]
KIND_ICON = {"Camping": "Camping1", "Hostel": "Hostel1", "GuestHouse": "GuestHouse1", "BusinessHotel": "BusinessHotel1", "HotelN5": "HotelN51", "HotelN6": "HotelN61"}


WORLD = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..",
                                      "Buildings", "levels", "common", "World", "World.variants.py"))
# Files this generator reads besides itself; the build reruns it when they change.
INPUTS = [WORLD]


def world_pictures():
    import importlib.util
    spec = importlib.util.spec_from_file_location("world", WORLD)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.variants()


def framed(picture):
    # The 160 x 176 picture's building part, fitted into the 64 x 64 icon.
    inner = picture.replace('<svg xmlns="http://www.w3.org/2000/svg" width="160" height="176" viewBox="0 0 160 176">',
                            '<svg x="0" y="0" width="64" height="64" viewBox="4 20 152 152">')
    return '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">%s</svg>\n' % inner


SNOW, SNOW_SHADOW = "#F5F8FC", "#C9D6E3"
# The ground under snow: the world picture's lot (the place's footprint) and
# the empty place's plot.
LOT = re.compile(r'(<rect x="12" y="114" width="136" height="52" rx="10" |<rect x="8" y="30" width="48" height="24" rx="4" )'
                 r'fill="[^"]*" stroke="[^"]*"')
DRIFT = ('<path d="M0 65 V61.5 q6 -3.5 13 -1 q7 -3 14 -0.5 q8 -3.5 15 -0.5 q7 -3 13 -0.5 q5 -2 9 0 V65 Z" fill="%s" '
         'stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>' % (SNOW, SNOW_SHADOW))
FLAKES = "".join('<circle cx="%g" cy="%g" r="%g" fill="#FFFFFF" stroke="%s" stroke-width="0.8"/>' % (x, y, r, SNOW_SHADOW)
                 for x, y, r in ((5, 7, 1.8), (13, 3, 1.3), (9, 16, 1.2), (51, 4, 1.4), (59, 11, 1.8), (55, 21, 1.2)))


def snowy(icon):
    """The winter icon of a 64 x 64 icon: its lot under snow, a drift along the
    bottom edge and a few flakes in the upper corners, drawn over it."""
    icon = LOT.sub(r'\1fill="%s" stroke="%s"' % (SNOW, SNOW_SHADOW), icon)
    end = icon.rindex("</svg>")
    return icon[:end] + DRIFT + FLAKES + icon[end:]


def variants():
    out = {}
    pictures = world_pictures()
    for name in LATER:
        out[name + ".svg"] = framed(pictures[name + ".svg"])
    for kind, name in KIND_ICON.items():
        out[kind + ".svg"] = framed(pictures[name + ".svg"])
    for name, body in OTHERS.items():
        out[name + ".svg"] = svg(body)
    # The panel asks for a record's "_snow" icon in every winter level.
    for name in LATER + list(OTHERS):
        out[name + "_snow.svg"] = snowy(out[name + ".svg"])
    return out
