#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The analyser's working record (analysis_state.h and run.h, which includes it) stays inside
# the analyser: every other folder of src/ sees a run only through the accepted-line record.
# Prints each include from outside, and fails on any.
set -euo pipefail
src=$1
status=0
while IFS= read -r hit; do
  echo "$hit: only src/analyser may include the working record" >&2
  status=1
done < <(grep -rnE '^#include "analyser/(analysis_state|run)\.h"' "$src" --exclude-dir=analyser || true)
exit $status
