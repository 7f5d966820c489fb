// A count of the program's heap allocations: the benchmarks that use it report allocations per frame.
#pragma once

namespace bench {

// Every operator new of the program so far (the replacement is linked in with the first use of this).
long HeapAllocations();

}  // namespace bench
