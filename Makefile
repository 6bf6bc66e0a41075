# Pelmora: set-up, build, run and test in one place.
#   make run    installs the missing packages the programs need, builds pelmora and
#               pelmora-calc (nothing else) and starts Pelmora
#   make test   installs the test packages as well, builds everything and runs the test
#               suite (all but the `long` label); a skipped test fails it in CI (CI=true)
#   make test-long  the tests labelled `long`
#   make bench  the benchmarks (Release build), then pelmora-calc beside its npm peers
#               (bench/peers, which installs them into the bench build folder)
#   make test-sanitize  the test suite built with ASan (leaks included) and UBSan
#   make fuzz   each libFuzzer harness for FUZZ_SECONDS (clang)
#   make install    installs under PREFIX (default /usr/local; DESTDIR is honoured)
#   make package    builds the Debian package pelmora_VERSION_ARCH.deb in the build folder
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS ?= number_text json_request grid_file schedule flow_file json_ops loan_file
# More libFuzzer options for every harness, such as -max_len=65536.
FUZZ_FLAGS ?=
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps deps-run configure configure-run programs build run test test-long bench clean \
	test-sanitize fuzz

# What building and running the programs needs (make among it), and everything.
deps-run:
	@bash scripts/install-deps.sh run

deps:
	@bash scripts/install-deps.sh test

# A new build folder made by `make run` leaves the tests out, so that their packages need
# not be there; one already configured keeps what it has.
configure-run: deps-run
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake -S . -B $(BUILD_DIR) >/dev/null; \
	else cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_TESTS=OFF \
		>/dev/null; fi

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_TESTS=ON >/dev/null

programs: configure-run
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target pelmora pelmora-calc

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: programs
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR) -LE long -j $(JOBS)

# The long differential corpus and other slow checks, not part of `make test`.
test-long: build
	@bash scripts/run-tests.sh $(BUILD_DIR) -L long

bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks pelmora-calc
	@for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; "$$b"; done
	@echo "== bench/peers: pelmora-calc beside the npm packages for the same answers"
	@bash bench/peers/run.sh $(BENCH_DIR)/src/cli/pelmora-calc $(BENCH_DIR)/peers

# Leaks are reported; scripts/lsan.supp silences only those of Qt and the system
# libraries under it. Any sanitizer report fails the test that produced it.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	QT_QPA_PLATFORM=offscreen

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DPELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -LE long -j $(JOBS)

# Each harness runs for FUZZ_SECONDS from its corpus, with its dictionary fuzz/dict/<name>.dict
# where it has one; new inputs go to $(FUZZ_DIR)/corpus-<name>, a fault's input to
# $(FUZZ_DIR)/ (add it to fuzz/corpus/ once the fault is mended).
fuzz: deps
	@CXX=clang++-14 CC=clang-14 cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DPELMORA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) $(addprefix --target fuzz_,$(FUZZERS))
	@for f in $(FUZZERS); do \
		echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
		mkdir -p $(FUZZ_DIR)/corpus-$$f && \
		dict=; [ -f fuzz/dict/$$f.dict ] && dict=-dict=$(CURDIR)/fuzz/dict/$$f.dict; \
		(cd $(FUZZ_DIR) && $(SANITIZER_ENV) ./fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) \
			-print_final_stats=1 $$dict $(FUZZ_FLAGS) corpus-$$f $(CURDIR)/fuzz/corpus/$$f) || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

.PHONY: install package

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# dpkg-shlibdeps and file, which CPack uses, come with the test packages.
package: deps programs
	@cd $(BUILD_DIR) && cpack -G DEB
