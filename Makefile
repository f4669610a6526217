# make run: install what is missing, build (Release) and start the host on its demo database.
# make test: install what is missing, build (Debug) and run every test.
# make test-asan: the same under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan).
# make screenshots: build (Release) and render every screen to docs/screenshots/*.png, no display needed.
# JOBS: compile jobs at once (default: every core), e.g. make run JOBS=4.
JOBS ?= $(shell nproc)

.PHONY: all setup build-release build-debug build-asan run test test-asan screenshots bench clean

all: build-debug

setup:
	@bash scripts/setup.sh

build-release: setup
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF
	cmake --build build/release -j $(JOBS)

build-debug: setup
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug
	cmake --build build/debug -j $(JOBS)

run: build-release
	@bash scripts/run-host.sh build/release/bin $(ARGS)

test: build-debug
	cd build/debug && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

build-asan: setup
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DQUARN_TESTS=ON -DQUARN_BENCH=OFF -DQUARN_SANITIZE=ON
	cmake --build build/asan -j $(JOBS)

# Leaks are checked; the suppressions cover third-party libraries only.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-asan: build-asan
	cd build/asan && QT_QPA_PLATFORM=offscreen $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)

screenshots: build-release
	build/release/tools/quarn-screenshots docs/screenshots

bench: setup
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	@# Every benchmark, first calls in fresh processes, then one table; never fails the build.
	@# QUARN_BENCH_SCALE=small runs the host figures on a tenth of the generated database.
	-@build/release/bench/bench_table

clean:
	rm -rf build
