#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_plugin_host_fuzz (fuzz/corpus/plugin_host_fuzz/) from the
bundled samples: command runs in the format that plugin_host_fuzz.cpp reads.

    fuzz/plugin_host_seeds.py PROJECT_ROOT
"""
import os
import struct
import sys

OPTION_NAMES = ["intercom", "clickMode", "replayMode", "imageUrl", "forensicMode", "propertyPanel",
                "popupPosition", "applyOnClose", "language", "tabpage", "searchMode", "mergenames",
                "mergemask", "searchlayer", "configMode", "stylepath", "alarmStateInfo", "tabnames",
                "helpPath", "info", "canConvertFrom", "noSuchOption"]
LIVE, SEARCH = 0x00, 0x80


def u16(v): return struct.pack(">H", v & 0xFFFF)
def u32(v): return struct.pack(">I", v & 0xFFFFFFFF)
def text(s): b = s.encode(); return bytes([len(b)]) + b
def entry(tag, payload): return u16(tag) + u16(len(payload)) + payload
def block(version, entries): return u32(version) + b"".join(entries) + u32(0)
def nested(inner): return entry(16, b"\x00" + inner)


def script_block(script, algorithm=0x000A0F04):
    record = b"\x01" + u16(16) + b"\x00" + script.encode()
    return block(algorithm, [nested(block(algorithm, [])), nested(block(0x08000001, [entry(17, record)]))])


def set_option(obj, name, value): return bytes([obj | 0, OPTION_NAMES.index(name)]) + text(value)
def get_option(obj, name, capacity=300): return bytes([obj | 1, OPTION_NAMES.index(name)]) + u16(capacity)
def configure(obj, data): return bytes([obj | 2, 0]) + u16(len(data)) + data   # algorithm 0x000a0f04
def packet(obj, data, time=None):
    t = b"\x00" if time is None else b"\xff" + u32(time >> 32) + u32(time)
    return bytes([obj | 3]) + t + u16(len(data)) + data
def get_configuration(obj, capacity=8112): return bytes([obj | 4]) + u16(capacity)
def set_mode(obj, mode): return bytes([obj | 5, 0]) + u16(mode)
def callback(obj, on=True): return bytes([obj | 7, 1 if on else 0])


def udp_payloads(pcap):
    data = open(pcap, "rb").read()
    out, at = [], 24
    while at + 16 <= len(data):
        length = struct.unpack("<I", data[at + 8:at + 12])[0]
        frame = data[at + 16:at + 16 + length]
        at += 16 + length
        out.append(frame[14 + 20 + 8:])
    return out


def raw_packets(path):
    data = open(path, "rb").read()
    out, at = [], 0
    while at + 2 <= len(data):
        n = struct.unpack(">H", data[at:at + 2])[0]
        out.append(data[at + 2:at + 2 + n])
        at += 2 + n
    return out


def main(root):
    sample = udp_payloads(os.path.join(root, "data/samples/vcd_sample_scene.pcap"))
    recording = raw_packets(os.path.join(root, "data/samples/vcd_search_recording.raw"))
    tasks = open(os.path.join(root, "data/tasks/sample_scene.evl")).read()
    search_tasks = open(os.path.join(root, "data/tasks/search_scene.evl")).read()
    start = 770558400 * 90000
    seeds = []
    live = callback(LIVE) + configure(LIVE, script_block(tasks)) + set_mode(LIVE, 0x00FF)
    for i, p in enumerate(sample[:24]):
        live += packet(LIVE, p, start + i * 7200) + get_option(LIVE, "alarmStateInfo")
    seeds.append(live + get_configuration(LIVE) + get_configuration(LIVE, 40))
    bypass = callback(LIVE) + configure(LIVE, script_block(tasks)) + set_mode(LIVE, 0x00FB)
    seeds.append(bypass + b"".join(packet(LIVE, p) for p in sample[30:40]) + get_option(LIVE, "alarmStateInfo", 32))
    options = b""
    for name, value in [("clickMode", "true"), ("replayMode", "true"), ("imageUrl", "rtsp://user:pw@camera/1"),
                        ("popupPosition", "10|20|1"), ("language", "de"), ("tabpage", "2"), ("searchMode", "x"),
                        ("mergenames", "Ryl Tasks|Global Settings"), ("mergemask", "0x00000002"),
                        ("searchlayer", "5"), ("configMode", "true"), ("applyOnClose", ""), ("propertyPanel", "0")]:
        options += set_option(LIVE, name, value) + get_option(LIVE, name)
    for name in ["tabnames", "info", "canConvertFrom", "helpPath", "mergenames", "intercom"]:
        options += get_option(LIVE, name, 20) + get_option(SEARCH, name)
    seeds.append(options)
    search = callback(SEARCH) + configure(SEARCH, script_block(search_tasks)) + \
        set_option(SEARCH, "forensicMode", "true") + set_mode(SEARCH, 0x00FF)
    for p in recording:
        search += packet(SEARCH, p)
    search += packet(SEARCH, recording[-1][:2] + u16((recording[-1][2] << 8 | recording[-1][3]) + 1) + recording[-1][4:12])
    seeds.append(search + get_option(SEARCH, "alarmStateInfo") + get_option(SEARCH, "alarmStateInfo", 10))
    # The intercom both ways, effect records of the four kinds, a broken script.
    records = [u16(16) + u16(35) + bytes(35), u16(32) + u16(35) + bytes(range(35)),
               u16(128) + u16(31) + bytes(31), u16(0xFFFF) + u16(0)]
    intercom = bytes([LIVE | 8, 0]) + bytes([SEARCH | 8 | 0x40, 1, 3, 7]) + callback(LIVE)
    for r in records:
        intercom += bytes([LIVE | 6, len(r)]) + r
    intercom += configure(LIVE, script_block("external Event #1 := EnteredField #7;\n"))
    seeds.append(intercom + configure(LIVE, b"\x00\x0a\x0f\x04\x00\x10\xff\xff"))
    folder = os.path.join(root, "fuzz/corpus/plugin_host_fuzz")
    os.makedirs(folder, exist_ok=True)
    for i, s in enumerate(seeds):
        with open(os.path.join(folder, "seed-%02d.bin" % i), "wb") as f:
            f.write(s)
    print("%d seeds written to %s" % (len(seeds), folder))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
