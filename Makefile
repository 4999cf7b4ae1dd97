# make run: build, then run the saver.  make test: build, then run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake make g++ pkg-config libfltk1.3-dev libxfixes-dev libxrandr-dev libxrender-dev libstb-dev libcli11-dev googletest libgtest-dev \
           fonts-liberation fontconfig xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick xrestop \
           openbox metacity fuse3 libfuse3-dev
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test bench clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/Zelvo3 /s

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# make bench BEFORE=path/to/an/older/Zelvo3 [BENCH_SIZES="1920x1080"] [BENCH_SECONDS=100]
BENCH_SIZES ?= 1024x768 1920x1080 3840x2160
BENCH_SECONDS ?= 100
bench: build
	@[ -n "$(BEFORE)" ] || { echo "make bench BEFORE=path/to/the/older/Zelvo3"; exit 2; }
	bench/cpu_bench.sh "$(BEFORE)" $(BUILD)/Zelvo3 "$(BENCH_SIZES)" $(BENCH_SECONDS)

clean:
	rm -rf $(BUILD)
