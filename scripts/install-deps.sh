#!/usr/bin/env bash
# Installs the Debian packages that the project needs, only when one is missing.
# Idempotent: runs apt-get update only when something has to be installed.
#   scripts/install-deps.sh [GROUP...]   the groups to install (default: all of them)
#     build   what building the plug-in and its tools and running them need (./build.sh demo)
#     test    the tests' and benchmarks' libraries and their independent references
#     fuzz    clang with its fuzzer and sanitizer run-times, for the fuzz targets
set -euo pipefail

BUILD_PACKAGES=(
  cmake g++ make pkg-config ccache
  zlib1g-dev                        # gzip/deflate wrapper
  flex bison                        # rule-language scanner and parser
  libirrlicht-dev                   # irrXML reader for XML inputs
  libpcap-dev                       # capture files of the metadata stream (tools)
  libcairo2-dev libfontconfig-dev libfreetype-dev   # drawing layer: rasterising, font lookup and metrics
  fonts-wine fonts-liberation2 fonts-dejavu-core    # faces of the font substitution table
)
TEST_PACKAGES=(
  python3                           # the tests' reference scripts and the library dependency check
  libgtest-dev libgmock-dev         # unit tests
  libbenchmark-dev                  # benchmarks
  qttools5-dev-tools                # independent check of translation files (lconvert)
  tshark                            # independent check of written RTP captures
  gzip                              # independent check of the gzip wrapper
  libssl-dev                        # OpenSSL's MD5, the reference speed of the MD5 benchmark
  locales                           # locale sources: tests build a decimal-comma locale
  python3-numpy python3-scipy       # references of the image-geometry tests (region labels)
  python3-opencv                    # references of the image-geometry tests (EMD, homography)
  libcminpack-dev                   # MINPACK in C: reference runs and speed of the calibration's solver
  python3-shapely                   # references of the overlay shapes' geometry (crossings, simple rings, insides)
  imagemagick python3-pil           # independent writers and readers of BMP and ICO files
  tidy                              # independent check of the structure of HTML reports
  python3-pyqt5 python3-pyqt5.qsci  # QScintilla, the reference of the editor component's messages (tests only)
  libxml2-utils                     # xmllint: independent check of the wizard files
)
FUZZ_PACKAGES=(
  clang libclang-rt-14-dev          # fuzz targets (libFuzzer, sanitizers)
)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build test fuzz)
PACKAGES=()
for g in "${groups[@]}"; do
  case "$g" in
    build) PACKAGES+=("${BUILD_PACKAGES[@]}") ;;
    test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
    fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    *) echo "install-deps: unknown group '$g' (build, test, fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another package manager (an unattended upgrade, a second build) may hold apt's locks: wait for
# it up to ten minutes instead of failing at once. dpkg's lock has apt's own timeout; the package
# lists' lock has none, so a step that finds a lock held is tried again.
APT=($SUDO apt-get -o DPkg::Lock::Timeout=600)
apt_waiting() { # apt-get arguments...
  local waited=0 out
  until out=$("${APT[@]}" "$@" 2>&1); do
    if grep -qE 'Could not get lock|Unable to lock' <<<"$out" && [ $waited -lt 600 ]; then
      [ $waited -eq 0 ] && echo "apt-get $1: another package manager holds a lock; waiting"
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    printf '%s\n' "$out" >&2
    return 1
  done
  printf '%s\n' "$out"
}
apt_waiting update -q
apt_waiting install -y -q --no-install-recommends "${missing[@]}"
