// The strokes drawn on the graph: a range of the edit buffer rewritten as a
// line, random values, a sine or a cosine, on the level scale or on the values,
// optionally writing only every second or third position.
#include "bank/effect_bank.h"
#include "core/main_panel.h"
#include "editor/graph.h"
#include "kit.h"

// 256 x sin(2 pi i / 256), rounded: one period and a quarter more, so that the
// cosine reads the same table from entry 64.
const int16_t SineTable[320] = {
       0,    6,   13,   19,   25,   31,   38,   44,   50,   56,   62,   68,   74,   80,   86,   92,
      98,  104,  109,  115,  121,  126,  132,  137,  142,  147,  152,  157,  162,  167,  172,  177,
     181,  185,  190,  194,  198,  202,  206,  209,  213,  216,  220,  223,  226,  229,  231,  234,
     237,  239,  241,  243,  245,  247,  248,  250,  251,  252,  253,  254,  255,  255,  256,  256,
     256,  256,  256,  255,  255,  254,  253,  252,  251,  250,  248,  247,  245,  243,  241,  239,
     237,  234,  231,  229,  226,  223,  220,  216,  213,  209,  206,  202,  198,  194,  190,  185,
     181,  177,  172,  167,  162,  157,  152,  147,  142,  137,  132,  126,  121,  115,  109,  104,
      98,   92,   86,   80,   74,   68,   62,   56,   50,   44,   38,   31,   25,   19,   13,    6,
       0,   -6,  -13,  -19,  -25,  -31,  -38,  -44,  -50,  -56,  -62,  -68,  -74,  -80,  -86,  -92,
     -98, -104, -109, -115, -121, -126, -132, -137, -142, -147, -152, -157, -162, -167, -172, -177,
    -181, -185, -190, -194, -198, -202, -206, -209, -213, -216, -220, -223, -226, -229, -231, -234,
    -237, -239, -241, -243, -245, -247, -248, -250, -251, -252, -253, -254, -255, -255, -256, -256,
    -256, -256, -256, -255, -255, -254, -253, -252, -251, -250, -248, -247, -245, -243, -241, -239,
    -237, -234, -231, -229, -226, -223, -220, -216, -213, -209, -206, -202, -198, -194, -190, -185,
    -181, -177, -172, -167, -162, -157, -152, -147, -142, -137, -132, -126, -121, -115, -109, -104,
     -98,  -92,  -86,  -80,  -74,  -68,  -62,  -56,  -50,  -44,  -38,  -31,  -25,  -19,  -13,   -6,
       0,    6,   13,   19,   25,   31,   38,   44,   50,   56,   62,   68,   74,   80,   86,   92,
      98,  104,  109,  115,  121,  126,  132,  137,  142,  147,  152,  157,  162,  167,  172,  177,
     181,  185,  190,  194,  198,  202,  206,  209,  213,  216,  220,  223,  226,  229,  231,  234,
     237,  239,  241,  243,  245,  247,  248,  250,  251,  252,  253,  254,  255,  255,  256,  256,
};

// from, to: indices 0-254 (either order). The levels are not exchanged with
// the indices: fromLevel applies at the lower index, toLevel at the higher.
void FillRange(int from, int fromLevel, int to, int toLevel) {
    uint16_t* e = Bank.editBuffer;
    const int end = EffectLength(e);  // the effect's ending 0; the words behind it are leftovers

    int lo = from < to ? from : to, hi = from < to ? to : from, diff = hi - lo;
    if (diff == 0) {
        e[lo] = ValueOfLevel(fromLevel);
    } else {
        bool dt = Panel.ScaleMode != ScaleHz;
        int u1 = dt ? fromLevel : ValueOfLevel(fromLevel), u2 = dt ? toLevel : ValueOfLevel(toLevel);
        int m1 = u1 <= u2 ? u1 : u2, m2 = u1 <= u2 ? u2 : u1;
        int sgn = u1 <= u2 ? 1 : -1, half = (m2 - m1) / 2, mid = m1 + half;
        if (Panel.DrawShape == ShapeRandom) RandomSeed = uint32_t(CalendarTime()) & 0xFFFF;
        for (int i = lo; i <= hi; ++i) {
            int k = i - lo, u;
            switch (Panel.DrawShape) {
            case ShapeRandom: u = m1 + Random() % (m2 - m1 + 1); break;
            case ShapeSine:
            case ShapeCosine: {
                int t = k * 255 / diff;
                int w = SineTable[Panel.DrawShape == ShapeSine ? t : t + 64];
                u = mid + sgn * ((w * half) >> 8);
                break;
            }
            default: u = u1 + k * (u2 - u1) / diff; break;
            }
            // Positions past the end count as 0 and are always written, so a
            // stroke past the end leaves no gap and brings back no leftover.
            bool write = Panel.OverStride == 1 || i >= end || i % Panel.OverStride == Panel.OverPhase - 1;
            if (write) e[i] = dt ? ValueOfLevel(u) : uint16_t(u);
        }
    }
    // A stroke that runs past the end ends the effect right after itself.
    if (hi >= end && hi + 1 < kEffectWords - 1) e[hi + 1] = 0;
}
