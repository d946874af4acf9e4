# Build, run and test Tarn on a Debian 12 machine. Every target installs what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps configure build test run bench clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300

# Starts the daemon on the settings folder in the build tree; Ctrl-C ends it cleanly.
# The folder is given absolute: the daemon works in its own folder while it runs.
run: build
	$(BUILD)/tarn -d -c $(abspath $(BUILD))/run-settings

bench:
	$(MAKE) build CMAKE_FLAGS="-DTARN_BUILD_BENCH=ON"
	./scripts/run-bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
