#!/usr/bin/python3
"""Writes the seed corpus of the image decoder's fuzz target: one tiny file per layout it reads.

Deterministic; run again after changing it. Needs Pillow (Debian python3-pil).
"""
import io
import struct
from pathlib import Path

from PIL import Image

OUT = Path(__file__).resolve().parent / "corpus" / "image_decode"


def picture(mode, size=(4, 3)):
    image = Image.new("RGBA", size)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), (x * 60, y * 80, 255 - x * 40, 255 if (x + y) % 3 else 96))
    return image.convert(mode) if mode != "RGBA" else image


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def icon_dib(image, bits):
    """A classic ICO frame: BITMAPINFOHEADER with doubled height, colours and AND mask, bottom-up."""
    width, height = image.size
    rgba = image.convert("RGBA")
    colours = bytearray()
    mask = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        mask_row = bytearray((width + 31) // 32 * 4)
        for x in range(width):
            r, g, b, a = rgba.getpixel((x, y))
            row += bytes((b, g, r, a) if bits == 32 else (b, g, r))
            if a < 128:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        row += bytes(-len(row) % 4)
        colours += row
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, len(colours) + len(mask), 0, 0, 0, 0)
    return header + colours + mask


def ico(frames):
    """frames: (width, height, bits, data)"""
    out = struct.pack("<HHH", 0, 1, len(frames))
    offset = 6 + 16 * len(frames)
    for width, height, bits, data in frames:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for *_, data in frames)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    small = picture("RGBA")
    seeds = {
        "rgba.png": encoded(small, "PNG"),
        "rgb.png": encoded(picture("RGB"), "PNG"),
        "grey.png": encoded(picture("L"), "PNG"),
        "grey-alpha.png": encoded(picture("LA"), "PNG"),
        "palette.png": encoded(picture("RGB").convert("P", palette=Image.Palette.ADAPTIVE, colors=4), "PNG"),
        "grey-16.png": encoded(picture("L").convert("I;16"), "PNG"),
        "bilevel.png": encoded(picture("1"), "PNG"),
        "rgb.bmp": encoded(picture("RGB"), "BMP"),
        "rgba.bmp": encoded(small, "BMP"),
        "palette.bmp": encoded(picture("RGB").convert("P", palette=Image.Palette.ADAPTIVE, colors=4), "BMP"),
        "bilevel.bmp": encoded(picture("1"), "BMP"),
        "png-frame.ico": ico([(4, 3, 32, encoded(small, "PNG"))]),
        "bitmap-frames.ico": ico([(4, 3, 24, icon_dib(small, 24)), (4, 3, 32, icon_dib(small, 32))]),
    }
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()
