#!/bin/sh
# Installs a downloaded update package: unpacks <package>.tar.gz in the updates folder
# into the folder <package> and runs that folder's own updatescript.sh, then removes the
# unpacked folder. The package file itself stays. Called with the package's file name.
# The updates folder is /root/networkUpdates, below JEX_SYSROOT where one is set.

updateDir="${JEX_SYSROOT:-}/root/networkUpdates"
package="${1:-}"

# Only a plain file name of this folder; the unpacked folder must be one of its own.
case "$package" in
    "" | */*) exit 0 ;;
esac
packagePath="$updateDir/$package"
[ -f "$packagePath" ] || exit 0

echo "Update file $packagePath found!"
cd "$updateDir" || exit 1
/usr/bin/tar -xf "$package"

unpackedName="${package%.tar.gz}"
unpackedDir="$updateDir/$unpackedName"
echo "update dir is: $unpackedDir"
case "$unpackedName" in
    "" | . | .. | "$package") exit 0 ;;
esac
[ -d "$unpackedDir" ] || exit 0

if [ -f "$unpackedDir/updatescript.sh" ]; then
    echo "Executing update script!"
    cd "$unpackedDir" && ./updatescript.sh
    cd "$updateDir" || exit 1
    echo "Done executing update script. Cleaning up!"
    rm -rf "$unpackedDir"
else
    echo "updatescript.sh not found!"
fi
