# One command each: `make run` builds an optimised program and starts it; `make test` builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; `make package` builds the
# Debian package and checks it with lintian.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

.PHONY: deps run build test package bench fuzz snapshots format clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/app/velmora

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Builds only what the package holds (not the tests and the benchmarks).
package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target velmora-package-contents
	rm -f build/release/velmora_*.deb
	cd build/release && cpack
	lintian --fail-on error build/release/velmora_*.deb

bench: build
	@uptime # the load the figures below are measured at
	./build/release/bench/velmora-bench
	./build/release/bench/velmora-sim-bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz build/fuzz/tests/fuzz/velmora-fuzz $(FUZZ_SECONDS)

# Every window on the default offscreen screen, then on a small screen, a large one and the large
# one at a scale factor of 2 (with screen.png: the windows as they stand on that screen).
snapshots: build
	QT_QPA_PLATFORM=offscreen ./build/release/ui/velmora-snapshots build/snapshots
	for screen in 1024x600 1600x1000 1600x1000x2; do \
	  VELMORA_SCREEN=$$screen ./build/release/ui/velmora-snapshots build/snapshots/$$screen || exit 1; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
