# make run  - build the programs and the magazine, then open it
# make magazine - build only the programs and the magazine's archives
# make web - the magazine as a static web page, in build/web
# make test - build, then run every test
# make test-sanitize - every test again, built with ASan and UBSan
# make fuzz - each fuzzing harness for FUZZ_SECONDS (clang's libFuzzer)
# make bench - build, then run every benchmark
# make pictures - the README's pictures of the magazine, in docs/pictures
# make package - build, then the Debian package in build/
# make format - every C++ file formatted to .clang-format
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build magazine web run test test-sanitize fuzz bench pictures package format clean

all: build

# Installs the Debian packages of deps/debian-packages.txt that are not installed yet
# (of alternatives "a|b", the first, unless one of them is there).
deps:
	@missing=$$(for alternatives in $$(grep -v '^#' deps/debian-packages.txt); do \
	  met=; for p in $$(echo $$alternatives | tr '|' ' '); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' && met=1; done; \
	  [ -n "$$met" ] || echo $${alternatives%%|*}; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

# Everything: programs, magazine, tests, benchmarks, tools.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what a reader needs; the tests and benchmarks wait for make test and
# make bench.
magazine: configure
	cmake --build $(BUILD) -j $(JOBS) --target SKW3 SKWTYPE skw_archives

# The static folder of the web page: serve build/web with any web server.
web: configure
	cmake --build $(BUILD) -j $(JOBS) --target skw_web

# Ctrl-C is one of the ways to leave the magazine, not a failure of make.
run: magazine
	@cd $(BUILD)/magazine && ./SKW3 || [ $$? -eq 130 ]

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Leaks are looked for too. Every process a test starts (the programs, the
# viewer they run) writes its reports into one folder, so that a report from a
# child whose exit status nobody reads still fails the run.
SANITIZE_BUILD = build-sanitize
SANITIZE_LOGS  = $(CURDIR)/$(SANITIZE_BUILD)/sanitizer-reports
test-sanitize:
	$(MAKE) build BUILD=$(SANITIZE_BUILD) CMAKE_FLAGS=-DSKW_SANITIZE=ON
	rm -rf $(SANITIZE_LOGS) && mkdir -p $(SANITIZE_LOGS)
	@ASAN_OPTIONS=detect_leaks=1:log_path=$(SANITIZE_LOGS)/asan \
	UBSAN_OPTIONS=print_stacktrace=1:log_path=$(SANITIZE_LOGS)/ubsan \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	if [ -n "$$(ls -A $(SANITIZE_LOGS))" ]; then \
	  cat $(SANITIZE_LOGS)/*; echo "Sanitizer reports: see above"; exit 1; fi; \
	exit $$status

# The harnesses of fuzz/, built by clang in a build of their own, each run
# for FUZZ_SECONDS on its corpus.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DSKW_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target skw_fuzzers
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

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
	$(BUILD)/bench/bench_window
	$(SERVER_BENCH_ENV) node bench/server_bench.mjs all
	$(WEB_BENCH_ENV) node bench/web_bench.mjs

# The README's pictures: headless runs of the magazine drawn by skwshot.
pictures: build
	bash tools/skwshot/pictures.sh $(BUILD)/magazine docs/pictures

package: build
	cd $(BUILD) && cpack

# Every C++ file of the tree formatted to .clang-format.
format:
	git ls-files '*.cpp' '*.h' ':!fuzz/corpus' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
