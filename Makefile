# Quick start: `make run` starts the editor, `make test` runs every test.
BUILD      ?= build
SANITIZE   ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

FUZZ       ?= build-fuzz
FUZZ_RUNS  ?= 10000000
FUZZERS    := $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp)))

PREFIX     ?= /usr/local
DESTDIR    ?=

# Every build made here treats warnings as errors; a packager's own cmake run does not.
WERROR     := -DKESTREL_WERROR=ON

.PHONY: deps configure build run test test-sanitize bench fuzz-build fuzz fuzz-smoke clean install uninstall package

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/kestrel

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The programs and their files under PREFIX (inside DESTDIR when set, for staging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes every file the last `make install` from $(BUILD) put in place, as install_manifest.txt
# records them (give the same DESTDIR), then the program's own folders once they are empty.
MANIFEST = $(BUILD)/install_manifest.txt
uninstall:
	@test -f $(MANIFEST) || { echo "uninstall: $(MANIFEST) not found: nothing was installed from $(BUILD)" >&2; exit 1; }
	sed 's|^|$(DESTDIR)|' $(MANIFEST) | xargs -r -d '\n' rm -f --
	@sed -n 's|/[^/]*$$||p' $(MANIFEST) | sort -u | grep -E '/(kestrel|kestrel-cli)$$' | \
		while read -r dir; do if [ -d "$(DESTDIR)$$dir" ]; then rmdir --ignore-fail-on-non-empty -- "$(DESTDIR)$$dir"; fi; done

# The Debian packages in $(BUILD): kestrel-cli_VERSION_ARCH.deb (the command line, the game
# profiles and the Readme) and kestrel_VERSION_ARCH.deb (the window, which depends on it).
package: build
	cd $(BUILD) && cpack -G DEB

# The window-free core (rom, display, bitmap, cli) under AddressSanitizer and UBSan.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_SHELL=OFF $(WERROR) >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKESTREL_BENCH=ON $(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done
	@echo "== bench/export_all"; bench/export_all $(BUILD)

# The libFuzzer targets (clang, ASan and UBSan), each started from its seeds in fuzz/corpus/ with
# what it found kept in $(FUZZ)/corpus. fuzz-smoke runs each for 30 seconds (CI); fuzz runs each
# until FUZZ_RUNS inputs. Built at -O1 without NDEBUG, as libFuzzer is meant to be run: unoptimised,
# each input spends most of its time in instrumented calls that -O1 inlines away (a third to half
# the speed), while the sanitizers' reports stay exact.
fuzz-build:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DKESTREL_SANITIZE=ON \
		-DKESTREL_SHELL=OFF -DKESTREL_FUZZ=ON $(WERROR) >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZERS)

FUZZ_LIMIT ?= -runs=$(FUZZ_RUNS)
fuzz: fuzz-build
	@for f in $(FUZZERS); do mkdir -p $(FUZZ)/corpus/$$f; echo "== $$f"; \
		$(FUZZ)/bin/$$f $(FUZZ_LIMIT) -print_final_stats=1 $(FUZZ)/corpus/$$f \
		$$(test -d fuzz/corpus/$$f && echo fuzz/corpus/$$f) || exit 1; done

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_LIMIT=-max_total_time=30

clean:
	rm -rf $(BUILD) $(SANITIZE) $(FUZZ)
