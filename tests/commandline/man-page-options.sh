#!/usr/bin/env bash
# Compares the options PROGRAM lists in its --help with those its manual page PAGE (roff)
# describes, and checks that the page has the sections a reader looks for.
#
#   man-page-options.sh PROGRAM PAGE
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 PROGRAM PAGE" >&2; exit 2; }
program=$1
page=$2

# "  -h, --help  text" and "  --port N  text" give -h, --help and --port; lines indented
# further are descriptions.
option_names() {
  sed -n -E 's/^ {0,10}(-[^ ,]+(, -[^ ,]+)*).*/\1/p' | tr ',' '\n' | sed -E 's/^ +//; s/=.*//' |
    sort -u
}

help_options=$("$program" --help | grep -E '^ {1,10}-' | option_names)
# The option lines of the page are the tags of its .TP and .HP paragraphs.
page_options=$(sed -n -E '/^\.(TP|HP)$/{n;p}' "$page" | grep -E '^\\fB\\-' |
  sed -E 's/\\-/-/g; s/\\f[BIRP]//g' | option_names)

status=0
if [ -z "$help_options" ]; then
  echo "FAIL: $program --help lists no options"
  status=1
fi
if [ "$help_options" != "$page_options" ]; then
  echo "FAIL: the options of $program --help and of $(basename "$page") differ (< help, > page):"
  diff <(echo "$help_options") <(echo "$page_options") || true
  status=1
fi
for section in NAME SYNOPSIS DESCRIPTION '"EXIT STATUS"' FILES EXAMPLES '"SEE ALSO"'; do
  grep -qxF ".SH $section" "$page" || { echo "FAIL: $(basename "$page") has no $section"; status=1; }
done
[ $status -eq 0 ] && echo "$(basename "$page"): $(echo "$help_options" | wc -l) options, as --help lists them"
exit $status
