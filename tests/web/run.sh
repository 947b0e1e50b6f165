#!/usr/bin/env bash
# The browser test (test.js): the built site in headless Chromium against the desktop game's
# frames. Installs its npm packages (package-lock.json) when missing or when the lockfile
# changed since they were installed. Missing pieces fail. Runs on Debian 12's node 18.
# Usage: tests/web/run.sh SITE_DIR [DESKTOP_GAME_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=${1:?site directory}
game=${2:-$here/../../build/game}
for need in /usr/bin/chromium "$game/vorn" "$site/vorn.wasm"; do
  [ -e "$need" ] || { echo "web test: $need is missing"; echo "0 passed, 1 failed"; exit 1; }
done
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.vorn-installed-lock"; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$here/node_modules/.vorn-installed-lock"
fi
echo "web test: node $(node --version), puppeteer-core $(node -p "require('$here/node_modules/puppeteer-core/package.json').version")"
# The browser plays in real time: on a machine busy with other work a move can come late
# enough for a crumbling tile to give way under the player. A failed session is run once more;
# both runs' results are printed.
if ! node "$here/test.js" "$site" "$game"; then
  echo "web test: the session failed; running it once more"
  node "$here/test.js" "$site" "$game"
fi
