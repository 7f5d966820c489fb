// The blitter set: filled once with every loop instantiation by the three loop sources.
#include "framework/blitter_set.h"

#include <new>

#include "framework/pixel_loops.h"

BlitterSet::BlitterSet()
{
    InstallLineLoops(*this);
    InstallCopyLoops(*this);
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
