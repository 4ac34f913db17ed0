#!/usr/bin/env python3
"""Writes the seed corpus: host sessions encoded the way HostSession reads its bytes, presets as
text files and inside pictures, and description spaces as templates carry them.

Usage: fuzz/make_seeds.py [corpus folder]  (default: fuzz/corpus next to this file)
"""
import os
import struct
import sys
import zlib

# Step opcodes, as HostSession::Step reads them (one byte, modulo 9).
RAW, INSTANTIATE, DEINSTANTIATE, SET_PARAMETER, FRAME, QUERY, TWEAK, TIME = 0, 1, 2, 3, 4, 6, 7, 8
LIVE0 = 16  # a PickId byte that picks the first live identifier; below 16 picks 0
NO_ID = 0


def word(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def small(value):
    """A Size() read: the small form, two bytes below the limit."""
    return bytes([0]) + struct.pack("<H", value)


def boundary(index):
    """A Size() read: entry of the boundary table."""
    return bytes([200, index])


def instantiate(width=64, height=64):
    return bytes([INSTANTIATE, 1, 0, 0]) + small(width) + small(height) + bytes([NO_ID])


def instantiate_raw(width_bytes, height_bytes):
    return bytes([INSTANTIATE, 1, 0, 0]) + width_bytes + height_bytes + bytes([NO_ID])


def deinstantiate(pick=LIVE0):
    return bytes([DEINSTANTIATE, pick])


def set_float(index, special=None, slider=None, pick=LIVE0):
    """special: index into FuzzedInput's table; slider: 0..255 as a fraction."""
    out = bytes([SET_PARAMETER, pick, 1, index, 1])
    if special is not None:
        out += bytes([special])
    else:
        out += bytes([128, slider])
    return out + bytes([1])


def set_text(index, text, pick=LIVE0):
    raw = text.encode()
    return bytes([SET_PARAMETER, pick, 1, index, 0, len(raw)]) + raw + bytes([1])


def texture(width, height, hardware_kind=0, extra=b"", handle=32):
    """hardware_kind: 0 same, 1 larger (extra: 2 bytes), 2 smaller (extra: 2 bytes), 3 zero side
    (extra: 2 flag bytes)."""
    return bytes([1]) + small(width) + small(height) + bytes([hardware_kind]) + extra + \
        bytes([handle])


def frame(entries=(), pick=LIVE0, null_array=False, host_fb=b"\x01"):
    """host_fb: one byte; 1 names framebuffer 0 in both targets, 64 the context's own."""
    out = bytes([FRAME, pick, 1, len(entries)])
    for entry in entries:
        out += entry if entry is not None else bytes([0])
    if entries:
        out += bytes([0 if null_array else 1])
    return out + host_fb


def query(code_index, value=0, pick=LIVE0):
    if value < 16:
        return bytes([QUERY, code_index, 0, value, pick])
    return bytes([QUERY, code_index, 1]) + word(value) + bytes([pick])


# What each routed code reads after its identifier byte: no record for 17, 8 and 20.
RAW_TAIL = {17: bytes([0]), 19: b"", 8: bytes([1, 0, 1, 12, 0]), 20: bytes(8) + bytes([0])}


def raw(code, value=0, pick=NO_ID):
    return bytes([RAW, 1]) + word(code) + bytes([pick]) + RAW_TAIL.get(code, word(value))


def uniform(name_index, location):
    """A location below 24; the tweak reads it as (byte % 24) for bytes 64 to 223."""
    return bytes([TWEAK, 4, name_index, 72 + location])


def advance_clock(ticks):
    return bytes([TWEAK, 7]) + word(ticks) + bytes([0])


def reprepare(source, pick=LIVE0):
    return bytes([TWEAK, 0, pick, source])


def host_viewport(x, y, width, height):
    return bytes([TWEAK, 1, x, y, width, height])


QUERY_CODES = [0, 1, 2, 4, 5, 6, 7, 9, 10, 13, 15, 16]


def q(code, value=0, pick=LIVE0):
    return query(QUERY_CODES.index(code), value, pick)


def common_seeds():
    seeds = {}
    seeds["lifecycle"] = (q(0) + q(13) + q(1) + q(4) + q(5, 2) + q(6, 0) + q(15, 9) + q(10, 4) +
                          instantiate() + frame() + frame() + set_float(0, slider=255) +
                          q(7, 0) + q(9, 0) + q(16, 1) + frame() + deinstantiate() + q(2))
    seeds["bad_values"] = (instantiate() + set_float(0, special=0) + set_float(1, special=3) +
                           set_float(9, special=4) + set_float(10, special=8) +
                           set_float(2, special=5) + set_text(3, "not a number") +
                           set_float(11, special=12) + q(7, 0) + q(7, 9) + q(7, 12) +
                           frame() + frame() + deinstantiate())
    seeds["misuse"] = (raw(3, 0) + raw(11, 0) + raw(21, 0) + raw(0xFFFFFFFF, 0) + raw(17, 0) +
                       raw(19, 0) + raw(8, 0) + raw(20, 0) + q(7, 0, NO_ID) +
                       q(16, 0, NO_ID) + q(5, 200) + q(6, 200) + q(15, 200) + q(10, 99))
    seeds["odd_viewports"] = (instantiate(0, 0) + frame() + deinstantiate() +
                              instantiate_raw(boundary(7), boundary(10)) + frame() +
                              deinstantiate() + instantiate(1, 4095) + frame() + deinstantiate())
    seeds["deinitialise_between"] = (instantiate() + q(2) + set_float(5, slider=10) + frame() +
                                     q(9, 5) + q(2) + deinstantiate())
    return seeds


def recording_seeds():
    seeds = common_seeds()
    inputs = (uniform(1, 0) + uniform(2, 1) + uniform(9, 2) + instantiate() +
              frame([texture(64, 64), texture(256, 192, 1, bytes([192, 16]))]) +
              frame([texture(64, 64), texture(256, 192, 1, bytes([192, 16]))]) +
              frame([texture(32, 64), None]) +
              frame([texture(16, 16, 2, bytes([3, 3])), texture(8, 8, 3, bytes([1, 0]))]) +
              frame([texture(5, 5)], null_array=True) + frame([]) + deinstantiate())
    seeds["inputs_changing"] = inputs
    seeds["mainimage_names"] = (uniform(5, 0) + uniform(6, 1) + uniform(11, 2) +
                                uniform(14, 3) + uniform(20, 4) + uniform(21, 5) +
                                uniform(22, 6) + instantiate() + advance_clock(10000000) +
                                frame([texture(10, 10), texture(20, 20)]) +
                                advance_clock(1 << 31) + frame([None, texture(20, 21)]) +
                                deinstantiate())
    seeds["failing_gl"] = (bytes([TWEAK, 0]) + word(40) + bytes([1]) + instantiate() +
                           bytes([TWEAK, 0]) + word(40) + bytes([0]) + bytes([TWEAK, 1, 0, 0]) +
                           instantiate() + frame() + bytes([TWEAK, 2, 0]) + instantiate() +
                           frame() + bytes([TWEAK, 3, 0]) + instantiate() + frame() +
                           deinstantiate() + deinstantiate() + deinstantiate())
    seeds["viewport_answers"] = (instantiate() + bytes([TWEAK, 5]) + boundary(7) + small(64) +
                                 frame() + bytes([TWEAK, 6, 0, 3, 3, 3]) + frame() +
                                 bytes([TWEAK, 5]) + small(0) + small(0) + frame() +
                                 deinstantiate())
    return seeds


def context_seeds():
    seeds = common_seeds()
    own = b"\x40"  # the host target's framebuffer
    seeds["sampling_inputs"] = (instantiate() + reprepare(0) +
                                frame([texture(64, 64, handle=33),
                                       texture(128, 32, 0, handle=34)], host_fb=own) +
                                frame([texture(64, 64, 1, bytes([192, 16])), None]) +
                                frame([texture(32, 16, 2, bytes([2, 2])),
                                       texture(3, 3, 3, bytes([1, 1]))]) +
                                host_viewport(0, 0, 0, 0) + frame([texture(64, 64)]) +
                                host_viewport(3, 5, 40, 20) + frame([texture(64, 64)]) +
                                deinstantiate())
    seeds["mainimage_inputs"] = (instantiate() + reprepare(1) + frame([texture(64, 64)]) +
                                 frame([None, texture(2, 2, handle=35)], host_fb=own) + reprepare(2) +
                                 frame([texture(64, 64)]) + deinstantiate())
    # A picture no texture can hold: Mesa crashes on a side of 2^25 unless it is skipped.
    huge = bytes([1]) + small(32) + bytes([240]) + word(1 << 25) + bytes([0, 33])
    seeds["huge_picture"] = (instantiate() + reprepare(0) + frame([huge, texture(64, 64)]) +
                             deinstantiate())
    seeds["resized_host"] = (instantiate() + bytes([TWEAK, 2, 10, 90]) + frame() +
                             bytes([TWEAK, 2, 0, 0]) + frame() + deinstantiate())
    return seeds


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_with_text(text, keyword=b"Vantorel Preset", after_pixels=False, compressed=False):
    """A 2x2 RGBA picture carrying the text in an iTXt chunk (zTXt when compressed)."""
    header = png_chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0))
    pixels = png_chunk(b"IDAT", zlib.compress(b"".join(b"\0" + b"\x80" * 8 for _ in range(2))))
    if compressed:
        chunk = png_chunk(b"zTXt", keyword + b"\0\0" + zlib.compress(text))
    else:
        chunk = png_chunk(b"iTXt", keyword + b"\0\0\0\0\0" + text)
    middle = pixels + chunk if after_pixels else chunk + pixels
    return b"\x89PNG\r\n\x1a\n" + header + middle + png_chunk(b"IEND", b"")


def huge_declared_chunk(picture):
    """The picture with its text chunk's length field (after the 33 bytes of signature and
    header) raised to 0x25000087."""
    return picture[:33] + struct.pack(">I", 0x25000087) + picture[37:]


def preset_seeds():
    """Presets from the tests: accepted ones, each kind of refusal, and pictures carrying them."""
    look = (b"# Vantorel1 look; load with --preset FILE\n[QTRV]\nSpeed=0.25\n"
            b"Vortex Speed=0.5\nLinear Scale=1\nCaption=two words\ntime=2.5\n")
    seeds = {
        "look": look,
        "spaced": b"  [QTRV]  \nSpeed = 0.25\n\tLinear Scale\t=\t1 \r\ntime = 0.571741812 \n",
        "indices": b"# a look\n\n[QTRV]\r\n  # indented\n0=3\n8=1\n11=some text\n",
        "other_plugin": b"[ABCD]\nSpeed=1\n",
        "no_section": b"Speed=1\n",
        "open_section": b"[QTRV\n",
        "twice": b"[QTRV]\nSpeed=1\n#\nSPEED=0\ntime=1\ntime=2\n",
        "bad_values": b"[QTRV]\nSpeed=fast\nSize=1e99\ntime=-1\nNothing=1\nSpeed\n",
        "picture": png_with_text(look),
        "picture_text_after_pixels": png_with_text(look, after_pixels=True),
        "picture_compressed_text": png_with_text(look, compressed=True),
        "picture_other_keyword": png_with_text(look, keyword=b"Comment"),
        # A text chunk that declares 620 MB and holds a few bytes: read without allocating that.
        "picture_text_declares_too_much": huge_declared_chunk(png_with_text(look, compressed=True)),
    }
    return seeds


# Description records, as src/kit/Description.cpp writes them: tag, u32 length, body.
(PROGRAM, ID, NAME, MODULE_NAME, VERSION, KIND, INPUTS, DESCRIPTION, ABOUT, PARAMETER,
 TIME_SPEED, FRAGMENT, VERTEX, IMAGE) = range(1, 15)
SPACE_HEADER = 64
# The harness's mode byte: mend the checksum (1), the version, length and capacity (2).
RAW_HEADER, MEND_CHECKSUM, MEND_ALL = 0, 1, 3


def record(tag, body):
    return bytes([tag]) + struct.pack("<I", len(body)) + body


def f32(value):
    return struct.pack("<f", value)


def parameter(uniform, label, default, low=0.0, high=1.0, switch=False):
    return record(PARAMETER, bytes([1 if switch else 0]) + f32(default) + f32(low) + f32(high) +
                  struct.pack("<I", len(uniform)) + uniform.encode() + label.encode())


def image(name, width, height, rgba):
    return record(IMAGE, struct.pack("<III", width, height, len(name)) + name.encode() + rgba)


GAIN_FRAGMENT = (b"uniform float gain;\nuniform bool invert;\nuniform float tilt;\n"
                 b"void mainImage(out vec4 c, in vec2 p) {\n"
                 b"  vec4 t = texture2D(iChannel0, p / iResolution.xy);\n"
                 b"  c = vec4((invert ? 1.0 - t.rgb : t.rgb) * gain + tilt * 0.0, t.a);\n}\n")

STAMP_FRAGMENT = b"""/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A stamp over its input",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"},
             {"NAME": "level", "TYPE": "float", "DEFAULT": 0.5},
             {"NAME": "tint", "TYPE": "color", "DEFAULT": [1, 0.5, 0, 1]},
             {"NAME": "mode", "TYPE": "long", "VALUES": [0, 1, 2], "LABELS": ["a", "b", "c"]},
             {"NAME": "at", "TYPE": "point2D", "DEFAULT": [0.5, 0.5]},
             {"NAME": "flash", "TYPE": "event"}],
  "PASSES": [{"TARGET": "half", "WIDTH": "$WIDTH / 2", "HEIGHT": "$HEIGHT / 2"},
             {"TARGET": "trail", "PERSISTENT": true}, {}],
  "IMPORTED": {"stamp": {"PATH": "stamp.png"}}
}*/
varying vec2 halfCoord;
void main() {
  gl_FragColor = IMG_NORM_PIXEL(stamp, halfCoord) * level * tint +
                 IMG_NORM_PIXEL(inputImage, isf_FragNormCoord);
}
"""

STAMP_VERTEX = (b"varying vec2 halfCoord;\nvoid main() {\n  vv_vertShaderInit();\n"
                b"  halfCoord = isf_FragNormCoord * 0.5;\n}\n")


def plain_records():
    """The tests' plain sample: an effect of one input with a slider, a switch, a ranged slider
    and a time speed."""
    return [
        record(PROGRAM, b"\x00"), record(ID, b"VKgn"), record(NAME, b"Vantorel Gain"),
        record(MODULE_NAME, b"vantorelgain"), record(VERSION, struct.pack("<II", 2, 7)),
        record(KIND, b"\x01"), record(INPUTS, struct.pack("<II", 1, 1)),
        record(DESCRIPTION, b"Brightens, darkens or inverts its input"),
        record(ABOUT, b"Sample, MIT License"),
        parameter("gain", "Gain", 0.5, 0.0, 2.0), parameter("invert", "Invert", 0.0, switch=True),
        parameter("tilt", "Tilt", 0.25, -3.5, 12.0), record(TIME_SPEED, f32(0.75) + b"Speed"),
        record(FRAGMENT, GAIN_FRAGMENT),
    ]


def isf_records():
    """The tests' ISF sample, its header widened to every kind of input, passes and a buffer."""
    return [
        record(PROGRAM, b"\x01"), record(ID, b"S7mp"), record(NAME, b"Stamp"),
        record(MODULE_NAME, b"stamp"), record(VERSION, struct.pack("<II", 1, 0)),
        record(FRAGMENT, STAMP_FRAGMENT), record(VERTEX, STAMP_VERTEX),
        image("stamp", 2, 1, bytes([255, 0, 0, 255, 0, 0, 255, 128])),
    ]


def space(payload, mode=MEND_ALL, version=1, capacity=None, length=None, checksum=None):
    """The harness's input: its mode byte, a space header and the payload as the room."""
    capacity = len(payload) if capacity is None else capacity
    length = len(payload) if length is None else length
    checksum = zlib.crc32(payload[:length]) if checksum is None else checksum
    header = (b"VANTOREL:DESCRIPTION-SPACE:1.0:\0" +
              struct.pack("<IIII", capacity, version, length, checksum & 0xFFFFFFFF) +
              bytes(16))
    return bytes([mode]) + header + payload


def description_seeds():
    """The unit tests' descriptions, whole and damaged, and their headers' refusals."""
    plain = b"".join(plain_records())
    isf = b"".join(isf_records())
    without = lambda records, tag: b"".join(r for r in records if r[0] != tag)
    seeds = {
        "plain": space(plain, RAW_HEADER),
        "isf": space(isf, RAW_HEADER),
        "plain_mended": space(plain),
        "isf_mended": space(isf),
        "source_no_parameters": space(b"".join(
            [record(PROGRAM, b"\x00"), record(ID, b"Src1"), record(NAME, b"Source"),
             record(MODULE_NAME, b"source"), record(VERSION, struct.pack("<II", 1, 0)),
             record(KIND, b"\x00"), record(INPUTS, struct.pack("<II", 0, 0)),
             record(FRAGMENT, b"void main() { gl_FragColor = vec4(1.0); }")])),
        # Headers refused before the payload is read.
        "bare_template": space(b"", RAW_HEADER, version=0, capacity=0, length=0, checksum=0),
        "version_2": space(plain, RAW_HEADER, version=2),
        "length_over_capacity": space(plain, RAW_HEADER, length=len(plain) + 1),
        "checksum_mismatch": space(plain, RAW_HEADER, checksum=zlib.crc32(plain) ^ 1),
        "header_cut_short": space(b"", RAW_HEADER)[:40],
        # Payloads refused by the decoder.
        "truncated_record": space(plain[:-1]),
        "length_past_end": space(plain + bytes([VERTEX]) + struct.pack("<I", 1000) + b"x"),
        "unknown_tag": space(plain + record(99, b"\x01\x02")),
        "duplicate_name": space(plain + record(NAME, b"Other")),
        "missing_fragment": space(without(plain_records(), FRAGMENT)),
        "spare_version_byte": space(plain.replace(record(VERSION, struct.pack("<II", 2, 7)),
                                                  record(VERSION, struct.pack("<IIB", 2, 7, 0)))),
        "id_of_3": space(plain.replace(record(ID, b"VKgn"), record(ID, b"VKg"))),
        "default_outside": space(plain.replace(parameter("gain", "Gain", 0.5, 0.0, 2.0),
                                               parameter("gain", "Gain", 1.5, 0.0, 2.0))),
        "nan_range": space(plain.replace(parameter("gain", "Gain", 0.5, 0.0, 2.0),
                                         parameter("gain", "Gain", 0.5, float("nan"), 2.0))),
        "image_size_mismatch": space(isf.replace(
            image("stamp", 2, 1, bytes([255, 0, 0, 255, 0, 0, 255, 128])),
            image("stamp", 3, 1, bytes([255, 0, 0, 255, 0, 0, 255, 128])))),
        "many_parameters": space(without(plain_records(), FRAGMENT) + b"".join(
            parameter("p%d" % i, "P", 0.5) for i in range(257)) + record(FRAGMENT, GAIN_FRAGMENT)),
        "isf_with_parameter": space(isf + parameter("gain", "Gain", 0.5)),
        "isf_long_numbers": space(isf.replace(record(FRAGMENT, STAMP_FRAGMENT), record(
            FRAGMENT, b'/*{"INPUTS": [{"NAME": "mode", "TYPE": "long", "VALUES": [1e300, -1e300],'
            b' "DEFAULT": 1e300}, {"NAME": "range", "TYPE": "long", "MIN": 2147483647,'
            b' "MAX": 1e300}], "IMPORTED": {"stamp": {"PATH": "s.png"}}}*/ void main() {}'))),
        "isf_broken_json": space(isf.replace(record(FRAGMENT, STAMP_FRAGMENT),
                                             record(FRAGMENT, b"/*{ \"INPUTS\": [ }*/ void main() {}"))),
    }
    return seeds


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    write(os.path.join(root, "plugmain"), recording_seeds())
    write(os.path.join(root, "frame"), context_seeds())
    write(os.path.join(root, "preset"), preset_seeds())
    write(os.path.join(root, "description"), description_seeds())


if __name__ == "__main__":
    main()
