# The two commands of the README. Both install what is missing first.
.PHONY: run test deps configure build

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
	@scripts/test-env ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 600
