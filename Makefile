# make run: build, then run the saver.  make test: build, then run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake make g++ pkg-config libfltk1.3-dev libxfixes-dev libxrender-dev libstb-dev libcli11-dev googletest libgtest-dev \
           fonts-liberation fontconfig xvfb xdotool x11-utils x11-apps imagemagick xrestop
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test clean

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

clean:
	rm -rf $(BUILD)
