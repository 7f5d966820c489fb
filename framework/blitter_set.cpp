// The blitter set: filled once with every loop instantiation by the loop sources, in the build the processor runs
// fastest.
#include "framework/blitter_set.h"

#include <new>

#include "framework/pixel_loops.h"

namespace {

bool ProcessorHasAvx2()
{
#if MINDSPRINT_PIXEL_LOOPS_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

BlitterSet::BlitterSet(BlitterChoice choice)
{
    // The blends are per-field integer arithmetic on 16-bit pixels; with AVX2 the same loops move 16 pixels per
    // instruction instead of 8.
    wide = choice == BLITTERS_FASTEST && ProcessorHasAvx2();
    if (wide) {
#if MINDSPRINT_PIXEL_LOOPS_AVX2
        pixel_ops::avx2::InstallLineLoops(*this);
        pixel_ops::avx2::InstallCopyLoops(*this);
#endif
    } else {
        pixel_ops::baseline::InstallLineLoops(*this);
        pixel_ops::baseline::InstallCopyLoops(*this);
    }
    InstallTransformLoops(*this);
}

BlitterSet::~BlitterSet() {}

BlitterSet* CreateBlitterSet()
{
    return new (std::nothrow) BlitterSet();
}

void DestroyBlitterSet(BlitterSet* set)
{
    delete set;
}
