# Top-level commands. `make test` installs what a fresh Debian machine lacks, builds and runs
# every suite; `make run` builds and starts the host with the module on its example configuration.

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
GENERATOR  := Ninja
JOBS       ?= $(shell nproc)

# Debian packages the build and the tests need.
APT_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libsqlite3-dev \
                libssl-dev openssl opencc libopencc-data python3 libbenchmark-dev libinih-dev \
                libxml2-dev chromium poppler-utils fonts-wqy-microhei libxlsxwriter-dev libzip-dev

.PHONY: all deps build test test-sanitize run bench clean

all: build

deps:
	@missing=""; for p in $(APT_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON

test-sanitize: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tour: the example user's menu, every command's form opened; at a terminal it goes on as an
# interactive scenario session (see README.md, "Scenarios").
run: build
	$(BUILD)/stage/Bin/ovhost --config $(BUILD)/stage/example-host.conf tour

# Timings of the message containers, text translation and the paged list queries, with their
# ratios against the goals (not part of `make test`).
bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target ov_bench -j $(JOBS)
	$(BUILD)/bench/ov_bench

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
