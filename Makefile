# Convenience targets over CMake. `make example` builds relalg and runs the
# bundled example; `make check` builds and runs every test, in a normal build
# and under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of
# each fuzz target, and the static analysers.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/company
FUZZ_SECONDS ?= 1800
FUZZ_SMOKE_SECONDS ?= 25

.PHONY: all example check test test-sanitize fuzz fuzz-smoke lint clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

example: all
	./$(BUILD)/relalg $(EXAMPLE)/input.txt $(BUILD)/example-output.txt
	cat $(BUILD)/example-output.txt

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELALG_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

fuzz-smoke:
	fuzz/run.sh $(FUZZ_SMOKE_SECONDS)

lint: all
	clang-format --dry-run -Werror src/*/*.cpp src/*/*.h tests/*/*.cpp tests/*/*.h fuzz/*.cpp
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) 'src/|tests/' >$(BUILD)/clang-tidy.log 2>&1 || \
	  { grep -E 'warning:|error:' $(BUILD)/clang-tidy.log; exit 1; }
	cppcheck --library=googletest --enable=warning,performance,portability,style --std=c++20 \
	  --error-exitcode=1 --quiet --suppressions-list=.cppcheck-suppressions -I src src tests fuzz

check: test test-sanitize fuzz-smoke lint

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) build-fuzz

# `make bench` times relalg against the sqlite3 shell on large generated
# inputs (see bench/README.md); BENCH_ARGS="--quick" runs each program once,
# BENCH_ARGS="--only W1,W3 --repeat 5" picks workloads and runs.
BENCH_ARGS ?=

.PHONY: bench
bench: all
	python3 bench/run.py --relalg $(BUILD)/relalg --data $(BUILD)/bench $(BENCH_ARGS)
