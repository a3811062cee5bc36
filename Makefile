# Quick start: `make run` starts the editor, `make test` runs every test.
BUILD      ?= build
SANITIZE   ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

FUZZ       ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS    := $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp)))

PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: deps configure build run test test-sanitize bench fuzz clean install package

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/kestrel

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The programs and their files under PREFIX (inside DESTDIR when set, for staging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package in $(BUILD): kestrel_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# The window-free core (rom, display, bitmap, cli) under AddressSanitizer and UBSan.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_SHELL=OFF >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKESTREL_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

# Each libFuzzer target for FUZZ_SECONDS, with its corpus kept in $(FUZZ)/corpus.
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON \
		-DKESTREL_SHELL=OFF -DKESTREL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do mkdir -p $(FUZZ)/corpus/$$f; echo "== $$f"; \
		$(FUZZ)/bin/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ)/corpus/$$f || exit 1; done

clean:
	rm -rf $(BUILD) $(SANITIZE) $(FUZZ)
