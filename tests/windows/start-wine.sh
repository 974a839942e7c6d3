#!/bin/sh
# Starts Wine's server, kept running until stop, and its background processes for the prefix in
# WINEPREFIX (made on the first run), all with their output to /dev/null: Wine's processes that
# outlive a test would otherwise hold CTest's pipes open, and CTest would wait for them for ever.
set -eu
mkdir -p "$WINEPREFIX"
# A server left running by a run that was stopped early would refuse a second one.
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
