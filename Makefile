# Top-level commands. `make test` installs what a fresh Debian machine lacks, builds and runs
# every suite; `make run` builds and serves the host's desktop to a browser on the example
# configuration.

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
# Seconds each fuzz target runs in `make fuzz` (0: no limit); CI's short pass sets its own.
FUZZ_SECONDS ?= 60
# Executions after which a fuzz target stops, whichever of the two comes first (empty: none).
FUZZ_RUNS ?=
# The long pass (`make fuzz-long`): every target to this many executions.
FUZZ_LONG_RUNS ?= 10000000
GENERATOR  := Ninja
JOBS       ?= $(shell nproc)

# Debian packages the build and the tests need.
APT_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libsqlite3-dev \
                libssl-dev openssl opencc libopencc-data python3 libbenchmark-dev libinih-dev \
                libxml2-dev chromium chromium-headless-shell poppler-utils fonts-wqy-microhei libxlsxwriter-dev libzip-dev \
                libevent-dev nlohmann-json3-dev clang libclang-rt-14-dev
# Node.js and npm run the browser tests; taken from Debian only when no npm is installed at all
# (a machine with another Node.js build keeps it).
NODE_PACKAGES := nodejs npm
BROWSER_TESTS := tests/browser

.PHONY: all deps build browser-test-deps test test-sanitize test-tsan run bench fuzz fuzz-long clean

all: build

deps:
	@missing=""; for p in $(APT_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	command -v npm >/dev/null 2>&1 || missing="$$missing $(NODE_PACKAGES)"; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# playwright-core for the browser tests, exactly as package-lock.json pins it (it downloads no
# browser: the tests drive Debian's Chromium).
browser-test-deps: deps
	cd $(BROWSER_TESTS) && npm ci --no-audit --no-fund

test: build browser-test-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON

test-sanitize: deps browser-test-deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The desktop server's tests under ThreadSanitizer: its requests in-process and many clients at
# once over the loopback address, holding event streams, sending inputs and state requests and
# reloading (host/main/desk/desk_service_test.cc). Any report fails the run.
$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_TSAN=ON

test-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) --target desk_server_test -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -R '^Desk(Service|Server)Test\.'

# The desktop in a browser: prints the address to open and serves until interrupted (Ctrl+C).
# The text tour stays as `ovhost tour` (README.md, "Running ovhost and scenarios").
run: build
	$(BUILD)/stage/Bin/ovhost --config $(BUILD)/stage/example-host.conf serve

# Timings of the message containers, text translation and the paged list queries, with their
# ratios against the goals, then the browser desktop's latencies beside their goals, then its
# server under load (64 pages for 60 s; bench/desk_load_bench.cc) (not part of `make test`).
DESK_LOAD_SECONDS ?= 60
DESK_LOAD_CLIENTS ?= 64
bench: deps browser-test-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target ov_bench -j $(JOBS)
	$(BUILD)/bench/ov_bench
	OVHOST=$(BUILD)/stage/Bin/ovhost STAGE=$(BUILD)/stage node bench/desk_bench.mjs
	cmake --build $(BUILD) --target desk_load_bench -j $(JOBS)
	$(BUILD)/bench/desk_load_bench $(DESK_LOAD_SECONDS) $(DESK_LOAD_CLIENTS)

# The libFuzzer targets of fuzz/ (clang, ASan, UBSan), each run FUZZ_SECONDS (or FUZZ_RUNS
# executions, whichever comes first) from its seed corpus; a finding stops with status 1
# (fuzz/README.md). `fuzz-long` runs every target to FUZZ_LONG_RUNS executions, without a time
# limit unless FUZZ_SECONDS is given.
$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_RUNS=$(FUZZ_RUNS) fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-long:
	$(MAKE) fuzz FUZZ_RUNS=$(FUZZ_LONG_RUNS) FUZZ_SECONDS=$(if $(filter command line,$(origin FUZZ_SECONDS)),$(FUZZ_SECONDS),0)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
