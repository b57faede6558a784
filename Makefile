# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
# Seconds each fuzz target runs under `make fuzz`.
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# A compiler cache, when the machine has one: a second build of the same
# sources (another clone, the sanitizer folder after a clean) compiles only
# what changed. Paths inside the clone are hashed relative to it, so two
# clones share their entries.
ifneq ($(shell command -v ccache 2>/dev/null),)
CACHE_FLAGS := -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
endif

.PHONY: run test deps build package unit-test windows-test page-test package-test e2e-test sanitize-test test-sanitize bench measure-reports fuzz clean

run: deps build
	./$(BUILD)/tamarel

# The sanitizer build compiles in the background, at the lowest priority,
# while the other suites run (most of their time goes in waiting on a window,
# a server or wine, and the suites keep the processor whenever they want it);
# its tests run last. A failing suite stops the background build at once.
test: deps build
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DTAMAREL_SANITIZE=ON -DTAMAREL_BENCH=OFF $(CACHE_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@echo "sanitizer build: in the background, its log in $(ASAN_BUILD)/build.log"
	@setsid -w nice -n 19 cmake --build $(ASAN_BUILD) > $(ASAN_BUILD)/build.log 2>&1 & builder=$$!; \
	  $(MAKE) --no-print-directory unit-test windows-test page-test package-test e2e-test; suites=$$?; \
	  if [ $$suites -ne 0 ]; then kill -- -$$builder 2>/dev/null; wait $$builder; exit $$suites; fi; \
	  wait $$builder; built=$$?; \
	  if [ $$built -ne 0 ]; then tail -n 60 $(ASAN_BUILD)/build.log; exit $$built; fi; \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2

deps:
	@scripts/install-deps.sh

# The benchmarks are measurements, not tests: `make bench` builds them.
build:
	cmake -S . -B $(BUILD) -G Ninja -DTAMAREL_BENCH=OFF $(CACHE_FLAGS) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)

# The Debian package: <build>/package/tamarel_<version>_<arch>.deb (CPack).
package: deps build
	cd $(BUILD) && cpack -G DEB

unit-test:
	ctest --test-dir $(BUILD) --output-on-failure -j2

# The Windows installation path, cross-compiled with mingw-w64 into its own
# build folder and run under wine in a fresh prefix.
windows-test:
	scripts/run-windows-tests.sh $(WINDOWS_BUILD)

page-test:
	cd ui && npm test

# Builds the package, installs it into a throwaway root and checks it
# (files, desktop entry, AppStream, lintian, the menu entry's start).
package-test:
	cd $(BUILD) && cpack -G DEB >/dev/null
	tests/package/check-package.sh $(BUILD)

e2e-test:
	scripts/run-e2e.sh $(BUILD)

# The unit and process tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks included), in a build folder of their own.
sanitize-test:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DTAMAREL_SANITIZE=ON -DTAMAREL_BENCH=OFF $(CACHE_FLAGS) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2

test-sanitize: deps sanitize-test

bench: deps
	cmake -S . -B $(BUILD) -G Ninja -DTAMAREL_BENCH=ON $(CACHE_FLAGS) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)
	scripts/run-benchmarks.sh $(BUILD)

# A report on screen from "Générer" to drawn, for validated journals of 100
# and 1,000,000 lines, and the ratio (a measurement, not part of `make test`).
measure-reports: deps build
	TAMAREL_E2E_TESTS=measure-reports.mjs TAMAREL_E2E_MINUTES=120 scripts/run-e2e.sh $(BUILD)

# The libFuzzer targets (clang), each run FUZZ_SECONDS from its seed corpus,
# new inputs and findings under fuzz-output/; `make test` only replays the seeds.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTAMAREL_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_BUILD) --target fuzz_targets
	tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) ui/dist
