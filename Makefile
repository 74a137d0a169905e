# Convenience targets over CMake. `make example` builds relalg and runs the
# bundled example; `make check` builds and runs every test with g++ (the
# normal and an optimised build), with clang in a Debug build that keeps the
# asserts and tells valgrind about the pooled blocks, and under
# AddressSanitizer and UndefinedBehaviorSanitizer, once with g++ and an
# allocation for every object and once with clang over the pools (the two
# compilers' sanitizers catch different things); then a short run of each fuzz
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
  fuzz-smoke lint check-tools oom-sweep clean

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
	cmake -S . -B $(POOLS_BUILD) -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRELALG_SANITIZE=ON -DRELALG_SANITIZE_POOLS=ON -DRELALG_WERROR=$(WERROR)
	cmake --build $(POOLS_BUILD) -j $(JOBS)
	cd $(POOLS_BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

fuzz-smoke:
	fuzz/run.sh $(FUZZ_SMOKE_SECONDS)

# mandoc at -W warning: its style hints include man pages missing from the
# machine it runs on, which says nothing about relalg's page.
lint: all
	clang-format --dry-run -Werror src/*/*.cpp src/*/*.h tests/*/*.cpp tests/*/*.h fuzz/*.cpp \
	  explain/*.cpp explain/*.h sql/*.cpp sql/*.h
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) -extra-arg=-Wno-unknown-warning-option \
	  'src/|tests/|explain/|sql/' >$(BUILD)/clang-tidy.log 2>&1 || \
	  { grep -E 'warning:|error:' $(BUILD)/clang-tidy.log; exit 1; }
	cppcheck --library=googletest --enable=warning,performance,portability,style --std=c++20 \
	  --error-exitcode=1 --quiet --suppressions-list=.cppcheck-suppressions -I src -I . src tests fuzz \
	  explain sql
	mandoc -Tlint -W warning $(wildcard *.1)

check-tools:
	.ci/check-tools

# The out-of-memory sweep with every allocation failing in turn, not the
# sample that the test builds run, under the sanitizers.
oom-sweep: test-sanitize
	cd $(SANITIZE_BUILD) && RELALG_OOM_STRIDE=1 ./relalg_oom_sweep

check: test test-release test-clang test-sanitize test-sanitize-pools fuzz-smoke lint test-web \
  check-tools

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(SANITIZE_BUILD) $(POOLS_BUILD) build-fuzz \
	  $(WEB_BUILD)

# `make bench` times relalg against the sqlite3 shell and DuckDB on large generated
# inputs (see bench/README.md); BENCH_ARGS="--quick" runs each program once,
# BENCH_ARGS="--only W1,W3 --repeat 5" picks workloads and runs.
BENCH_ARGS ?=

.PHONY: bench
bench: all
	python3 bench/run.py --relalg $(BUILD)/relalg --data $(BUILD)/bench $(BENCH_ARGS)

# `make web` builds the playground page into $(WEB_BUILD)/dist, a folder of
# static files: relalg's core compiled to WebAssembly by emscripten, bundled
# with the page's script by esbuild from web/node_modules, which `npm ci`
# fills from web/package-lock.json the first time. emscripten's link step
# runs node, which finds Debian's acorn only through NODE_PATH when node is
# not Debian's.
WEB_BUILD ?= build-web
WEB_NODE_PATH ?= /usr/share/nodejs

.PHONY: web
web:
	test -d web/node_modules || (cd web && npm ci --no-audit --no-fund)
	NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S web -B $(WEB_BUILD)/module -DCMAKE_BUILD_TYPE=Release
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD)/module -j $(JOBS)
	node web/build.mjs $(WEB_BUILD)/module $(WEB_BUILD)/dist

# `make test-web` replays the end-to-end cases through the WebAssembly module
# under node, and drives the built page in Debian's headless chromium; the
# screenshots go to $(WEB_BUILD)/screenshots.
.PHONY: test-web
test-web: web
	chromium --version
	RELALG_WEB_BUILD=$(WEB_BUILD) node --test web/test/cases.test.mjs web/test/depth.test.mjs \
	  web/test/page.test.mjs
