"""Icons of the upgrades a level can require, for the map's hint windows
(run by tools/content/write_variants.py), 34 x 34: the level-world picture
of the building the upgrade brings, framed on the building, so that each
kind is known by the look it has in the level. An upgrade that adds a
building's second feature shows that building with a gold star."""
import os

# upgrade name: the level-world picture of what it brings
PICTURES = {
    "Camping": "Camping1", "Hostel": "Hostel1", "GuestHouse": "GuestHouse1", "Cafe": "Cafe",
    "TruckStation": "TruckStation", "Garden": "Garden", "BusinessHotel": "BusinessHotel1",
    "HotelN5": "HotelN51", "HotelN6": "HotelN61", "CityMall": "CityMall", "AquaPark": "AquaPark",
    "Statue": "Statue", "Memorial": "Memorial", "REAgency": "REAgency", "PRAgency": "PRAgency",
}
# feature upgrade: the building whose feature it adds
FEATURES = {"TruckStationFeature2": "TruckStation", "AquaParkFeature2": "AquaPark",
            "REAgencyFeature2": "REAgency"}

WORLD = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..",
                                      "Buildings", "levels", "common", "World", "World.variants.py"))
# Files this generator reads besides itself; the build reruns it when they change.
INPUTS = [WORLD]

STAR = ('<path d="M26 19 L28.1 23.6 L33 24.1 L29.3 27.3 L30.4 32.2 L26 29.7 L21.6 32.2 L22.7 27.3 L19 24.1 '
        'L23.9 23.6 Z" fill="#F9C74F" stroke="#B8860B" stroke-width="1.2" stroke-linejoin="round"/>')


def world_pictures():
    import importlib.util
    spec = importlib.util.spec_from_file_location("world", WORLD)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.variants()


def framed(picture, badge=""):
    # The 160 x 176 picture's building part, fitted into the icon.
    inner = picture.replace('<svg xmlns="http://www.w3.org/2000/svg" width="160" height="176" viewBox="0 0 160 176">',
                            '<svg x="0" y="0" width="34" height="34" viewBox="4 20 152 152">')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="34" height="34" viewBox="0 0 34 34">%s%s</svg>\n'
            % (inner, badge))


def variants():
    pictures = world_pictures()
    out = {name + ".svg": framed(pictures[picture + ".svg"]) for name, picture in PICTURES.items()}
    for name, building in FEATURES.items():
        out[name + ".svg"] = framed(pictures[PICTURES[building] + ".svg"], STAR)
    return out
