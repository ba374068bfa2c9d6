"""The results' cups, Trophy (gold) and SilverTrophy: one cup on a wooden
base in two metals (run by tools/content/write_variants.py), 104 x 108. A
won level and a gold mini-game show the gold one, a silver mini-game the
silver one."""

METALS = {
    "Trophy": {"cup": "#F9C74F", "stem": "#F0B43A", "line": "#C99A2E"},
    "SilverTrophy": {"cup": "#DCE3EA", "stem": "#C5CED8", "line": "#8E9AA6"},
}
SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="104" height="108" viewBox="0 0 104 108">
  <defs>
    <filter id="shadow" x="-20%" y="-20%" width="150%" height="150%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="1.5"/>
      <feOffset dx="3" dy="4"/>
      <feComponentTransfer><feFuncA type="linear" slope="0.25"/></feComponentTransfer>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>
  </defs>
  <g filter="url(#shadow)">
    <path d="M22 16 Q4 16 6 32 Q8 48 30 50" fill="none" stroke="{line}" stroke-width="6"/>
    <path d="M78 16 Q96 16 94 32 Q92 48 70 50" fill="none" stroke="{line}" stroke-width="6"/>
    <path d="M20 6 H80 V30 Q80 62 50 66 Q20 62 20 30 Z" fill="{cup}" stroke="{line}" stroke-width="2"/>
    <path d="M44 66 H56 V80 H44 Z" fill="{stem}" stroke="{line}" stroke-width="2"/>
    <rect x="28" y="80" width="44" height="18" rx="4" fill="#8E5A3C" stroke="#6B4129" stroke-width="2"/>
    <path d="M30 12 V30 Q30 48 42 56" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="4" stroke-linecap="round"/>
    <path d="M50 20 L53.5 27.5 L61.5 28.5 L55.5 34 L57 42 L50 38 L43 42 L44.5 34 L38.5 28.5 L46.5 27.5 Z" fill="#FFFFFF" fill-opacity="0.85"/>
  </g>
</svg>
"""


def variants():
    return {name + ".svg": SVG.format(**colours) for name, colours in METALS.items()}
