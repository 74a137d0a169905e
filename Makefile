# Convenience targets over CMake, in tiers named by what they cost.
#
# `make example` builds relalg alone and runs the bundled example.
# `make test` is the behaviour tier, under a minute: one g++ Debug build,
# whose asserts are on and whose libraries are compiled at -Og (the tests
# run in half the time), with every unit test and end-to-end case, and the
# page's cases through the WebAssembly module under node when emscripten is
# there. Tests slow by nature (ctest label `slow`) stay out of it.
# `make check` is everything CI runs, its pipelines at the same time
# (tests/pipelines.sh): `make test`'s build; g++ Release;
# clang Debug, which tells valgrind about the pooled blocks; ASan and UBSan
# with g++ and an allocation for every object, and with clang over the
# pools (the two compilers' sanitizers catch different things), asserts on;
# the slow tests, those whose answer does not depend on the compiler (label
# `once`) in the Release build only; a short run of each fuzz target;
# the page in headless Chromium; the static analysers; and a check that
# .ci/run installs every program all this uses. Warnings are errors here
# (WERROR=OFF to change); a plain CMake build only shows them.

BUILD ?= build
TEST_BUILD ?= build-test
LINT_BUILD ?= build-lint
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

# Under a jobserver that other builds share (tests/pipelines.sh makes one
# for `make check`, and `make test` for its two halves), a build takes its
# jobs from it, through a recipe line marked `+`; alone, it takes $(JOBS).
SHARED = $(findstring jobserver,$(MAKEFLAGS))
SHARE = $(if $(SHARED),+,)
BUILD_JOBS = $(if $(SHARED),,-j $(JOBS))

.PHONY: all example check test test-native test-slow test-release test-clang test-sanitize \
  test-sanitize-pools fuzz fuzz-smoke lint check-tools oom-sweep clean

CONFIGURE_BUILD = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELALG_WERROR=$(WERROR)

all:
	$(CONFIGURE_BUILD)
	$(SHARE)cmake --build $(BUILD) $(BUILD_JOBS)

example:
	$(CONFIGURE_BUILD)
	$(SHARE)cmake --build $(BUILD) $(BUILD_JOBS) --target relalg
	./$(BUILD)/relalg $(EXAMPLE)/input.txt $(BUILD)/example-output.txt
	cat $(BUILD)/example-output.txt

# The builds that leave out the tests labelled `once` leave out the
# programs that only those run.
NOT_ONCE = -DRELALG_ONCE_TESTS=OFF

# The two halves of `make test` build at the same time; -O keeps each
# one's output together.
test:
	$(MAKE) --no-print-directory -O -j $(JOBS) test-native test-web-cases

# Ninja, where it is installed, builds `make test`'s build in about three
# fifths of the time that make takes for the same files. It takes no jobs
# from a jobserver: it is given $(JOBS). A build folder keeps the generator
# it was first made with.
TEST_GENERATOR = $(if $(wildcard $(TEST_BUILD)/CMakeCache.txt),,$(if $(shell ninja --version 2>/dev/null),-G Ninja))

test-native:
	cmake -S . -B $(TEST_BUILD) $(TEST_GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DRELALG_DEBUG_OG=ON \
	  -DRELALG_SLOW_TESTS=OFF -DRELALG_WERROR=$(WERROR)
	$(SHARE)cmake --build $(TEST_BUILD) $(BUILD_JOBS) $$(test -f $(TEST_BUILD)/build.ninja && echo -j $(JOBS))
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# The slow tests alone, in the build that `make bench` uses too; of its
# programs, only those that these tests run are built here. `make check`
# runs them in test-release's build instead.
test-slow:
	$(CONFIGURE_BUILD)
	$(SHARE)cmake --build $(BUILD) $(BUILD_JOBS) --target relalg_slow_programs
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L slow

# Every test, those labelled `once` too, which the other builds leave out.
test-release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
	  -DRELALG_WERROR=$(WERROR)
	$(SHARE)cmake --build $(RELEASE_BUILD) $(BUILD_JOBS)
	cd $(RELEASE_BUILD) && ctest --output-on-failure -j $(JOBS)

test-clang:
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DRELALG_VALGRIND=ON $(NOT_ONCE) -DRELALG_WERROR=$(WERROR)
	$(SHARE)cmake --build $(CLANG_BUILD) $(BUILD_JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS) -LE once

test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELALG_SANITIZE=ON \
	  $(NOT_ONCE) -DRELALG_WERROR=$(WERROR)
	$(SHARE)cmake --build $(SANITIZE_BUILD) $(BUILD_JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -LE once

test-sanitize-pools:
	cmake -S . -B $(POOLS_BUILD) -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRELALG_SANITIZE=ON -DRELALG_SANITIZE_POOLS=ON $(NOT_ONCE) -DRELALG_WERROR=$(WERROR)
	$(SHARE)cmake --build $(POOLS_BUILD) $(BUILD_JOBS)
	cd $(POOLS_BUILD) && ctest --output-on-failure -j $(JOBS) -LE once

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

fuzz-smoke:
	$(SHARE)fuzz/run.sh $(FUZZ_SMOKE_SECONDS)

# mandoc at -W warning: its style hints include man pages missing from the
# machine it runs on, which says nothing about relalg's page.
# The analysers read the compile commands of a build configured for them
# alone, so that lint needs no other build first, and without precompiled
# headers, which clang-tidy cannot read from g++ and which would hide an
# include that a file lacks. clang-tidy checks each source as a target of
# its own, so that the files are checked in parallel, with the jobs of a
# jobserver when there is one.
TIDY_SOURCES := $(sort $(wildcard src/*/*.cpp tests/*/*.cpp explain/*.cpp sql/*.cpp check/*.cpp))

# cppcheck reads the whole tree in one process, a few minutes on one core:
# under a jobserver it runs beside the clang-tidy checks.
.PHONY: lint-configure lint-tidy lint-cppcheck tidy-files FORCE
lint: lint-tidy lint-cppcheck
	clang-format --dry-run -Werror include/relalg/*.h src/*/*.cpp src/*/*.h tests/*.h \
	  tests/*/*.cpp tests/*/*.h \
	  fuzz/*.cpp explain/*.cpp explain/*.h sql/*.cpp sql/*.h check/*.cpp check/*.h
	mandoc -Tlint -W warning $(wildcard *.1)

lint-cppcheck:
	cppcheck --library=googletest --enable=warning,performance,portability,style --std=c++20 \
	  --error-exitcode=1 --quiet --suppressions-list=.cppcheck-suppressions -I include -I src -I . src tests fuzz \
	  explain sql check

lint-configure:
	cmake -S . -B $(LINT_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null

lint-tidy: lint-configure
	$(MAKE) --no-print-directory $(BUILD_JOBS) tidy-files

tidy-files: $(TIDY_SOURCES:%=$(LINT_BUILD)/tidy/%.log)

# The log is kept only when the file passes; a failing file's findings are
# shown.
$(LINT_BUILD)/tidy/%.log: % FORCE
	@mkdir -p $(dir $@)
	@clang-tidy -quiet -p $(LINT_BUILD) --extra-arg=-Wno-unknown-warning-option $< >$@.part 2>&1 || \
	  { grep -E 'warning:|error:' $@.part; rm -f $@.part; exit 1; }
	@mv $@.part $@

check-tools:
	.ci/check-tools

# The out-of-memory sweep with every allocation failing in turn, not the
# sample that the test builds run, under the sanitizers.
oom-sweep: test-sanitize
	cd $(SANITIZE_BUILD) && RELALG_OOM_STRIDE=1 ./relalg_oom_sweep

# Longest first, so that the last to start is not the one everything waits
# for. Each pipeline writes its log to $(CHECK_LOGS).
CHECK_PIPELINES ?= test-sanitize lint test-sanitize-pools test-release test-web test-clang \
  test-native fuzz-smoke check-tools
CHECK_LOGS ?= build-check

check:
	tests/pipelines.sh $(CHECK_LOGS) $(CHECK_PIPELINES)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(LINT_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(SANITIZE_BUILD) \
	  $(POOLS_BUILD) build-fuzz $(WEB_BUILD) $(CHECK_LOGS)

# `make bench` times relalg against the sqlite3 shell and DuckDB on large generated
# inputs (see bench/README.md); BENCH_ARGS="--quick" runs each program once,
# BENCH_ARGS="--only W1,W3 --repeat 5" picks workloads and runs.
BENCH_ARGS ?=

.PHONY: bench bench-check bench-grade
bench: all
	python3 bench/run.py --relalg $(BUILD)/relalg --relalg-sql $(BUILD)/sql/relalg-sql \
	  --data $(BUILD)/bench $(BENCH_ARGS)

# `make bench-check` times relalg-check on four wrong queries over large
# tables beside relalg's own run on each input (see bench/README.md).
bench-check: all
	python3 bench/check.py --build $(BUILD)

# `make bench-grade` times relalg-check --grade on a class of 1,000
# submissions over three table files, on one core (see bench/README.md).
bench-grade: all
	python3 bench/grade.py --build $(BUILD)
	python3 bench/grade.py --build $(BUILD) --distinct

# `make web` builds the playground page into $(WEB_BUILD)/dist, a folder of
# static files: relalg's core compiled to WebAssembly by emscripten, bundled
# with the page's script by esbuild from web/node_modules, which `npm ci`
# fills from web/package-lock.json the first time, and again when a package
# added since, such as KaTeX for the Notation view, is missing. emscripten's link step
# runs node, which finds Debian's acorn only through NODE_PATH when node is
# not Debian's. `make web DATASETS=DIR` adds a course's inputs (each
# NAME.txt or NAME/input.txt of DIR) to the page's menu.
# `make web EXERCISES=DIR` builds the page with the exercise sets of DIR
# (each *.json, docs/playground.md) instead of the sample's.
WEB_BUILD ?= build-web
WEB_NODE_PATH ?= /usr/share/nodejs

.PHONY: web web-module test-web-cases
web-module:
	NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S web -B $(WEB_BUILD)/module -DCMAKE_BUILD_TYPE=Release
	$(SHARE)NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD)/module $(BUILD_JOBS)
	node web/words.mjs $(WEB_BUILD)/module web/src/words.js

web: web-module
	test -d web/node_modules/katex || (cd web && npm ci --no-audit --no-fund)
	node web/build.mjs $(WEB_BUILD)/module $(WEB_BUILD)/dist $(if $(DATASETS),--datasets $(DATASETS)) \
	  $(if $(EXERCISES),--exercises $(EXERCISES))

# `make test-web-cases` replays the end-to-end cases through the WebAssembly
# module under node, where emscripten is installed, with the tests of the
# page's scripts that need its packages once web/node_modules is there;
# `make test-web` does all that and drives the built page in Debian's
# headless chromium, with the screenshots in $(WEB_BUILD)/screenshots.
WEB_CASES = web/test/cases.test.mjs web/test/depth.test.mjs web/test/exercises.test.mjs
WEB_SCRIPTS = web/test/language.test.mjs

ifneq ($(shell command -v emcmake 2>/dev/null),)
test-web-cases: web-module
	RELALG_WEB_BUILD=$(WEB_BUILD) node --test $(WEB_CASES) $(if $(wildcard web/node_modules),$(WEB_SCRIPTS))
else
test-web-cases:
	@echo "emscripten is not installed: the page's cases under node are left out"
endif

.PHONY: test-web
test-web: web
	chromium --version
	RELALG_WEB_BUILD=$(WEB_BUILD) node --test $(WEB_CASES) $(WEB_SCRIPTS) web/test/page.test.mjs \
	  web/test/playground.test.mjs web/test/exercises-page.test.mjs web/test/exercise-view.test.mjs \
	  web/test/notation-page.test.mjs
