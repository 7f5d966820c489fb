# make play: set up, build, build the default data, start the game.
# make test: set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test.
# make bench: an optimised build and the benchmarks.
JOBS ?= $(shell nproc)

.PHONY: play test bench deps build clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINDSPRINT_TESTS=OFF
	cmake --build build/release -j $(JOBS)

play: build
	build/release/bin/mindsprint

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMINDSPRINT_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 MINDSPRINT_BACKEND=headless \
		ctest --output-on-failure -j $(JOBS)
	scripts/check-host-calls

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMINDSPRINT_TESTS=OFF -DMINDSPRINT_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
