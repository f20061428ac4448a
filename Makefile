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

package: build
	rm -f build/release/velmora_*.deb
	cd build/release && cpack
	lintian --fail-on error build/release/velmora_*.deb

bench: build
	./build/release/bench/velmora-bench
	./build/release/bench/velmora-sim-bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz build/fuzz/tests/fuzz/velmora-fuzz $(FUZZ_SECONDS)

snapshots: build
	QT_QPA_PLATFORM=offscreen ./build/release/ui/velmora-snapshots build/snapshots

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
