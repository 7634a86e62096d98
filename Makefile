# make run  - build the programs and the magazine, then open it here
# make magazine - build only the programs and the magazine's archives
# make skwserve - the magazine and its browser reader
# make web - the magazine as a static web page, in build/web
# make test - build, then run every test
# make test-sanitize - every test again, built with ASan and UBSan
# make fuzz - each fuzzing harness for FUZZ_SECONDS (clang's libFuzzer)
# make bench - build, then run every benchmark
# make pictures - the README's pictures of the magazine, in docs/pictures
# make package - the programs, then the Debian package in build/
# make format - every C++ file formatted to .clang-format
# make deps - the Debian packages of NEEDS (default: all a build and its tests need)
#
# Each target installs the Debian packages it needs (deps/debian-packages.txt,
# by what needs them) before it builds: the programs alone need no test tools,
# no browser reader and no npm registry.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
# The checkout, so that `make -f .../Makefile` works from any folder.
SOURCE := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
DEPS    = sh $(SOURCE)/deps/install.sh
NEEDS  ?= programs browser web package tests

.PHONY: all deps configure configure-programs build magazine skwserve web run test test-sanitize fuzz bench pictures package format clean

all: build

deps:
	@$(DEPS) $(NEEDS)

# The programs, the archives and the package need no more than this. A new
# build folder leaves the tests out, and the browser reader where Boost or
# npm is missing; one that make build set up keeps what it has.
NEW_BUILD_FLAGS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
configure-programs:
	@$(DEPS) programs
	cmake -S $(SOURCE) -B $(BUILD) $(NEW_BUILD_FLAGS) $(CMAKE_FLAGS) >/dev/null

configure:
	@$(DEPS) programs browser web package tests
	cmake -S $(SOURCE) -B $(BUILD) -DBUILD_TESTING=ON -DSKW_BROWSER_READER=ON -DSKW_WEB=ON $(CMAKE_FLAGS) >/dev/null

# Everything: programs, magazine, tests, benchmarks, tools.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what a reader needs; the tests and benchmarks wait for make test and
# make bench.
magazine: configure-programs
	cmake --build $(BUILD) -j $(JOBS) --target SKW3 SKWTYPE skwview skw_archives skwshot

# The magazine and skwserve, the browser reader, without the tests.
skwserve:
	@$(DEPS) programs browser
	cmake -S $(SOURCE) -B $(BUILD) $(NEW_BUILD_FLAGS) -DSKW_BROWSER_READER=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target SKW3 SKWTYPE skw_archives skwserve

# The static folder of the web page (build/web): serve it with any web
# server. It needs the programs' packages and emscripten, no test tools.
web:
	@$(DEPS) programs web
	cmake -S $(SOURCE) -B $(BUILD) $(NEW_BUILD_FLAGS) -DSKW_WEB=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target skw_web

# The magazine starts in the folder make was run in, which receives the
# application forms, as the installed command leaves the reader's folder.
# Ctrl-C is one of the ways to leave the magazine, not a failure of make.
run: magazine
	@$(abspath $(BUILD))/magazine/SKW3 || [ $$? -eq 130 ]

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Leaks are looked for too. Every process a test starts (the programs, the
# viewer they run) writes its reports into one folder, so that a report from a
# child whose exit status nobody reads still fails the run.
SANITIZE_BUILD = build-sanitize
SANITIZE_LOGS  = $(CURDIR)/$(SANITIZE_BUILD)/sanitizer-reports
test-sanitize:
	$(MAKE) build BUILD=$(SANITIZE_BUILD) CMAKE_FLAGS="-DSKW_SANITIZE=ON -DSKW_WEB=OFF"
	rm -rf $(SANITIZE_LOGS) && mkdir -p $(SANITIZE_LOGS)
	@ASAN_OPTIONS=detect_leaks=1:log_path=$(SANITIZE_LOGS)/asan \
	UBSAN_OPTIONS=print_stacktrace=1:log_path=$(SANITIZE_LOGS)/ubsan \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	if [ -n "$$(ls -A $(SANITIZE_LOGS))" ]; then \
	  cat $(SANITIZE_LOGS)/*; echo "Sanitizer reports: see above"; exit 1; fi; \
	exit $$status

# The harnesses of fuzz/, built by clang in a build of their own, each run
# for FUZZ_SECONDS on its corpus.
fuzz:
	@$(DEPS) programs browser fuzz
	cmake -S $(SOURCE) -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DSKW_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DSKW_BROWSER_READER=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target skw_fuzzers
	bash $(SOURCE)/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every benchmark on its full input, results printed: the ANSI interpreter
# and the archive scans (medians of seven runs, taken in a random order so
# that a busy machine slows every contender alike), then the magazine in
# pseudo-terminals, the renderer against ansilove, the window console
# waiting under Xvfb, and the browser reader through skwserve (driven with
# the build's own npm packages). bench/README.md tells what they measure.
SERVER_BENCH_ENV = SKWSERVE=$(abspath $(BUILD))/magazine/skwserve SKW_MAGAZINE=$(abspath $(BUILD))/magazine \
  SKW_NODE_MODULES=$(abspath $(BUILD))/server/web/node_modules

WEB_BENCH_ENV = SKW_WEB=$(abspath $(BUILD))/web SKW_NODE_MODULES=$(abspath $(BUILD))/server/web/node_modules \
  SKW_BENCH_INTERPRETER=$(abspath $(BUILD))/bench/bench_interpreter \
  SKW_WEB_BENCH_INTERPRETER=$(abspath $(BUILD))/web-build/bench_interpreter.js

bench: build
	$(BUILD)/bench/bench_ansi --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
	$(BUILD)/bench/bench_scan --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
	$(BUILD)/bench/bench_terminal all
	$(BUILD)/bench/bench_render --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
	$(BUILD)/bench/bench_skwshot
	$(BUILD)/bench/bench_window
	$(SERVER_BENCH_ENV) node $(SOURCE)/bench/server_bench.mjs all
	$(WEB_BENCH_ENV) node $(SOURCE)/bench/web_bench.mjs

# The README's pictures: headless runs of the magazine drawn by skwshot.
pictures: magazine
	bash $(SOURCE)/screenshot/pictures.sh $(BUILD)/magazine $(SOURCE)/docs/pictures

# The package holds skwserve where the build has the browser reader
# (make deps NEEDS=browser first, or a build folder of make build).
package: configure-programs
	@$(DEPS) package
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack

# Every C++ file of the tree formatted to .clang-format.
format:
	@$(DEPS) format
	bash $(SOURCE)/tests/format/clang_format.sh $(SOURCE)

clean:
	rm -rf $(BUILD)
