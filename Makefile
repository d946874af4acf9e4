# Build, run and test Tarn on a Debian 12 machine. Every target installs what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Tests run at half the build's width: many of them are whole daemons with simulated devices on
# real timers, and a machine loaded past its cores makes their time-outs meaningless.
TEST_JOBS ?= $(shell n=$$(( $(JOBS) / 2 )); [ $$n -lt 2 ] && n=2; echo $$n)
CMAKE_FLAGS ?=
# Looked up when configure runs, after deps has installed ccache, so every command configures alike.
LAUNCHER = $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps configure build test run bench asan clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test runs once and nothing is retried: a test that fails on its first run has failed.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(TEST_JOBS) --output-on-failure --timeout 300

# Starts the daemon on the settings folder in the build tree; Ctrl-C ends it cleanly. A relative
# folder is taken from where the program is started.
run: build
	$(BUILD)/tarn -d -c $(BUILD)/run-settings

bench:
	$(MAKE) build CMAKE_FLAGS="-DTARN_BUILD_BENCH=ON"
	./scripts/run-bench.sh $(BUILD)

# AddressSanitizer + UndefinedBehaviorSanitizer build of the whole tree in build-asan, then every
# test; not part of `make test`. Leaks of Qt's own start-up are suppressed through scripts/lsan.supp.
ASAN_BUILD := build-asan
ASAN_FLAGS := -fsanitize=address,undefined
asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(LAUNCHER) \
		"-DCMAKE_CXX_FLAGS=$(ASAN_FLAGS) -fno-omit-frame-pointer" "-DCMAKE_C_FLAGS=$(ASAN_FLAGS)" \
		"-DCMAKE_EXE_LINKER_FLAGS=$(ASAN_FLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(ASAN_FLAGS)" \
		"-DCMAKE_MODULE_LINKER_FLAGS=$(ASAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=0 \
		QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 600 --output-junit asan-tests.xml
	@# Undefined behaviour is only reported: the test that ran into it still passes.
	@! grep -h -A3 "runtime error" $(ASAN_BUILD)/asan-tests.xml

clean:
	rm -rf $(BUILD)
