#!/usr/bin/env python3
"""Files flooded with damaged metadata, each decoded once by kz_picture_read
(bench/picture_read_once.cpp, natively) under /usr/bin/time -v, beside a
sound file of the same pixels: the peak resident memory, the time and the
warning lines of each.
  scripts/bench-metadata-flood.py [BUILD]   (BUILD: build/native)
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
READ = os.path.join(ROOT, sys.argv[1] if len(sys.argv) > 1 else "build/native", "bin", "kz_picture_read")
COUNT = 2_000_000


def chunk(kind, data, bad_crc=False):
    crc = zlib.crc32(kind + data) ^ (1 if bad_crc else 0)
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def png(width, height, extra):
    rows = b"".join(b"\0" + bytes((x * 7 + y * 3) & 255 for x in range(width * 3)) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def profile_header(size, signature):
    header = bytearray(128)
    header[0:4] = struct.pack(">I", size)
    header[16:20] = b"RGB "
    if signature:
        header[36:40] = b"acsp"
    return bytes(header)


def bmp(width, height, profile):
    stride = (width * 3 + 3) & ~3
    pixels = bytes((i * 5) & 255 for i in range(stride * height))
    space = 0x4D424544 if profile else 0x73524742  # 'MBED', 'sRGB'
    v5 = struct.pack("<IiiHHIIiiII", 124, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    v5 += bytes(16) + struct.pack("<I", space) + bytes(48)
    v5 += struct.pack("<IIII", 4, 124 + len(pixels) if profile else 0, len(profile), 0)
    head = b"BM" + struct.pack("<IHHI", 14 + len(v5) + len(pixels) + len(profile), 0, 0, 14 + len(v5))
    return head + v5 + pixels + profile


def files(folder):
    width, height = 32, 16
    out = {}
    out["sound.png"] = png(width, height, b"")
    out["srgb-bad-crc.png"] = png(width, height, chunk(b"sRGB", b"\0", True) * COUNT)
    # Each inflates to 16 MiB, its header without the signature.
    big = zlib.compress(profile_header(16 << 20, False) + bytes((16 << 20) - 128), 9)
    out["iccp-unsigned-16mib.png"] = png(width, height, chunk(b"iCCP", b"P\0\0" + big) * 1000)
    mixed = (chunk(b"sRGB", b"\0", True) + chunk(b"gAMA", b"\0\0") + chunk(b"cHRM", b"\xff" * 32)
             + chunk(b"eXIf", b"MM\0+") + chunk(b"iCCP", b"P\0\0" + zlib.compress(profile_header(200, False) + bytes(72))))
    out["mixed-5-kinds.png"] = png(width, height, mixed * (COUNT // 5))
    base = open(os.path.join(ROOT, "fuzz", "corpus", "picture_read", "baseline.jpg"), "rb").read()
    at = 4 + (base[4] << 8 | base[5])

    def segment(marker, payload):
        return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload

    out["sound.jpg"] = base
    app = segment(0xE1, b"Exif\0\0MM\0+") + segment(0xE2, b"ICC_PROFILE\0\1\1" + profile_header(128, False))
    out["app1-app2-damaged.jpg"] = base[:at] + app * (COUNT // 2) + base[at:]
    out["sound.bmp"] = bmp(width, height, b"")
    out["bmp-profile-unsigned-16mib.bmp"] = bmp(width, height, profile_header(16 << 20, False) + bytes((16 << 20) - 128))
    names = {}
    for name, data in out.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        names[name] = path
    return names


def measure(path):
    run = subprocess.run(["/usr/bin/time", "-v", READ, path], capture_output=True, text=True)
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", run.stderr).group(1)
    lines = [line for line in run.stdout.splitlines() if line.startswith("warning: ")]
    return rss, wall, lines, run.returncode


def main():
    with tempfile.TemporaryDirectory() as folder:
        for name, path in files(folder).items():
            rss, wall, lines, rc = measure(path)
            size = os.path.getsize(path) / 1e6
            print(f"{name:26} {size:7.1f} MB  {rss / 1024:6.1f} MB peak  {wall:>8}  {len(lines)} warning lines  rc {rc}")
            for line in lines:
                print("    " + line)


if __name__ == "__main__":
    main()
