# Two entry points: `make run` and `make test`. Both install what they need from Debian first
# (chromium and poppler-utils for the checks of the printed pages in a real browser).
PACKAGES := cmake make g++ pkg-config python3 \
	tcl8.6-dev tk8.6-dev nlohmann-json3-dev libicu-dev libvips-dev libfontconfig-dev \
	libgtest-dev libbenchmark-dev libjpeg-turbo-progs \
	xvfb xauth x11-utils x11-xserver-utils xdotool xdg-utils imagemagick fonts-noto-cjk openbox \
	chromium poppler-utils

FUZZ_PACKAGES := clang libclang-rt-14-dev
# The benchmarks' Python side of "下一张": Tkinter and Pillow for Debian's python3.
BENCH_PACKAGES := python3-tk python3-pil python3-pil.imagetk
# The Windows edition: the mingw-w64 cross compiler, Wine to test it, NSIS for its installer,
# osslsigncode to sign it (when TESMIR_SIGN_PKCS12 and TESMIR_SIGN_PASSWORD are set).
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine nsis openbox locales osslsigncode
WINDOWS_DIR := build/windows
# The Debian package: dpkg-shlibdeps computes its Depends; lintian and desktop-file-validate check it.
DEB_PACKAGES := dpkg-dev lintian desktop-file-utils
DEB_DIR := build/deb
DEB_FILE = $(DEB_DIR)/tesmir_$(VERSION)-1_amd64.deb
VERSION := $(shell awk '/^project/ {print $$3}' CMakeLists.txt)
FUZZ_SECONDS ?= 60

JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build build-test run quick check test bench fuzz clean windows windows-deps windows-tcltk deb

deps:
	@missing=""; \
	for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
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

# The loop while working on the code: the unit tests and the window tests (not the end-to-end run,
# not the windows again at other scalings), in a build without the sanitizers, the window tests in
# parts side by side. One test: see the README.
QUICK_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
quick:
	@[ -f build/quick/CMakeCache.txt ] || cmake -S . -B build/quick -DCMAKE_BUILD_TYPE=Debug
	cmake --build build/quick -j $(JOBS)
	cd build/quick && ../../scripts/with-display.sh ctest -L '^(unit|ui)$$' -j $(QUICK_JOBS) --output-on-failure

# Every Linux test runs under AddressSanitizer and UndefinedBehaviorSanitizer; window tests get their own Xvfb
# when no display is set. `check` is these alone, without the Windows edition and the Debian package.
check: build-test
	cd build/test && ../../scripts/with-display.sh ctest -LE package -j $(JOBS) --output-on-failure

# The whole suite: the Linux tests, then the Windows edition (scripts/windows/test.sh builds the
# installer with `make windows` and the tests, runs the tests under Wine, then installs, starts and
# uninstalls the installer in a scratch Wine setting), then the Debian package.
test: check deb
	XVFB_SCREEN=2880x1620x24 scripts/with-display.sh bash scripts/windows/test.sh
	cd build/test && ../../scripts/with-display.sh ctest -L package --output-on-failure

bench:
	$(MAKE) deps EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTESMIR_TESTS=OFF -DTESMIR_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash bench/run.sh build/bench

# Runs every fuzz target for FUZZ_SECONDS on a working copy of its seed corpus; findings land in
# build/fuzz/artifacts. `make test` replays the seed corpus and fuzz/regressions without clang.
fuzz:
	$(MAKE) deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTESMIR_FUZZ=ON -DTESMIR_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS)
	mkdir -p build/fuzz/artifacts
	for t in store variety sowing_date picture; do \
	  mkdir -p build/fuzz/corpus-$$t && cp -n fuzz/corpus/$$t/* build/fuzz/corpus-$$t/ 2>/dev/null; \
	  build/fuzz/fuzz/fuzz_$$t build/fuzz/corpus-$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
	    -timeout=10 -artifact_prefix=build/fuzz/artifacts/$$t- -print_final_stats=1 || exit 1; \
	done

# The Windows installer, $(WINDOWS_DIR)/Tesmir-$(VERSION)-setup.exe, built here with mingw-w64 against
# Tcl/Tk cross-built from Debian's own source packages (kept in $(WINDOWS_DIR)/tcltk after the
# first run).
windows-deps:
	$(MAKE) deps EXTRA_PACKAGES="$(WINDOWS_PACKAGES)"

windows-tcltk: windows-deps
	bash scripts/windows/build-tcltk.sh $(WINDOWS_DIR)/tcltk $(WINDOWS_DIR)/tcltk-work

windows: windows-tcltk
	cmake -S . -B $(WINDOWS_DIR)/program -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DTESMIR_TCLTK=$(CURDIR)/$(WINDOWS_DIR)/tcltk -DCMAKE_BUILD_TYPE=Release -DTESMIR_TESTS=OFF
	cmake --build $(WINDOWS_DIR)/program -j $(JOBS)
	bash scripts/windows/package.sh $(WINDOWS_DIR)/program/Tesmir.exe $(WINDOWS_DIR)/tcltk resources \
	  $(WINDOWS_DIR) $(VERSION)

# The Debian package $(DEB_FILE): a Release build for /usr with Debian's
# hardening flags, packed by CPack (packaging/deb/deb.cmake).
deb:
	$(MAKE) deps EXTRA_PACKAGES="$(DEB_PACKAGES)"
	DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(DEB_DIR)/build -DCMAKE_BUILD_TYPE=Release -DTESMIR_TESTS=OFF -DTESMIR_DEB=ON \
	  -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(DEB_DIR)/build -j $(JOBS)
	cd $(DEB_DIR) && cpack --config build/CPackConfig.cmake

clean:
	rm -rf build
