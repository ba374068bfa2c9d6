"""The auction's sums of money, 1 (smallest) to 6 (largest), each plain and
hovered ("<v>over"): as many gold coins as the sum, all alike, laid out as
the faces of a die on a cushion, so that a player compares the lots at a
glance. No writing on them: the game mirrors them at random. The hovered
picture stands on a warm glow (run by tools/content/write_variants.py)."""
import math

from svgart import shade

W, H = 200, 170
GOLD, GOLD_LINE = "#F9C74F", "#C99A2E"

SHADOW = """<filter id="shadow" x="-20%" y="-20%" width="150%" height="150%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="1.5"/>
      <feOffset dx="3" dy="4"/>
      <feComponentTransfer><feFuncA type="linear" slope="0.25"/></feComponentTransfer>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>"""

GLOW = """<radialGradient id="glow" cx="50%" cy="55%" r="50%">
      <stop offset="0" stop-color="#FFF3C4" stop-opacity="0.95"/>
      <stop offset="0.6" stop-color="#F9C74F" stop-opacity="0.45"/>
      <stop offset="1" stop-color="#F9C74F" stop-opacity="0"/>
    </radialGradient>"""


def coin(cx, cy, r=22, fill=GOLD):
    """A coin seen from above: rim, inner ring and a shine."""
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{GOLD_LINE}" stroke-width="2"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.68:.1f}" fill="none" stroke="{shade(fill, 0.85)}" stroke-width="2"/>'
            f'<path d="M{cx - r * 0.45:.1f} {cy - r * 0.2:.1f} A{r * 0.5:.1f} {r * 0.5:.1f} 0 0 1 {cx - r * 0.05:.1f} {cy - r * 0.55:.1f}" '
            f'fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="3" stroke-linecap="round"/>')


# Where the coins of each sum lie: the faces of a die, which a player counts
# at a glance and which read the same when the game mirrors the picture.
PIPS = {
    1: ["C"],
    2: ["TL", "BR"],
    3: ["TL", "C", "BR"],
    4: ["TL", "TR", "BL", "BR"],
    5: ["TL", "TR", "C", "BL", "BR"],
    6: ["TL", "TR", "ML", "MR", "BL", "BR"],
}
SPOTS = {"TL": (-50, -45), "TR": (50, -45), "ML": (-50, 0), "C": (0, 0), "MR": (50, 0), "BL": (-50, 45),
         "BR": (50, 45)}
CUSHION, CUSHION_LINE = "#8E3A28", "#5C2418"


def star(cx, cy, r):
    """A five-pointed star, the same mirrored."""
    points = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy - rr * math.sin(a)))
    return f'<polygon points="{" ".join(points)}" fill="{shade(GOLD, 0.8)}"/>'


def picture(value):
    """value gold coins, all alike, on a velvet cushion."""
    cx, cy = W / 2, H / 2
    cushion = (f'<rect x="{cx - 84}" y="{cy - 74}" width="168" height="148" rx="22" fill="{CUSHION}" '
               f'stroke="{CUSHION_LINE}" stroke-width="3"/>'
               f'<rect x="{cx - 74}" y="{cy - 64}" width="148" height="128" rx="16" fill="none" '
               f'stroke="{shade(CUSHION, 1.25)}" stroke-width="2" stroke-dasharray="6 5"/>')
    coins = "".join(coin(cx + dx, cy + dy, 23) + star(cx + dx, cy + dy, 9)
                    for dx, dy in (SPOTS[spot] for spot in PIPS[value]))
    return cushion + coins


def svg(value, over):
    back = f'<ellipse cx="{W / 2}" cy="{H / 2 + 4}" rx="{W / 2 - 2}" ry="{H / 2 - 2}" fill="url(#glow)"/>' if over else ""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <defs>
    {SHADOW}
    {GLOW}
  </defs>
  {back}
  <g filter="url(#shadow)">{picture(value)}</g>
</svg>
"""


def variants():
    files = {}
    for value in range(1, 7):
        files[f"{value}.svg"] = svg(value, False)
        files[f"{value}over.svg"] = svg(value, True)
    return files
