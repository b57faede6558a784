# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs under `make fuzz`.
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: run test deps build unit-test page-test e2e-test test-sanitize bench fuzz clean

run: deps build
	./$(BUILD)/tamarel

test: deps build unit-test page-test e2e-test

deps:
	@scripts/install-deps.sh

build:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)

unit-test:
	ctest --test-dir $(BUILD) --output-on-failure -j2

page-test:
	cd ui && npm test

e2e-test:
	scripts/run-e2e.sh $(BUILD)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DTAMAREL_SANITIZE=ON -DTAMAREL_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2

bench: deps build
	scripts/run-benchmarks.sh $(BUILD)

# The libFuzzer targets (clang), each run FUZZ_SECONDS from its seed corpus,
# new inputs and findings under fuzz-output/; `make test` only replays the seeds.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTAMAREL_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_BUILD) --target fuzz_targets
	tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) ui/dist
