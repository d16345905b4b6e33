# Thin wrapper over the CMake presets. `make play` and `make test` work on a fresh machine.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: deps configure build play test bench asan clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	@cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null

configure: deps
	@cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/sneak $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@bash bench/run.sh $(BUILD)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

clean:
	rm -rf build
