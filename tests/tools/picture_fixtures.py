#!/usr/bin/python3
"""Writes pictures of every type and depth the library probes and prints their sizes as PIL reads them.

  picture_fixtures.py DIR   write the fixtures into DIR and print "FILE<tab>TYPE<tab>WIDTH<tab>HEIGHT" per
                            fixture, TYPE the library's image type code; metafiles at 96 pixels per inch.
                            Where `file` reports a size too (PNG, GIF, JPEG, BMP), it must agree with PIL's.

Exit status 0, 1 when PIL and `file` disagree, 77 when PIL is missing.
"""
import os
import re
import shutil
import struct
import subprocess
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(77)


def bmp(width, height, bits, header=40, colours_used=0, top_down=False):
    """A BMP with the information header of `header` bytes (12: the OS/2 core header)."""
    entry = 3 if header == 12 else 4
    colours = (colours_used or (1 << bits)) if bits <= 8 else 0
    palette = bytes(i % 256 for i in range(colours * entry))
    row = ((width * bits + 31) // 32) * 4
    pixels = bytes(row * height)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0, len(pixels),
                           2835, 2835, colours_used, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def emf(left, top, right, bottom):
    """An enhanced metafile of a header record and an end record."""
    header = struct.pack("<II4i4i", 1, 108, left, top, right, bottom, 0, 0, (right - left) * 26, (bottom - top) * 26)
    header += b" EMF" + struct.pack("<IIIHHIII", 0x10000, 108 + 20, 2, 0, 0, 0, 0, 0)
    header += struct.pack("<ii", 1920, 1080) + struct.pack("<ii", 508, 286)
    header += bytes(108 - len(header))
    return header + struct.pack("<IIIII", 14, 20, 0, 16, 20)


def wmf(left, top, right, bottom, per_inch):
    """A placeable metafile: the placeable header, the standard header and the end record."""
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, per_inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    placeable += struct.pack("<H", checksum)
    standard = struct.pack("<HHHIHIH", 1, 9, 0x300, 12, 0, 3, 0)
    return placeable + standard + struct.pack("<IH", 3, 0)


def pil_pictures():
    """(name, writer) pairs; each writer saves the picture to the path it is given."""
    def saved(size, mode, fmt, **options):
        def write(path):
            Image.new(mode, size).save(path, fmt, **options)
        return write
    return [
        ("rgb.png", saved((37, 21), "RGB", "PNG")),
        ("rgba.png", saved((5, 300), "RGBA", "PNG")),
        ("gray.png", saved((640, 480), "L", "PNG")),
        ("gray_alpha.png", saved((3, 2), "LA", "PNG")),
        ("bilevel.png", saved((9, 9), "1", "PNG")),
        ("palette2.png", saved((17, 3), "P", "PNG", bits=2)),
        ("palette4.png", saved((17, 4), "P", "PNG", bits=4)),
        ("palette8.png", saved((255, 1), "P", "PNG")),
        ("deep16.png", saved((12, 34), "I;16", "PNG")),
        ("wide.png", saved((70000, 1), "1", "PNG")),
        ("rgb.jpeg", saved((37, 21), "RGB", "JPEG")),
        ("gray.jpeg", saved((1, 1), "L", "JPEG")),
        ("cmyk.jpeg", saved((300, 7), "CMYK", "JPEG")),
        ("progressive.jpeg", saved((64, 48), "RGB", "JPEG", progressive=True)),
        ("exif.jpeg", saved((33, 44), "RGB", "JPEG", exif=b"Exif\0\0" + bytes(60000))),
        ("gif87.gif", saved((640, 480), "P", "GIF")),
        ("gif89.gif", saved((3, 400), "P", "GIF", transparency=0)),
        ("rgb.tiff", saved((37, 21), "RGB", "TIFF")),
        ("big_endian.tiff", saved((70, 65), "I;16B", "TIFF")),
        ("wide.tiff", saved((70000, 2), "1", "TIFF")),
        ("rgb24.bmp", saved((37, 21), "RGB", "BMP")),
        ("rgba32.bmp", saved((8, 3), "RGBA", "BMP")),
        ("palette8.bmp", saved((10, 10), "P", "BMP")),
        ("bilevel.bmp", saved((33, 5), "1", "BMP")),
    ]


def hand_made():
    return [
        ("nibbles.bmp", bmp(7, 3, 4)),
        ("five_colours.bmp", bmp(6, 2, 8, colours_used=5)),
        ("top_down.bmp", bmp(12, 9, 24, top_down=True)),
        ("os2_core.bmp", bmp(19, 11, 8, header=12)),
        ("os2_core24.bmp", bmp(20, 4, 24, header=12)),
        ("deep16.bmp", bmp(5, 6, 16)),
        ("origin.emf", emf(0, 0, 320, 200)),
        ("offset.emf", emf(100, 50, 400, 250)),
        ("twips.wmf", wmf(0, 0, 2880, 1440, 1440)),
        ("offset.wmf", wmf(-100, 200, 900, 1200, 1000)),
        ("dpi96.wmf", wmf(0, 0, 150, 75, 96)),
    ]


TYPES = {"bmp": 201, "jpeg": 202, "png": 203, "gif": 204, "tiff": 205, "emf": 206, "wmf": 207}


def pil_size(path):
    with Image.open(path) as image:
        if image.format == "WMF" and getattr(image, "_inch", None):
            x0, y0, x1, y1 = image.info["wmf_bbox"]
            return (x1 - x0) * 96 // image._inch, (y1 - y0) * 96 // image._inch
        return image.size


def file_size(path):
    """The size `file` reports, or None. Its TIFF sizes are left out: it reads a LONG width as 16 bits."""
    if shutil.which("file") is None:
        return None
    text = subprocess.run(["file", "-b", path], capture_output=True, text=True).stdout
    if not text.startswith(("PNG", "GIF", "JPEG", "PC bitmap")):
        return None
    found = re.search(r"(-?\d+) ?x ?(-?\d+)", text.split("precision")[-1] if "JPEG" in text else text)
    return (abs(int(found.group(1))), abs(int(found.group(2)))) if found else None


def main(directory):
    os.makedirs(directory, exist_ok=True)
    for name, write in pil_pictures():
        write(os.path.join(directory, name))
    for name, data in hand_made():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)
    status = 0
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        width, height = pil_size(path)
        other = file_size(path)
        if other is not None and other != (width, height):
            print(f"{name}: PIL reads {width}x{height}, file {other[0]}x{other[1]}", file=sys.stderr)
            status = 1
        print(f"{name}\t{TYPES[name.rsplit('.', 1)[1]]}\t{width}\t{height}")
    return status


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
