# `make run` starts the program, `make test` runs every test. Both install what
# is missing first (scripts/setup), then build with CMake and Ninja.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build setup install clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)
	@# The e2e suite uses the outside bench's X probe.
	@cmake --build $(BUILD) --target bench_xprobe

run: build
	./$(BUILD)/calvenor2 $(FILE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) dist
