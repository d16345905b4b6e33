#!/usr/bin/env python3
"""Makes the recorded clips of data/audio/*.ogg from Debian's sound and music packages, as
tools/assets/sounds.manifest lists them, and checks that each is credited in
packaging/third-party.toml (with the manifest's author and licence), which the credits are made
from (tools/make_credits.py).

    tools/assets/sounds.py [--packages DIR] [--check]

Each package named in the manifest is unpacked under DIR/<package> (apt-get download and
dpkg-deb -x, done here when the folder is missing; default ~/.cache/sneak-sounds). Every clip:

  1. leading and trailing silence below -50 dBFS trimmed (not for music, whose loop points are cut
     exactly by the manifest);
  2. the manifest's own sox effects (cut, pitch, filters, padding), in order;
  3. mixed to mono (music too: a stereo clip costs the mixer two channels, and in the page's
     download stereo Vorbis of the same size sounds worse than mono at quality 3); resampled to
     22050 Hz, the game's mixing rate;
  4. loudness: the RMS level of the clip's sounding part brought to -20 dBFS (sfx) or -18 dBFS (music), plus
     the manifest's level in dB, and lowered further where the peak would pass -1 dBFS;
  5. Ogg Vorbis at quality 4 (sfx) or 3 (music), with a fixed stream serial.

sox runs without dither (-D) and oggenc with a fixed serial, so the same packages and manifest give
the same files byte for byte; --check converts into a temporary folder and fails when a committed
clip differs."""

import argparse
import filecmp
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANIFEST = os.path.join(ROOT, "tools", "assets", "sounds.manifest")
AUDIO_DIR = os.path.join(ROOT, "data", "audio")
RATE = 22050
KINDS = {
    # kind: (channels, RMS target in dBFS, Vorbis quality); the kinds' channels are one place to
    # change: music in stereo costs a channel more in the mixer and a third more to download.
    "sfx": (1, -20.0, 4),
    "music": (1, -18.0, 3),
}
PEAK_CEILING_DB = -1.0
SILENCE = "-50d"
TRIM = ["silence", "1", "0.001", SILENCE, "reverse", "silence", "1", "0.001", SILENCE, "reverse"]
# Licences the game takes for sounds (ids of packaging/third-party.toml); never non-commercial or
# no-derivatives ones.
LICENCES = ("CC0-1.0", "CC-BY-3.0", "CC-BY-SA-3.0")


def read_manifest():
    """Packages with their versions, and the clips."""
    packages, clips = {}, []
    with open(MANIFEST, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.split("|")]
            where = f"{MANIFEST}:{number}"
            if fields[0] == "package":
                if len(fields) != 4:
                    sys.exit(f"{where}: a package line is 'package | name | version | address'")
                packages[fields[1]] = dict(version=fields[2], address=fields[3])
                continue
            if len(fields) != 8:
                sys.exit(f"{where}: needs 8 fields, has {len(fields)}")
            name, package, path, licence, author, kind, level, effects = fields
            if not re.fullmatch(r"[A-Za-z0-9_]+", name):
                sys.exit(f"{where}: '{name}' is not a clip name")
            if package not in packages:
                sys.exit(f"{where}: package '{package}' has no package line above it")
            if licence not in LICENCES:
                sys.exit(f"{where}: licence '{licence}' is not one the game takes ({', '.join(LICENCES)})")
            if kind not in KINDS:
                sys.exit(f"{where}: kind '{kind}' is not one of {', '.join(KINDS)}")
            clips.append(dict(name=name, package=package, path=path, licence=licence, author=author, kind=kind,
                              level=float(level), effects=[] if effects == "-" else effects.split()))
    names = [c["name"] for c in clips]
    if len(set(names)) != len(names):
        sys.exit(f"{MANIFEST}: a clip name is listed twice")
    return packages, clips


def unpack(packages, folder):
    """Each package's files under folder/<package>, checked against the manifest's version."""
    os.makedirs(folder, exist_ok=True)
    for name, info in packages.items():
        tree = os.path.join(folder, name)
        stamp = os.path.join(tree, ".version")
        if os.path.exists(stamp):
            with open(stamp, encoding="utf-8") as f:
                if f.read().strip() == info["version"]:
                    continue
            shutil.rmtree(tree)
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["apt-get", "download", f"{name}={info['version']}"], cwd=tmp, check=True,
                           stdout=subprocess.DEVNULL)
            deb = [f for f in os.listdir(tmp) if f.endswith(".deb")][0]
            subprocess.run(["dpkg-deb", "-x", os.path.join(tmp, deb), tree], check=True)
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(info["version"])


def levels(path):
    """RMS and peak of a sound file in dBFS, over its sounding part (a step padded to a pace is as
    loud as the same step unpadded)."""
    out = subprocess.run(["sox", path, "-n"] + TRIM + ["stat"], capture_output=True, text=True, check=True).stderr
    rms = float(re.search(r"RMS\s+amplitude:\s+([0-9.e+-]+)", out).group(1))
    peak = float(re.search(r"Maximum amplitude:\s+([0-9.e+-]+)", out).group(1))
    minimum = float(re.search(r"Minimum amplitude:\s+([0-9.e+-]+)", out).group(1))
    peak = max(peak, -minimum)
    return 20 * math.log10(max(rms, 1e-9)), 20 * math.log10(max(peak, 1e-9))


def convert(clip, packages_dir, out_dir):
    source = os.path.join(packages_dir, clip["package"], clip["path"])
    if not os.path.isfile(source):
        sys.exit(f"{clip['name']}: {source} is not in the package")
    channels, target, quality = KINDS[clip["kind"]]
    with tempfile.TemporaryDirectory() as tmp:
        shaped = os.path.join(tmp, "shaped.wav")
        effects = TRIM if clip["kind"] == "sfx" else []
        effects = effects + clip["effects"] + ["channels", str(channels), "rate", "-v", str(RATE)]
        subprocess.run(["sox", "-G", "-D", "-R", source, "-b", "32", "-e", "floating-point", shaped] + effects, check=True)
        rms, peak = levels(shaped)
        gain = target + clip["level"] - rms
        gain = min(gain, PEAK_CEILING_DB - peak)
        levelled = os.path.join(tmp, "levelled.wav")
        subprocess.run(["sox", "-D", "-R", shaped, "-b", "16", levelled, "gain", f"{gain:.3f}"], check=True)
        out = os.path.join(out_dir, clip["name"] + ".ogg")
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "--discard-comments", "-o", out,
                        levelled], check=True)


def uncredited(clips):
    """Clips of the manifest without their entry (same author and licence) in the third-party list."""
    with open(os.path.join(ROOT, "packaging", "third-party.toml"), "rb") as f:
        pieces = tomllib.load(f).get("piece", [])
    credited = {(f, p["author"], p["licence"]) for p in pieces for f in p["files"]}
    return [c["name"] for c in clips
            if (f"data/audio/{c['name']}.ogg", c["author"], c["licence"]) not in credited]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--packages", default=os.path.expanduser("~/.cache/sneak-sounds"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    for tool in ("sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: apt-get install sox vorbis-tools")
    packages, clips = read_manifest()
    unpack(packages, args.packages)
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            for c in clips:
                convert(c, args.packages, tmp)
            differ = [c["name"] for c in clips
                      if not filecmp.cmp(os.path.join(tmp, c["name"] + ".ogg"),
                                         os.path.join(AUDIO_DIR, c["name"] + ".ogg"), shallow=False)]
        if differ:
            sys.exit("differ from a fresh conversion: " + ", ".join(differ))
        print("data/audio matches a fresh conversion")
        return
    for c in clips:
        convert(c, args.packages, AUDIO_DIR)
    missing = uncredited(clips)
    if missing:
        sys.exit("add these clips to packaging/third-party.toml (author and licence as in the manifest), "
                 "then run python3 tools/make_credits.py: " + ", ".join(missing))


if __name__ == "__main__":
    main()
