# Sourced by every script that runs node or npm. Puts a Node.js that can build the page first on
# PATH: the one already there when it is new enough, otherwise the pinned one that scripts/setup
# installs under .node/ (scripts/node/ holds its version and integrity).

# npm's notices of a newer npm are for whoever keeps the machine's npm, not for our scripts' output.
export NPM_CONFIG_UPDATE_NOTIFIER=false

quillnest_node_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/.node
quillnest_node_bin=$quillnest_node_dir/node_modules/.bin
# Written only after the pinned Node installed completely.
quillnest_node_stamp=$quillnest_node_dir/installed-package-lock.json

# True when the node named by $1 is one that vite, rolldown and jsdom accept: the "engines" range
# "^20.19.0 || >=22.12.0" of package.json.
quillnest_node_ok() {
  local version major minor
  version=$("$1" --version 2>/dev/null) || return 1
  IFS=. read -r major minor _ <<<"${version#v}"
  [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]] || return 1
  ((major == 20 && minor >= 19 || major == 22 && minor >= 12 || major > 22))
}

if ! quillnest_node_ok node && [[ -f $quillnest_node_stamp ]]; then
  export PATH=$quillnest_node_bin:$PATH
  # The pinned build trusts only the certificate authorities compiled into it; Debian's Node trusts
  # the system's, which a network with its own TLS proxy relies on. Keep that for npm's downloads.
  if [[ -z ${NODE_EXTRA_CA_CERTS:-} && -f /etc/ssl/certs/ca-certificates.crt ]]; then
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
  fi
fi
