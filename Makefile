# Convenience targets over CMake. `make example` builds relalg and runs the
# bundled example; `make check` builds and runs every test with g++ (the
# normal and an optimised build), with clang in a Debug build that keeps the
# asserts and tells valgrind about the pooled blocks, and under
# AddressSanitizer and UndefinedBehaviorSanitizer, once with an allocation
# for every object and once over the pools; then a short run of each fuzz
# target, the static analysers, and a check that .ci/run installs every
# program all this uses. Warnings are errors here (WERROR=OFF to change);
# a plain CMake build only shows them.

BUILD ?= build
RELEASE_BUILD ?= build-release
CLANG_BUILD ?= build-clang
SANITIZE_BUILD ?= build-sanitize
POOLS_BUILD ?= build-sanitize-pools
CLANGXX ?= clang++
WERROR ?= ON
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/company
FUZZ_SECONDS ?= 1800
FUZZ_SMOKE_SECONDS ?= 25

.PHONY: all example check test test-release test-clang test-sanitize test-sanitize-pools fuzz \
  fuzz-smoke lint check-tools clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELALG_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

example: all
	./$(BUILD)/relalg $(EXAMPLE)/input.txt $(BUILD)/example-output.txt
	cat $(BUILD)/example-output.txt

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
	  -DRELALG_WERROR=$(WERROR)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cd $(RELEASE_BUILD) && ctest --output-on-failure -j $(JOBS)

test-clang:
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DRELALG_VALGRIND=ON -DRELALG_WERROR=$(WERROR)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELALG_SANITIZE=ON \
	  -DRELALG_WERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize-pools:
	cmake -S . -B $(POOLS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELALG_SANITIZE=ON \
	  -DRELALG_SANITIZE_POOLS=ON -DRELALG_WERROR=$(WERROR)
	cmake --build $(POOLS_BUILD) -j $(JOBS)
	cd $(POOLS_BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

fuzz-smoke:
	fuzz/run.sh $(FUZZ_SMOKE_SECONDS)

# mandoc at -W warning: its style hints include man pages missing from the
# machine it runs on, which says nothing about relalg's page.
lint: all
	clang-format --dry-run -Werror src/*/*.cpp src/*/*.h sql/*.cpp sql/*.h tests/*/*.cpp \
	  tests/*/*.h fuzz/*.cpp
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) 'src/|sql/|tests/' >$(BUILD)/clang-tidy.log 2>&1 || \
	  { grep -E 'warning:|error:' $(BUILD)/clang-tidy.log; exit 1; }
	cppcheck --library=googletest --enable=warning,performance,portability,style --std=c++20 \
	  --error-exitcode=1 --quiet --suppressions-list=.cppcheck-suppressions -I src -I sql \
	  src sql tests fuzz
	mandoc -Tlint -W warning $(wildcard *.1)

check-tools:
	.ci/check-tools

check: test test-release test-clang test-sanitize test-sanitize-pools fuzz-smoke lint check-tools

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(SANITIZE_BUILD) $(POOLS_BUILD) build-fuzz

# `make bench` times relalg against the sqlite3 shell on large generated
# inputs (see bench/README.md); BENCH_ARGS="--quick" runs each program once,
# BENCH_ARGS="--only W1,W3 --repeat 5" picks workloads and runs.
BENCH_ARGS ?=

.PHONY: bench
bench: all
	python3 bench/run.py --relalg $(BUILD)/relalg --data $(BUILD)/bench $(BENCH_ARGS)
