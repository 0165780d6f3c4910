#!/usr/bin/python3
"""Makes the resampler's reference fixtures: a few drawn test pictures and Pillow's Lanczos resizes of them.

Pillow (Debian python3-pil) serves as the independent reference: Image.resize with LANCZOS, which works
on premultiplied alpha for RGBA images. Run once; the outputs are committed beside this script.
The pictures are drawn from fixed seeds, so running it again gives the same sources.
"""
import math
import random
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter

HERE = Path(__file__).resolve().parent


def landscape(size, seed):
    """Sky, sun, hills, water and trees: smooth gradients next to hard edges and fine detail."""
    rng = random.Random(seed)
    image = Image.new("RGB", (size, size))
    draw = ImageDraw.Draw(image)
    horizon = size * 0.58
    for y in range(size):
        t = y / size
        if y < horizon:
            colour = (int(40 + 150 * t), int(90 + 120 * t), int(200 + 40 * t))
        else:
            colour = (int(20 + 30 * t), int(60 + 40 * t), int(110 + 30 * t))
        draw.line((0, y, size, y), fill=colour)
    sun = size * 0.12
    draw.ellipse((size * 0.68 - sun, size * 0.2 - sun, size * 0.68 + sun, size * 0.2 + sun), fill=(255, 214, 120))
    for layer, shade in enumerate(((70, 110, 80), (50, 90, 60), (35, 70, 45))):
        points = [(0, horizon)]
        for step in range(33):
            x = size * step / 32
            height = size * (0.12 + 0.08 * layer) * (0.5 + 0.5 * math.sin(step * 0.7 + layer * 1.9 + rng.random()))
            points.append((x, horizon - height + layer * size * 0.04))
        points.append((size, horizon))
        draw.polygon(points, fill=shade)
    for _ in range(size // 6):  # ripples on the water
        x = rng.uniform(0, size)
        y = rng.uniform(horizon, size)
        length = rng.uniform(size * 0.01, size * 0.08)
        draw.line((x, y, x + length, y), fill=(200, 220, 240), width=max(1, size // 256))
    image = image.filter(ImageFilter.GaussianBlur(size / 400))
    draw = ImageDraw.Draw(image)
    for _ in range(12):  # trees in front, left sharp
        x = rng.uniform(0, size)
        base = rng.uniform(horizon, size * 0.95)
        tall = rng.uniform(size * 0.06, size * 0.18)
        draw.polygon([(x, base - tall), (x - tall * 0.3, base), (x + tall * 0.3, base)], fill=(20, 60 + rng.randrange(60), 30))
        draw.rectangle((x - tall * 0.04, base, x + tall * 0.04, base + tall * 0.12), fill=(80, 50, 30))
    return image


def fine_detail(image, seed):
    """Patterns near the Nyquist limit, where a poor filter shows aliasing and ringing."""
    size = image.size[0]
    rng = random.Random(seed)
    draw = ImageDraw.Draw(image)
    cell = max(1, size // 128)
    x0, y0 = size * 0.05, size * 0.05
    for row in range(16):
        for col in range(16):
            if (row + col) % 2 == 0:
                draw.rectangle((x0 + col * cell, y0 + row * cell, x0 + (col + 1) * cell - 1, y0 + (row + 1) * cell - 1), fill=(255, 255, 255))
    cx, cy = size * 0.3, size * 0.3
    for ring in range(1, 30):
        r = ring * size / 200
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(255, 80 + rng.randrange(100), 40), width=max(1, size // 512))
    draw.text((size * 0.55, size * 0.45), "Velmora 4.0", fill=(255, 255, 255))
    return image


def avatar_184():
    """An RGBA avatar with round, anti-aliased transparent corners."""
    image = fine_detail(landscape(184, seed=184), seed=1).convert("RGBA")
    mask = Image.new("L", (184 * 4, 184 * 4), 0)
    ImageDraw.Draw(mask).ellipse((8, 8, 184 * 4 - 8, 184 * 4 - 8), fill=255)
    image.putalpha(mask.resize((184, 184), Image.Resampling.BOX))
    return image


def photo_1024():
    return fine_detail(landscape(1024, seed=1024), seed=2)


def badge_48():
    """Pixel art drawn at its own size: hard edges, and transparency around it."""
    image = Image.new("RGBA", (48, 48), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((2, 2, 45, 45), fill=(30, 60, 140, 255), outline=(250, 250, 250, 255), width=2)
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = 17 if i % 2 == 0 else 7
        points.append((24 + radius * math.cos(angle), 24 + radius * math.sin(angle)))
    draw.polygon(points, fill=(255, 200, 40, 255))
    draw.rectangle((21, 21, 26, 26), fill=(200, 30, 30, 255))
    draw.line((6, 40, 42, 8), fill=(120, 255, 120, 160), width=1)  # half transparent
    return image


def main():
    cases = [
        ("avatar-184", avatar_184(), (64, 16)),
        ("photo-1024", photo_1024(), (256,)),
        ("badge-48", badge_48(), (256,)),
    ]
    for name, image, sizes in cases:
        image.save(HERE / f"{name}.png", optimize=True)
        for size in sizes:
            reference = image.convert("RGBA").resize((size, size), Image.Resampling.LANCZOS)
            reference.save(HERE / f"{name}-lanczos-{size}.png", optimize=True)


if __name__ == "__main__":
    main()
