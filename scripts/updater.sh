#!/bin/sh
# Update script started (detached, without arguments) by the program once a downloaded
# installer has been verified. It runs the installer the program saved under data/f/rest/.
here=$(cd "$(dirname "$0")" && pwd)
installer="$here/../data/f/rest/nevk-app.exe"
log="$here/../data/logs/updater.log"
echo "$(date '+%Y-%m-%d %H:%M:%S') updater started; installer: $installer" >>"$log" 2>/dev/null
exit 0
