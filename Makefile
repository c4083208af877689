# SPDX-License-Identifier: MIT
# The two set-up commands: `make test` and `make demo`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure programs build test demo demo-ordl demo-twnl clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

# The programs alone, for the demos.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target RBRX ORDL TWNL QSORT mmgen

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Each demo runs in a fresh copy of two generated databases, so it can be
# repeated as often as you like.
define run_demo
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	$(BUILD)/bin/mmgen --seed 7 --recipes 400 --categories 40 \
	  $(BUILD)/demo/RECIPES $(BUILD)/demo/DESSERTS
	scripts/demo-parameters.sh $(1) > $(BUILD)/demo/$(1).PRM
	printf '# the two demo databases, for --databases\nRECIPES\nDESSERTS\n' \
	  > $(BUILD)/demo/databases.txt
	cd $(BUILD)/demo && ../bin/$(1)
endef

demo: programs
	$(call run_demo,RBRX)

demo-ordl: programs
	$(call run_demo,ORDL)

demo-twnl: programs
	$(call run_demo,TWNL)

clean:
	rm -rf $(BUILD)
