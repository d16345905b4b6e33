# Thin wrapper over the CMake presets. `make play` and `make test` work on a fresh machine.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: deps configure build play test bench bench-peer asan fuzz package clean

deps:
	@bash scripts/install-deps.sh
	@JOBS=$(JOBS) bash scripts/build-static-physics.sh >/dev/null || echo "deps: no static Bullet and Recast; the build links the shared ones" >&2

# The tree is configured again whenever CMAKE_ARGS differ from the ones it was configured with, so
# that CI's -DSNEAK_WERROR=ON holds in a tree that already exists. The stamp keeps the arguments
# and changes only when they do.
ARGS_STAMP := $(BUILD)/.cmake-args
.PHONY: FORCE
$(ARGS_STAMP): FORCE
	@mkdir -p $(BUILD); [ -f $@ ] && [ "$$(cat $@)" = "$(CMAKE_ARGS)" ] || printf '%s' "$(CMAKE_ARGS)" > $@

$(BUILD)/build.ninja: $(ARGS_STAMP) | deps
	@cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null

configure: deps $(ARGS_STAMP)
	@cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/sneak $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@bash bench/run.sh $(BUILD)

# The Godot peer's level against ours, side by side (bench/peer_level). Only this target needs
# godot3-server, so it installs it here and not in scripts/install-deps.sh. STANDARD=1 also runs
# our level with every standard engine service.
bench-peer: $(BUILD)/build.ninja
	@command -v godot3-server >/dev/null || { [ "$$(id -u)" = 0 ] && apt-get install -y godot3-server || sudo apt-get install -y godot3-server; }
	@cmake --build $(BUILD) -j $(JOBS) --target peer_level $(if $(filter 1,$(STANDARD)),peer_level_standard)
	@STANDARD=$(STANDARD) bash bench/peer_level/compare.sh $(BUILD)

# Each fuzz target runs for FUZZ_SECONDS on a working copy of its corpus; findings land in
# build/fuzz/findings/<target>/.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target scene_fuzz prefs_fuzz switch_page_fuzz
	@for t in scene prefs switch_page; do \
	  mkdir -p build/fuzz/work/$$t build/fuzz/findings/$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/findings/$$t/ \
	    build/fuzz/work/$$t tests/fuzz/corpus/$$t 2>&1 | tail -n 2 || exit 1; \
	done

# A Debian package of the game: build/<preset>/sneak_<version>_<arch>.deb, installed with
# `apt install ./build/release/sneak_*.deb`; it plays from /usr/games/sneak.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls $(CURDIR)/$(BUILD)/sneak_*.deb

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

clean:
	rm -rf build

# The browser build: build/web (index.html, sneak.js/.wasm/.data, manifest, service worker).
.PHONY: web serve-web test-web bench-web
web:
	@JOBS=$(JOBS) bash scripts/build-web.sh

serve-web: web
	@python3 web/serve.py --dir build/web --port 8080

# Drives Debian's chromium headless on a phone screen through puppeteer-core (tests/web).
test-web: web
	@bash tests/web/run.sh

# The browser build's figures (bench/RESULTS.md), on two cores as a small phone has.
bench-web: web
	@cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; } && taskset -c 0,1 node bench.mjs

# Pictures of every level (its start and the views of data/gallery.json) and of every showcase
# model, with a contact sheet: build/gallery/index.html. GALLERY_ONLY=4 renders one scene.
.PHONY: gallery
gallery: build
	@xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/gallery.py --sneak $(BUILD)/sneak --data data \
	  --out build/gallery --jobs 3 $(if $(GALLERY_ONLY),--only $(GALLERY_ONLY))
