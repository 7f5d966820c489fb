// The copy, fill, span and line loops built once more for processors with AVX2: the same portable code, which the
// compiler turns into vectors twice as wide. The blitter set chooses this build when the processor has AVX2.
#define PIXEL_LOOPS_ISA avx2
#include "framework/pixel_loops_copy.cpp"
#include "framework/pixel_loops_lines.cpp"
