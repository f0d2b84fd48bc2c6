#!/usr/bin/env python3
"""Writes the call table of the fuzz target, the cross-build comparison, the
allocation count and the thread run: one entry per export of
src/frame/exports.inc, from its prototype in include/vekdx.h.

Usage: python3 tools/gen_call_table.py > fuzz/call_table.inc

Each entry holds a function that calls the export with the arguments of a
fuzz::Args record, and the geometry of every image it takes: per plane the
role (source, destination, both, scratch), the sample size, the bytes per
unit of width, the subsampling of width and height (rounded up for sources,
so that a plane is never smaller than the rows the header documents, and
down for the destinations that hold only complete blocks), and which step it
reads.  The geometry follows from the name (model, subsampling, sample
types, layout codes) and the parameter list; the few exports whose images
are not described by their name (Bayer sources, bit rows, the buffer-size
query) name a special geometry that fuzz/harness.cpp sizes by hand.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SIZES = {'8u': 1, '1u': 1, '16u': 2, '16s': 2, '32s': 4, '32f': 4, '64f': 8}
FLOAT = {'32f': 1, '64f': 2}
CTYPES = {'uint8_t': 1, 'int8_t': 1, 'uint16_t': 2, 'int16_t': 2, 'int32_t': 4, 'float': 4, 'double': 8}
# Chroma subsampling (width, height) of a model's chroma planes.
SCHEMES = {'444': (1, 1), '422': (2, 1), '420': (2, 2), '411': (4, 1), '1620': (4, 4)}

# Roles of a plane, as fuzz::Role.
SRC, DST, INPLACE, SCRATCH = 'Role::src', 'Role::dst', 'Role::inplace', 'Role::scratch'

# Special geometries, as fuzz::Geometry.
SPECIAL = {
    'vekdxGetLibVersion': 'Geometry::version',
    'vekiReduceBitsGetBufferSize': 'Geometry::bufferSize',
    'vekiReduceBits_8u1u_C1R': 'Geometry::bits',
    'vekiCFAToRGB_8u_C1C3R': 'Geometry::bayer',
    'vekiCFAToRGB_16u_C1C3R': 'Geometry::bayer',
    'vekiDemosaicAHD_8u_C1C3R': 'Geometry::bayerScratch',
    'vekiDemosaicAHD_16u_C1C3R': 'Geometry::bayerScratch',
    'vekiCFAToBGRA_VNG_8u_C1C4R_L': 'Geometry::bayerL',
    'vekiCFAToBGRA_VNG_16u_C1C4R_L': 'Geometry::bayerL',
}


def exports():
    names = []
    for line in open(os.path.join(ROOT, 'src/frame/exports.inc')):
        m = re.match(r'VEK_EXPORT\((\w+), 1\)', line)
        if m:
            names.append(m.group(1))
    return names


def prototypes():
    text = open(os.path.join(ROOT, 'include/vekdx.h')).read()
    protos = {}
    section = None
    pos = 0
    for m in re.finditer(r'/\* @section (\w+) \*/|(/\*.*?\*/)|'
                         r'(?:vekStatus|const vekLibVersion\*)\s+(vek\w+)\s*\(([^;]*?)\)\s*;', text, re.S):
        if m.group(1):
            section = m.group(1)
        elif m.group(3):
            params = []
            args = ' '.join(m.group(4).split())
            if args != 'void':
                for p in args.split(','):
                    p = p.strip()
                    pm = re.match(r'(.*?)(\w+)((?:\[\d+\])*)$', p)
                    params.append((pm.group(1).strip(), pm.group(2), pm.group(3)))
            protos[m.group(3)] = (section or 'frame', params)
    return protos


def split_name(name):
    m = re.match(r'^veki(.+?)_((?:8u|16u|16s|32f|64f|32s|1u)+)_([A-Z0-9]+)(_L)?$', name)
    op, types, layout = m.group(1), re.findall(r'8u|16u|16s|32f|64f|32s|1u', m.group(2)), m.group(3)
    src_t, dst_t = types[0], types[-1]
    lay = layout[:-1] if layout.endswith('R') else layout
    toks = re.findall(r'AC4|AP4|C\d|P\d|I', lay)
    inplace = 'I' in toks
    toks = [t for t in toks if t != 'I']
    src_l, dst_l = toks[0], toks[-1]
    sides = re.sub(r'_\w+$', '', op).split('To')
    if len(sides) == 2 and sides[0] and sides[1]:
        frm, to = sides
    else:
        frm = to = sides[0] if sides[0] else op
    def scheme(model):
        for s in ('1620', '420', '422', '411'):
            if model.endswith(s) or re.search(s + r'(?:$|_)', model):
                return s
        return '444'
    return src_t, dst_t, src_l, dst_l, scheme(frm), scheme(to), inplace


def planes_of(layout, stype, sch, role):
    """(role, esize, ftype, bytes per unit, wdiv, hdiv) per plane."""
    es, ft = SIZES[stype], FLOAT.get(stype, 0)
    sx, sy = SCHEMES[sch]
    m = re.match(r'(A?)([CP])(\d)', layout)
    kind, n = m.group(2), int(m.group(3))
    if kind == 'C':
        return [(role, es, ft, n * es, 1, 1)]
    if n == 2:
        return [(role, es, ft, es, 1, 1), (role, es, ft, 2 * es, sx, sy)]
    if n == 3 and sch != '444':
        return [(role, es, ft, es, 1, 1)] + [(role, es, ft, es, sx, sy)] * 2
    return [(role, es, ft, es, 1, 1)] * n


def entry(name, section, params):
    special = SPECIAL.get(name, 'Geometry::regular')
    planes = []
    if name == 'vekdxGetLibVersion':
        return special, planes, ['return vekdxGetLibVersion() ? 0 : -1;']
    if special == 'Geometry::bufferSize':
        call = 'vekiReduceBitsGetBufferSize(a.layout, a.roi, a.noise, a.dither, a.bufferSize())'
        return special, planes, ['return ' + call + ';']
    src_t, dst_t, src_l, dst_l, src_s, dst_s, inplace = split_name(name)
    if special == 'Geometry::bits':
        planes = [(SRC, 1, 0, 1, 1, 1), (DST, 1, 0, 1, 1, 1)]
    elif special.startswith('Geometry::bayer'):
        es = SIZES[src_t]
        planes = [(SRC, es, 0, es, 1, 1), (DST, es, 0, (4 if 'VNG' in name else 3) * es, 1, 1)]
        if special == 'Geometry::bayerScratch':
            planes.append((SCRATCH, es, 0, es, 1, 1))
    elif inplace:
        planes = planes_of(src_l, src_t, src_s, INPLACE)
    else:
        planes = planes_of(src_l, src_t, src_s, SRC) + planes_of(dst_l, dst_t, dst_s, DST)
    n_src = sum(1 for p in planes if p[0] in (SRC,))
    # Which plane each pointer and step parameter names.
    args = []
    groups = list(range(len(planes)))
    n_dst = sum(1 for p in planes if p[0] in (DST, INPLACE))
    first = {'src': 0, 'dst': n_src, 'tmp': n_src + n_dst}
    ranges = {'src': (0, n_src), 'dst': (n_src, n_src + n_dst), 'tmp': (n_src + n_dst, len(planes))}
    for ctype, pname, dims in params:
        base = re.sub(r'\b(const|vekStatus)\b', '', ctype).replace('*', '').strip()
        side = None
        if pname in ('pSrc', 'pSrcY', 'pSrcDst'):
            side, off = ('dst' if pname == 'pSrcDst' else 'src'), 0
        elif pname in ('pSrcCbCr', 'pSrcCrCb'):
            side, off = 'src', 1
        elif pname in ('pDst', 'pDstY'):
            side, off = 'dst', 0
        elif pname in ('pDstCbCr', 'pDstCrCb'):
            side, off = 'dst', 1
        elif pname == 'pTmp':
            side, off = 'tmp', 0
        if side is not None:
            i = first[side] + off
            cq = 'const ' if ctype.startswith('const') else ''
            if dims:
                args.append(f'a.planes<{cq}{base}>({i})')
            else:
                args.append(f'a.plane<{cq}{base}>({i})')
            continue
        sm = re.match(r'(src|dst|srcDst|tmp)(Y|CbCr|CrCb)?Step$', pname)
        if sm:
            side = {'src': 'src', 'dst': 'dst', 'srcDst': 'dst', 'tmp': 'tmp'}[sm.group(1)]
            i = first[side] + (1 if sm.group(2) in ('CbCr', 'CrCb') else 0)
            if dims:
                args.append(f'a.steps({i})')
            else:
                if sm.group(2) is None:
                    # One step for every plane of the operand.
                    lo, hi = ranges[side]
                    for k in range(lo, hi):
                        groups[k] = lo
                args.append(f'a.step64({i})' if base == 'int64_t' else f'a.step[{i}]')
            continue
        if pname == 'roiSize':
            args.append('a.roi')
        elif pname == 'alphaValue':
            args.append(f'a.alphaAs<{base}>()')
        elif pname in ('vMin', 'vMax'):
            args.append(f'a.{pname}')
        elif pname == 'coeffs':
            args.append('a.coeffsF()' if base == 'float' else 'a.coeffsD()')
        elif pname == 'twist':
            args.append('a.twistMatrix()')
        elif pname in ('noise', 'levels', 'threshold', 'reserved1', 'reserved2'):
            args.append(f'a.{pname}')
        elif pname == 'ditherKind':
            args.append('a.dither')
        elif pname == 'pBuffer':
            args.append('a.buffer')
        elif pname == 'slicePosition':
            args.append('a.slice')
        elif pname == 'dstBitOffset':
            args.append('a.bitOffset')
        elif pname in ('pattern', 'grid'):
            args.append('a.pattern')
        elif pname == 'srcRoi':
            args.append('a.rectL()' if 'RectL' in ctype else 'a.rectP()')
        elif pname == 'srcSize':
            args.append('a.imageSizeL()' if 'SizeL' in ctype else 'a.imageSize')
        elif pname == 'scale':
            args.append('a.scaleP()')
        else:
            raise SystemExit(f'{name}: no rule for parameter {ctype} {pname}{dims}')
    if 'slicePosition' in [p[1] for p in params]:
        special = 'Geometry::slice'
    # Planes with no step of their own share the step of the plane that has it;
    # planes of whole-image forms (no step parameter) take tight rows.
    has_step = any(re.match(r'\w*Step$', p[1]) for p in params)
    rows = []
    for k, p in enumerate(planes):
        g = groups[k] if has_step else -1
        if p[0] == SCRATCH:
            g = k
        # Subsampled destination planes hold the complete blocks only (sizes
        # rounded down), except the analog 4:2:2 planes, whose last odd pixel
        # has chroma of its own.
        down = int(p[0] == DST and (p[4] > 1 or p[5] > 1) and
                   not (section == 'subsampled_yuv' and dst_s == '422'))
        rows.append(p + (g, down))
    return special, rows, [f'return {name}(' + ', '.join(args) + ');']


def main():
    names = exports()
    protos = prototypes()
    missing = [n for n in names if n not in protos]
    if missing:
        raise SystemExit('no prototype for ' + ', '.join(missing))
    out = sys.stdout
    out.write('// Generated by python3 tools/gen_call_table.py > fuzz/call_table.inc; do not edit.\n')
    out.write('// One entry per export of src/frame/exports.inc, in ordinal order.\n\n')
    bodies = []
    for k, n in enumerate(names):
        section, params = protos[n]
        special, planes, body = entry(n, section, params)
        out.write(f'static int32_t call_{k}(Args& a) {{\n')
        out.write(f'  (void)a;\n' if not params else '')
        for line in body:
            out.write('  ' + line + '\n')
        out.write('}\n')
        bodies.append((n, section, special, planes, k))
    out.write('\nconst Entry kEntries[] = {\n')
    for n, section, special, planes, k in bodies:
        ps = ', '.join('{%s, %d, %d, %d, %d, %d, %d, %d}' % p for p in planes)
        out.write(f'    {{"{n}", "{section}", call_{k}, {special}, {len(planes)}, {{{ps}}}}},\n')
    out.write('};\n')


if __name__ == '__main__':
    main()
