# The README's commands. Thin wrappers: the work is in scripts/.
KESTRIX_API_ORIGIN ?= https://localhost:8443
export KESTRIX_API_ORIGIN

.PHONY: setup build run test bench cluster package soak fuzz clean

setup:
	@scripts/setup

build: setup
	@scripts/build

run: build
	@scripts/run

test: build
	@scripts/test

bench: build
	@scripts/bench

cluster: build
	@scripts/cluster

package: setup
	@scripts/package

soak: build
	@scripts/soak

# FUZZ_SECONDS per target (default 120).
fuzz: build
	@scripts/fuzz

# Removes the build products (build/, dist/). The site's desk CA lives elsewhere
# (scripts/tls-dir) and is never touched.
clean:
	rm -rf build dist
