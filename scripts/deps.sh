# Installs the Debian packages the build needs when any is missing, and those the sourcing script
# names in glyfor_extra_packages. Sourced by run.sh, test.sh and fuzz.sh.
glyfor_packages="g++ cmake ninja-build pkg-config zlib1g-dev libminizip-dev libgtest-dev \
libbenchmark-dev qt6-base-dev libgl-dev figlet zip ${glyfor_extra_packages:-}"
glyfor_missing=""
for p in $glyfor_packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || glyfor_missing="$glyfor_missing $p"
done
if [ -n "$glyfor_missing" ]; then
  echo "Installing:$glyfor_missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $glyfor_missing
fi
