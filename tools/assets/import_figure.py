#!/usr/bin/env python3
"""Builds data/models/neighbour.glb, the neighbour's figure, from Reallusion's "male01" (a standing
man in a padded vest, jeans and trainers) in Debian's sweethome3d-furniture package
(/usr/share/sweethome3d/furniture/Reallusion.sh3f, a zip of OBJ + MTL + JPEG).

The source is a static mesh; this tool rigs and animates it:
  * fits a humanoid skeleton of 21 joints to the figure: joint heights from a man's usual
    proportions, their places across and front to back from the mesh around those heights
    (the feet from the shoes, the hands from the lowest and foremost points of each arm);
  * skins it: each vertex is weighted by its distance to the bones with a heat-like falloff
    (exp(-(d - dmin)² / σ²)), bones whose side of the vertex the surface faces away from count as
    farther, at most four joints a vertex; a vertex of an arm takes weights only from its own arm,
    shoulder and chest, one of a leg only from its own leg and the hips, and one of the body from
    no limb, so arms stay off the torso and legs off each other;
  * keys the clips the game plays: Idle (breathing), Walk (made for 2 m/s), Run (4 m/s),
    LookAround, Suspicious (a short head turn) and Grab. The legs of Walk and Run are solved by
    two-bone inverse kinematics from foot paths that move back at exactly the clip's pace while
    planted, the hips riding at the height the planted leg allows; arms are aimed by direction.
  * keeps each triangle once, wound to face out (the source gives each twice, once each way
    round: 4,568 of its 9,136) and the textures as they are (512 and 256 px JPEG); the pivot is on the floor between
    the feet, +z forward, +x his left, in metres.

  python3 tools/assets/import_figure.py [--source FILE.sh3f] [--figure male01] [--out data/models/neighbour.glb]
"""
import argparse
import json
import math
import os
import struct
import sys
import zipfile

# --- small quaternion and matrix helpers (x, y, z, w) ---------------------------------------------

def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)

def qconj(q):
    return (-q[0], -q[1], -q[2], q[3])

def qnorm(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)

def qaxis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))

def qrot(q, v):
    p = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), qconj(q))
    return p[:3]

class Rigid:
    """A rotation and a translation: p -> q·p + t."""
    def __init__(self, q=(0.0, 0.0, 0.0, 1.0), t=(0.0, 0.0, 0.0)):
        self.q = qnorm(q)
        self.t = tuple(t)
    def matrix(self):
        """Column-major 4x4, as glTF stores it."""
        cols = [qrot(self.q, (1, 0, 0)), qrot(self.q, (0, 1, 0)), qrot(self.q, (0, 0, 1))]
        return [cols[0][0], cols[0][1], cols[0][2], 0, cols[1][0], cols[1][1], cols[1][2], 0,
                cols[2][0], cols[2][1], cols[2][2], 0, self.t[0], self.t[1], self.t[2], 1]

# --- vectors ---------------------------------------------------------------------------------------

def vadd(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def vsub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def vmul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def vdot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def vcross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def vlen(a): return math.sqrt(vdot(a, a))
def vunit(a):
    n = vlen(a)
    return vmul(a, 1.0 / n) if n > 1e-12 else (0.0, 0.0, 0.0)

def qbetween(a, b):
    """The shortest turn taking direction a to direction b."""
    a, b = vunit(a), vunit(b)
    d = vdot(a, b)
    if d < -0.999999:
        axis = vcross((1, 0, 0), a) if abs(a[0]) < 0.9 else vcross((0, 1, 0), a)
        return qaxis(vunit(axis), 180)
    c = vcross(a, b)
    return qnorm((c[0], c[1], c[2], 1.0 + d))

# --- reading the figure --------------------------------------------------------------------------

def read_figure(archive, figure):
    """Positions (m), texture coordinates, normals, faces [(material, ((v, vt, vn) × 3))], the
    texture file of each material and the archive itself."""
    z = zipfile.ZipFile(archive)
    base = 'reallusion/%s/%s' % (figure, figure)
    textures, current = {}, None
    for line in z.read(base + '.mtl').decode('latin-1').splitlines():
        parts = line.split()
        if parts[:1] == ['newmtl']:
            current = parts[1]
            textures[current] = None
        elif parts[:1] == ['map_Kd'] and current is not None:
            textures[current] = 'reallusion/%s/%s' % (figure, parts[1])
    positions, uvs, normals, faces = [], [], [], []
    material = None
    for line in z.read(base + '.obj').decode('latin-1').splitlines():
        parts = line.split()
        if not parts:
            continue
        if parts[0] == 'v':
            positions.append(tuple(float(c) / 100.0 for c in parts[1:4]))
        elif parts[0] == 'vt':
            uvs.append((float(parts[1]), 1.0 - float(parts[2])))
        elif parts[0] == 'vn':
            normals.append(vunit(tuple(float(c) for c in parts[1:4])))
        elif parts[0] == 'usemtl':
            material = parts[1]
        elif parts[0] == 'f':
            corners = []
            for c in parts[1:]:
                idx = (c.split('/') + ['', ''])[:3]
                corners.append(tuple(int(i) - 1 if i else -1 for i in idx))
            for k in range(1, len(corners) - 1):
                faces.append((material, (corners[0], corners[k], corners[k + 1])))
    return positions, uvs, normals, faces, textures, z

# --- the skeleton ---------------------------------------------------------------------------------

# Joints in parent-first order: name, parent, the joint its bone runs to (None: a tip of its own).
JOINTS = [
    ('Hips', None, 'Spine'), ('Spine', 'Hips', 'Chest'), ('Chest', 'Spine', 'Neck'),
    ('Neck', 'Chest', 'Head'), ('Head', 'Neck', None),
    ('Shoulder.L', 'Chest', 'UpperArm.L'), ('UpperArm.L', 'Shoulder.L', 'LowerArm.L'),
    ('LowerArm.L', 'UpperArm.L', 'Hand.L'), ('Hand.L', 'LowerArm.L', None),
    ('Shoulder.R', 'Chest', 'UpperArm.R'), ('UpperArm.R', 'Shoulder.R', 'LowerArm.R'),
    ('LowerArm.R', 'UpperArm.R', 'Hand.R'), ('Hand.R', 'LowerArm.R', None),
    ('Thigh.L', 'Hips', 'Shin.L'), ('Shin.L', 'Thigh.L', 'Foot.L'), ('Foot.L', 'Shin.L', 'Toe.L'),
    ('Toe.L', 'Foot.L', None),
    ('Thigh.R', 'Hips', 'Shin.R'), ('Shin.R', 'Thigh.R', 'Foot.R'), ('Foot.R', 'Shin.R', 'Toe.R'),
    ('Toe.R', 'Foot.R', None),
]
NAMES = [j[0] for j in JOINTS]

def chain_of(name):
    if name.startswith(('UpperArm', 'LowerArm', 'Hand')):
        return 'arm' + name[-2:]
    if name.startswith(('Thigh', 'Shin', 'Foot', 'Toe')):
        return 'leg' + name[-2:]
    return 'body'

# Which joints a vertex of each part may be weighted to.
ALLOWED = {
    'body': ['Hips', 'Spine', 'Chest', 'Neck', 'Head', 'Shoulder.L', 'Shoulder.R'],
    'arm.L': ['Chest', 'Shoulder.L', 'UpperArm.L', 'LowerArm.L', 'Hand.L'],
    'arm.R': ['Chest', 'Shoulder.R', 'UpperArm.R', 'LowerArm.R', 'Hand.R'],
    'leg.L': ['Hips', 'Thigh.L', 'Shin.L', 'Foot.L', 'Toe.L'],
    'leg.R': ['Hips', 'Thigh.R', 'Shin.R', 'Foot.R', 'Toe.R'],
}

def mean(points):
    if not points:
        sys.exit('import_figure: the figure has no vertices where a joint should be')
    n = float(len(points))
    return tuple(sum(p[i] for p in points) / n for i in range(3))

def fit_skeleton(P):
    """Joint places and bone tips (name -> point) fitted to a standing figure facing +z, +x its left."""
    H = max(p[1] for p in P)
    band = lambda y, half: [p for p in P if abs(p[1] - y * H) < half * H]
    joints, tips = {}, {}
    # Feet from the shoes: the ankle over the back third, the ball three quarters forward.
    shoes = [p for p in P if p[1] < 0.06 * H]
    split = (min(p[0] for p in shoes) + max(p[0] for p in shoes)) / 2
    for side, pick in (('L', lambda x: x >= split), ('R', lambda x: x < split)):
        shoe = [p for p in shoes if pick(p[0])]
        x = mean(shoe)[0]
        z0, z1 = min(p[2] for p in shoe), max(p[2] for p in shoe)
        joints['Foot.' + side] = (x, 0.045 * H, z0 + 0.3 * (z1 - z0))
        joints['Toe.' + side] = (x, 0.018 * H, z0 + 0.75 * (z1 - z0))
        tips['Toe.' + side] = (x, 0.015 * H, z1 - 0.01)
    cx = (joints['Foot.L'][0] + joints['Foot.R'][0]) / 2
    # The trunk: centres of the body's cross-sections, arms left out.
    def trunk(y):
        return mean([p for p in band(y, 0.015) if abs(p[0] - cx) < 0.085 * H])
    hips, chest = trunk(0.53), trunk(0.70)
    joints['Hips'] = (cx, 0.53 * H, hips[2])
    # A hand held at the belt would pull the waist's centre forwards: the spine runs straight.
    joints['Spine'] = (cx, 0.60 * H, (hips[2] + chest[2]) / 2)
    joints['Chest'] = (cx, 0.70 * H, chest[2])
    neck, head = trunk(0.83), trunk(0.90)
    joints['Neck'] = (cx, 0.815 * H, neck[2])
    joints['Head'] = (cx, 0.87 * H, head[2])
    tips['Head'] = (cx, 0.97 * H, head[2])
    # Hip joints a hand's breadth either side, knees at the centres of the legs' sections.
    for side, sign in (('L', 1), ('R', -1)):
        joints['Thigh.' + side] = (cx + sign * 0.05 * H, 0.51 * H, hips[2])
        knee = mean([p for p in band(0.285, 0.03) if sign * (p[0] - cx) > 0.02])
        joints['Shin.' + side] = (knee[0], 0.285 * H, knee[2])
    # Shoulders from the width of the body at their height; collar bones from the middle.
    top = band(0.80, 0.015)
    for side, sign in (('L', 1), ('R', -1)):
        outer = max(sign * (p[0] - cx) for p in top)
        joints['Shoulder.' + side] = (cx + sign * 0.02 * H, 0.80 * H, chest[2])
        joints['UpperArm.' + side] = (cx + sign * (outer - 0.035 * H), 0.805 * H, chest[2])
    # Arms: the points out beyond the trunk below the shoulders.
    for side, sign in (('L', 1), ('R', -1)):
        arm = [p for p in P if 0.4 * H < p[1] < 0.76 * H and sign * (p[0] - cx) > 0.1 * H]
        elbow = mean([p for p in arm if 0.6 * H < p[1] < 0.7 * H])
        joints['LowerArm.' + side] = elbow
        low = [p for p in arm if p[1] < 0.58 * H]
        if len(low) > 20:
            # A hanging arm: the wrist at its sleeve's end, the hand below.
            bottom = min(p[1] for p in low)
            joints['Hand.' + side] = mean([p for p in low if abs(p[1] - (bottom + 0.09 * H)) < 0.02 * H])
            tips['Hand.' + side] = mean([p for p in low if p[1] < bottom + 0.03 * H])
        else:
            # A bent arm: the hand is the foremost group at the belt, the wrist its end nearest the elbow.
            front = max(p[2] for p in P if 0.56 * H < p[1] < 0.66 * H)
            hand = [p for p in P if 0.56 * H < p[1] < 0.66 * H and p[2] > front - 0.07 and abs(p[0] - cx) < 0.06 * H]
            near = max(sign * p[0] for p in hand)
            joints['Hand.' + side] = mean([p for p in hand if sign * p[0] > near - 0.03])
            tips['Hand.' + side] = mean([p for p in hand if sign * p[0] < near - 0.1])
    for name, parent, child in JOINTS:
        if child:
            tips[name] = joints[child]
    return joints, tips, H

# --- skin weights ---------------------------------------------------------------------------------

SIGMA = 0.045     # width of the falloff, m
HIDDEN = 0.35     # how much farther a bone counts when the surface faces away from it, m
SMALL_PIECE = 300 # vertices of a piece of the mesh that is skinned to one part only

def closest_on_segment(p, a, b):
    ab = vsub(b, a)
    t = max(0.0, min(1.0, vdot(vsub(p, a), ab) / (vdot(ab, ab) or 1.0)))
    return vadd(a, vmul(ab, t))

def parts_of(count, faces):
    """The connected pieces of the mesh (the source makes hands, legs and head pieces of their own):
    a piece number per position."""
    root = list(range(count))
    def find(i):
        while root[i] != i:
            root[i] = root[root[i]]
            i = root[i]
        return i
    for _, tri in faces:
        a = find(tri[0][0])
        for v, _, _ in tri[1:]:
            b = find(v)
            if a != b:
                root[b] = a
    return [find(i) for i in range(count)]

def skin_weights(P, N, joints, tips, parts):
    """Per position: [(joint index, weight)] with at most four joints, summing to 1."""
    bones = [(i, joints[n], tips[n]) for i, n in enumerate(NAMES)]
    dists, plain, nearest = [], [], []
    for p, n in zip(P, N):
        dist, flat = {}, {}
        for i, a, b in bones:
            c = closest_on_segment(p, a, b)
            off = vsub(p, c)
            d = vlen(off)
            flat[i] = d
            if d > 1e-6 and vdot(n, off) / d < -0.1:
                d += HIDDEN
            dist[i] = d
        dists.append(dist)
        plain.append(flat)
        nearest.append(chain_of(NAMES[min(dist, key=dist.get)]))
    # A piece belongs to the parts most of it lies nearest to: a hand held against a thigh or a
    # belly does not lend a few of its points to them, nor they to it.
    shares = {}
    for part, chain in zip(parts, nearest):
        shares.setdefault(part, {}).setdefault(chain, 0)
        shares[part][chain] += 1
    out = []
    for v, dist in enumerate(dists):
        counts = shares[parts[v]]
        total = float(sum(counts.values()))
        # A small piece (a hand, a shoe) goes whole to one part; a large one keeps every part it spans.
        if total < SMALL_PIECE:
            kept = [max(counts, key=counts.get)]
        else:
            kept = [c for c, k in counts.items() if k >= 0.08 * total]
        chain = nearest[v] if nearest[v] in kept else min(kept, key=lambda c: min(dist[NAMES.index(j)] for j in ALLOWED[c]))
        # Which part a point belongs to takes the side it faces into account; within the part its
        # weights follow the plain distance, so a curled finger stays with its hand.
        allowed = [NAMES.index(j) for j in ALLOWED[chain]]
        # The hands are pieces of their own: a large piece (the vest and its sleeves) ends at the
        # wrist, so a hand held against it does not take its points along.
        if total >= SMALL_PIECE:
            allowed = [i for i in allowed if not NAMES[i].startswith('Hand')]
        d = plain[v]
        dmin = min(d[i] for i in allowed)
        w = sorted(((i, math.exp(-((d[i] - dmin) / SIGMA) ** 2)) for i in allowed), key=lambda t: -t[1])[:4]
        w = [t for t in w if t[1] > 0.02]
        total = sum(t[1] for t in w)
        out.append([(i, x / total) for i, x in w])
    return out

def quantise(weights):
    """Four joints and four byte weights summing to 255."""
    js = [j for j, _ in weights]
    ws = [int(round(255 * v)) for _, v in weights]
    ws[0] += 255 - sum(ws)
    while len(js) < 4:
        js.append(0)
        ws.append(0)
    return tuple(js), tuple(ws)
# --- poses ----------------------------------------------------------------------------------------

IDENTITY = (0.0, 0.0, 0.0, 1.0)
LEFT, UP, FRONT = (1, 0, 0), (0, 1, 0), (0, 0, 1)

class Figure:
    def __init__(self, joints, tips):
        self.at = joints
        self.tips = tips
        self.length = {}
        for side in 'LR':
            self.length[side] = (vlen(vsub(joints['Shin.' + side], joints['Thigh.' + side])),
                                 vlen(vsub(joints['Foot.' + side], joints['Shin.' + side])))

    def rest_dir(self, name):
        return vsub(self.tips[name], self.at[name])

def arm_dirs(side, swing, elbow, spread=6.0, inward=0.0):
    """Upper arm and forearm directions in the chest's frame: hanging, swung forwards by `swing`
    degrees, the forearm a further `elbow` degrees; `spread` away from the body, `inward` across it."""
    sign = 1 if side == 'L' else -1
    def down(a, out):
        r, o = math.radians(a), math.radians(out)
        return vunit((sign * math.sin(o), -math.cos(r) * math.cos(o), math.sin(r) * math.cos(o)))
    return down(swing, spread - inward), down(swing + elbow, spread * 0.5 - inward * 1.5)

def solve_leg(fig, side, hip, target):
    """Two-bone inverse kinematics: thigh and shin world turns putting the ankle on `target`
    (as near as the leg reaches), the knee bending forwards."""
    l1, l2 = fig.length[side]
    to = vsub(target, hip)
    d = max(abs(l1 - l2) + 1e-3, min(vlen(to), (l1 + l2) * 0.999))
    u = vunit(to)
    pole = vunit(vsub(FRONT, vmul(u, vdot(FRONT, u))))
    cos_a = max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))
    knee = vadd(hip, vmul(vadd(vmul(u, cos_a), vmul(pole, math.sqrt(1 - cos_a * cos_a))), l1))
    ankle = vadd(hip, vmul(u, d))
    thigh = qbetween(fig.rest_dir('Thigh.' + side), vsub(knee, hip))
    shin_local = qbetween(fig.rest_dir('Shin.' + side), qrot(qconj(thigh), vsub(ankle, knee)))
    return thigh, qmul(thigh, shin_local)

def pose(fig, hips=(0.0, 0.0, 0.0), spine=IDENTITY, chest=IDENTITY, neck=IDENTITY, head=IDENTITY,
         arms=None, feet=None, shoulders=(0.0, 0.0)):
    """World turns of every joint (relative to the bind pose) and the hips' offset.
    arms: side -> (upper arm direction, forearm direction) in the chest's frame.
    feet: side -> (ankle target, foot pitch in degrees, toes down positive); absent: where they stand."""
    W = {'Hips': IDENTITY}
    W['Spine'] = qmul(W['Hips'], spine)
    W['Chest'] = qmul(W['Spine'], chest)
    W['Neck'] = qmul(W['Chest'], neck)
    W['Head'] = qmul(W['Neck'], head)
    arms = arms or {s: arm_dirs(s, 0, 8) for s in 'LR'}
    for k, side in enumerate('LR'):
        sh = qmul(W['Chest'], qaxis(FRONT, shoulders[k] if side == 'L' else -shoulders[k]))
        W['Shoulder.' + side] = sh
        up_dir, fore_dir = arms[side]
        up = qmul(sh, qbetween(fig.rest_dir('UpperArm.' + side), qrot(qconj(sh), qrot(W['Chest'], up_dir))))
        W['UpperArm.' + side] = up
        fore = qmul(up, qbetween(fig.rest_dir('LowerArm.' + side), qrot(qconj(up), qrot(W['Chest'], fore_dir))))
        W['LowerArm.' + side] = fore
        W['Hand.' + side] = fore
    for side in 'LR':
        target, pitch = (feet or {}).get(side, (fig.at['Foot.' + side], 0.0))
        hip = vadd(fig.at['Thigh.' + side], hips)
        if vlen(hips) < 1e-9 and vlen(vsub(target, fig.at['Foot.' + side])) < 1e-9:
            thigh, shin = IDENTITY, IDENTITY
        else:
            thigh, shin = solve_leg(fig, side, hip, target)
        W['Thigh.' + side] = thigh
        W['Shin.' + side] = shin
        W['Foot.' + side] = qaxis(LEFT, pitch)
        W['Toe.' + side] = W['Foot.' + side]
    return W, hips

# --- clips: (length in s, [(time, world turns, hips offset)]); whether a clip repeats is the controller's ---

def gait(fig, pace, period, stance, lift, arm, elbow, lean, twist, crouch, rise, keys):
    """A walk or run in place: while planted a foot moves back at exactly `pace`."""
    reach_half = pace * stance * period / 2
    out = []
    for k in range(keys + 1):
        phase = k / keys
        feet, planted, heights = {}, [], []
        for side, offset in (('L', 0.0), ('R', 0.5)):
            s = (phase + offset) % 1.0
            rest = fig.at['Foot.' + side]
            x = fig.at['Hips'][0] + (rest[0] - fig.at['Hips'][0]) * 0.45
            if s < stance:
                z = reach_half - 2 * reach_half * s / stance
                y, pitch = rest[1], 0.0
                planted.append(side)
            else:
                u = (s - stance) / (1 - stance)
                z = -reach_half + 2 * reach_half * (u * u * (3 - 2 * u))
                y = rest[1] + lift * math.sin(math.pi * u) ** 1.5
                pitch = 28 * math.sin(math.pi * min(1.0, u * 1.6)) * (1 - u) - 8 * math.sin(math.pi * u) ** 2
            target = (x, y, rest[2] + z)
            feet[side] = (target, pitch)
            # How high the hip may ride over this foot were it planted there.
            l1, l2 = fig.length[side]
            zc = max(-reach_half, min(reach_half, z))
            reach = (l1 + l2) * (0.965 + 0.03 * abs(zc) / reach_half)
            hip = fig.at['Thigh.' + side]
            dx, dz = hip[0] - x, hip[2] - (rest[2] + zc)
            heights.append((side, rest[1] + math.sqrt(max(0.0, reach * reach - dx * dx - dz * dz)) - hip[1]))
        if planted:
            dy = min(h for side, h in heights if side in planted)
        else:
            # In flight: from the last push-off to the next landing, a little above both.
            dy = min(h for _, h in heights)
            fly = ((phase % 0.5) - (stance - 0.5 if stance < 0.5 else 0.0)) / max(1e-6, 0.5 - stance)
            dy += rise * math.sin(math.pi * max(0.0, min(1.0, fly)))
        dy = min(dy, 0.0) - crouch
        c = math.cos(2 * math.pi * phase)
        arms = {'L': arm_dirs('L', -arm * c, elbow + 6 * max(0.0, -c)),
                'R': arm_dirs('R', arm * c, elbow + 6 * max(0.0, c))}
        W, hips = pose(fig, hips=(0.0, dy, 0.0), spine=qaxis(LEFT, lean * 0.5),
                       chest=qmul(qaxis(UP, twist * c), qaxis(LEFT, lean * 0.5)),
                       neck=qaxis(UP, -twist * c * 0.6), head=qmul(qaxis(UP, -twist * c * 0.4), qaxis(LEFT, -lean * 0.6)),
                       arms=arms, feet=feet)
        out.append((period * phase, W, hips))
    return period, out

def clip_keys(fig, name):
    if name == 'Idle':
        # Breathing: the chest rises and falls, the shoulders with it; the head drifts a little.
        keys = []
        for k in range(9):
            t = k * 0.5
            b = math.sin(2 * math.pi * t / 4.0)
            h = math.sin(2 * math.pi * t / 4.0 + 1.0)
            arms = {s: arm_dirs(s, -2 + 2 * b, 8 + 3 * b) for s in 'LR'}
            keys.append((t, *pose(fig, spine=qaxis(LEFT, 1.0 * b), chest=qaxis(LEFT, -2.5 * b),
                                  neck=qaxis(UP, 4 * h), head=qmul(qaxis(UP, 5 * h), qaxis(LEFT, 2 * b)),
                                  arms=arms, shoulders=(2.5 * b, 2.5 * b))))
        return 4.0, keys
    if name == 'Walk':
        return gait(fig, pace=2.0, period=0.72, stance=0.5, lift=0.10, arm=22, elbow=16, lean=5, twist=5,
                    crouch=0.0, rise=0.0, keys=24)
    if name == 'Run':
        return gait(fig, pace=4.0, period=0.6, stance=0.34, lift=0.24, arm=38, elbow=80, lean=14, twist=8,
                    crouch=0.03, rise=0.05, keys=24)
    if name == 'LookAround':
        turns = [0, 60, 60, 0, -60, -60, 0]
        keys = []
        for k, a in enumerate(turns):
            arms = {s: arm_dirs(s, 10, 25) for s in 'LR'}
            keys.append((k * 0.5, *pose(fig, chest=qaxis(UP, a * 0.25), neck=qaxis(UP, a * 0.3),
                                        head=qmul(qaxis(UP, a * 0.45), qaxis(LEFT, 6)), arms=arms)))
        return 3.0, keys
    if name == 'Suspicious':
        # A short turn of the head, as at a noise: quick there, a held look, slower back.
        keys = []
        for t, a, tilt in ((0.0, 0, 0), (0.25, 38, 8), (0.9, 42, 10), (1.4, 0, 0)):
            arms = {s: arm_dirs(s, 4, 14) for s in 'LR'}
            keys.append((t, *pose(fig, chest=qaxis(UP, a * 0.2), neck=qaxis(UP, a * 0.35),
                                  head=qmul(qaxis(UP, a * 0.45), qaxis(FRONT, -tilt)), arms=arms)))
        return 1.4, keys
    if name == 'Grab':
        # Both hands reach for the player at chest height; he leans in and bends his knees.
        keys = []
        for t, reach, lean, dip in ((0.0, 0.0, 0, 0.0), (0.3, 0.6, 14, 0.03), (0.7, 1.0, 24, 0.05)):
            # Arm directions are in the chest's frame: the lean is added back so the arms reach level.
            arms = {s: arm_dirs(s, 10 + 72 * reach + lean, 18 - 12 * reach, spread=6, inward=8 * reach) for s in 'LR'}
            keys.append((t, *pose(fig, hips=(0.0, -dip, 0.0), spine=qaxis(LEFT, lean * 0.4),
                                  chest=qaxis(LEFT, lean * 0.6), head=qaxis(LEFT, -lean * 0.8), arms=arms)))
        return 0.7, keys
    raise KeyError(name)

CLIPS = ['Idle', 'Walk', 'Run', 'LookAround', 'Suspicious', 'Grab']
class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, rows, gltf_type, component, target=None, minmax=False, normalized=False):
        while len(self.data) % 4:
            self.data.append(0)
        start = len(self.data)
        for r in rows:
            self.data += struct.pack('<' + fmt, *(r if isinstance(r, (tuple, list)) else (r,)))
        view = {'buffer': 0, 'byteOffset': start, 'byteLength': len(self.data) - start}
        if target:
            view['target'] = target
        self.views.append(view)
        acc = {'bufferView': len(self.views) - 1, 'componentType': component, 'count': len(rows), 'type': gltf_type}
        if normalized:
            acc['normalized'] = True
        if minmax:
            cols = list(zip(*[r if isinstance(r, (tuple, list)) else (r,) for r in rows]))
            acc['min'] = [min(c) for c in cols]
            acc['max'] = [max(c) for c in cols]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def add_bytes(self, blob):
        while len(self.data) % 4:
            self.data.append(0)
        start = len(self.data)
        self.data += blob
        self.views.append({'buffer': 0, 'byteOffset': start, 'byteLength': len(blob)})
        return len(self.views) - 1

FLOAT, UBYTE, UINT = 5126, 5121, 5125

def single_sided(faces, P):
    """The source gives every triangle twice, once each way round with opposite normals. Keep one
    of each pair, wound consistently with its neighbours (a shared edge runs opposite ways in the
    two): each connected piece is walked from the triangle at its highest point, which faces up,
    so every kept triangle faces out and back faces can be culled."""
    pairs = {}
    for face in faces:
        pairs.setdefault(frozenset(c[0] for c in face[1]), []).append(face)
    def edges(face):
        v = [c[0] for c in face[1]]
        return [(v[0], v[1]), (v[1], v[2]), (v[2], v[0])]
    def facing(face):
        a, b, c = (P[x[0]] for x in face[1])
        return vcross(vsub(b, a), vsub(c, a))
    by_edge = {}
    for key, copies in pairs.items():
        for copy in copies:
            for e in edges(copy):
                by_edge.setdefault(e, []).append(key)
    chosen = {}
    # Highest triangles first: each seeds the walk over its piece if no walk reached it yet.
    order = sorted(pairs, key=lambda k: -max(P[v][1] for v in k))
    for seed in order:
        if seed in chosen:
            continue
        chosen[seed] = max(pairs[seed], key=lambda f: facing(f)[1])
        todo = [seed]
        while todo:
            key = todo.pop()
            for a, b in edges(chosen[key]):
                # The neighbour's copy that runs this edge the other way is the consistent one.
                for other in by_edge.get((b, a), []):
                    if other in chosen:
                        continue
                    for copy in pairs[other]:
                        if (b, a) in edges(copy):
                            chosen[other] = copy
                            todo.append(other)
                            break
    return [chosen[k] for k in pairs]

# --- writing the glb ------------------------------------------------------------------------------

FLOAT, UBYTE, UINT = 5126, 5121, 5125

def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--source', default='/usr/share/sweethome3d/furniture/Reallusion.sh3f')
    ap.add_argument('--figure', default='male01')
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', '..', 'data', 'models', 'neighbour.glb'))
    args = ap.parse_args()

    P, UV, NV, faces, textures, archive = read_figure(args.source, args.figure)
    joints, tips, height = fit_skeleton(P)
    # The pivot: on the floor, between the ankles.
    pivot = vmul(vadd(joints['Foot.L'], joints['Foot.R']), 0.5)
    pivot = (pivot[0], min(p[1] for p in P), pivot[2])
    P = [vsub(p, pivot) for p in P]
    joints = {k: vsub(v, pivot) for k, v in joints.items()}
    tips = {k: vsub(v, pivot) for k, v in tips.items()}
    fig = Figure(joints, tips)

    faces = single_sided(faces, P)
    # A normal per position (the mean of its corners' on the faces kept), for the skin.
    acc = [(0.0, 0.0, 0.0)] * len(P)
    for _, tri in faces:
        for v, _, n in tri:
            if n >= 0:
                acc[v] = vadd(acc[v], NV[n])
    weights = [quantise(w) for w in skin_weights(P, [vunit(a) for a in acc], joints, tips, parts_of(len(P), faces))]

    buf = Buffer()
    gltf = {'asset': {'version': '2.0', 'generator': 'sneak tools/assets/import_figure.py'},
            'scene': 0, 'scenes': [{'nodes': [0, len(NAMES)]}], 'nodes': [], 'meshes': [], 'materials': [],
            'textures': [], 'images': [], 'samplers': [{'magFilter': 9729, 'minFilter': 9987}],
            'skins': [], 'animations': []}
    for name, parent, _ in JOINTS:
        t = joints[name] if parent is None else vsub(joints[name], joints[parent])
        node = {'name': name, 'translation': list(t)}
        children = [i for i, j in enumerate(JOINTS) if j[1] == name]
        if children:
            node['children'] = children
        gltf['nodes'].append(node)

    primitives = []
    materials = []
    for m, _ in faces:
        if m not in materials:
            materials.append(m)
    for m in materials:
        index, pos, nor, uv, jw, tris = {}, [], [], [], [], []
        for fm, tri in faces:
            if fm != m:
                continue
            corners = []
            for key in tri:
                if key not in index:
                    v, t, n = key
                    index[key] = len(pos)
                    pos.append(P[v])
                    nor.append(NV[n] if n >= 0 else vunit(acc[v]))
                    uv.append(UV[t] if t >= 0 else (0.0, 0.0))
                    jw.append(weights[v])
                corners.append(index[key])
            a, b, c = corners
            # Counter-clockwise seen from outside, as glTF wants: against the normals.
            fn = vcross(vsub(pos[b], pos[a]), vsub(pos[c], pos[a]))
            if vdot(fn, vadd(vadd(nor[a], nor[b]), nor[c])) < 0:
                b, c = c, b
            tris.extend((a, b, c))
        material = {'name': 'Neighbour.' + m, 'pbrMetallicRoughness': {'metallicFactor': 0.0, 'roughnessFactor': 0.85}}
        if textures.get(m):
            image = buf.add_bytes(archive.read(textures[m]))
            gltf['images'].append({'bufferView': image, 'mimeType': 'image/jpeg', 'name': os.path.basename(textures[m])})
            gltf['textures'].append({'source': len(gltf['images']) - 1, 'sampler': 0})
            material['pbrMetallicRoughness']['baseColorTexture'] = {'index': len(gltf['textures']) - 1}
        else:
            material['pbrMetallicRoughness']['baseColorFactor'] = [0.05, 0.04, 0.04, 1.0]
        gltf['materials'].append(material)
        primitives.append({
            'attributes': {
                'POSITION': buf.add('3f', pos, 'VEC3', FLOAT, 34962, minmax=True),
                'NORMAL': buf.add('3f', nor, 'VEC3', FLOAT, 34962),
                'TEXCOORD_0': buf.add('2f', uv, 'VEC2', FLOAT, 34962),
                'JOINTS_0': buf.add('4B', [j for j, _ in jw], 'VEC4', UBYTE, 34962),
                'WEIGHTS_0': buf.add('4B', [w for _, w in jw], 'VEC4', UBYTE, 34962, normalized=True),
            },
            'indices': buf.add('I', tris, 'SCALAR', UINT, 34963),
            'material': len(gltf['materials']) - 1})
    gltf['meshes'].append({'name': 'Neighbour', 'primitives': primitives})
    gltf['nodes'].append({'name': 'Neighbour', 'mesh': 0, 'skin': 0})
    inverse_binds = [list(Rigid(IDENTITY, vmul(joints[n], -1.0)).matrix()) for n in NAMES]
    gltf['skins'].append({'joints': list(range(len(NAMES))), 'skeleton': 0,
                          'inverseBindMatrices': buf.add('16f', inverse_binds, 'MAT4', FLOAT)})

    # Clips: each joint's local turn is its parent's world turn undone, L = W_parent⁻¹ · W.
    for clip in CLIPS:
        _, keys = clip_keys(fig, clip)
        times = buf.add('f', [k[0] for k in keys], 'SCALAR', FLOAT, minmax=True)
        samplers, channels = [], []
        for j, (name, parent, _) in enumerate(JOINTS):
            rows = []
            for _, W, _ in keys:
                rows.append(W[name] if parent is None else qnorm(qmul(qconj(W[parent]), W[name])))
            if all(abs(r[3]) > 0.999999 for r in rows):
                continue
            # Keep neighbouring keys on the same side of the sphere, so interpolation takes the short way.
            for k in range(1, len(rows)):
                if sum(a * b for a, b in zip(rows[k], rows[k - 1])) < 0:
                    rows[k] = tuple(-c for c in rows[k])
            samplers.append({'input': times, 'output': buf.add('4f', rows, 'VEC4', FLOAT), 'interpolation': 'LINEAR'})
            channels.append({'sampler': len(samplers) - 1, 'target': {'node': j, 'path': 'rotation'}})
        rows = [vadd(joints['Hips'], h) for _, _, h in keys]
        samplers.append({'input': times, 'output': buf.add('3f', rows, 'VEC3', FLOAT), 'interpolation': 'LINEAR'})
        channels.append({'sampler': len(samplers) - 1, 'target': {'node': 0, 'path': 'translation'}})
        gltf['animations'].append({'name': clip, 'samplers': samplers, 'channels': channels})

    while len(buf.data) % 4:
        buf.data.append(0)
    gltf['buffers'] = [{'byteLength': len(buf.data)}]
    gltf['bufferViews'] = buf.views
    gltf['accessors'] = buf.accessors
    js = json.dumps(gltf, separators=(',', ':')).encode()
    while len(js) % 4:
        js += b' '
    out = bytearray(b'glTF' + struct.pack('<II', 2, 12 + 8 + len(js) + 8 + len(buf.data)))
    out += struct.pack('<I', len(js)) + b'JSON' + js
    out += struct.pack('<I', len(buf.data)) + b'BIN\0' + bytes(buf.data)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, 'wb') as f:
        f.write(out)
    print('%s: %d joints, %d triangles, %d clips, %d bytes' % (args.out, len(NAMES), len(faces), len(CLIPS), len(out)))

if __name__ == '__main__':
    main()
