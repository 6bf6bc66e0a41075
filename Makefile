# Pelmora: set-up, build, run and test in one place.
#   make run    installs missing packages, builds and starts Pelmora
#   make test   the same set-up, then the whole test suite
#   make bench  the benchmarks (Release build)
#   make install    installs under PREFIX (default /usr/local; DESTDIR is honoured)
#   make package    builds the Debian package pelmora_VERSION_ARCH.deb in the build folder
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build run test test-long bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -LE long -j $(JOBS)

# The long differential corpus and other slow checks, not part of `make test`.
test-long: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L long

bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR)

.PHONY: install package

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	@cd $(BUILD_DIR) && cpack -G DEB
