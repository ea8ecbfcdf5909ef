#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every folder of src/ includes only its own layer and the layers below it (see
# docs/architecture.md); prints each include that reaches up, and fails on any.
set -euo pipefail
src=$1
declare -A allowed=(
  [platform]="platform"
  [settings]="settings platform"
  [analyser]="analyser settings platform"
  [geometry]="geometry analyser settings platform"
  [commands]="commands geometry analyser settings platform"
  [cli]="cli commands geometry analyser settings platform"
  [ui]="ui commands geometry analyser settings platform"
)
status=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    included=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$hit")
    case " ${allowed[$layer]} " in
      *" $included "*) ;;
      *) echo "$hit: $layer/ may not include $included/" >&2; status=1 ;;
    esac
  done < <(grep -rnE '^#include "[a-z_]+/' "$src/$layer" || true)
done
exit $status
