#!/usr/bin/env python3
"""Builds data/models/neighbour.glb, the neighbour's figure, from the rigged "Mr. Fixit" of Debian's
assimp-testmodels package (IQM/mrfixit.iqm with Body.jpg and Head.jpg).

What it does to the figure:
  * keeps the joints the skin uses (fingers fold into their hand, the IK helpers go), and hangs
    each hand under its forearm, so a swinging arm carries its hand; 26 joints in all;
  * turns the model from its z-up, x-forward axes into glTF's y-up, +z-forward and scales it to
    1.8 m, feet at y = 0;
  * shrinks the two textures to 256 px (ImageMagick's `convert`);
  * keys the clips the game plays, from the skeleton: Idle, Walk (made for 2 m/s), Run (4 m/s),
    LookAround and Grab. Each joint's key is a turn about the figure's own axes (x left, y up,
    z forward), composed down the chain.

  python3 tools/assets/import_figure.py [--source DIR] [--out data/models/neighbour.glb]
"""
import argparse
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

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

def qfrommat(m):
    # m: 3x3 rows
    t = m[0][0] + m[1][1] + m[2][2]
    if t > 0:
        s = math.sqrt(t + 1.0) * 2
        return qnorm(((m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s))
    if m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        return qnorm((0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s))
    if m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        return qnorm(((m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s))
    s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
    return qnorm(((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s))

class Rigid:
    """A rotation and a translation: p -> q·p + t."""
    def __init__(self, q=(0.0, 0.0, 0.0, 1.0), t=(0.0, 0.0, 0.0)):
        self.q = qnorm(q)
        self.t = tuple(t)
    def __mul__(self, o):
        r = qrot(self.q, o.t)
        return Rigid(qmul(self.q, o.q), (r[0] + self.t[0], r[1] + self.t[1], r[2] + self.t[2]))
    def inverse(self):
        qi = qconj(self.q)
        r = qrot(qi, self.t)
        return Rigid(qi, (-r[0], -r[1], -r[2]))
    def apply(self, p):
        r = qrot(self.q, p)
        return (r[0] + self.t[0], r[1] + self.t[1], r[2] + self.t[2])
    def matrix(self):
        """Column-major 4x4, as glTF stores it."""
        cols = [qrot(self.q, (1, 0, 0)), qrot(self.q, (0, 1, 0)), qrot(self.q, (0, 0, 1))]
        return [cols[0][0], cols[0][1], cols[0][2], 0, cols[1][0], cols[1][1], cols[1][2], 0,
                cols[2][0], cols[2][1], cols[2][2], 0, self.t[0], self.t[1], self.t[2], 1]

# --- reading the IQM file ----------------------------------------------------------------------

def read_iqm(path):
    d = open(path, 'rb').read()
    if d[:16] != b'INTERQUAKEMODEL\0':
        sys.exit(path + ': not an IQM file')
    names = ('version filesize flags num_text ofs_text num_meshes ofs_meshes num_vertexarrays num_vertexes '
             'ofs_vertexarrays num_triangles ofs_triangles ofs_adjacency num_joints ofs_joints').split()
    h = dict(zip(names, struct.unpack_from('<15I', d, 16)))
    if h['version'] != 2:
        sys.exit(path + ': IQM version %d, expected 2' % h['version'])

    def text(o):
        start = h['ofs_text'] + o
        return d[start:d.index(b'\0', start)].decode()

    joints = []
    for i in range(h['num_joints']):
        j = struct.unpack_from('<Ii10f', d, h['ofs_joints'] + 48 * i)
        joints.append({'name': text(j[0]), 'parent': j[1], 't': j[2:5], 'q': j[5:9]})
    meshes = []
    for i in range(h['num_meshes']):
        m = struct.unpack_from('<6I', d, h['ofs_meshes'] + 24 * i)
        meshes.append({'name': text(m[0]), 'material': text(m[1]), 'first_vertex': m[2], 'num_vertexes': m[3],
                       'first_triangle': m[4], 'num_triangles': m[5]})
    n = h['num_vertexes']
    arrays = {}
    formats = {1: ('B', 1), 7: ('f', 4)}
    for i in range(h['num_vertexarrays']):
        kind, _flags, fmt, size, offset = struct.unpack_from('<5I', d, h['ofs_vertexarrays'] + 20 * i)
        if fmt not in formats:
            continue
        code, width = formats[fmt]
        arrays[kind] = [struct.unpack_from('<%d%s' % (size, code), d, offset + v * size * width) for v in range(n)]
    triangles = [struct.unpack_from('<3I', d, h['ofs_triangles'] + 12 * t) for t in range(h['num_triangles'])]
    return joints, meshes, arrays, triangles

# --- the figure --------------------------------------------------------------------------------

# Joints kept, with the parent each hangs from (None: as in the file). The hands are skinned to
# the IK goals, which hang from the spine in the file: here they hang from the forearms.
KEPT = {
    'Root': None, 'Hips': None, 'Spine1': None, 'Spine2': None, 'Neck': None, 'Head': None,
    'UpperArm.L': None, 'LowerArm.L': None, 'Hand.L': None, 'HandGoal.L': 'Hand.L',
    'UpperArm.R': None, 'LowerArm.R': None, 'Hand.R': None, 'HandGoal.R': 'Hand.R',
    'Hip.L': None, 'Thigh.L': None, 'Shin.L': None, 'UpperFoot.L': None, 'LowerFoot.L': None,
    'Hip.R': None, 'Thigh.R': None, 'Shin.R': None, 'UpperFoot.R': None, 'LowerFoot.R': None,
}
HEIGHT = 1.8

def build_skeleton(joints):
    # Bind-pose globals in the file's axes.
    glob = []
    for j in joints:
        local = Rigid(j['q'], j['t'])
        glob.append(local if j['parent'] < 0 else glob[j['parent']] * local)
    # Into glTF's axes: (x, y, z)_gltf = (y, z, x)_file, scaled so the figure is HEIGHT tall.
    return glob

def to_gltf_point(p, scale, lift):
    return (p[1] * scale, p[2] * scale - lift, p[0] * scale)

# The axis change as a rotation: file x (forward) -> z, file y (left) -> x, file z (up) -> y.
AXES = qfrommat([[0, 1, 0], [0, 0, 1], [1, 0, 0]])

def gltf_rigid(r, scale, lift):
    return Rigid(qmul(qmul(AXES, r.q), qconj(AXES)), to_gltf_point(r.t, scale, lift))

# --- clips: per key, a turn (axis in the figure's axes, degrees) per joint -------------------

LEFT, UP, FRONT = (1, 0, 0), (0, 1, 0), (0, 0, 1)
ARMS_DOWN = 74   # the file's arms stand out sideways; every clip lowers them this far

def arms(swing_l, swing_r, elbow_l=8, elbow_r=8, lift_l=0, lift_r=0):
    """Upper arms lowered and swung (positive: forwards), forearms bent forwards."""
    return {
        'UpperArm.L': [(FRONT, -ARMS_DOWN + lift_l), (LEFT, -swing_l)],
        'UpperArm.R': [(FRONT, ARMS_DOWN - lift_r), (LEFT, -swing_r)],
        'LowerArm.L': [(UP, -elbow_l)],
        'LowerArm.R': [(UP, elbow_r)],
    }

def legs(thigh_l, thigh_r, knee_l, knee_r, foot_l=0, foot_r=0):
    """Thighs swung (positive: forwards), knees bent (positive: the shin goes back)."""
    return {'Thigh.L': [(LEFT, -thigh_l)], 'Thigh.R': [(LEFT, -thigh_r)],
            'Shin.L': [(LEFT, knee_l)], 'Shin.R': [(LEFT, knee_r)],
            'UpperFoot.L': [(LEFT, foot_l)], 'UpperFoot.R': [(LEFT, foot_r)]}

def merge(*parts):
    out = {}
    for p in parts:
        for k, v in p.items():
            out.setdefault(k, []).extend(v)
    return out

def gait(phase, thigh, knee, arm, elbow, lean, bob):
    """One pose of a walk or run cycle at phase 0..1 (0: left foot forward, at its strike)."""
    s = math.cos(2 * math.pi * phase)
    # The knee bends most as the leg swings through, least at the strike.
    bend_l = knee * max(0.0, math.sin(2 * math.pi * phase)) + knee * 0.15
    bend_r = knee * max(0.0, -math.sin(2 * math.pi * phase)) + knee * 0.15
    pose = merge(legs(thigh * s, -thigh * s, bend_l, bend_r, -bend_l * 0.3, -bend_r * 0.3),
                 arms(-arm * s, arm * s, elbow, elbow),
                 {'Spine1': [(LEFT, lean), (UP, 4 * s)]})
    # Lowest at each strike, highest between: twice a cycle.
    height = bob * (0.5 - 0.5 * math.cos(4 * math.pi * phase))
    return pose, height

def clip_keys(name):
    """(length in s, [(time, pose, hips height offset)])"""
    if name == 'Idle':
        keys = []
        for i in range(5):
            t = i * 0.75
            b = math.sin(2 * math.pi * i / 4)
            keys.append((t, merge(arms(2, 2, 10 + 3 * b, 10 + 3 * b), {'Spine1': [(LEFT, 1.5 * b)], 'Neck': [(UP, 4 * b)]}),
                         0.004 * b))
        return 3.0, keys
    if name in ('Walk', 'Run'):
        length, args = (1.0, (28, 40, 22, 12, 4, 0.035)) if name == 'Walk' else (0.58, (52, 85, 40, 80, 14, 0.07))
        n = 16
        keys = []
        for i in range(n + 1):
            pose, height = gait(i / n, *args)
            keys.append((length * i / n, pose, height))
        return length, keys
    if name == 'LookAround':
        turns = [0, 55, 55, 0, -55, -55, 0]
        keys = []
        for i, a in enumerate(turns):
            keys.append((i * 0.5, merge(arms(3, 3, 25, 25), {'Neck': [(UP, a * 0.45)], 'Head': [(UP, a * 0.55)],
                                                          'Spine1': [(UP, a * 0.2)]}), 0.0))
        return 3.0, keys
    if name == 'Grab':
        keys = [(0.0, merge(arms(10, 10, 20, 20), legs(0, 0, 10, 10)), 0.0),
                (0.35, merge(arms(60, 60, 15, 15), {'Spine1': [(LEFT, 12)]}, legs(20, -10, 25, 10)), -0.03),
                (0.7, merge(arms(88, 88, 5, 5, 12, 12), {'Spine1': [(LEFT, 22)], 'Neck': [(LEFT, -10)]},
                            legs(30, -15, 30, 15)), -0.06)]
        return 0.7, keys
    raise KeyError(name)

CLIPS = ['Idle', 'Walk', 'Run', 'LookAround', 'Grab']

# --- writing the glb ---------------------------------------------------------------------------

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

def shrink(src, size):
    out = tempfile.NamedTemporaryFile(suffix='.jpg', delete=False)
    out.close()
    subprocess.run(['convert', src, '-resize', '%dx%d' % (size, size), '-quality', '85', out.name], check=True)
    blob = open(out.name, 'rb').read()
    os.unlink(out.name)
    return blob

def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--source', default='/usr/share/assimp/models/IQM')
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', '..', 'data', 'models', 'neighbour.glb'))
    ap.add_argument('--texture-size', type=int, default=256)
    args = ap.parse_args()

    joints, meshes, arrays, triangles = read_iqm(os.path.join(args.source, 'mrfixit.iqm'))
    names = [j['name'] for j in joints]
    for k, p in KEPT.items():
        if k not in names or (p and p not in names):
            sys.exit('mrfixit.iqm has no joint ' + (k if k not in names else p))
    glob_file = build_skeleton(joints)
    positions = arrays[0]
    zmin = min(p[2] for p in positions)
    zmax = max(p[2] for p in positions)
    scale = HEIGHT / (zmax - zmin)
    lift = zmin * scale
    glob = [gltf_rigid(g, scale, lift) for g in glob_file]

    # Kept joints in parent-first order, and where every file joint's weight goes.
    def kept_parent(i):
        forced = KEPT[names[i]]
        if forced:
            return names.index(forced)
        p = joints[i]['parent']
        while p >= 0 and names[p] not in KEPT:
            p = joints[p]['parent']
        return p
    order = []
    placed = set()
    while len(order) < len(KEPT):
        for i, n in enumerate(names):
            if n in KEPT and i not in placed and (kept_parent(i) < 0 or kept_parent(i) in placed):
                order.append(i)
                placed.add(i)
    slot = {file_index: k for k, file_index in enumerate(order)}

    def weight_target(i):
        while names[i] not in KEPT:
            i = joints[i]['parent']
        return slot[i]

    parents = [slot[kept_parent(i)] if kept_parent(i) >= 0 else -1 for i in order]
    locals_ = []
    for k, i in enumerate(order):
        p = parents[k]
        locals_.append(glob[i] if p < 0 else glob[order[p]].inverse() * glob[i])

    buf = Buffer()
    gltf = {'asset': {'version': '2.0', 'generator': 'sneak tools/assets/import_figure.py'},
            'scene': 0, 'scenes': [{'nodes': [0, len(order)]}], 'nodes': [], 'meshes': [], 'materials': [],
            'textures': [], 'images': [], 'samplers': [{'magFilter': 9729, 'minFilter': 9987}],
            'skins': [], 'animations': []}
    for k, i in enumerate(order):
        l = locals_[k]
        node = {'name': names[i], 'translation': list(l.t), 'rotation': list(l.q)}
        children = [c for c in range(len(order)) if parents[c] == k]
        if children:
            node['children'] = children
        gltf['nodes'].append(node)

    # Vertices into glTF axes; joints and weights renumbered; four weights a vertex, summing to 255.
    normals = arrays[2]
    uvs = arrays[1]
    bidx, bwt = arrays[4], arrays[5]
    primitives = []
    for m in meshes:
        first, count = m['first_vertex'], m['num_vertexes']
        pos = [to_gltf_point(positions[v], scale, lift) for v in range(first, first + count)]
        nor = []
        for v in range(first, first + count):
            n = normals[v]
            g = (n[1], n[2], n[0])
            ln = math.sqrt(sum(c * c for c in g)) or 1.0
            nor.append(tuple(c / ln for c in g))
        uv = [tuple(uvs[v]) for v in range(first, first + count)]
        jw = []
        for v in range(first, first + count):
            acc = {}
            for j, w in zip(bidx[v], bwt[v]):
                if w:
                    acc[weight_target(j)] = acc.get(weight_target(j), 0) + w
            best = sorted(acc.items(), key=lambda kv: -kv[1])[:4]
            total = sum(w for _, w in best) or 1
            ws = [round(255 * w / total) for _, w in best]
            ws[0] += 255 - sum(ws)
            js = [j for j, _ in best]
            while len(js) < 4:
                js.append(0)
                ws.append(0)
            jw.append((tuple(js), tuple(ws)))
        tris = []
        for t in triangles[m['first_triangle']:m['first_triangle'] + m['num_triangles']]:
            a, b, c = (x - first for x in t)
            # Wind each triangle counter-clockwise seen from outside, as glTF wants: against its normals.
            pa, pb, pc = pos[a], pos[b], pos[c]
            e1 = [pb[q] - pa[q] for q in range(3)]
            e2 = [pc[q] - pa[q] for q in range(3)]
            fn = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
            vn = [nor[a][q] + nor[b][q] + nor[c][q] for q in range(3)]
            if sum(fn[q] * vn[q] for q in range(3)) < 0:
                b, c = c, b
            tris.extend((a, b, c))
        image = buf.add_bytes(shrink(os.path.join(args.source, m['material']), args.texture_size))
        gltf['images'].append({'bufferView': image, 'mimeType': 'image/jpeg', 'name': m['material']})
        gltf['textures'].append({'source': len(gltf['images']) - 1, 'sampler': 0})
        gltf['materials'].append({'name': m['name'], 'pbrMetallicRoughness': {
            'baseColorTexture': {'index': len(gltf['textures']) - 1}, 'metallicFactor': 0.0, 'roughnessFactor': 0.9}})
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
    inverse_binds = [list(glob[i].inverse().matrix()) for i in order]
    gltf['skins'].append({'joints': list(range(len(order))), 'skeleton': 0,
                          'inverseBindMatrices': buf.add('16f', inverse_binds, 'MAT4', FLOAT)})

    # Clips: each key's turns composed down the chain, W_j = W_parent · E_j; the joint's local
    # rotation is then L_j · (G_j⁻¹ · E_j · G_j), G_j its bind-pose rotation.
    hips = slot[names.index('Root')]
    for clip in CLIPS:
        length, keys = clip_keys(clip)
        times = buf.add('f', [k[0] for k in keys], 'SCALAR', FLOAT, minmax=True)
        samplers, channels = [], []
        animated = sorted({j for _, pose, _ in keys for j in pose})
        for name in animated:
            k = slot[names.index(name)]
            i = order[k]
            g = glob[i].q
            rows = []
            for _, pose, _ in keys:
                e = (0.0, 0.0, 0.0, 1.0)
                for axis, deg in pose.get(name, []):
                    e = qmul(qaxis(axis, deg), e)
                r = qnorm(qmul(locals_[k].q, qmul(qmul(qconj(g), e), g)))
                rows.append(r)
            samplers.append({'input': times, 'output': buf.add('4f', rows, 'VEC4', FLOAT), 'interpolation': 'LINEAR'})
            channels.append({'sampler': len(samplers) - 1, 'target': {'node': k, 'path': 'rotation'}})
        root_t = locals_[hips].t
        rows = [(root_t[0], root_t[1] + h, root_t[2]) for _, _, h in keys]
        samplers.append({'input': times, 'output': buf.add('3f', rows, 'VEC3', FLOAT), 'interpolation': 'LINEAR'})
        channels.append({'sampler': len(samplers) - 1, 'target': {'node': hips, 'path': 'translation'}})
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
    tri_count = sum(len(p) for p in [triangles])
    print('%s: %d joints, %d triangles, %d clips, %d bytes' % (args.out, len(order), tri_count, len(CLIPS), len(out)))

if __name__ == '__main__':
    main()
