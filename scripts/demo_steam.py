#!/usr/bin/env python3
"""Writes a demo Steam's login records and avatars into a Steam folder, in Steam's own layout.

    demo_steam.py STEAM_DIR             six remembered accounts and one that is not, avatars for all but one
    demo_steam.py STEAM_DIR --count N   N remembered accounts, all with avatars, half of them noisy
                                        like photographs (for benchmarks)
    demo_steam.py --auto-login-user     the account name that Steam's AutoLoginUser names

The avatars are drawn from each account's number, so every run writes the same images.
"""
import argparse
import datetime
import os
import random
import sys

from PIL import Image, ImageDraw

AUTO_LOGIN_USER = "zhangsan_main"

# (SteamID64, AccountName, PersonaName, RememberPassword, WantsOfflineMode, MostRecent, when, avatar)
# `when` is days before today for logins of this year, or a date of an earlier year.
DEMO_ACCOUNTS = [
    ("76561198012345671", "zhangsan_main", "张三", "1", "0", "1", 1, True),
    ("76561198023456782", "lisi2024", "李四", "1", "1", "0", 12, True),
    ("76561198034567893", "wangwu.test", "王五的小号", "1", "0", "0", datetime.date(2023, 12, 30), True),
    ("76561198045678904", "alice_w", "Alice Walker", "1", "0", "0", datetime.date(2022, 6, 3), True),
    ("76561198056789015", "bob_builder", "", "1", "0", "0", 40, False),
    ("76561198067890126", "chen_trader", "Trader 陈", "1", "0", "0", datetime.date(2021, 2, 14), True),
    ("76561198078901237", "old_account", "旧账号", "0", "0", "0", datetime.date(2019, 9, 9), True),
]

AVATAR_SIDE = 184
BACKGROUNDS = [(66, 133, 244), (219, 68, 55), (244, 160, 0), (15, 157, 88), (171, 71, 188), (0, 172, 193),
               (255, 112, 67), (92, 107, 192)]


def timestamp_of(when, today):
    if isinstance(when, datetime.date):
        moment = datetime.datetime(when.year, when.month, when.day, 20, 15)
    else:
        # Within this year even early in January.
        day = max(today - datetime.timedelta(days=when), datetime.date(today.year, 1, 1))
        moment = datetime.datetime(day.year, day.month, day.day, 9, 30)
    return str(int(moment.replace(tzinfo=datetime.timezone.utc).timestamp()))


def many_accounts(count, today):
    rows = []
    for i in range(count):
        when = (i % 300) + 1 if i % 3 else datetime.date(2020 + i % 5, 1 + i % 12, 1 + i % 28)
        persona = f"玩家{i:03d}" if i % 2 else f"Player {i:03d}"
        rows.append((str(76561198100000000 + i), f"account_{i:03d}", persona, "1", "1" if i % 7 == 3 else "0",
                     "1" if i == 0 else "0", when, True))
    return rows


def write_login_users(path, accounts, today):
    lines = ['"users"', "{"]
    for steam_id, name, persona, remember, offline, recent, when, _ in accounts:
        lines += [
            f'\t"{steam_id}"',
            "\t{",
            f'\t\t"AccountName"\t\t"{name}"',
            f'\t\t"PersonaName"\t\t"{persona}"',
            f'\t\t"RememberPassword"\t\t"{remember}"',
            f'\t\t"WantsOfflineMode"\t\t"{offline}"',
            f'\t\t"SkipOfflineModeWarning"\t\t"0"',
            f'\t\t"AllowAutoLogin"\t\t"{remember}"',
            f'\t\t"MostRecent"\t\t"{recent}"',
            f'\t\t"Timestamp"\t\t"{timestamp_of(when, today)}"',
            "\t}",
        ]
    lines.append("}")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def draw_avatar(number, noisy=False):
    """A head and shoulders on a coloured ground, shaped by the account's number; noisy ones decode like
    photographs."""
    ground = BACKGROUNDS[number % len(BACKGROUNDS)]
    image = Image.new("RGB", (AVATAR_SIDE, AVATAR_SIDE), ground)
    draw = ImageDraw.Draw(image)
    light = tuple(min(255, c + 90) for c in ground)
    head = 34 + number % 5 * 3
    cx = AVATAR_SIDE // 2 + (number // 5 % 3 - 1) * 10
    draw.ellipse((cx - head, 40, cx + head, 40 + 2 * head), fill=light)
    draw.ellipse((cx - 70, 118 + number % 4 * 4, cx + 70, 260), fill=light)
    if noisy:
        grain = random.Random(number).randbytes(AVATAR_SIDE * AVATAR_SIDE * 3)
        image = Image.blend(image, Image.frombytes("RGB", image.size, grain), 0.25)
    return image


def write_avatars(folder, accounts, noisy_half):
    os.makedirs(folder, exist_ok=True)
    for index, (steam_id, *_, has_avatar) in enumerate(accounts):
        target = os.path.join(folder, f"{steam_id}.png")
        if has_avatar:
            draw_avatar(int(steam_id) % 1000, noisy_half and index % 2 == 1).save(target, optimize=True)
        elif os.path.exists(target):
            os.remove(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("steam_dir", nargs="?")
    parser.add_argument("--count", type=int)
    parser.add_argument("--auto-login-user", action="store_true")
    args = parser.parse_args()
    if args.auto_login_user:
        print(AUTO_LOGIN_USER)
        return 0
    if not args.steam_dir:
        parser.error("a Steam folder is needed")
    today = datetime.date.today()
    accounts = many_accounts(args.count, today) if args.count else DEMO_ACCOUNTS
    config = os.path.join(args.steam_dir, "config")
    os.makedirs(config, exist_ok=True)
    write_login_users(os.path.join(config, "loginusers.vdf"), accounts, today)
    write_avatars(os.path.join(config, "avatarcache"), accounts, noisy_half=bool(args.count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
