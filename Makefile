# Convenience targets over CMake. `make example` builds relalg and runs the
# bundled example; `make check` builds and runs every test, in a normal build
# and under AddressSanitizer and UndefinedBehaviorSanitizer.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/company

.PHONY: all example check test test-sanitize clean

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

check: test test-sanitize

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
