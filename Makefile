# make run: build, then run the saver.  make test: build, then run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# What building and running the saver needs. The toolkit is linked from its
# static library, so the X libraries it uses are named here too, and the one
# it loads itself when it runs (RandR, which tells it of screen changes).
RUN_PACKAGES = cmake make g++ libfltk1.3-dev libxcursor-dev libxext-dev libxfixes-dev libxft-dev libxrandr2 \
               libxinerama-dev libxrender-dev libfontconfig-dev libstb-dev libcli11-dev fonts-liberation fontconfig
# What only the tests (and the benchmark) add: a virtual display, input and
# window tools, two window managers, a file system in user space, GoogleTest,
# screenshots, the X server's resource counts, python3 for one X request
# the command-line tools do not make, strace to see every file call, and
# pkg-config to find FUSE.
TEST_PACKAGES = pkg-config xvfb xdotool x11-utils x11-apps x11-xserver-utils openbox metacity fuse3 libfuse3-dev \
                googletest libgtest-dev imagemagick xrestop python3 strace
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# install PACKAGES: installs those that are missing, without what they only
# recommend.
define install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

# configure ON|OFF: builds the program, and the tests when ON.
define configure
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(1)
	cmake --build $(BUILD) -j $(JOBS)
endef

.PHONY: all deps test-deps build test-build run test bench clean

all: build

deps:
	$(call install,$(RUN_PACKAGES))

test-deps:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES))

build: deps
	$(call configure,OFF)

test-build: test-deps
	$(call configure,ON)

run: build
	./$(BUILD)/Zelvo3 /s

test: test-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# make bench BEFORE=path/to/an/older/Zelvo3 [BENCH_SIZES="1920x1080"] [BENCH_SECONDS=100]
BENCH_SIZES ?= 1024x768 1920x1080 3840x2160
BENCH_SECONDS ?= 100
bench: test-build
	@[ -n "$(BEFORE)" ] || { echo "make bench BEFORE=path/to/the/older/Zelvo3"; exit 2; }
	bench/cpu_bench.sh "$(BEFORE)" $(BUILD)/Zelvo3 "$(BENCH_SIZES)" $(BENCH_SECONDS)

clean:
	rm -rf $(BUILD)
