#!/usr/bin/env bash
# The Standalone's JACK device against JACK servers (dummy driver) that the
# test program starts and stops itself, under a server name of this run's
# own. Needs jackd; the transport test also needs jack_transport.
#
# Usage: jack-audio-device.sh TEST_PROGRAM [GTEST_ARGUMENTS...]
set -uo pipefail
program="${1:?usage: jack-audio-device.sh TEST_PROGRAM [GTEST_ARGUMENTS...]}"
shift

# shellcheck source=../support/jack-test.sh
. "$(dirname "$0")/../support/jack-test.sh"
jack_test_begin jackd
"$program" --gtest_brief=1 "$@"
