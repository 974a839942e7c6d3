#!/bin/sh
# Starts Wine's server, kept running until stop, and its background processes for the prefix in
# WINEPREFIX (made on the first run), all with their output to /dev/null: Wine's processes that
# outlive a test would otherwise hold CTest's pipes open, and CTest would wait for them for ever.
set -eu
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
