// AHD demosaicing of 8u and 16u Bayer images to R, G, B, one implementation
// for both sample types.
//
// Every pixel is interpolated twice: with green taken along the row (the
// horizontal candidate) and along the column (the vertical candidate); red
// and blue follow from colour differences to each candidate's green.  Both
// candidates go to luma-chroma, each pixel counts its homogeneous
// neighbours in each, and a 3x3 window sum of the count differences chooses
// the candidate, a zero sum repeating the decision to its left (the
// horizontal candidate at the first pixel of a row).  Intermediate rows live
// in 30 rows of the caller's scratch image: five green slots (vertical,
// horizontal) and four colour groups (red V, red H, blue V, blue H,
// homogeneity), used as rings along the source rows.
//
// The clipped rectangle splits into a fast region (first pixel red, even
// size, 5 pixels inside every edge), read directly, and up to four bands,
// read through reflection about the edge pixels.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ahd.h"
#include "bayer.h"
#include "demosaic_vec.h"
#include "vec_demosaic.h"
#include "implementations.h"

namespace vek {
namespace {

// ---- sample sources --------------------------------------------------------
// One coordinate reflected about the edge pixels until it lies inside (a
// 5-pixel image needs a second reflection at its outermost taps).
inline int64_t reflect(int64_t i, int64_t last) {
    while (i < 0 || i > last) i = i < 0 ? -i : 2 * last - i;
    return i;
}

template <class T, bool mirrored>
struct Source {
    static constexpr bool kMirrored = mirrored;
    const uint8_t* base;
    ptrdiff_t step;
    int64_t wMax, hMax;
    // One source row, read at any column.
    struct Row {
        const uint8_t* p;
        int64_t wMax;
        int32_t operator()(int64_t c) const {
            if constexpr (mirrored) c = reflect(c, wMax);
            return SamplePtr<const T>::fromBytes(p)[c];
        }
    };
    Row row(int64_t r) const {
        if constexpr (mirrored) r = reflect(r, hMax);
        return {base + r * step, wMax};
    }
    int32_t operator()(int64_t c, int64_t r) const { return row(r)(c); }
};

// ---- the scratch image -----------------------------------------------------
// Entries of sample type T; homogeneity rows hold signed values in the same
// width (read back as signed bytes).
template <class T>
struct Scratch {
    using Map = std::conditional_t<sizeof(T) == 1, int8_t, int16_t>;
    uint8_t* base;
    ptrdiff_t step;  // bytes between rows
    SamplePtr<T> row(int k) const { return SamplePtr<T>::fromBytes(base + ptrdiff_t(k) * step); }
    static int32_t get(SamplePtr<const T> row, ptrdiff_t p) { return row[p]; }
    static void put(SamplePtr<T> row, ptrdiff_t p, int32_t v) { row.store(p, T(v)); }
    static int32_t getMap(SamplePtr<const T> row, ptrdiff_t e) {
        Map m;
        std::memcpy(&m, row.bytes() + e * ptrdiff_t(sizeof(Map)), sizeof m);
        return int8_t(uint8_t(m & 0xff));  // the low 8 bits as a signed byte
    }
    static void putMap(SamplePtr<T> row, ptrdiff_t e, int32_t v) {
        const Map m = Map(v);
        std::memcpy(row.bytes() + e * ptrdiff_t(sizeof(Map)), &m, sizeof m);
    }
};

inline int64_t nonNegMod(int64_t a, int64_t m) { return ((a % m) + m) % m; }

constexpr int kH = 1, kV = 0;  // candidate offsets within a slot or group

// The colours of a cell by layout code, for (0,0), (1,0), (0,1), (1,1).
constexpr const char* kCodeCells[4] = {"RGGB", "GBRG", "BGGR", "GRBG"};


// ---- vector forms of the row operations (fast region) ---------------------
#if VEK_VEC
namespace ahdv {

template <class T>
using N = typename dv::Lanes<T>::Narrow;
template <class T>
using G = dv::Signed<T>;

// cnt entries at p as two signed vectors of twice the sample width, in the
// layer's pair order (lanes of the two keep their entries' parity); every
// value stored back lies in 0..max, so the saturating pair narrowing
// restores the entries exactly.
template <class P, class T = typename P::value_type>
inline void load2(P p, ptrdiff_t cnt, G<T>& lo, G<T>& hi) {
    const N<T> a = v::loadN<N<T>>(p, cnt);
    if constexpr (sizeof(T) == 1) {
        v::U16 l, h;
        v::widenPair(a, l, h);
        lo = v::reinterpret<G<T>>(l);
        hi = v::reinterpret<G<T>>(h);
    } else {
        v::widenPair16(a, lo, hi);
    }
}
template <class T>
inline void store2(SamplePtr<T> p, ptrdiff_t cnt, G<T> lo, G<T> hi) {
    if constexpr (sizeof(T) == 1)
        v::storeN(p, v::narrowPairSat(lo, hi), cnt);
    else
        v::storeN(p, v::narrowPair32U(lo, hi), cnt);
}
// Lanes whose entry parity (entry p0 + lane) equals `parity`.
template <class V>
inline v::Mask<V> parityLanes(ptrdiff_t p0, int parity) {
    const v::Mask<V> even = dv::evenLanes<V>();
    return ((p0 & 1) == parity) ? even : ~even;
}
template <class V>
inline V clampRange(V x, V lo, V hi) {
    return v::min(v::max(x, lo), hi);
}

// Stage 1 over entries 0..n-1; r0..r4 point at entry 0 of source rows r-2 to
// r+2 (column x - 3).
template <class T>
void greenRow(SamplePtr<const T> r0, SamplePtr<const T> r1, SamplePtr<const T> r2, SamplePtr<const T> r3, SamplePtr<const T> r4, ptrdiff_t n, int greenParity,
              SamplePtr<T> gh, SamplePtr<T> gv, SamplePtr<T> ch, SamplePtr<T> cv) {
    using V = G<T>;
    v::forEachVector<N<T>>(0, n, [&](ptrdiff_t p0, ptrdiff_t cnt) {
        V x[2], xa[2], xb[2], ga[2], gb[2], ua[2], ub[2], va[2], vb[2];
        load2(r2 + p0, cnt, x[0], x[1]);
        load2(r2 + p0 - 2, cnt, xa[0], xa[1]);
        load2(r2 + p0 + 2, cnt, xb[0], xb[1]);
        load2(r2 + p0 - 1, cnt, ga[0], ga[1]);
        load2(r2 + p0 + 1, cnt, gb[0], gb[1]);
        load2(r0 + p0, cnt, ua[0], ua[1]);
        load2(r4 + p0, cnt, ub[0], ub[1]);
        load2(r1 + p0, cnt, va[0], va[1]);
        load2(r3 + p0, cnt, vb[0], vb[1]);
        const v::Mask<V> green = parityLanes<V>(p0, greenParity);
        V h[2], vv[2];
        for (int k = 0; k < 2; ++k) {
            auto rule = [&](V X, V Xa, V Xb, V Ga, V Gb) {
                const V t = v::shr<1>(Ga + Gb) + v::shr<2>((X - Xa) + (X - Xb));
                return clampRange(t, v::min(Ga, Gb), v::max(Ga, Gb));
            };
            h[k] = v::select(green, x[k], rule(x[k], xa[k], xb[k], ga[k], gb[k]));
            vv[k] = v::select(green, x[k], rule(x[k], ua[k], ub[k], va[k], vb[k]));
        }
        store2(gh + p0, cnt, h[0], h[1]);
        store2(gv + p0, cnt, vv[0], vv[1]);
        store2(ch + p0, cnt, x[0], x[1]);
        store2(cv + p0, cnt, x[0], x[1]);
    });
}

// Stage 2, own colour at the green sites among entries 1..n-2, in place.
template <class T>
void ownColourRow(SamplePtr<const T> g1, SamplePtr<T> o, ptrdiff_t n, int greenParity) {
    using V = G<T>;
    const V zero = v::zero<V>(), top = v::set1<V>(typename V::Lane(kSampleMax<T>));
    auto clamp = [&](V x) { return clampRange(x, zero, top); };
    // In place: each vector is stored only after the next one's entries are
    // loaded, so that no load waits for the store of the entries it overlaps
    // (its neighbours are never rewritten: they are not green sites).
    bool pending = false;
    ptrdiff_t pendingAt = 0, pendingCnt = 0;
    V pendingOut[2];
    v::forEachVector<N<T>>(1, n - 1, [&](ptrdiff_t p0, ptrdiff_t cnt) {
        V ol[2], orr[2], oc[2], gl[2], gr[2], gc[2];
        load2(o + p0 - 1, cnt, ol[0], ol[1]);
        load2(o + p0 + 1, cnt, orr[0], orr[1]);
        load2(o + p0, cnt, oc[0], oc[1]);
        load2(g1 + p0 - 1, cnt, gl[0], gl[1]);
        load2(g1 + p0 + 1, cnt, gr[0], gr[1]);
        load2(g1 + p0, cnt, gc[0], gc[1]);
        if (pending) store2(o + pendingAt, pendingCnt, pendingOut[0], pendingOut[1]);
        const v::Mask<V> green = parityLanes<V>(p0, greenParity);
        for (int k = 0; k < 2; ++k)
            pendingOut[k] = v::select(green, clamp(gc[k] + v::shr<1>((ol[k] - gl[k]) + (orr[k] - gr[k]))), oc[k]);
        pending = true;
        pendingAt = p0;
        pendingCnt = cnt;
    });
    if (pending) store2(o + pendingAt, pendingCnt, pendingOut[0], pendingOut[1]);
}

// Stage 2, other colour at entries 1..n-2.
template <class T>
void otherColourRow(SamplePtr<const T> g0, SamplePtr<const T> g1, SamplePtr<const T> g2, SamplePtr<T> xr, SamplePtr<const T> c0, SamplePtr<const T> c2, ptrdiff_t n,
                    int greenParity) {
    using V = G<T>;
    const V zero = v::zero<V>(), top = v::set1<V>(typename V::Lane(kSampleMax<T>));
    auto clamp = [&](V x) { return clampRange(x, zero, top); };
    v::forEachVector<N<T>>(1, n - 1, [&](ptrdiff_t p0, ptrdiff_t cnt) {
        V a[2], b[2], ga[2], gb[2], al[2], ar[2], bl[2], br[2], gal[2], gar[2], gbl[2], gbr[2], gc[2];
        load2(c0 + p0, cnt, a[0], a[1]);
        load2(c2 + p0, cnt, b[0], b[1]);
        load2(g0 + p0, cnt, ga[0], ga[1]);
        load2(g2 + p0, cnt, gb[0], gb[1]);
        load2(c0 + p0 - 1, cnt, al[0], al[1]);
        load2(c0 + p0 + 1, cnt, ar[0], ar[1]);
        load2(c2 + p0 - 1, cnt, bl[0], bl[1]);
        load2(c2 + p0 + 1, cnt, br[0], br[1]);
        load2(g0 + p0 - 1, cnt, gal[0], gal[1]);
        load2(g0 + p0 + 1, cnt, gar[0], gar[1]);
        load2(g2 + p0 - 1, cnt, gbl[0], gbl[1]);
        load2(g2 + p0 + 1, cnt, gbr[0], gbr[1]);
        load2(g1 + p0, cnt, gc[0], gc[1]);
        const v::Mask<V> green = parityLanes<V>(p0, greenParity);
        V out[2];
        for (int k = 0; k < 2; ++k) {
            const V two = v::shr<1>((a[k] + b[k]) - (ga[k] + gb[k]));
            const V four = v::shr<2>((al[k] + ar[k] + bl[k] + br[k]) - (gal[k] + gar[k] + gbl[k] + gbr[k]));
            out[k] = clamp(gc[k] + v::select(green, two, four));
        }
        store2(xr + p0, cnt, out[0], out[1]);
    });
}

// Luma-chroma of one vector of entries at p (cnt of them; the other lanes
// take zero samples) for the homogeneity stage: y, cb, cr in natural order
// as 16-bit lanes (y unsigned at 16u).  8u: one sample vector gives two
// 16-bit vectors (lo, hi), in lanes of twice the sample width, every sum
// within 16 bits; 16u: pairs of samples offset by -32768 into signed 16 bits,
// multiplied and summed in 32-bit lanes (madd) in pair order, the offsets
// taken back as one constant, and narrowed back to natural order (the values
// fit: y <= 56360, |cb|, |cr| <= 28672).
struct Lc16 {
    v::I16 y, cb, cr;
};
inline void lumaChroma(SamplePtr<const uint8_t> r, SamplePtr<const uint8_t> g, SamplePtr<const uint8_t> b,
                       ptrdiff_t cnt, Lc16 out[2]) {
    using U = v::U16;
    using I = v::I16;
    const v::U8 r8 = v::loadN<v::U8>(r, cnt), g8 = v::loadN<v::U8>(g, cnt), b8 = v::loadN<v::U8>(b, cnt);
    const U halfU = v::set1<U>(128);
    const I halfI = v::set1<I>(128);
    auto mu = [](U a, int m) { return v::mullo(a, v::set1<U>(uint16_t(m))); };
    auto mi = [](U a, int m) { return v::mullo(v::reinterpret<I>(a), v::set1<I>(int16_t(m))); };
    for (int h = 0; h < 2; ++h) {
        const U rr = h ? v::widenHi(r8) : v::widenLo(r8), gg = h ? v::widenHi(g8) : v::widenLo(g8),
                bb = h ? v::widenHi(b8) : v::widenLo(b8);
        out[h].y = v::reinterpret<I>(v::shr<8>(mu(rr, 66) + mu(gg, 129) + mu(bb, 25) + halfU));
        out[h].cb = v::shr<8>(mi(bb, 112) - mi(rr, 38) - mi(gg, 74) + halfI);
        out[h].cr = v::shr<8>(mi(rr, 112) - mi(gg, 94) - mi(bb, 18) + halfI);
    }
}
inline void lumaChroma(SamplePtr<const uint16_t> r, SamplePtr<const uint16_t> g, SamplePtr<const uint16_t> b,
                       ptrdiff_t cnt, Lc16 out[1]) {
    using I = v::I16;
    using I32 = v::I32;
    const I bias = v::set1<I>(int16_t(-32768));
    auto ld = [&](SamplePtr<const uint16_t> p) { return v::reinterpret<I>(v::loadN<v::U16>(p, cnt)) ^ bias; };
    const I rr = ld(r), gg = ld(g), bb = ld(b), one = v::set1<I>(1);
    I rg[2], b1[2];
    v::zipPair16(rr, gg, rg[0], rg[1]);
    v::zipPair16(bb, one, b1[0], b1[1]);
    auto pair = [](int a, int c) {
        return v::reinterpret<I>(v::set1<I32>(int32_t(uint32_t(uint16_t(int16_t(a))) | (uint32_t(uint16_t(int16_t(c))) << 16))));
    };
    const I yRG = pair(66, 129), yB = pair(25, 128), bRG = pair(-38, -74), bB = pair(112, 128), rRG = pair(112, -94),
            rB = pair(-18, 128);
    // 66 r + 129 g + 25 b from the offset samples: the offsets add 220 * 32768.
    const I32 yOff = v::set1<I32>(220 * 32768);
    I32 y[2], cb[2], cr[2];
    for (int h = 0; h < 2; ++h) {
        y[h] = v::shr<8>(v::madd(rg[h], yRG) + v::madd(b1[h], yB) + yOff);
        cb[h] = v::shr<8>(v::madd(rg[h], bRG) + v::madd(b1[h], bB));  // the offsets cancel: -38 - 74 + 112 = 0
        cr[h] = v::shr<8>(v::madd(rg[h], rRG) + v::madd(b1[h], rB));  // 112 - 94 - 18 = 0
    }
    out[0].y = v::reinterpret<I>(v::narrowPair32U(y[0], y[1]));
    out[0].cb = v::narrowPair32(cb[0], cb[1]);
    out[0].cr = v::narrowPair32(cr[0], cr[1]);
}

// Stages 3 and 4: entries 0..w+1 of the homogeneity row from in[row][k][c]
// (rows t-1, t, t+1; candidates V, H; R, G, B), each addressed at entry 0.
// Each chunk of entries first takes the luma-chroma of every position and
// candidate once (centre row with its left and right neighbours, the rows
// above and below at the same columns) into a stack buffer of 16-bit values,
// then the distances of each pixel to its four neighbours.  At 8u distances
// fit 16 bits (luma at most 220, chroma distances at most 57248, unsigned);
// at 16u luma distances fit unsigned 16 bits and chroma distances unsigned
// 32 bits (at most 3,751,804,928), squared from 16-bit absolute differences
// in the layer's pair order.
template <class T, class Map>
void homogeneityRow(const SamplePtr<const T> (&in)[3][2][3], ptrdiff_t w, SamplePtr<Map> out) {
    using I = v::I16;
    using U = v::U16;
    constexpr ptrdiff_t L = I::lanes;
    constexpr ptrdiff_t unit = N<T>::lanes;  // entries per luma-chroma pass
    constexpr int parts = int(unit / L);
    constexpr ptrdiff_t C = 16 * L;  // entries per chunk
    // [row][candidate][y, cb, cr], entry e0 + 1 + j at j.  The distances of
    // a chunk's last vector read up to L - 1 entries past the centre row's
    // last pass: one zero vector there keeps them defined (the lanes they
    // give are never stored).
    alignas(64) int16_t lc[3][2][3][C + 2 * unit + 4];
    const ptrdiff_t n = w + 2;
    const I zeroI = v::zero<I>();
    for (ptrdiff_t e0 = 0; e0 < n; e0 += C) {
        const ptrdiff_t cnt = std::min(C, n - e0);
        for (int i = 0; i < 3; ++i) {
            const ptrdiff_t jb = i == 1 ? 0 : 1, je = i == 1 ? cnt + 2 : cnt + 1;
            for (int k = 0; k < 2; ++k)
                for (ptrdiff_t j = jb; j < je; j += unit) {
                    const ptrdiff_t e = e0 + 1 + j, m = std::min(unit, je - j);
                    Lc16 t[parts];
                    lumaChroma(in[i][k][0] + e, in[i][k][1] + e, in[i][k][2] + e, m, t);
                    for (int h = 0; h < parts; ++h) {
                        v::store(&lc[i][k][0][j + h * L], t[h].y);
                        v::store(&lc[i][k][1][j + h * L], t[h].cb);
                        v::store(&lc[i][k][2][j + h * L], t[h].cr);
                    }
                }
        }
        const ptrdiff_t centreEnd = (cnt + 2 + unit - 1) / unit * unit;
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 3; ++c) v::store(&lc[1][k][c][centreEnd], zeroI);
        for (ptrdiff_t j0 = 0; j0 < cnt; j0 += L) {
            // q: centre, left, right, up, down.
            auto at = [&](int k, int c, int q) {
                static constexpr int kRow[5] = {1, 1, 1, 0, 2}, kCol[5] = {1, 0, 2, 1, 1};
                return v::load<I>(&lc[kRow[q]][k][c][j0 + kCol[q]]);
            };
            I count[2];
            for (int k = 0; k < 2; ++k) count[k] = zeroI;
            if constexpr (sizeof(T) == 1) {
                I dy[2][5];
                U dc[2][5];
                for (int k = 0; k < 2; ++k) {
                    const I y0 = at(k, 0, 0), b0 = at(k, 1, 0), r0 = at(k, 2, 0);
                    for (int q = 1; q < 5; ++q) {
                        dy[k][q] = v::abs(at(k, 0, q) - y0);
                        const I db = at(k, 1, q) - b0, dr = at(k, 2, q) - r0;
                        dc[k][q] = v::reinterpret<U>(v::mullo(db, db)) + v::reinterpret<U>(v::mullo(dr, dr));
                    }
                }
                const I epsY = v::min(v::max(dy[1][1], dy[1][2]), v::max(dy[0][3], dy[0][4]));
                const U epsC = v::min(v::max(dc[1][1], dc[1][2]), v::max(dc[0][3], dc[0][4]));
                for (int k = 0; k < 2; ++k)
                    for (int q = 1; q < 5; ++q) {
                        const v::Mask<I> okY = v::le(dy[k][q], epsY);
                        const v::Mask<U> okC = v::le(dc[k][q], epsC);
                        const I ok = v::select(okY, v::set1<I>(1), zeroI) &
                                     v::reinterpret<I>(v::select(okC, v::set1<U>(1), v::zero<U>()));
                        count[k] = count[k] + ok;
                    }
            } else {
                using I32 = v::I32;
                using U32 = v::U32;
                U dy[2][5];
                U32 dc[2][5][2];  // in the layer's pair order
                // |a - b| of chroma values (at most 57344) in unsigned 16 bits,
                // its square as the low and high halves of the 16-bit product.
                auto square = [](I a, I b, U32 sq[2]) {
                    const U d = v::reinterpret<U>(v::max(a, b) - v::min(a, b));
                    I lo, hi;
                    v::zipPair16(v::reinterpret<I>(v::mullo(d, d)), v::reinterpret<I>(v::mulhi(d, d)), lo, hi);
                    sq[0] = v::reinterpret<U32>(lo);
                    sq[1] = v::reinterpret<U32>(hi);
                };
                for (int k = 0; k < 2; ++k) {
                    const U y0 = v::reinterpret<U>(at(k, 0, 0));
                    const I b0 = at(k, 1, 0), r0 = at(k, 2, 0);
                    for (int q = 1; q < 5; ++q) {
                        const U yq = v::reinterpret<U>(at(k, 0, q));
                        dy[k][q] = v::subSat(yq, y0) | v::subSat(y0, yq);
                        U32 sb[2], sr[2];
                        square(at(k, 1, q), b0, sb);
                        square(at(k, 2, q), r0, sr);
                        for (int h = 0; h < 2; ++h) dc[k][q][h] = sb[h] + sr[h];
                    }
                }
                const U epsY = v::min(v::max(dy[1][1], dy[1][2]), v::max(dy[0][3], dy[0][4]));
                U32 epsC[2];
                for (int h = 0; h < 2; ++h)
                    epsC[h] = v::min(v::max(dc[1][1][h], dc[1][2][h]), v::max(dc[0][3][h], dc[0][4][h]));
                const U32 one32 = v::set1<U32>(1), zero32 = v::zero<U32>();
                const U oneU = v::set1<U>(1);
                auto ok32 = [&](U32 a, U32 e) { return v::reinterpret<I32>(v::select(v::le(a, e), one32, zero32)); };
                for (int k = 0; k < 2; ++k)
                    for (int q = 1; q < 5; ++q) {
                        const I okY = v::reinterpret<I>(v::select(v::le(dy[k][q], epsY), oneU, v::zero<U>()));
                        const I okC = v::narrowPair32(ok32(dc[k][q][0], epsC[0]), ok32(dc[k][q][1], epsC[1]));
                        count[k] = count[k] + (okY & okC);
                    }
            }
            const I hd = count[1] - count[0];
            const ptrdiff_t m = std::min(L, cnt - j0);
            if constexpr (sizeof(T) == 1)
                v::storeN(out + (e0 + j0), v::narrowSat<v::I8>(hd, zeroI), m);
            else
                v::storeN(out + (e0 + j0), hd, m);
        }
    }
}

// Stage 5: window sums by vector; the running decision for a whole vector at
// once: with S the lanes whose sum is positive and Z those whose sum is not
// zero, the decision of lane j is S at the last lane of Z at or before j (the
// carry-in before the first), which is the carry into lane j + 1 of
// (S | ~Z) + S + carry-in; then the chosen candidate's samples by vector.
// m0..m2: homogeneity rows of r-1, r, r+1 at entry 0; cand[k][c]: candidate
// k (V, H), channel c, at entry 3.
template <class T, class Map>
void selectRow(SamplePtr<const Map> m0, SamplePtr<const Map> m1, SamplePtr<const Map> m2,
               const SamplePtr<const T> (&cand)[2][3], ptrdiff_t w, SamplePtr<T> d) {
    using V = v::I16;
    using NV = N<T>;
    constexpr ptrdiff_t L = V::lanes, LN = NV::lanes;
    static_assert(LN <= 64);
    uint64_t carry = 1;  // the horizontal candidate at the first pixel
    v::forEachVector<NV>(0, w, [&](ptrdiff_t j0, ptrdiff_t cnt) {
        V sum[LN / L];
        for (auto& s : sum) s = v::zero<V>();
        for (SamplePtr<const Map> m : {m0, m1, m2})
            for (ptrdiff_t off = 0; off < 3; ++off) {
                if constexpr (sizeof(Map) == 1) {
                    const v::I8 a = v::loadN<v::I8>(m + (j0 + off), cnt);
                    sum[0] = sum[0] + v::widenLo(a);
                    sum[1] = sum[1] + v::widenHi(a);
                } else {
                    // The entries were written by the homogeneity stage of
                    // this pass, as -4..4: the low 8 bits read as a signed
                    // byte are the entry itself.
                    sum[0] = sum[0] + v::loadN<v::I16>(m + (j0 + off), cnt);
                }
            }
        uint64_t s = 0, z = 0;
        for (ptrdiff_t h = 0; h < LN / L; ++h) {
            s |= v::toBits(v::gt(sum[h], v::zero<V>())) << (h * L);
            z |= v::toBits(v::ne(sum[h], v::zero<V>())) << (h * L);
        }
        const uint64_t a = s | ~z, c = (a + s + carry) ^ a ^ s;  // bit j: the carry into lane j
        const uint64_t top = (s | (~z & c)) >> 63;               // the decision of lane 63
        const uint64_t horiz = (c >> 1) | (top << 63);
        carry = (horiz >> (cnt - 1)) & 1;
        const v::Mask<NV> useV = v::fromBits<NV>(~horiz);
        NV out[3];
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = v::select(useV, v::loadN<NV>(cand[0][ch] + j0, cnt), v::loadN<NV>(cand[1][ch] + j0, cnt));
        v::storeInterleavedN<3>(d + 3 * j0, cnt, out);
    });
}

}  // namespace ahdv
#endif

// ---- the row operations ----------------------------------------------------
// One region's pass: region (x, y, w, h) whose first pixel has layout code
// `code`, its scratch rings and its destination (rows dstRow elements
// apart).  Rows r are image rows.
template <class T>
struct AhdPass {
    using S = Scratch<T>;
    int64_t x, y, w, h, N;  // N = w + 6 entries per green and colour row
    const char* cell;
    Scratch<T> tmp;
    SamplePtr<T> pDst;
    ptrdiff_t dstRow;
    int slot(int64_t r) const { return int(nonNegMod(r - y - 2, 5)); }
    int group(int64_t r) const { return int(nonNegMod(r - y - 2, 4)); }
    SamplePtr<T> green(int64_t r, int k) const { return tmp.row(2 * slot(r) + k); }
    SamplePtr<T> red(int64_t r, int k) const { return tmp.row(10 + 5 * group(r) + k); }
    SamplePtr<T> blue(int64_t r, int k) const { return tmp.row(12 + 5 * group(r) + k); }
    SamplePtr<T> mapRow(int64_t t) const { return tmp.row(14 + 5 * group(t + 1)); }
    // Entry p of a row of kind (r - y) & 1 is a green site when its parity
    // is greenParity; the row's own colour is red or blue.
    struct Kind {
        int greenParity;
        bool ownRed;
    };
    Kind kind(int64_t r) const {
        const int py = int((r - y) & 1);
        const int gx = cell[2 * py] == 'G' ? 0 : 1;  // column offset parity of green
        const char own = cell[2 * py + (gx ^ 1)];
        return Kind{gx ^ 1, own == 'R'};
    }
    SamplePtr<T> own(int64_t r, int k) const { return kind(r).ownRed ? red(r, k) : blue(r, k); }
    SamplePtr<T> other(int64_t r, int k) const { return kind(r).ownRed ? blue(r, k) : red(r, k); }
};

// The source of a pass: read directly (fast region) or through reflection
// (bands).
template <class T>
struct AhdSourceView {
    const uint8_t* base;
    ptrdiff_t step;
    int64_t wMax, hMax;
    bool mirrored;
};

// Stage 1 for source row r: the greens of both candidates and the copy of
// the mosaic row into both own-colour rows, entries 0..N-1.
template <class T, bool mirrored>
void greenRowFrom(const AhdPass<T>& ps, const Source<T, mirrored>& src, int64_t r) {
    using S = Scratch<T>;
    const int64_t x = ps.x, N = ps.N;
    const auto kd = ps.kind(r);
    SamplePtr<T> gh = ps.green(r, kH);
    SamplePtr<T> gv = ps.green(r, kV);
    SamplePtr<T> ch = ps.own(r, kH);
    SamplePtr<T> cv = ps.own(r, kV);
    const auto s0 = src.row(r - 2), s1 = src.row(r - 1), s2 = src.row(r), s3 = src.row(r + 1), s4 = src.row(r + 2);
    // Entries pLo .. pHi - 1 read columns c - 2 .. c + 2 inside the image
    // (rows are already reflected): the vector form takes them; the rest
    // reflect their columns one by one.
    int64_t pLo = 0, pHi = 0;
#if VEK_VEC
    if constexpr (mirrored) {
        pLo = std::clamp<int64_t>(5 - x, 0, N);
        pHi = std::clamp<int64_t>(src.wMax - x + 2, pLo, N);
    } else {
        pHi = N;
    }
    if (pHi > pLo) {
        auto at = [&](const auto& row) { return SamplePtr<const T>::fromBytes(row.p) + (x - 3 + pLo); };
        ahdv::greenRow<T>(at(s0), at(s1), at(s2), at(s3), at(s4), pHi - pLo, kd.greenParity ^ int(pLo & 1),
                          gh + pLo, gv + pLo, ch + pLo, cv + pLo);
    }
#endif
    for (int64_t p = 0; p < N; ++p) {
        if (p == pLo && pHi > pLo) p = pHi;
        if (p >= N) break;
        const int64_t c = x - 3 + p;
        const int32_t v = s2(c);
        S::put(ch, p, v);
        S::put(cv, p, v);
        if ((p & 1) == kd.greenParity) {
            S::put(gh, p, v);
            S::put(gv, p, v);
        } else {
            S::put(gh, p, ahdGreen(v, s2(c - 2), s2(c + 2), s2(c - 1), s2(c + 1)));
            S::put(gv, p, ahdGreen(v, s0(c), s4(c), s1(c), s3(c)));
        }
    }
}

template <class T>
void ahdGreenRow(const AhdPass<T>& ps, const AhdSourceView<T>& sv, int64_t r) {
    if (sv.mirrored)
        greenRowFrom<T, true>(ps, {sv.base, sv.step, sv.wMax, sv.hMax}, r);
    else
        greenRowFrom<T, false>(ps, {sv.base, sv.step, sv.wMax, sv.hMax}, r);
}

// Stage 2, candidate k of row q: own colour at the green sites among
// entries 1..N-2, in place.
template <class T>
void ahdOwnColourRow(const AhdPass<T>& ps, int64_t q, int k) {
    using S = Scratch<T>;
    const auto kd = ps.kind(q);
    SamplePtr<const T> g1 = ps.green(q, k);
    SamplePtr<T> o = ps.own(q, k);
#if VEK_VEC
    // Stages 2 to 5 read only scratch rows: the vector forms serve the bands too.
    ahdv::ownColourRow<T>(g1, o, ps.N, kd.greenParity);
    return;
#endif
    for (int64_t p = 1; p < ps.N - 1; ++p) {
        if ((p & 1) != kd.greenParity) continue;
        const int32_t s = (S::get(o, p - 1) - S::get(g1, p - 1)) + (S::get(o, p + 1) - S::get(g1, p + 1));
        S::put(o, p, ahdColour(S::get(g1, p), s, 1, kSampleMax<T>));
    }
}

// Stage 2, candidate k of row q: other colour at entries 1..N-2, from the
// own-colour sites of rows q - 1 and q + 1.
template <class T>
void ahdOtherColourRow(const AhdPass<T>& ps, int64_t q, int k) {
    using S = Scratch<T>;
    constexpr int32_t max = kSampleMax<T>;
    const auto kd = ps.kind(q);
    SamplePtr<const T> g0 = ps.green(q - 1, k);
    SamplePtr<const T> g1 = ps.green(q, k);
    SamplePtr<const T> g2 = ps.green(q + 1, k);
    SamplePtr<T> xr = ps.other(q, k);
    SamplePtr<const T> c0 = ps.own(q - 1, k);  // q's other colour at the own-colour sites of q - 1
    SamplePtr<const T> c2 = ps.own(q + 1, k);
#if VEK_VEC
    ahdv::otherColourRow<T>(g0, g1, g2, xr, c0, c2, ps.N, kd.greenParity);
    return;
#endif
    for (int64_t p = 1; p < ps.N - 1; ++p) {
        int32_t v;
        if ((p & 1) == kd.greenParity) {
            const int32_t s = (S::get(c0, p) + S::get(c2, p)) - (S::get(g0, p) + S::get(g2, p));
            v = ahdColour(S::get(g1, p), s, 1, max);
        } else {
            const int32_t s = (S::get(c0, p - 1) + S::get(c0, p + 1) + S::get(c2, p - 1) + S::get(c2, p + 1)) -
                              (S::get(g0, p - 1) + S::get(g0, p + 1) + S::get(g2, p - 1) + S::get(g2, p + 1));
            v = ahdColour(S::get(g1, p), s, 2, max);
        }
        S::put(xr, p, v);
    }
}

// Stages 3 and 4: the homogeneity row of t, entries 0..w+1.
template <class T>
void ahdHomogeneityRow(const AhdPass<T>& ps, int64_t t) {
    using S = Scratch<T>;
    using Dist = std::conditional_t<sizeof(T) == 1, int32_t, int64_t>;
    // Rows t - 1, t, t + 1 of both candidates: [row][candidate][R, G, B].
    SamplePtr<const T> in[3][2][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k) {
            in[i][k][0] = ps.red(t - 1 + i, k);
            in[i][k][1] = ps.green(t - 1 + i, k);
            in[i][k][2] = ps.blue(t - 1 + i, k);
        }
    SamplePtr<T> const out = ps.mapRow(t);
#if VEK_VEC
    SamplePtr<const T> const(&rows)[3][2][3] = in;
    ahdv::homogeneityRow<T>(rows, ps.w, SamplePtr<typename S::Map>::fromBytes(out.bytes()));
    return;
#endif
    // A sliding window of three columns of luma-chroma triples.
    AhdLumaChroma win[3][3][2];  // [column][row][candidate]
    auto column = [&](AhdLumaChroma (&col)[3][2], int64_t p) {
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 2; ++k)
                col[i][k] = vekAhdLumaChroma(S::get(in[i][k][0], p), S::get(in[i][k][1], p), S::get(in[i][k][2], p));
    };
    column(win[0], 1);
    column(win[1], 2);
    for (int64_t e = 0; e < ps.w + 2; ++e) {
        column(win[2], e + 3);
        AhdLumaChroma hh[5], vv[5];
        const int nb[5][2] = {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}};  // column, row
        for (int n = 0; n < 5; ++n) {
            hh[n] = win[nb[n][0]][nb[n][1]][kH];
            vv[n] = win[nb[n][0]][nb[n][1]][kV];
        }
        S::putMap(out, e, ahdHomogeneity<Dist>(hh, vv));
        std::memcpy(win[0], win[1], sizeof win[0]);
        std::memcpy(win[1], win[2], sizeof win[1]);
    }
}

// Stage 5: window sums, the running decision, destination row r.
template <class T>
void ahdSelectRow(const AhdPass<T>& ps, int64_t r) {
    using S = Scratch<T>;
    SamplePtr<const T> m0 = ps.mapRow(r - 1);
    SamplePtr<const T> m1 = ps.mapRow(r);
    SamplePtr<const T> m2 = ps.mapRow(r + 1);
    SamplePtr<const T> cand[2][3] = {{ps.red(r, kV), ps.green(r, kV), ps.blue(r, kV)},
                           {ps.red(r, kH), ps.green(r, kH), ps.blue(r, kH)}};
    SamplePtr<T> d = ps.pDst + (r - ps.y) * ps.dstRow;
#if VEK_VEC
    using Map = typename S::Map;
    SamplePtr<const T> const at3[2][3] = {{cand[0][0] + 3, cand[0][1] + 3, cand[0][2] + 3},
                                {cand[1][0] + 3, cand[1][1] + 3, cand[1][2] + 3}};
    auto map = [](SamplePtr<const T> m) { return SamplePtr<const Map>::fromBytes(m.bytes()); };
    ahdv::selectRow<T>(map(m0), map(m1), map(m2), at3, ps.w, d);
    return;
#endif
    int32_t running = 1;
    for (int64_t j = 0; j < ps.w; ++j) {
        int32_t sum = 0;
        for (int64_t e = j; e < j + 3; ++e) sum += S::getMap(m0, e) + S::getMap(m1, e) + S::getMap(m2, e);
        const int k = ahdChoose(sum, running) ? kH : kV;
        for (int ch = 0; ch < 3; ++ch) storeSample(d + 3 * j + ch, T(S::get(cand[k][ch], j + 3)));
    }
}

// The named row operations of each depth.
void vekAhdGreenRow_8u(const AhdPass<uint8_t>& ps, const AhdSourceView<uint8_t>& sv, int64_t r) {
    ahdGreenRow(ps, sv, r);
}
void vekAhdOwnColorRow_8u(const AhdPass<uint8_t>& ps, int64_t r, int k) { ahdOwnColourRow(ps, r, k); }
void vekAhdOtherColorRow_8u(const AhdPass<uint8_t>& ps, int64_t r, int k) { ahdOtherColourRow(ps, r, k); }
void vekAhdHomogeneityRow_8u(const AhdPass<uint8_t>& ps, int64_t r) { ahdHomogeneityRow(ps, r); }
void vekAhdSelectRow_8u(const AhdPass<uint8_t>& ps, int64_t r) { ahdSelectRow(ps, r); }
void vekAhdGreenRow_16u(const AhdPass<uint16_t>& ps, const AhdSourceView<uint16_t>& sv, int64_t r) {
    ahdGreenRow(ps, sv, r);
}
void vekAhdOwnColorRow_16u(const AhdPass<uint16_t>& ps, int64_t r, int k) { ahdOwnColourRow(ps, r, k); }
void vekAhdOtherColorRow_16u(const AhdPass<uint16_t>& ps, int64_t r, int k) { ahdOtherColourRow(ps, r, k); }
void vekAhdHomogeneityRow_16u(const AhdPass<uint16_t>& ps, int64_t r) { ahdHomogeneityRow(ps, r); }
void vekAhdSelectRow_16u(const AhdPass<uint16_t>& ps, int64_t r) { ahdSelectRow(ps, r); }

template <class T>
struct AhdRowOps;
template <>
struct AhdRowOps<uint8_t> {
    static constexpr auto green = vekAhdGreenRow_8u;
    static constexpr auto ownColour = vekAhdOwnColorRow_8u;
    static constexpr auto otherColour = vekAhdOtherColorRow_8u;
    static constexpr auto homogeneity = vekAhdHomogeneityRow_8u;
    static constexpr auto select = vekAhdSelectRow_8u;
};
template <>
struct AhdRowOps<uint16_t> {
    static constexpr auto green = vekAhdGreenRow_16u;
    static constexpr auto ownColour = vekAhdOwnColorRow_16u;
    static constexpr auto otherColour = vekAhdOtherColorRow_16u;
    static constexpr auto homogeneity = vekAhdHomogeneityRow_16u;
    static constexpr auto select = vekAhdSelectRow_16u;
};

// ---- the band pipeline -----------------------------------------------------
// Runs the five stages over the region, with source rows y-5 .. y+h+4 and
// columns x-5 .. x+w+4.  Writes entries 0..w+5 of the green and colour
// rows, 0..w+1 of the homogeneity rows, and exactly 3w samples of each of
// the h destination rows.
template <class T>
void ahdPipeline(const AhdSourceView<T>& src, vekiRoiRect region, int32_t code, SamplePtr<T> pDst, ptrdiff_t dstRow,
                 const Scratch<T>& tmp) {
    using Ops = AhdRowOps<T>;
    const int64_t y = region.y, h = region.height;
    const AhdPass<T> ps{region.x, y, region.width, h, int64_t(region.width) + 6, kCodeCells[code], tmp, pDst, dstRow};
    for (int64_t r = y - 3; r <= y + h + 2; ++r) {
        Ops::green(ps, src, r);
        if (r - 1 >= y - 2) {
            Ops::ownColour(ps, r - 1, kH);
            Ops::ownColour(ps, r - 1, kV);
            Ops::otherColour(ps, r - 1, kH);
            Ops::otherColour(ps, r - 1, kV);
        }
        if (r - 2 >= y - 1) Ops::homogeneity(ps, r - 2);
        if (r - 3 >= y) Ops::select(ps, r - 3);
    }
}

template <class T, bool mirrored>
void ahdRun(SamplePtr<const T> pSrc, int32_t srcStep, vekiRoiRect region, int32_t code, SamplePtr<T> pDst, ptrdiff_t dstRow,
            uint8_t* pTmp, ptrdiff_t tmpRow, int32_t wMax, int32_t hMax) {
    const AhdSourceView<T> src{pSrc.bytes(), srcStep, wMax, hMax, mirrored};
    ahdPipeline<T>(src, region, code, pDst, dstRow, Scratch<T>{pTmp, tmpRow});
}

// ---- driver ----------------------------------------------------------------
// dstRow: destination row step in elements; tmpRow: scratch row spacing in
// bytes.  *srcRoi (the entry's copy) is overwritten with the clipped
// rectangle.
template <class T>
vekStatus ahdDriver(SamplePtr<const T> pSrc, vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                    SamplePtr<T> pDst, ptrdiff_t dstRow, int32_t grid, uint8_t* pTmp, ptrdiff_t tmpRow) {
    AhdTiling t;
    const bool any = ahdTile(*srcRoi, srcSize, grid, t);
    *srcRoi = t.clipped;
    if (!any) return vekStatusOk;
    // The widest region of the call sets the scratch row it needs.
    int64_t widest = t.fw >= 1 && t.fh >= 1 ? t.fw : 0;
    for (const vekiRoiRect& b : t.bands)
        if (b.width >= 1 && b.height >= 1) widest = std::max<int64_t>(widest, b.width);
    const int64_t need = (widest + 6) * int64_t(sizeof(T));
    if ((tmpRow < 0 ? -int64_t(tmpRow) : int64_t(tmpRow)) < need) return vekStatusBadStep;

    const vekiRoiRect& c = t.clipped;
    auto dstAt = [&](int64_t bx, int64_t by) { return pDst + (by - c.y) * dstRow + 3 * (bx - c.x); };
    const int32_t wMax = srcSize.width - 1, hMax = srcSize.height - 1;
    const vekiRoiRect fast{t.x0, t.y0, t.fw, t.fh};
    if (t.fw >= 1 && t.fh >= 1) {
        if constexpr (sizeof(T) == 1)
            vekAhdInterior_8u(pSrc.bytes(), srcStep, fast, dstAt(t.x0, t.y0).bytes(), int32_t(dstRow), pTmp,
                              int32_t(tmpRow));
        else
            vekDemosaicAHDInterior_16u(pSrc, srcStep, &fast, dstAt(t.x0, t.y0), dstRow,
                                       SamplePtr<uint16_t>::fromBytes(pTmp), tmpRow);
    }
    const vekAhdLayoutCode c0 = ahdCodeFromPattern(grid);
    for (const vekiRoiRect& b : t.bands) {
        if (b.width < 1 || b.height < 1) continue;
        const vekAhdLayoutCode code = ahdCodeAt(c0, b.x, b.y);
        if constexpr (sizeof(T) == 1)
            vekAhdBandDispatch_8u(pSrc.bytes(), srcStep, b, dstAt(b.x, b.y).bytes(), int32_t(dstRow), pTmp,
                                  int32_t(tmpRow), code, wMax, hMax);
        else
            vekDemosaicAHDBand_16u(pSrc, srcStep, &b, dstAt(b.x, b.y), dstRow, SamplePtr<uint16_t>::fromBytes(pTmp),
                                   tmpRow, code, wMax, hMax);
    }
    return vekStatusOk;
}

template <class T>
vekStatus checkAhd(const T* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize, const T* pDst, int32_t grid,
                   const void* pTmp) {
    if (pSrc == nullptr || pDst == nullptr || srcRoi == nullptr || pTmp == nullptr) return vekStatusNullPointer;
    if (srcSize.width < 5 || srcSize.height < 5) return vekStatusBadSize;
    if (badPattern(grid)) return vekStatusBadArgument;
    return vekStatusOk;
}

}  // namespace

vekAhdLayoutCode ahdCodeFromPattern(int32_t pattern) {
    static constexpr vekAhdLayoutCode kCodes[4] = {vekAhdLayoutCode::BGGR, vekAhdLayoutCode::RGGB,
                                                   vekAhdLayoutCode::GBRG, vekAhdLayoutCode::GRBG};
    return kCodes[pattern & 3];
}

bool ahdTile(const vekiRoiRect& roi, vekiRoiSize size, int32_t pattern, AhdTiling& t) {
    const int32_t W = size.width, H = size.height;
    // A negative origin is raised to 0 without shortening the rectangle.
    vekiRoiRect c{roi.x <= 0 ? 0 : roi.x, roi.y <= 0 ? 0 : roi.y, 0, 0};
    c.width = int32_t(std::min<int64_t>(roi.width, int64_t(W) - c.x));
    c.height = int32_t(std::min<int64_t>(roi.height, int64_t(H) - c.y));
    t.clipped = c;
    if (c.width < 1 || c.height < 1) return false;
    const int32_t X = c.x + c.width, Y = c.y + c.height;
    int32_t x0 = std::max(c.x, 5), y0 = std::max(c.y, 5);
    int32_t fw = std::min(W - 5, X) - x0, fh = std::min(H - 5, Y) - y0;
    int32_t code = int32_t(ahdCodeAt(ahdCodeFromPattern(pattern), x0, y0));
    if (code == 2 || code == 3) {  // no red in column x0
        ++x0;
        --fw;
        code ^= 3;
    }
    fw &= ~1;
    if (code == 1) {  // no red in row y0
        ++y0;
        --fh;
    }
    fh &= ~1;
    t.x0 = x0, t.y0 = y0, t.fw = fw, t.fh = fh;
    const int32_t ym = std::min(y0, Y), xr = std::max(x0 + fw, c.x);
    const int32_t yb = std::max(y0 + fh, ym);
    t.bands[0] = {c.x, c.y, c.width, ym - c.y};
    t.bands[1] = {c.x, yb, c.width, Y - yb};
    t.bands[2] = fh >= 1 ? vekiRoiRect{c.x, y0, std::min(x0, xr) - c.x, fh} : vekiRoiRect{0, 0, 0, 0};
    t.bands[3] = fh >= 1 ? vekiRoiRect{xr, y0, X - xr, fh} : vekiRoiRect{0, 0, 0, 0};
    return true;
}

#define VEK_AHD_BAND_8U(name, code)                                                                  \
    void vekAhdBand_8u_##name(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand, \
                              int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, int32_t wMax, int32_t hMax) { \
        ahdRun<uint8_t, true>(samples(pSrc), srcStep, band, code, samples(pDstBand), dstStep, pTmp, tmpStep, \
                              wMax, hMax);                                                            \
    }
VEK_AHD_BAND_8U(RGGB, 0)
VEK_AHD_BAND_8U(GBRG, 1)
VEK_AHD_BAND_8U(BGGR, 2)
VEK_AHD_BAND_8U(GRBG, 3)
#undef VEK_AHD_BAND_8U

#define VEK_AHD_BAND_16U(name, code)                                                                      \
    void vekDemosaicAHDBand##name##_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band, \
                                        SamplePtr<uint16_t> pDstBand, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, \
                                        ptrdiff_t tmpRow, int32_t wMax, int32_t hMax) {                     \
        ahdRun<uint16_t, true>(pSrc, srcStep, *band, code, pDstBand, dstElems, pTmp.bytes(), tmpRow, wMax, hMax); \
    }
VEK_AHD_BAND_16U(RGGB, 0)
VEK_AHD_BAND_16U(GBRG, 1)
VEK_AHD_BAND_16U(BGGR, 2)
VEK_AHD_BAND_16U(GRBG, 3)
#undef VEK_AHD_BAND_16U

void vekAhdInterior_8u(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect fast, uint8_t* pDst, int32_t dstStep,
                       uint8_t* pTmp, int32_t tmpStep) {
    ahdRun<uint8_t, false>(samples(pSrc), srcStep, fast, 0, samples(pDst), dstStep, pTmp, tmpStep, 0, 0);
}

void vekDemosaicAHDInterior_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* fast,
                                SamplePtr<uint16_t> pDst, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow) {
    ahdRun<uint16_t, false>(pSrc, srcStep, *fast, 0, pDst, dstElems, pTmp.bytes(), tmpRow, 0, 0);
}

void vekAhdBandDispatch_8u(const uint8_t* pSrc, int32_t srcStep, vekiRoiRect band, uint8_t* pDstBand,
                           int32_t dstStep, uint8_t* pTmp, int32_t tmpStep, vekAhdLayoutCode code, int32_t wMax,
                           int32_t hMax) {
    switch (code) {
        case vekAhdLayoutCode::RGGB: return vekAhdBand_8u_RGGB(pSrc, srcStep, band, pDstBand, dstStep, pTmp, tmpStep, wMax, hMax);
        case vekAhdLayoutCode::GBRG: return vekAhdBand_8u_GBRG(pSrc, srcStep, band, pDstBand, dstStep, pTmp, tmpStep, wMax, hMax);
        case vekAhdLayoutCode::BGGR: return vekAhdBand_8u_BGGR(pSrc, srcStep, band, pDstBand, dstStep, pTmp, tmpStep, wMax, hMax);
        case vekAhdLayoutCode::GRBG: return vekAhdBand_8u_GRBG(pSrc, srcStep, band, pDstBand, dstStep, pTmp, tmpStep, wMax, hMax);
    }
}

void vekDemosaicAHDBand_16u(SamplePtr<const uint16_t> pSrc, int32_t srcStep, const vekiRoiRect* band,
                            SamplePtr<uint16_t> pDstBand, ptrdiff_t dstElems, SamplePtr<uint16_t> pTmp, ptrdiff_t tmpRow,
                            vekAhdLayoutCode code,
                            int32_t wMax, int32_t hMax) {
    const vekiRoiRect b = *band;
    switch (code) {
        case vekAhdLayoutCode::RGGB: return vekDemosaicAHDBandRGGB_16u(pSrc, srcStep, &b, pDstBand, dstElems, pTmp, tmpRow, wMax, hMax);
        case vekAhdLayoutCode::GBRG: return vekDemosaicAHDBandGBRG_16u(pSrc, srcStep, &b, pDstBand, dstElems, pTmp, tmpRow, wMax, hMax);
        case vekAhdLayoutCode::BGGR: return vekDemosaicAHDBandBGGR_16u(pSrc, srcStep, &b, pDstBand, dstElems, pTmp, tmpRow, wMax, hMax);
        case vekAhdLayoutCode::GRBG: return vekDemosaicAHDBandGRBG_16u(pSrc, srcStep, &b, pDstBand, dstElems, pTmp, tmpRow, wMax, hMax);
    }
}

vekStatus vekAhdDriver_8u(const uint8_t* pSrc, vekiRoiRect* srcRoi, vekiRoiSize srcSize, int32_t srcStep,
                          uint8_t* pDst, int32_t dstStep, vekiBayerPattern grid, uint8_t* pTmp, int32_t tmpStep) {
    return ahdDriver(samples(pSrc), srcRoi, srcSize, srcStep, samples(pDst), dstStep, grid, pTmp, tmpStep);
}

vekStatus vekDemosaicAHDRegion_16u(SamplePtr<const uint16_t> pSrc, vekiRoiRect* srcRoi, vekiRoiSize srcSize,
                                   int32_t srcStep, SamplePtr<uint16_t> pDst, int32_t dstStep, vekiBayerPattern grid,
                                   SamplePtr<uint16_t> pTmp, int32_t tmpStep) {
    // Destination rows dstStep / 2 elements apart (toward zero); scratch rows
    // 2 * (tmpStep >> 1) bytes apart.
    return ahdDriver(pSrc, srcRoi, srcSize, srcStep, pDst, ptrdiff_t(dstStep / 2), grid,
                     pTmp.bytes(), 2 * ptrdiff_t(tmpStep >> 1));
}

vekStatus vekiDemosaicAHD_8u_C1C3R(const uint8_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize,
                                   int32_t srcStep, uint8_t* pDst, int32_t dstStep, vekiBayerPattern grid,
                                   uint8_t* pTmp, int32_t tmpStep) {
    if (vekStatus s = checkAhd(pSrc, srcRoi, srcSize, pDst, grid, pTmp); s != vekStatusOk) return s;
    vekiRoiRect roi = *srcRoi;
    return vekAhdDriver_8u(pSrc, &roi, srcSize, srcStep, pDst, dstStep, grid, pTmp, tmpStep);
}

vekStatus vekiDemosaicAHD_16u_C1C3R(const uint16_t* pSrc, const vekiRoiRect* srcRoi, vekiRoiSize srcSize,
                                    int32_t srcStep, uint16_t* pDst, int32_t dstStep, vekiBayerPattern grid,
                                    uint16_t* pTmp, int32_t tmpStep) {
    if (vekStatus s = checkAhd(pSrc, srcRoi, srcSize, pDst, grid, pTmp); s != vekStatusOk) return s;
    vekiRoiRect roi = *srcRoi;
    return vekDemosaicAHDRegion_16u(samples(pSrc), &roi, srcSize, srcStep, samples(pDst), dstStep, grid, samples(pTmp),
                                    tmpStep);
}

}  // namespace vek
