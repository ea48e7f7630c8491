# Package set-up shared by test.sh and demo.sh.  ensure_packages GROUP...
# installs the Debian packages of the groups that are missing (as root) or
# names them and exits (as another user).

declare -A VHOST_PACKAGES=(
  [build]="cmake ninja-build g++ pkg-config libcairo2-dev"
  [test]="libgtest-dev binutils"
  [windows]="g++-mingw-w64-i686 wine wine32"
)

ensure_packages() {
  local missing=() need_i386=0 group pkg
  for group in "$@"; do
    for pkg in ${VHOST_PACKAGES[$group]}; do
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
        [ "$pkg" = wine32 ] && need_i386=1
      fi
    done
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  if [ "$need_i386" = 1 ] && ! dpkg --print-foreign-architectures | grep -q i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
