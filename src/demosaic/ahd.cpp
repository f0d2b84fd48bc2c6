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

// cnt entries at p as two signed halves.
template <class P, class T = typename P::value_type>
inline void load2(P p, ptrdiff_t cnt, G<T>& lo, G<T>& hi) {
    const N<T> a = v::loadN<N<T>>(p, cnt);
    lo = v::reinterpret<G<T>>(v::widenLo(a));
    hi = v::reinterpret<G<T>>(v::widenHi(a));
}
template <class T>
inline void store2(SamplePtr<T> p, ptrdiff_t cnt, G<T> lo, G<T> hi) {
    using W = dv::Wide<T>;
    v::storeN(p, v::narrowTrunc<N<T>>(v::reinterpret<W>(lo), v::reinterpret<W>(hi)), cnt);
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
    v::forEachVector<N<T>>(1, n - 1, [&](ptrdiff_t p0, ptrdiff_t cnt) {
        V ol[2], orr[2], oc[2], gl[2], gr[2], gc[2];
        load2(o + p0 - 1, cnt, ol[0], ol[1]);
        load2(o + p0 + 1, cnt, orr[0], orr[1]);
        load2(o + p0, cnt, oc[0], oc[1]);
        load2(g1 + p0 - 1, cnt, gl[0], gl[1]);
        load2(g1 + p0 + 1, cnt, gr[0], gr[1]);
        load2(g1 + p0, cnt, gc[0], gc[1]);
        const v::Mask<V> green = parityLanes<V>(p0, greenParity);
        V out[2];
        for (int k = 0; k < 2; ++k)
            out[k] = v::select(green, clamp(gc[k] + v::shr<1>((ol[k] - gl[k]) + (orr[k] - gr[k]))), oc[k]);
        store2(o + p0, cnt, out[0], out[1]);
    });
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

// Stages 3 and 4: entries 0..w+1 of the homogeneity row from in[row][k][c]
// (rows t-1, t, t+1; candidates V, H; R, G, B), each addressed at entry 0.
// Lanes of twice the sample width: at 8u luma sums fit unsigned 16 bits,
// chroma values signed 16 bits and chroma distances (at most 57248) unsigned
// 16 bits; at 16u the same in 32 bits (distances at most 3,751,804,928,
// unsigned).
template <class T, class Map>
void homogeneityRow(SamplePtr<const T> const (&in)[3][2][3], ptrdiff_t w, SamplePtr<Map> out) {
    using I = G<T>;
    using U = dv::Wide<T>;
    using L = typename I::Lane;
    using UL = typename U::Lane;
    v::forEachVector<N<T>>(0, w + 2, [&](ptrdiff_t e0, ptrdiff_t cnt) {
        // Luma-chroma of each candidate at centre, left, right, up, down.
        I y[2][5][2], cb[2][5][2], cr[2][5][2];
        static constexpr int kRow[5] = {1, 1, 1, 0, 2}, kCol[5] = {0, -1, 1, 0, 0};
        const U halfU = v::set1<U>(UL(128));
        const I halfI = v::set1<I>(L(128));
        for (int k = 0; k < 2; ++k)
            for (int q = 0; q < 5; ++q) {
                I rgb[3][2];
                for (int c = 0; c < 3; ++c) load2(in[kRow[q]][k][c] + e0 + 2 + kCol[q], cnt, rgb[c][0], rgb[c][1]);
                for (int i = 0; i < 2; ++i) {
                    const I r = rgb[0][i], g = rgb[1][i], b = rgb[2][i];
                    auto mu = [](I a, int m) { return v::mullo(v::reinterpret<U>(a), v::set1<U>(UL(m))); };
                    auto mi = [](I a, int m) { return v::mullo(a, v::set1<I>(L(m))); };
                    y[k][q][i] = v::reinterpret<I>(v::shr<8>(mu(r, 66) + mu(g, 129) + mu(b, 25) + halfU));
                    cb[k][q][i] = v::shr<8>(mi(b, 112) - mi(r, 38) - mi(g, 74) + halfI);
                    cr[k][q][i] = v::shr<8>(mi(r, 112) - mi(g, 94) - mi(b, 18) + halfI);
                }
            }
        I h[2];
        const I oneI = v::set1<I>(1), zeroI = v::zero<I>();
        for (int i = 0; i < 2; ++i) {
            I dy[2][5];
            U dc[2][5];
            for (int k = 0; k < 2; ++k)
                for (int q = 1; q < 5; ++q) {
                    dy[k][q] = v::abs(y[k][q][i] - y[k][0][i]);
                    const I db = cb[k][q][i] - cb[k][0][i], dr = cr[k][q][i] - cr[k][0][i];
                    dc[k][q] = v::reinterpret<U>(v::mullo(db, db)) + v::reinterpret<U>(v::mullo(dr, dr));
                }
            const I epsY = v::min(v::max(dy[1][1], dy[1][2]), v::max(dy[0][3], dy[0][4]));
            const U epsC = v::min(v::max(dc[1][1], dc[1][2]), v::max(dc[0][3], dc[0][4]));
            I n[2] = {zeroI, zeroI};
            for (int k = 0; k < 2; ++k)
                for (int q = 1; q < 5; ++q) {
                    const I okY = v::select(v::le(dy[k][q], epsY), oneI, zeroI);
                    const I okC = v::reinterpret<I>(v::select(v::le(dc[k][q], epsC), v::set1<U>(1), v::zero<U>()));
                    n[k] = n[k] + v::bitAnd(okY, okC);
                }
            h[i] = n[1] - n[0];
        }
        if constexpr (sizeof(T) == 1)
            v::storeN(out + e0, v::narrowSat<v::I8>(h[0], h[1]), cnt);
        else
            v::storeN(out + e0, v::narrowSat<v::I16>(h[0], h[1]), cnt);
    });
}

// Stage 5: window sums by vector, the running decision lane by lane, the
// chosen candidate's samples by vector.  m0..m2: homogeneity rows of r-1, r,
// r+1 at entry 0; cand[k][c]: candidate k (V, H), channel c, at entry 3.
template <class T, class Map>
void selectRow(SamplePtr<const Map> m0, SamplePtr<const Map> m1, SamplePtr<const Map> m2, SamplePtr<const T> const (&cand)[2][3], ptrdiff_t w, SamplePtr<T> d) {
    using V = G<T>;
    using MV = std::conditional_t<sizeof(Map) == 1, v::I8, v::I16>;
    int32_t running = 1;
    v::forEachVector<N<T>>(0, w, [&](ptrdiff_t j0, ptrdiff_t cnt) {
        // Homogeneity entries as signed bytes, widened.
        auto entries = [&](SamplePtr<const Map> m, ptrdiff_t off, V& lo, V& hi) {
            const MV a = v::loadN<MV>(m + j0 + off, cnt);
            if constexpr (sizeof(Map) == 1) {
                lo = v::widenLo(a);
                hi = v::widenHi(a);
            } else {
                const v::I16 b = v::shr<8>(v::shl<8>(a));  // the low 8 bits, signed
                lo = v::widenLo(b);
                hi = v::widenHi(b);
            }
        };
        V lo = v::zero<V>(), hi = v::zero<V>();
        for (SamplePtr<const Map> m : {m0, m1, m2})
            for (ptrdiff_t off = 0; off < 3; ++off) {
                V a, b;
                entries(m, off, a, b);
                lo = lo + a;
                hi = hi + b;
            }
        alignas(64) typename V::Lane sums[2 * V::lanes];
        v::store(sums, lo);
        v::store(sums + V::lanes, hi);
        using Lane = typename N<T>::Lane;
        alignas(64) Lane vertical[N<T>::lanes] = {};
        for (ptrdiff_t i = 0; i < cnt; ++i) vertical[i] = ahdChoose(int32_t(sums[i]), running) ? Lane(0) : Lane(~Lane(0));
        const v::Mask<N<T>> useV = v::ne(v::load<N<T>>(vertical), v::zero<N<T>>());
        N<T> out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = v::select(useV, v::loadN<N<T>>(cand[0][c] + j0, cnt), v::loadN<N<T>>(cand[1][c] + j0, cnt));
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
