#!/bin/sh
# Update script started (detached, without arguments) by the program once a downloaded
# installer has been verified. It runs the installer the program saved under data/f/rest/.
here=$(cd "$(dirname "$0")" && pwd)
installer="$here/../data/f/rest/nevk-app.exe"
# Its own folder: the program keeps only the ten newest files of data/logs/ (its daily logs).
log="$here/../data/logs/updater/updater.log"
mkdir -p "$(dirname "$log")" 2>/dev/null
echo "$(date '+%Y-%m-%d %H:%M:%S') updater started; installer: $installer" >>"$log" 2>/dev/null
exit 0
