# Thin wrapper over the CMake presets. A plain `make` prints the targets and does nothing else.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: help deps configure build play test bench bench-peer bench-side-by-side asan fuzz assets package clean

help:
	@echo "make play       install the build's Debian packages, build the game only, start it in a window"
	@echo "make test       also install the test packages (GoogleTest, Xvfb, Mesa, the model sources); build all; run every test"
	@echo "make build      build every target of build/\$$(PRESET) (game, tests, benchmarks, tools)"
	@echo "make bench      the benchmarks; writes the figures table at the top of bench/RESULTS.md"
	@echo "make bench-peer the same level in Godot 3.2 and in Sneak (installs godot3-server)"
	@echo "make bench-side-by-side OLD=DIR  every level's frame rate in build DIR and in this one at once (CPU=1: CPU time)"
	@echo "make asan       the tests under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan)"
	@echo "make fuzz       every fuzz target for FUZZ_SECONDS (installs clang and its runtimes; build/fuzz)"
	@echo "make assets     rebuild data/models from Debian's furniture (installs assimp and the furniture)"
	@echo "make package    the Debian package build/release/sneak_*.deb, checked by lintian and appstreamcli"
	@echo "make web        the browser build (build/web); also serve-web, test-web, bench-web"
	@echo "make gallery    pictures of every level's start, the rooms of data/gallery.json and every showcase model (build/gallery/index.html)"
	@echo "make clean      remove build/"
	@echo "Options: PRESET=release|debug|asan  JOBS=N  ARGS='--scene 4' (play)  CMAKE_ARGS=..."
	@echo "The README says what each target installs, adds and builds."

# The first build also builds Bullet and Recast/Detour as static archives from Debian's source
# packages (scripts/build-static-physics.sh: adds /etc/apt/sources.list.d/sneak-deb-src.sources when
# there is no deb-src entry, caches under /var/cache/sneak-native), so the game starts without
# loading six shared C++ libraries; without them the build links Debian's shared ones.
DEPS_GROUPS ?=
deps:
	@bash scripts/install-deps.sh $(DEPS_GROUPS)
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

# Only the game: its libraries and the executable, none of the tests, benchmarks or tools.
play: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target sneak
	$(BUILD)/sneak $(ARGS)

# The tests, benchmarks and tools join the build once their packages are installed: a tree that
# was configured without them is configured again.
test: DEPS_GROUPS = test
test: deps $(BUILD)/build.ninja
	@[ -f $(BUILD)/tests/CTestTestfile.cmake ] || cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --preset $(PRESET) -j $(JOBS)

bench: DEPS_GROUPS = test
bench: deps $(BUILD)/build.ninja
	@[ -d $(BUILD)/bench/CMakeFiles ] || cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bash -o pipefail -c 'bash bench/run.sh $(BUILD) | python3 bench/table.py'

# data/models again from Debian's sweethome3d-furniture (tools/assets/models.manifest), then the
# credits from packaging/third-party.toml.
assets: DEPS_GROUPS = assets
assets: deps $(BUILD)/build.ninja
	@[ -d $(BUILD)/tools/assets/CMakeFiles ] || cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sneak_import_model
	@python3 tools/assets/import.py --importer $(BUILD)/tools/assets/sneak_import_model
	@python3 tools/make_credits.py

# Every level in two builds at the same time, on two cores each, so that a shared machine's load
# weighs on both alike: the frame rate (bench/fps_side_by_side.sh, the figures of bench/RESULTS.md)
# or with CPU=1 the CPU seconds of each run (bench/cpu_side_by_side.sh). OLD names the other build
# folder; FRAMES (300), REPEATS (3) and LEVELS (all) as the scripts take them.
OLD ?=
FRAMES ?= 300
REPEATS ?= 3
LEVELS ?=
bench-side-by-side: $(BUILD)/build.ninja
	@[ -n "$(OLD)" ] || { echo "bench-side-by-side: name the other build, OLD=DIR" >&2; exit 2; }
	@cmake --build $(BUILD) -j $(JOBS) --target sneak
	@$(if $(filter 1,$(CPU)),bash bench/cpu_side_by_side.sh $(OLD) $(BUILD) $(FRAMES) $(LEVELS),bash bench/fps_side_by_side.sh $(OLD) $(BUILD) $(FRAMES) $(REPEATS) $(LEVELS))

# The Godot peer's level against ours, side by side (bench/peer_level). Only this target needs
# godot3-server, so it installs it here and not in scripts/install-deps.sh. STANDARD=1 also runs
# our level with every standard engine service.
bench-peer: $(BUILD)/build.ninja
	@command -v godot3-server >/dev/null || { [ "$$(id -u)" = 0 ] && apt-get install -y godot3-server || sudo apt-get install -y godot3-server; }
	@cmake --build $(BUILD) -j $(JOBS) --target peer_level $(if $(filter 1,$(STANDARD)),peer_level_standard)
	@STANDARD=$(STANDARD) bash bench/peer_level/compare.sh $(BUILD)

# Every fuzz target of tests/fuzz/CMakeLists.txt runs for FUZZ_SECONDS on a working copy of its
# corpus; findings land in build/fuzz/findings/<target>/.
FUZZ_SECONDS ?= 60
fuzz: DEPS_GROUPS = fuzz
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	@for t in $$(cat build/fuzz/fuzz/targets.txt); do \
	  mkdir -p build/fuzz/work/$$t build/fuzz/findings/$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/findings/$$t/ \
	    build/fuzz/work/$$t tests/fuzz/corpus/$$t >build/fuzz/findings/$$t.log 2>&1; rc=$$?; \
	  tail -n 2 build/fuzz/findings/$$t.log; [ $$rc -eq 0 ] || { echo "fuzz: $$t failed (build/fuzz/findings/$$t.log)"; exit 1; }; \
	done

# A Debian package of the game: build/<preset>/sneak_<version>_<arch>.deb, installed with
# `apt install ./build/release/sneak_*.deb`; it plays from /usr/games/sneak. Builds only the game
# and the package's files (icons, manual page, copyright), then checks the package with lintian
# (no error or warning may remain) and its AppStream entry with appstreamcli (offline).
package: DEPS_GROUPS = package
package: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target sneak sneak_package_files
	@cd $(BUILD) && rm -f sneak_*.deb && cpack -G DEB >/dev/null
	@deb=$$(ls $(BUILD)/sneak_*.deb) && echo "$(CURDIR)/$$deb" && \
	  lintian --fail-on error,warning $$deb && \
	  appstreamcli validate --no-net packaging/sneak.metainfo.xml >/dev/null && desktop-file-validate packaging/sneak.desktop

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
