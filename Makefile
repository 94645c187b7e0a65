# The two commands of the README. Both install what is missing first.
.PHONY: run test test-asan fuzz deps configure build

ARGS ?= --demo tips
JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

configure: deps
	@[ -f build/build.ninja ] || cmake --preset default

build: configure
	@cmake --build build -j $(JOBS)

run: build
	@scripts/run $(ARGS)

test: build
	@scripts/test-env ctest --test-dir build --no-tests=error --output-on-failure -j $(JOBS) --timeout 600

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		scripts/test-env ctest --test-dir build-asan --no-tests=error --output-on-failure -j $(JOBS) --timeout 900

# Every reader of outside input under libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), RUNS inputs each, FUZZ_JOBS targets at a time.
RUNS ?= 100000
FUZZ_JOBS ?= 2
fuzz: deps
	@[ -f build-fuzz/build.ninja ] || cmake --preset fuzz
	@cmake --build build-fuzz -j $(JOBS) --target fuzz
	@scripts/fuzz -j $(FUZZ_JOBS) $(RUNS)
