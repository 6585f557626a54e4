#!/usr/bin/env bash
# Builds VIDPAD's web page (scripts/build-web.sh) and serves it on 127.0.0.1 on a free port,
# printing its address (http://127.0.0.1:PORT/) on a line of its own. Ctrl+C stops the server.
# A port may be given: scripts/run-web.sh 8080.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build-web.sh" >&2
exec python3 "$top/platform/web/serve.py" "$top/build-web/site" "$@"
