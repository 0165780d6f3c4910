#!/usr/bin/python3
"""Draws the program's own embedded images: the default avatar and the Steam icon.

Run from anywhere: writes default-avatar.png and steam-icon.ico beside this script. The drawing is
deterministic; each picture is drawn at a multiple of its size and reduced, for smooth edges.
Needs Pillow (Debian python3-pil).
"""
import math
import struct
from pathlib import Path

from PIL import Image, ImageDraw

HERE = Path(__file__).resolve().parent


def draw_default_avatar(size=184, oversample=4):
    """A neutral head-and-shoulders silhouette, 8-bit greyscale."""
    big = size * oversample
    image = Image.new("L", (big, big), 0xD4)
    draw = ImageDraw.Draw(image)
    s = big / 184.0
    # The head, and below it the shoulders: a wide ellipse cut by the bottom edge.
    draw.ellipse((58 * s, 30 * s, 126 * s, 104 * s), fill=0x9A)
    draw.ellipse((24 * s, 114 * s, 160 * s, 250 * s), fill=0x9A)
    return image.resize((size, size), Image.Resampling.LANCZOS)


def draw_steam_icon(size=48, oversample=8):
    """A round badge with three rising wisps of steam, RGBA."""
    big = size * oversample
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    margin = big * 0.03
    # Radial shading from slate blue at the rim to teal at the centre.
    rings = 64
    for i in range(rings):
        t = i / (rings - 1)
        inset = margin + t * (big / 2 - margin) * 0.92
        colour = (
            round(0x1B + (0x1F - 0x1B) * t),
            round(0x2F + (0x8A - 0x2F) * t),
            round(0x5C + (0x9C - 0x5C) * t),
            255,
        )
        draw.ellipse((inset, inset, big - inset, big - inset), fill=colour)
    # Three wisps: sine curves drawn as thick polylines with round ends.
    width = round(big * 0.07)
    for offset, rise in ((-0.17, 0.44), (0.0, 0.52), (0.17, 0.44)):
        points = []
        for step in range(41):
            t = step / 40
            y = big * (0.74 - rise * t)
            x = big * (0.5 + offset + 0.045 * math.sin(t * 2 * math.pi))
            points.append((x, y))
        draw.line(points, fill=(255, 255, 255, 255), width=width, joint="curve")
        for x, y in (points[0], points[-1]):
            draw.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=(255, 255, 255, 255))
    return image.resize((size, size), Image.Resampling.LANCZOS)


def ico_with_one_bitmap(image):
    """An ICO file holding one 32-bit DIB frame with its AND mask (set bits: fully transparent)."""
    width, height = image.size
    pixels = image.load()
    colour_rows = bytearray()
    mask_rows = bytearray()
    mask_row_bytes = (width + 31) // 32 * 4
    for y in reversed(range(height)):  # bottom-up
        mask = bytearray(mask_row_bytes)
        for x in range(width):
            r, g, b, a = pixels[x, y]
            colour_rows += bytes((b, g, r, a))
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_rows += mask
    info_header = struct.pack(
        "<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(colour_rows) + len(mask_rows), 0, 0, 0, 0)
    frame = info_header + colour_rows + mask_rows
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(frame), 6 + 16)
    return directory + entry + frame


def main():
    draw_default_avatar().save(HERE / "default-avatar.png", optimize=True)
    (HERE / "steam-icon.ico").write_bytes(ico_with_one_bitmap(draw_steam_icon()))


if __name__ == "__main__":
    main()
