# make play: set up, build, build the default data, start the game.
# make test: set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test.
# make fuzz: the parsers under libFuzzer for a bounded time (part of make test).
# make tsan: the platform's tests that use threads, under ThreadSanitizer (part of make test).
# make bench: an optimised build and the benchmarks.
# make format: every C++ file into the format of .clang-format (make test checks it).
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: play test fuzz tsan bench deps build clean format

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINDSPRINT_TESTS=OFF
	cmake --build build/release -j $(JOBS)

play: build
	build/release/bin/mindsprint

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMINDSPRINT_SANITIZE=ON -DMINDSPRINT_WERROR=ON
	cmake --build build/test -j $(JOBS)
	scripts/check-host-calls
	scripts/check-format
	$(MAKE) fuzz
	$(MAKE) tsan
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 MINDSPRINT_BACKEND=headless \
		ctest --output-on-failure -j $(JOBS)

# The readers of outside data (archive, data pack, dictionary, images, font strips, settings, registry, WAV) under
# libFuzzer, each for a bounded time from a fresh corpus and the seeds of tests/fuzz/<target>.args; a finding fails
# the run and leaves its input in build/fuzz/findings/.
FUZZ_SECONDS ?= 20
# A fixed seed makes the bounded run repeatable; FUZZ_SEED=0 lets libFuzzer pick one.
FUZZ_SEED ?= 1
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMINDSPRINT_SANITIZE=ON \
		-DMINDSPRINT_FUZZ=ON -DMINDSPRINT_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	mkdir -p build/fuzz/findings
	set -e; for f in build/fuzz/tests/fuzz/fuzz_*; do \
		n=$$(basename $$f); rm -rf build/fuzz/corpus/$$n; mkdir -p build/fuzz/corpus/$$n; \
		echo "fuzzing $$n for $(FUZZ_SECONDS) s"; \
		"$$f" -seed=$(FUZZ_SEED) -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -print_final_stats=0 \
			-artifact_prefix=build/fuzz/findings/ build/fuzz/corpus/$$n $$(cat tests/fuzz/$$n.args 2>/dev/null) \
			2>&1 | tail -n 2; \
		[ "$${PIPESTATUS[0]}" -eq 0 ] || { echo "$$(basename $$f) found a fault"; exit 1; }; \
	done

# The sound kit's audio thread (on SDL's dummy driver), the clock and the GDI emulation, with threads; a finding
# fails the run.
TSAN_TESTS ?= ThreadsTest.*:SoundKitDeviceTest.*:SoundKitTest.*
tsan: deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMINDSPRINT_TSAN=ON -DMINDSPRINT_WERROR=ON
	cmake --build build/tsan -j $(JOBS) --target test_platform
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" MINDSPRINT_BACKEND=headless \
		build/tsan/tests/test_platform --gtest_filter='$(TSAN_TESTS)'

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMINDSPRINT_TESTS=OFF -DMINDSPRINT_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Puts every C++ file of the tree into the one format of .clang-format.
format:
	git ls-files -- '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
