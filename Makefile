# Two entry points: `make run` and `make test`. Both install what they need from Debian first.
PACKAGES := cmake make g++ pkg-config python3 \
	tcl8.6-dev tk8.6-dev nlohmann-json3-dev libicu-dev libvips-dev \
	libgtest-dev libbenchmark-dev \
	xvfb xauth x11-utils xdotool xdg-utils imagemagick fonts-noto-cjk

JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build build-test run test bench clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESMIR_TESTS=OFF
	cmake --build build/release -j $(JOBS)

build-test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTESMIR_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

# The program runs with the shipped program folder as its working folder.
run: build
	cd resources && ../build/release/tesmir

# Every test runs under AddressSanitizer and UndefinedBehaviorSanitizer; window tests get their own Xvfb
# when no display is set.
test: build-test
	cd build/test && ../../scripts/with-display.sh ctest --output-on-failure

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTESMIR_TESTS=OFF -DTESMIR_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash bench/run.sh build/bench

clean:
	rm -rf build
